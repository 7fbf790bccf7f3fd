#include "foundation/SaveLoadManager.h"

#include <sys/stat.h>

#include <cstring>
#include <set>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Errors.h"
#include "engine/core/StaticState.h"
#include "engine/core/runtime/LogText.h"
#include "engine/persist/AtomicFile.h"
#include "engine/persist/Directory.h"
#include "engine/persist/File.h"
#include "engine/persist/Path.h"
#include "engine/persist/nrbf/Decode.h"
#include "engine/persist/nrbf/RecordFile.h"
#include "foundation/SavePaths.h"

namespace foundation {

namespace {

using eng::Debug;
using eng::Directory;
using eng::File;
using eng::Format;

// More kept copies than this of one record means something keeps writing bad files; stop there.
constexpr int MaxBadCopies = 1000;

// Bad record files of this run that could not be moved aside: reported once, then neither read again
// nor written over.
std::set<std::string>& HeldFiles() {
    static eng::StaticState<std::set<std::string>> held;
    return *held;
}

// The message of a file error without the path it ends with, which the caller names already.
std::string WithoutPath(const eng::IOError& error) {
    std::string text = error.what();
    const std::string suffix = " '" + error.path() + "'";
    if (text.size() > suffix.size() && text.ends_with(suffix)) text.resize(text.size() - suffix.size());
    return text;
}

// Moves a bad file to the first free `.bad` name, never replacing one; gives the name, or empty with
// `failure` set.
std::string MoveAside(const std::string& path, std::string& failure) {
    for (int attempt = 0; attempt <= MaxBadCopies; ++attempt) {
        const std::string target = eng::nrbf::FreeBadPath(path);
        try {
            File::Move(path, target);
            return target;
        } catch (const eng::IOError& error) {
            struct stat taken {};
            if (lstat(target.c_str(), &taken) == 0) continue;  // taken meanwhile: the next free name
            failure = WithoutPath(error);
            return {};
        }
    }
    failure = "too many kept files";
    return {};
}

// One warning for a file that is not a record we can read, which then counts as nothing saved: it is
// kept aside, or, when it cannot be moved, left in place and held for the rest of the run.
void SetAside(const std::string& path, std::string_view problem, const std::string& reason) {
    std::string failure;
    const std::string kept = MoveAside(path, failure);
    if (!kept.empty()) {
        Debug::LogWarning(
            Format("The record file '{0}' {1} ({2}); it was kept as '{3}' and counts as nothing saved",
                   eng::EscapeForLog(path), problem, eng::EscapeForLog(reason), eng::EscapeForLog(kept)));
        return;
    }
    HeldFiles().insert(path);
    Debug::LogWarning(
        Format("The record file '{0}' {1} ({2}) and counts as nothing saved; it could not be moved "
               "aside ({3}), so it stays as it is and this run does not write over it",
               eng::EscapeForLog(path), problem, eng::EscapeForLog(reason), failure));
}

bool IsSafeName(std::string_view action, std::string_view kind, const std::string& name) {
    if (eng::Path::IsSafeComponent(name)) return true;
    Debug::LogError(Format("Refused to {0} a record: the {1} name '{2}' is not a safe path component", action,
                           kind, eng::EscapeForLog(name)));
    return false;
}

// Folder first, then file, so one refused call logs one error.
bool AreSafeNames(std::string_view action, const std::string& fileName, const std::string& folderName) {
    return IsSafeName(action, "folder", folderName) && IsSafeName(action, "file", fileName);
}

// The save base without its trailing separator: the folder every save folder lies in.
std::string SaveBase() {
    std::string base = eng::Application::persistentDataPath() + SavePaths::BaseFolder;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base;
}

}  // namespace

std::string SaveLoadManager::DetermineSavePath(std::string_view folderName) {
    std::string path = eng::Application::persistentDataPath();
    path += SavePaths::BaseFolder;
    path += folderName;
    path += SavePaths::FolderSeparator;
    return path;
}

std::string SaveLoadManager::DetermineSaveFileName(std::string_view fileName) {
    std::string name(fileName);
    name += SavePaths::SaveFileExtension;
    return name;
}

void SaveLoadManager::Save(const eng::nrbf::AnyRecord& saveObject, const std::string& fileName,
                           const std::string& folderName) {
    if (!AreSafeNames("save", fileName, folderName)) return;
    const std::string folder = DetermineSavePath(folderName);
    const std::string path = folder + DetermineSaveFileName(fileName);
    // A bad file that could not be moved aside was reported when it was found, and is kept.
    if (HeldFiles().contains(path)) return;
    // Saves run from gameplay callbacks (a level-complete listener, say): a failure is logged and the
    // caller's flow goes on. The atomic write has then left the old file as it was.
    try {
        eng::nrbf::Registry::Add(saveObject.classInfo());
        if (!Directory::Exists(folder)) Directory::CreateDirectory(folder);
        eng::nrbf::Save(path, saveObject);
    } catch (const eng::ScriptError& error) {
        Debug::LogError(Format("Could not save the record '{0}': {1}", eng::EscapeForLog(path),
                               eng::EscapeForLog(error.what())));
    }
}

std::optional<eng::nrbf::AnyRecord> SaveLoadManager::Load(const std::string& fileName,
                                                          const std::string& folderName) {
    if (!AreSafeNames("load", fileName, folderName)) return std::nullopt;
    const std::string folder = DetermineSavePath(folderName);
    const std::string path = folder + DetermineSaveFileName(fileName);
    if (!Directory::Exists(folder)) return std::nullopt;
    eng::AtomicFile::RemoveStaleTemporaries(path);
    if (HeldFiles().contains(path) || !File::Exists(path)) return std::nullopt;

    const eng::nrbf::DecodeLimits limits;
    std::vector<std::uint8_t> bytes;
    try {
        // One byte over the limit is enough to tell the file is too large.
        bytes = File::ReadPrefix(path, limits.maxBytes + 1);
    } catch (const eng::FileNotFoundError&) {
        return std::nullopt;  // removed meanwhile
    } catch (const eng::DirectoryNotFoundError&) {
        return std::nullopt;
    } catch (const eng::IOError& error) {
        // Not ours to read (permission, a failing device): moved aside unread, so nothing is lost.
        SetAside(path, "cannot be read", WithoutPath(error));
        return std::nullopt;
    }
    eng::nrbf::DecodeResult result = eng::nrbf::Decode(bytes, limits);
    if (result) return std::move(result.record);
    SetAside(path, "is unreadable", result.error.ToString());
    return std::nullopt;
}

void SaveLoadManager::DeleteSave(const std::string& fileName, const std::string& folderName) {
    if (!AreSafeNames("delete", fileName, folderName)) return;
    const std::string folder = DetermineSavePath(folderName);
    if (!Directory::Exists(folder)) return;
    File::Delete(folder + DetermineSaveFileName(fileName));
}

void SaveLoadManager::DeleteSaveFolder(const std::string& folderName) {
    if (!IsSafeName("delete", "folder", folderName)) return;
    std::string folder = DetermineSavePath(folderName);
    if (!Directory::Exists(folder)) return;
    // Without the trailing separator, so a link in the folder's place is removed and not followed.
    folder.resize(folder.size() - std::strlen(SavePaths::FolderSeparator));
    Directory::DeleteBelow(SaveBase(), folder);
}

}  // namespace foundation
