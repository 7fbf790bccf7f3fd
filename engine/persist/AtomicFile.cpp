#include "engine/persist/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "engine/core/StaticState.h"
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

void AtomicFile::WriteAllBytes(const std::string& path, std::span<const std::uint8_t> bytes) {
    FileErrors::CheckPath(path);
    const std::string temporary = TemporaryPath(path);

    // A replaced file keeps its permissions; a new one gets the umask's.
    struct stat old {};
    const bool replacing = stat(path.c_str(), &old) == 0;
    if (replacing && S_ISDIR(old.st_mode)) {
        FileErrors::Throw(EISDIR, path, "Cannot replace a folder with a file");
    }

    // A leftover of a crashed run goes first, so the file is always our own new one.
    unlink(temporary.c_str());
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) FileErrors::Throw(errno, path, "Cannot create the temporary file");
    TemporaryFile file(temporary, fd);
    if (replacing && fchmod(fd, old.st_mode & 07777) != 0) {
        FileErrors::Throw(errno, path, "Cannot set the permissions");
    }

    if (const int error = WriteFully(fd, bytes)) FileErrors::Throw(error, path, "Cannot write the file");
    if (fsync(fd) != 0) FileErrors::Throw(errno, path, "Cannot flush the file");
    if (const int error = file.Close()) FileErrors::Throw(error, path, "Cannot close the file");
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
