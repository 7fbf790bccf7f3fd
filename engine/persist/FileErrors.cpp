/*
 * Maps an errno value to an exception kind and a message. ENOENT alone does not tell what was
 * missing, so for a file target Throw looks at the disk again to see whether the parent folder
 * exists.
 */
#include "engine/persist/FileErrors.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "engine/core/Errors.h"
#include "engine/persist/Path.h"

namespace eng {

namespace {

bool IsDirectory(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string FileErrors::Reason(int error) { return std::system_category().message(error); }

void FileErrors::Throw(int error, const std::string& path, std::string_view action, Target target) {
    std::string message(action);
    message += ": ";
    message += Reason(error);
    if (error == ENOTDIR) throw DirectoryNotFoundError(message, path);
    if (error == ENOENT) {
        if (target == Target::Directory) throw DirectoryNotFoundError(message, path);
        const std::string parent = Path::GetDirectoryName(path);
        // A bare name such as "save.dat" has an empty parent and goes on to FileNotFoundError;
        // "gone/save.dat" raises DirectoryNotFoundError when "gone" is no folder.
        if (!parent.empty() && !IsDirectory(parent)) throw DirectoryNotFoundError(message, path);
        throw FileNotFoundError(message, path);
    }
    throw IOError(message, path);
}

void FileErrors::CheckPath(const std::string& path) {
    if (path.empty()) throw ArgumentError("The path is empty");
    if (path.find('\0') != std::string::npos) throw ArgumentError("The path holds a NUL character");
}

}  // namespace eng
