/*
 * Stores one record per file and treats a file that cannot be decoded as nothing saved. Save
 * encodes in memory and hands the bytes to AtomicFile. Load tells three outcomes apart: a missing
 * file gives no record, a failed read throws, and only a failed decode goes to SetAside, which
 * renames the file to a free name.
 */
#include "engine/persist/nrbf/RecordFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "engine/core/Debug.h"
#include "engine/core/Errors.h"
#include "engine/persist/AtomicFile.h"
#include "engine/persist/File.h"
#include "engine/persist/FileErrors.h"

namespace eng::nrbf {

namespace {

// More kept files than this for one record means something keeps writing bad files; stop there.
constexpr int MaxBadCopies = 1000;

std::string BadPath(const std::string& path, int index) {
    return index == 0 ? path + ".bad" : path + ".bad." + std::to_string(index);
}

// lstat looks at the link itself, so a dangling symbolic link also counts as a taken name.
bool Exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

// Renames without ever replacing; returns 0 or the errno value.
int RenameNoReplace(const std::string& from, const std::string& to) {
    // The kernel checks the target and renames in one step, so a file appearing at that name in
    // between is not replaced.
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    const int error = errno;
    // These two codes mean that the flag or the call is not supported. Other errors, EEXIST among
    // them, are real answers and go back to the caller.
    if (error != EINVAL && error != ENOSYS) return error;
    // The file system cannot refuse to replace: check first.
    if (Exists(to)) return EEXIST;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

void SetAside(const std::string& path, const DecodeError& error) {
    // Starting with EEXIST lets the loop begin; after that only a taken name leads to another try.
    // Any other error ends it, as a different suffix would not help. Indexes 0 to 1000 allow 1001
    // names.
    int failure = EEXIST;
    for (int index = 0; index <= MaxBadCopies && failure == EEXIST; ++index) {
        const std::string target = BadPath(path, index);
        failure = RenameNoReplace(path, target);
        if (failure == 0) {
            Debug::LogWarning(
                Format("The record file '{0}' is unreadable ({1}); it was kept as '{2}' and counts "
                       "as nothing saved",
                       path, error.ToString(), target));
            return;
        }
    }
    Debug::LogWarning(Format("The record file '{0}' is unreadable ({1}) and counts as nothing saved", path,
                             error.ToString()));
    Debug::LogWarning(
        Format("The unreadable record file '{0}' could not be moved aside: {1}", path,
               failure == EEXIST ? std::string("too many kept files") : FileErrors::Reason(failure)));
}

}  // namespace

std::string FreeBadPath(const std::string& path) {
    // Only looks and reserves nothing, so the answer can be out of date once another file takes
    // the name.
    for (int index = 0;; ++index) {
        std::string target = BadPath(path, index);
        if (!Exists(target)) return target;
    }
}

void Save(const std::string& path, const AnyRecord& record) {
    // Encode finishes before the write is entered, so if it throws the file has not been touched.
    AtomicFile::WriteAllBytes(path, Encode(record));
}

std::optional<AnyRecord> Load(const std::string& path, const DecodeLimits& limits) {
    FileErrors::CheckPath(path);
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        // ENOTDIR means that a part of the path is not a folder, so the file cannot exist either.
        if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
        FileErrors::Throw(errno, path, "Cannot read the record file");
    }
    std::vector<std::uint8_t> bytes;
    try {
        // One byte over the limit is enough to tell the file is too large.
        bytes = File::ReadPrefix(path, limits.maxBytes + 1);
    } catch (const FileNotFoundError&) {
        return std::nullopt;  // removed meanwhile
    } catch (const DirectoryNotFoundError&) {
        return std::nullopt;
    }
    DecodeResult result = Decode(bytes, limits);
    if (result) return std::move(result.record);
    // Reached only after the bytes were read, so a file that merely could not be opened is never
    // renamed.
    SetAside(path, result.error);
    return std::nullopt;
}

}  // namespace eng::nrbf
