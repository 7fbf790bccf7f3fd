/*
 * Reads, splits, writes, creates, deletes and moves files, turning the errno of a failed system
 * call into an exception through FileErrors::Throw. Both byte readers share the Read helper, and
 * the text readers build on it: bytes, then decoded text, then lines. Whole-file writes are handed
 * to AtomicFile, while Create, Delete and Move call the system themselves. The two test hooks sit
 * in one static Failures value, which Read and Move consult before the call that would fail.
 */
#include "engine/persist/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "engine/core/StaticState.h"
#include "engine/persist/AtomicFile.h"
#include "engine/persist/FileErrors.h"
#include "engine/persist/Path.h"
#include "engine/persist/TextEncoding.h"

namespace eng {

namespace {

struct InjectedFailure {
    std::string path;
    int error = 0;
    // The file that was at the path, when there was one: a new file written there later is not hit,
    // as a refusal that comes with the file (its permissions) would not be.
    bool identified = false;
    dev_t device = 0;
    ino_t inode = 0;

    InjectedFailure() = default;
    InjectedFailure(std::string p, int e) : path(std::move(p)), error(e) {
        struct stat info {};
        if (error != 0 && stat(path.c_str(), &info) == 0) {
            identified = true;
            device = info.st_dev;
            inode = info.st_ino;
        }
    }

    // Compares the path text first, so another spelling of the same path is not hit. If nothing
    // was at the path when the hook was set, whatever turns up there later is hit.
    bool Hits(const std::string& p) const {
        if (error == 0 || p != path) return false;
        if (!identified) return true;
        struct stat info {};
        return stat(p.c_str(), &info) == 0 && info.st_dev == device && info.st_ino == inode;
    }
};

struct Failures {
    InjectedFailure read;
    InjectedFailure move;
};

Failures& Injected() {
    static Failures failures = [] {
        OnStaticReset([] { Injected() = Failures{}; });
        return Failures{};
    }();
    return failures;
}

// Closes the descriptor on leaving the scope, also when FileErrors::Throw raises. A negative value
// from a failed open is accepted and not closed; copying is barred because two owners would close
// one number twice.
class Descriptor {
public:
    explicit Descriptor(int fd) : _fd(fd) {}
    ~Descriptor() {
        if (_fd >= 0) close(_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return _fd; }

private:
    int _fd;
};

std::vector<std::uint8_t> Read(const std::string& path, std::size_t maxBytes) {
    FileErrors::CheckPath(path);
    if (Injected().read.Hits(path)) FileErrors::Throw(Injected().read.error, path, "Cannot open the file");
    const Descriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) FileErrors::Throw(errno, path, "Cannot open the file");
    struct stat info {};
    if (fstat(fd.get(), &info) != 0) FileErrors::Throw(errno, path, "Cannot read the file");
    // Opening a folder read-only succeeds on Linux, so it is refused here; with a `maxBytes` of 0
    // the loop below would not run and could not notice.
    if (S_ISDIR(info.st_mode)) FileErrors::Throw(EISDIR, path, "Cannot read the file");

    std::vector<std::uint8_t> bytes;
    if (S_ISREG(info.st_mode) && info.st_size > 0) {
        // The reported size only guides the reservation. The loop runs to the end of the file or
        // the limit, so a file that reports size 0 is still read.
        bytes.reserve(std::min(maxBytes, static_cast<std::size_t>(info.st_size)));
    }
    std::uint8_t chunk[16384];
    while (bytes.size() < maxBytes) {
        // With a `maxBytes` of 20000 and full reads, the first round asks for 16384 bytes and the
        // second for 3616.
        const std::size_t want = std::min(sizeof chunk, maxBytes - bytes.size());
        const ssize_t n = read(fd.get(), chunk, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            FileErrors::Throw(errno, path, "Cannot read the file");
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    return bytes;
}

bool FolderExists(const std::string& path) {
    struct stat info {};
    return stat(path.empty() ? "." : path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

bool File::Exists(const std::string& path) {
    // Tested here rather than with CheckPath, which throws. The system would see the path cut at a
    // NUL and test a different one.
    if (path.empty() || path.find('\0') != std::string::npos) return false;
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::vector<std::uint8_t> File::ReadAllBytes(const std::string& path) { return Read(path, SIZE_MAX); }

std::vector<std::uint8_t> File::ReadPrefix(const std::string& path, std::size_t maxBytes) {
    return Read(path, maxBytes);
}

std::string File::ReadAllText(const std::string& path) {
    return TextEncoding::DecodeFileText(ReadAllBytes(path));
}

std::vector<std::string> File::SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // For "a\r\nb\n" the '\r' at 1 closes "a" and the '\n' after it is skipped, so `start` is 3;
    // the '\n' at 4 closes "b" and moves `start` to 5, the size, so no empty last line is added.
    // Two '\n' in a row do give an empty line.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\n' && c != '\r') continue;
        lines.emplace_back(text.substr(start, i - start));
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

std::vector<std::string> File::ReadAllLines(const std::string& path) { return SplitLines(ReadAllText(path)); }

void File::WriteAllBytes(const std::string& path, std::span<const std::uint8_t> bytes) {
    AtomicFile::WriteAllBytes(path, bytes);
}

void File::WriteAllText(const std::string& path, std::string_view text) {
    AtomicFile::WriteAllText(path, text);
}

void File::WriteAllLines(const std::string& path, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += '\n';
    }
    AtomicFile::WriteAllText(path, text);
}

void File::Create(const std::string& path) {
    FileErrors::CheckPath(path);
    const Descriptor fd(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (fd.get() < 0) FileErrors::Throw(errno, path, "Cannot create the file");
}

void File::Delete(const std::string& path) {
    FileErrors::CheckPath(path);
    if (unlink(path.c_str()) == 0) return;
    // Saved first, because the stat in FolderExists may overwrite errno. ENOENT covers a missing
    // file and a missing folder alike; a bare name has an empty folder part, which FolderExists
    // takes as the current folder.
    const int error = errno;
    if (error == ENOENT && FolderExists(Path::GetDirectoryName(path))) return;
    FileErrors::Throw(error, path, "Cannot delete the file");
}

void File::Move(const std::string& source, const std::string& destination) {
    FileErrors::CheckPath(source);
    FileErrors::CheckPath(destination);
    struct stat info {};
    // lstat does not follow links, so a link is moved itself, even when its target is missing.
    if (lstat(source.c_str(), &info) != 0) FileErrors::Throw(errno, source, "Cannot move the file");
    if (S_ISDIR(info.st_mode)) FileErrors::Throw(ENOENT, source, "Cannot move a folder as a file");
    if (Injected().move.Hits(source))
        FileErrors::Throw(Injected().move.error, source, "Cannot move the file");
    // Never replace what is at the destination.
    if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) == 0) return;
    int error = errno;
    if (error == EINVAL || error == ENOSYS) {
        // The file system cannot refuse to replace: check first.
        if (lstat(destination.c_str(), &info) == 0) {
            error = EEXIST;
        } else if (std::rename(source.c_str(), destination.c_str()) == 0) {
            return;
        } else {
            error = errno;
        }
    }
    if (error == EEXIST) FileErrors::Throw(error, destination, "Cannot move the file onto an existing one");
    // The source was found above, so ENOENT here points to the destination's folder: moving "a/x"
    // to "gone/x" raises DirectoryNotFoundError for "gone/x".
    FileErrors::Throw(error, error == ENOENT ? destination : source, "Cannot move the file");
}

void File::FailReadsOf(const std::string& path, int error) { Injected().read = {path, error}; }

void File::FailMovesOf(const std::string& path, int error) { Injected().move = {path, error}; }

}  // namespace eng
