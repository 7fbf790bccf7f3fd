#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace eng {

// Whole-file writes that never leave a torn file: the bytes go to `<name>.tmp-<pid>` in the same
// folder (a leftover of a crashed run is replaced), are flushed to the device, and the temporary file
// is then renamed over the target and the folder synced. On any failure the temporary file is removed,
// the old file stays as it was and IOError (DirectoryNotFoundError for a missing folder) names the
// path. Every whole-file writer uses it.
//
// The new file gets ordinary permissions: the read and write bits of the regular file it replaces, or
// 0666 masked by the umask; never execute, set-id or sticky bits. Whatever else is at the path (a link,
// a device, a pipe) is replaced, never written through, after one warning naming it.
class AtomicFile {
public:
    static void WriteAllBytes(const std::string& path, std::span<const std::uint8_t> bytes);
    static void WriteAllText(const std::string& path, std::string_view text);

    // The temporary file AtomicFile uses for `path` in this process.
    static std::string TemporaryPath(const std::string& path);

    // Removes the temporary files of `path` that earlier, killed writers left: every `<name>.tmp-<pid>`
    // beside it whose process is gone. Temporary files of running processes stay. Never throws; every
    // write does it first, and readers of a file call it on load.
    static void RemoveStaleTemporaries(const std::string& path);

    // Test hook: from now on every write fails once `bytes` bytes of it reached the temporary file
    // (writes no longer than that succeed); a negative count turns the hook off. ResetStaticState()
    // turns it off too.
    static void FailWritesAfterBytes(std::int64_t bytes);
};

}  // namespace eng
