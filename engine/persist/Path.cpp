/*
 * Cuts and joins paths as plain text, splitting at the last '/' and, for extensions, at the last
 * '.' after it. Nothing is normalized, so ".." and doubled slashes in the input stay as given.
 */
#include "engine/persist/Path.h"

namespace eng {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Position of the extension's dot in the file name part, or npos.
std::size_t ExtensionDot(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
    const std::size_t dot = path.rfind('.');
    // A dot in a folder name does not count: in "/a.b/save" the dot is at 2 but the file name
    // starts at 5.
    if (dot == std::string_view::npos || dot < start) return std::string_view::npos;
    return dot;
}

}  // namespace

bool Path::IsSafeComponent(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The length 3 is passed because the set ends in a NUL, where a view made from the bare
    // literal would stop.
    if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) return false;
    if (name.size() >= 2 && IsAsciiLetter(name[0]) && name[1] == ':') return false;
    return true;
}

std::string Path::Combine(std::string_view a, std::string_view b) {
    if (b.empty()) return std::string(a);
    if (a.empty() || IsPathRooted(b)) return std::string(b);
    std::string joined(a);
    if (joined.back() != '/') joined += '/';
    joined += b;
    return joined;
}

std::string Path::Combine(std::string_view a, std::string_view b, std::string_view c) {
    // Joins from left to right, so a rooted `c` drops both earlier parts.
    return Combine(Combine(a, b), c);
}

std::string Path::GetFileName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string Path::GetFileNameWithoutExtension(std::string_view path) {
    std::string name = GetFileName(path);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

std::string Path::GetExtension(std::string_view path) {
    const std::size_t dot = ExtensionDot(path);
    // "save." has its dot at 4 and a size of 5, so it yields no extension, though
    // GetFileNameWithoutExtension still cuts it to "save".
    if (dot == std::string_view::npos || dot + 1 == path.size()) return {};
    return std::string(path.substr(dot));
}

bool Path::HasExtension(std::string_view path) { return !GetExtension(path).empty(); }

std::string Path::ChangeExtension(std::string_view path, std::string_view extension) {
    // "save.dat" with "bak" is cut to "save", then gets '.' and "bak".
    const std::size_t dot = ExtensionDot(path);
    std::string changed(dot == std::string_view::npos ? path : path.substr(0, dot));
    if (extension.empty()) return changed;
    if (extension.front() != '.') changed += '.';
    changed += extension;
    return changed;
}

std::string Path::GetDirectoryName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return {};
    // "/save.dat" lies in "/", but "/" alone has no parent and gives "".
    if (slash == 0) return path.size() > 1 ? "/" : "";
    return std::string(path.substr(0, slash));
}

bool Path::IsPathRooted(std::string_view path) { return !path.empty() && path.front() == '/'; }

}  // namespace eng
