#include "foundation/SaveLoadManager.h"

#include <cstring>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Errors.h"
#include "engine/persist/Directory.h"
#include "engine/persist/File.h"
#include "engine/persist/Path.h"
#include "engine/persist/nrbf/RecordFile.h"
#include "foundation/SavePaths.h"

namespace foundation {

namespace {

using eng::Debug;
using eng::Directory;
using eng::File;
using eng::Format;

// The name as it can be logged: control characters (a NUL, say) as \xHH.
std::string Printable(std::string_view name) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string text;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            text += c;
        } else {
            text += "\\x";
            text += Hex[byte >> 4];
            text += Hex[byte & 0xF];
        }
    }
    return text;
}

bool IsSafeName(std::string_view action, std::string_view kind, const std::string& name) {
    if (eng::Path::IsSafeComponent(name)) return true;
    Debug::LogError(Format("Refused to {0} a record: the {1} name '{2}' is not a safe path component", action,
                           kind, Printable(name)));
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
    // Saves run from gameplay callbacks (a level-complete listener, say): a failure is logged and the
    // caller's flow goes on. The atomic write has then left the old file as it was.
    try {
        eng::nrbf::Registry::Add(saveObject.classInfo());
        if (!Directory::Exists(folder)) Directory::CreateDirectory(folder);
        eng::nrbf::Save(path, saveObject);
    } catch (const eng::ScriptError& error) {
        Debug::LogError(Format("Could not save the record '{0}': {1}", path, error.what()));
    }
}

std::optional<eng::nrbf::AnyRecord> SaveLoadManager::Load(const std::string& fileName,
                                                          const std::string& folderName) {
    if (!AreSafeNames("load", fileName, folderName)) return std::nullopt;
    const std::string folder = DetermineSavePath(folderName);
    const std::string path = folder + DetermineSaveFileName(fileName);
    if (!Directory::Exists(folder) || !File::Exists(path)) return std::nullopt;
    // The record file reader reports and sets aside a bad file itself, and gives no record for it.
    return eng::nrbf::Load(path);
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
