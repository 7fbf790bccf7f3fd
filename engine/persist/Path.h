#pragma once

#include <string>
#include <string_view>

namespace eng {

// Path text operations. Paths use '/'; nothing here touches the file system.
class Path {
public:
    static constexpr char DirectorySeparatorChar = '/';

    // True when `name` can be used as one component of a path without leaving its folder: false for
    // "", "." and "..", absolute names, names holding '/', '\' or NUL, and drive prefixes ("C:").
    // Code that turns data into a file or folder name checks it, and logs and does nothing when false.
    static bool IsSafeComponent(std::string_view name);

    // Joins with one '/'; a rooted `b` replaces `a`, an empty part is left out.
    static std::string Combine(std::string_view a, std::string_view b);
    static std::string Combine(std::string_view a, std::string_view b, std::string_view c);

    // The text after the last '/' ("save.dat" for "/data/save.dat").
    static std::string GetFileName(std::string_view path);
    // The file name without its extension ("save" for "/data/save.dat").
    static std::string GetFileNameWithoutExtension(std::string_view path);
    // The extension with its dot (".dat"); "" when the file name has none or ends in '.'.
    static std::string GetExtension(std::string_view path);
    static bool HasExtension(std::string_view path);
    // Replaces the extension; an empty `extension` removes it. A missing leading dot is added.
    static std::string ChangeExtension(std::string_view path, std::string_view extension);
    // The text before the last '/' ("/data" for "/data/save.dat", "/" for "/save.dat", "" for
    // "save.dat").
    static std::string GetDirectoryName(std::string_view path);
    // True for a path starting with '/'.
    static bool IsPathRooted(std::string_view path);
};

}  // namespace eng
