#include "engine/persist/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>

#include "engine/core/Debug.h"
#include "engine/core/StaticState.h"
#include "engine/core/runtime/Format.h"
#include "engine/core/runtime/LogText.h"
#include "engine/persist/FileErrors.h"
#include "engine/persist/Path.h"

namespace eng {

namespace {

std::int64_t& FailAfter() {
    static std::int64_t failAfter = [] {
        OnStaticReset([] { FailAfter() = -1; });
        return std::int64_t{-1};
    }();
    return failAfter;
}

// Closes the descriptor and removes the temporary file unless released.
class TemporaryFile {
public:
    TemporaryFile(std::string path, int fd) : _path(std::move(path)), _fd(fd) {}
    ~TemporaryFile() {
        if (_fd >= 0) close(_fd);
        if (!_kept) unlink(_path.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int fd() const { return _fd; }
    // Closes the descriptor; returns 0 or the errno of a failed close.
    int Close() {
        const int fd = _fd;
        _fd = -1;
        return close(fd) == 0 ? 0 : errno;
    }
    void Keep() { _kept = true; }

private:
    std::string _path;
    int _fd;
    bool _kept = false;
};

// Writes every byte, retrying interrupted and short writes; returns 0 or an errno value.
int WriteFully(int fd, std::span<const std::uint8_t> bytes) {
    const std::int64_t failAfter = FailAfter();
    std::size_t limit = bytes.size();
    const bool injected = failAfter >= 0 && static_cast<std::uint64_t>(failAfter) < bytes.size();
    if (injected) limit = static_cast<std::size_t>(failAfter);
    std::size_t written = 0;
    while (written < limit) {
        const ssize_t n = write(fd, bytes.data() + written, limit - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        written += static_cast<std::size_t>(n);
    }
    return injected ? EIO : 0;
}

// What a file that is not a regular one is, for the warning before it is replaced.
const char* KindOf(mode_t mode) {
    if (S_ISLNK(mode)) return "a link";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISSOCK(mode)) return "a socket";
    return "a special file";
}

// The process id of a temporary file name `<prefix><pid>`, or 0 when the name is not one.
pid_t TemporaryOwner(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix)) return 0;
    const std::string_view digits = name.substr(prefix.size());
    if (digits.empty() || digits.front() == '0') return 0;
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    if (error != std::errc() || end != digits.data() + digits.size() || pid <= 0) return 0;
    return pid;
}

void SyncFolder(const std::string& folder) {
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // The rename already happened; a folder that cannot be synced (some file systems refuse) does not
    // make the write fail.
    fsync(fd);
    close(fd);
}

}  // namespace

std::string AtomicFile::TemporaryPath(const std::string& path) {
    return path + ".tmp-" + std::to_string(static_cast<long long>(getpid()));
}

void AtomicFile::RemoveStaleTemporaries(const std::string& path) {
    if (path.empty() || path.find('\0') != std::string::npos) return;
    const std::string folder = Path::GetDirectoryName(path);
    const std::string prefix = Path::GetFileName(path) + ".tmp-";
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return;
    const pid_t self = getpid();
    while (const dirent* entry = readdir(dir)) {
        const pid_t owner = TemporaryOwner(entry->d_name, prefix);
        // Our own leftover is replaced by the next write; a live process may be writing its own.
        if (owner == 0 || owner == self) continue;
        if (kill(owner, 0) == 0 || errno != ESRCH) continue;
        unlinkat(dirfd(dir), entry->d_name, 0);
    }
    closedir(dir);
}

void AtomicFile::WriteAllBytes(const std::string& path, std::span<const std::uint8_t> bytes) {
    FileErrors::CheckPath(path);
    const std::string temporary = TemporaryPath(path);

    // What is at the path itself, links not followed: a link is replaced, not written through.
    struct stat old {};
    const bool exists = lstat(path.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) {
        FileErrors::Throw(EISDIR, path, "Cannot replace a folder with a file");
    }
    const bool replacingRegular = exists && S_ISREG(old.st_mode);

    RemoveStaleTemporaries(path);
    // A leftover of a crashed run goes first, so the file is always our own new one.
    unlink(temporary.c_str());
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) FileErrors::Throw(errno, path, "Cannot create the temporary file");
    TemporaryFile file(temporary, fd);
    // A replaced regular file keeps its read and write bits (the owner's always, so the writer can read
    // its file back); a new one gets 0666 masked by the umask, from open.
    if (replacingRegular && fchmod(fd, (old.st_mode & 0666) | S_IRUSR | S_IWUSR) != 0) {
        FileErrors::Throw(errno, path, "Cannot set the permissions");
    }

    if (const int error = WriteFully(fd, bytes)) FileErrors::Throw(error, path, "Cannot write the file");
    if (fsync(fd) != 0) FileErrors::Throw(errno, path, "Cannot flush the file");
    if (const int error = file.Close()) FileErrors::Throw(error, path, "Cannot close the file");
    if (exists && !replacingRegular) {
        Debug::LogWarning(Format("'{0}' is {1}, not a regular file: it is replaced by the new file",
                                 EscapeForLog(path), KindOf(old.st_mode)));
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        FileErrors::Throw(errno, path, "Cannot replace the file");
    }
    file.Keep();
    SyncFolder(Path::GetDirectoryName(path));
}

void AtomicFile::WriteAllText(const std::string& path, std::string_view text) {
    WriteAllBytes(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void AtomicFile::FailWritesAfterBytes(std::int64_t bytes) { FailAfter() = bytes < 0 ? -1 : bytes; }

}  // namespace eng
