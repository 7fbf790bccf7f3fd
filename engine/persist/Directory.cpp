/*
 * Lists, creates and deletes folders with POSIX calls, and matches names against wildcard
 * patterns. Both listings run through List and Collect; recursive deletion runs through RemovePath
 * and RemoveEntry, which work relative to open folder descriptors and remove links without
 * entering them. Failed system calls mostly become exceptions through FileErrors, while
 * DeleteBelow also returns false for a path it refuses or does not find.
 */
#include "engine/persist/Directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "engine/core/Debug.h"
#include "engine/core/Errors.h"
#include "engine/persist/FileErrors.h"
#include "engine/persist/Path.h"
#include "engine/persist/TextEncoding.h"

namespace eng {

namespace {

using Target = FileErrors::Target;

// Owns an open folder stream, so it is closed when a listing or removal throws. closedir also
// closes the descriptor given to fdopendir, which must then not be closed separately. A null
// stream is allowed, and callers check for it.
class DirHandle {
public:
    explicit DirHandle(DIR* dir) : _dir(dir) {}
    ~DirHandle() {
        if (_dir != nullptr) closedir(_dir);
    }
    DirHandle(const DirHandle&) = delete;
    DirHandle& operator=(const DirHandle&) = delete;
    DIR* get() const { return _dir; }

private:
    DIR* _dir;
};

// "a/b/" -> "a/b"; "/" stays.
std::string WithoutTrailingSlashes(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    return trimmed;
}

// The names in the open folder, without "." and "..".
std::vector<std::string> Names(DIR* dir, const std::string& path) {
    std::vector<std::string> names;
    for (;;) {
        // readdir returns null both at the end and on failure; only errno tells them apart, so it
        // has to be cleared before each call.
        errno = 0;
        const dirent* entry = readdir(dir);
        if (entry == nullptr) {
            if (errno != 0) FileErrors::Throw(errno, path, "Cannot list the folder", Target::Directory);
            break;
        }
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..") continue;
        // Copied, because the next readdir may overwrite the entry.
        names.emplace_back(name);
    }
    return names;
}

// Removes the entry `name` of the open folder `parent`; folders are emptied first, links removed
// themselves. `path` is its path for messages.
void RemoveEntry(int parent, const std::string& name, const std::string& path) {
    struct stat info {};
    // Looks at the entry itself: a link to a folder is not S_ISDIR here, so it is unlinked below
    // and the folder it points to keeps its contents.
    if (fstatat(parent, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        // Already gone counts as deleted, here and in the removals below, so a concurrent delete
        // does not fail the whole tree.
        if (errno == ENOENT) return;
        FileErrors::Throw(errno, path, "Cannot delete");
    }
    if (!S_ISDIR(info.st_mode)) {
        if (unlinkat(parent, name.c_str(), 0) != 0 && errno != ENOENT) {
            FileErrors::Throw(errno, path, "Cannot delete the file");
        }
        return;
    }
    // O_NOFOLLOW makes the open fail if the entry became a link since the check above, instead of
    // descending into its target.
    const int fd = openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) FileErrors::Throw(errno, path, "Cannot open the folder", Target::Directory);
    DirHandle dir(fdopendir(fd));
    if (dir.get() == nullptr) {
        // Saved first because close may change errno. When fdopendir fails, the descriptor still
        // belongs to this function.
        const int error = errno;
        close(fd);
        FileErrors::Throw(error, path, "Cannot open the folder", Target::Directory);
    }
    // Names reads the full list before the first removal, so deleting children cannot disturb the
    // iteration.
    for (const std::string& child : Names(dir.get(), path)) {
        RemoveEntry(dirfd(dir.get()), child, path + "/" + child);
    }
    if (unlinkat(parent, name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT) {
        FileErrors::Throw(errno, path, "Cannot delete the folder", Target::Directory);
    }
}

// Removes `path` (not following its last component) from its parent folder.
void RemovePath(const std::string& path) {
    std::string parent = Path::GetDirectoryName(path);
    if (parent.empty()) parent = ".";
    const int fd = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) FileErrors::Throw(errno, path, "Cannot open the folder", Target::Directory);
    // Closes the parent on the way out, also when RemoveEntry throws.
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    RemoveEntry(fd, Path::GetFileName(path), path);
}

enum class Kind { Files, Folders };

void Collect(const std::string& path, std::string_view pattern, bool recursive, Kind kind,
             std::vector<std::string>& out) {
    DirHandle dir(opendir(path.c_str()));
    if (dir.get() == nullptr) FileErrors::Throw(errno, path, "Cannot list the folder", Target::Directory);
    for (const std::string& name : Names(dir.get(), path)) {
        struct stat info {};
        // Follows links, so a link to a folder is listed as a folder and a link to a regular file
        // as a file.
        const bool exists = fstatat(dirfd(dir.get()), name.c_str(), &info, 0) == 0;
        if (!exists) continue;  // a dangling link is neither
        const bool isFolder = S_ISDIR(info.st_mode);
        const std::string child = Path::Combine(path, name);
        const bool wanted = kind == Kind::Folders ? isFolder : S_ISREG(info.st_mode);
        // The pattern filters what is reported, not where the search goes: a folder that does not
        // match is still entered when recursive.
        if (wanted && Directory::MatchesPattern(name, pattern)) out.push_back(child);
        if (recursive && isFolder) {
            // Linked folders are listed but not entered; otherwise a link to a parent folder would
            // make the recursion loop.
            struct stat own {};
            const bool isLink = fstatat(dirfd(dir.get()), name.c_str(), &own, AT_SYMLINK_NOFOLLOW) == 0 &&
                                S_ISLNK(own.st_mode);
            if (!isLink) Collect(child, pattern, true, kind, out);
        }
    }
}

std::vector<std::string> List(const std::string& path, std::string_view pattern, SearchOption option,
                              Kind kind) {
    FileErrors::CheckPath(path);
    // The pattern is compared with single names, which cannot hold a '/', so such a pattern could
    // find nothing.
    if (pattern.find('/') != std::string_view::npos) throw ArgumentError("The search pattern holds a '/'");
    std::vector<std::string> out;
    Collect(path, pattern, option == SearchOption::AllDirectories, kind, out);
    // readdir gives no particular order; sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

std::u32string CodePoints(std::string_view text) {
    std::u32string points;
    points.reserve(text.size());
    char32_t c = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = TextEncoding::Utf8SequenceAt(text, i, c);
        if (length == 0) {
            // A byte that starts no sequence maps into the surrogate range, which well-formed
            // UTF-8 does not encode: 0xE9 becomes 0xDCE9 and cannot equal the real U+00E9.
            points +=
                static_cast<char32_t>(0xDC00 + static_cast<unsigned char>(text[i]));  // keeps bytes distinct
            ++i;
        } else {
            points += c;
            i += length;
        }
    }
    return points;
}

// The absolute path with links, "." and ".." resolved, or an empty string when realpath fails, as
// it does for a path that does not exist.
std::string Resolved(const std::string& path) {
    char buffer[PATH_MAX];
    if (realpath(path.c_str(), buffer) == nullptr) return {};
    return buffer;
}

}  // namespace

bool Directory::Exists(const std::string& path) {
    // An embedded NUL would cut the path short at c_str() and test a different one.
    if (path.empty() || path.find('\0') != std::string::npos) return false;
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void Directory::CreateDirectory(const std::string& path) {
    FileErrors::CheckPath(path);
    const std::string target = WithoutTrailingSlashes(path);
    for (std::size_t end = 0; end != std::string::npos;) {
        // Creates one level at a time: "a/b/c" tries "a", "a/b", then "a/b/c". Searching from end
        // + 1 skips a leading '/', and npos makes the last prefix the whole path and ends the
        // loop.
        end = target.find('/', end + 1);
        const std::string prefix = target.substr(0, end);
        if (prefix.empty() || prefix == "/") continue;
        if (mkdir(prefix.c_str(), 0777) == 0) continue;
        // Kept because the stat below may overwrite errno.
        const int error = errno;
        struct stat info {};
        if (error == EEXIST && stat(prefix.c_str(), &info) == 0) {
            // A level that already exists is fine, also as a link to a folder, since stat follows
            // links.
            if (S_ISDIR(info.st_mode)) continue;
            throw IOError("Cannot create the folder: a file is in the way", prefix);
        }
        FileErrors::Throw(error, path, "Cannot create the folder", Target::Directory);
    }
}

void Directory::Delete(const std::string& path, bool recursive) {
    FileErrors::CheckPath(path);
    // With a trailing '/', lstat would look through a link to its target, and the link branch
    // below would be missed.
    const std::string target = WithoutTrailingSlashes(path);
    struct stat info {};
    if (lstat(target.c_str(), &info) != 0) {
        FileErrors::Throw(errno, path, "Cannot delete the folder", Target::Directory);
    }
    if (S_ISLNK(info.st_mode)) {
        struct stat pointed {};
        if (stat(target.c_str(), &pointed) != 0 || !S_ISDIR(pointed.st_mode)) {
            throw IOError("Cannot delete the folder: the path is not a folder", path);
        }
        // Only the link goes, even with recursive set; the folder it points to stays as it is.
        if (unlink(target.c_str()) != 0) FileErrors::Throw(errno, path, "Cannot delete the link");
        return;
    }
    if (!S_ISDIR(info.st_mode)) throw IOError("Cannot delete the folder: the path is not a folder", path);
    if (recursive) {
        // Without recursive, rmdir below refuses a folder that still has entries, and that error
        // is thrown.
        RemovePath(target);
    } else if (rmdir(target.c_str()) != 0) {
        FileErrors::Throw(errno, path, "Cannot delete the folder", Target::Directory);
    }
}

std::vector<std::string> Directory::GetFiles(const std::string& path, std::string_view pattern,
                                             SearchOption option) {
    return List(path, pattern, option, Kind::Files);
}

std::vector<std::string> Directory::GetDirectories(const std::string& path, std::string_view pattern,
                                                   SearchOption option) {
    return List(path, pattern, option, Kind::Folders);
}

bool Directory::MatchesPattern(std::string_view nameText, std::string_view patternText) {
    // Compared by code point, so '?' takes a whole character such as a two-byte "é", not half of
    // it.
    const std::u32string name = CodePoints(nameText);
    const std::u32string pattern = CodePoints(patternText);
    // Greedy match with one backtrack point: the last '*' seen.
    std::size_t n = 0, p = 0;
    std::size_t starP = std::u32string::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
            ++n, ++p;
        } else if (p < pattern.size() && pattern[p] == U'*') {
            starP = p++;
            starN = n;
        } else if (starP != std::u32string::npos) {
            // Mismatch after a star: let the star take one more character and retry what follows
            // it. For "*ab" on "aab", the star first takes nothing and 'b' fails against the
            // second 'a'; with one 'a' taken, the rest matches.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == U'*') ++p;
    // The name is used up, so whatever is left besides stars has nothing to match: "a?" fails on
    // "a".
    return p == pattern.size();
}

bool Directory::DeleteBelow(const std::string& base, const std::string& path) {
    FileErrors::CheckPath(base);
    FileErrors::CheckPath(path);
    const std::string resolvedBase = Resolved(base);
    if (resolvedBase.empty() || !Exists(resolvedBase)) {
        Debug::LogError(Format("Refused to delete '{0}': the base folder '{1}' does not exist", path, base));
        return false;
    }

    // Resolve the folder holding the last component, not the component itself, so a link there is
    // judged (and removed) as the link.
    // A trailing '/' names what a link points to, as it does for the shell.
    const bool followLast = path.size() > 1 && path.back() == '/';
    std::string target = WithoutTrailingSlashes(path);
    std::string name = Path::GetFileName(target);
    // These forms do not name an entry in a parent folder, so the whole path is resolved:
    // "base/link/" is then judged by where the link leads.
    if (followLast || name.empty() || name == "." || name == "..") {
        target = Resolved(target);
        if (target.empty()) return false;
        name = Path::GetFileName(target);
    }
    std::string parent = Path::GetDirectoryName(target);
    if (parent.empty()) parent = ".";
    const std::string resolvedParent = Resolved(parent);
    if (resolvedParent.empty()) return false;  // nothing there to delete
    // The parent is free of links and ".." here, so a path that climbs out of the base shows its
    // real place: with base "/data", "/data/x/../../etc" becomes "/etc".
    const std::string resolved = resolvedParent == "/" ? "/" + name : resolvedParent + "/" + name;

    // The closing '/' keeps a sibling out: base "/data/save" must not accept "/data/save2". The
    // length test below also refuses the base itself.
    const std::string prefix = resolvedBase == "/" ? "/" : resolvedBase + "/";
    if (name.empty() || resolved.size() <= prefix.size() || resolved.compare(0, prefix.size(), prefix) != 0) {
        Debug::LogError(Format("Refused to delete '{0}': it is not inside '{1}'", path, base));
        return false;
    }
    struct stat info {};
    // lstat, so a dangling link still counts as present and is removed.
    if (lstat(resolved.c_str(), &info) != 0) return false;
    // Takes files and links as well as folders, folders with their contents; a failure here throws
    // instead of returning false.
    RemovePath(resolved);
    return true;
}

}  // namespace eng
