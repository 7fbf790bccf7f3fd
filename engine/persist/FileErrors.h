#pragma once

#include <string>
#include <string_view>

namespace eng {

// Turns failed system calls on paths into the runtime's error kinds.
class FileErrors {
public:
    // What the failed call was looking for: a missing file, or a missing folder.
    enum class Target { File, Directory };

    // Raises the kind for `error` (an errno value): a missing folder on the way raises
    // DirectoryNotFoundError, a missing file FileNotFoundError, anything else IOError. The message is
    // "<action>: <system reason>" and the error carries the path.
    [[noreturn]] static void Throw(int error, const std::string& path, std::string_view action,
                                   Target target = Target::File);

    // The system's text for an errno value.
    static std::string Reason(int error);

    // Raises ArgumentError for an empty path or one holding a NUL, which the system calls would cut.
    static void CheckPath(const std::string& path);
};

}  // namespace eng
