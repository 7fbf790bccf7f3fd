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
class AtomicFile {
public:
    static void WriteAllBytes(const std::string& path, std::span<const std::uint8_t> bytes);
    static void WriteAllText(const std::string& path, std::string_view text);

    // The temporary file AtomicFile uses for `path` in this process.
    static std::string TemporaryPath(const std::string& path);

    // Test hook: from now on every write fails once `bytes` bytes of it reached the temporary file
    // (writes no longer than that succeed); a negative count turns the hook off. ResetStaticState()
    // turns it off too.
    static void FailWritesAfterBytes(std::int64_t bytes);
};

}  // namespace eng
