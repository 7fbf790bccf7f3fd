#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class SearchOption { TopDirectoryOnly, AllDirectories };

// Folders by path, with the error kinds of File.
class Directory {
public:
    // True for an existing folder (links followed); never throws.
    static bool Exists(const std::string& path);
    // Creates the folder and any missing parents; an existing folder is fine, a file in the way raises
    // IOError.
    static void CreateDirectory(const std::string& path);
    // Deletes the folder; a non-empty one only with `recursive`, else IOError. A missing folder raises
    // DirectoryNotFoundError. A symbolic link at the path is removed itself; links met inside are
    // removed, never followed.
    static void Delete(const std::string& path, bool recursive = false);

    // Paths (`path` joined with each name) of the files, or the folders, whose names match `pattern`
    // (`*` any text, `?` one character), in ordinal order. AllDirectories also searches every folder
    // below; links to folders are listed but not entered.
    static std::vector<std::string> GetFiles(const std::string& path, std::string_view pattern = "*",
                                             SearchOption option = SearchOption::TopDirectoryOnly);
    static std::vector<std::string> GetDirectories(const std::string& path, std::string_view pattern = "*",
                                                   SearchOption option = SearchOption::TopDirectoryOnly);

    // Deletes `path` recursively, but only when it lies strictly inside `base` once both are resolved
    // (the last component of `path` is not followed, so a link there is removed itself). A path outside
    // the base, the base itself, or a base that does not exist is refused with an error logged. Returns
    // true when something was deleted; a missing path inside the base gives false and logs nothing.
    static bool DeleteBelow(const std::string& base, const std::string& path);

    // True when the name matches the wildcard pattern.
    static bool MatchesPattern(std::string_view name, std::string_view pattern);
};

}  // namespace eng
