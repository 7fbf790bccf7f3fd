#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Files by path. Errors: a missing folder on the way raises DirectoryNotFoundError, a missing file
// FileNotFoundError, any other failure IOError; each names the path and the system's reason. An empty
// path or one holding NUL raises ArgumentError.
class File {
public:
    // True for an existing regular file (links followed); never throws.
    static bool Exists(const std::string& path);

    static std::vector<std::uint8_t> ReadAllBytes(const std::string& path);
    // At most `maxBytes` bytes from the start of the file, for readers that bound what they accept.
    static std::vector<std::uint8_t> ReadPrefix(const std::string& path, std::size_t maxBytes);
    // The file's text as UTF-8: a UTF-8 byte-order mark is skipped, UTF-16 LE/BE with a mark decoded,
    // malformed sequences become U+FFFD.
    static std::string ReadAllText(const std::string& path);
    // ReadAllText split into lines ending at "\n", "\r\n" or "\r"; a final line end adds no line.
    static std::vector<std::string> ReadAllLines(const std::string& path);
    static std::vector<std::string> SplitLines(std::string_view text);

    // Whole-file writes go through AtomicFile. Text is written as UTF-8 without a byte-order mark.
    static void WriteAllBytes(const std::string& path, std::span<const std::uint8_t> bytes);
    static void WriteAllText(const std::string& path, std::string_view text);
    // Each line followed by "\n".
    static void WriteAllLines(const std::string& path, const std::vector<std::string>& lines);

    // Creates the file, or truncates an existing one to empty.
    static void Create(const std::string& path);
    // Deletes the file. A missing file in an existing folder does nothing; a missing folder raises
    // DirectoryNotFoundError; a folder at the path raises IOError.
    static void Delete(const std::string& path);
    // Renames a file. A missing source raises FileNotFoundError; an existing destination IOError.
    static void Move(const std::string& source, const std::string& destination);

    // Test hooks for what an ordinary user meets and root never does: from now on every read of `path`
    // (every move of `path` away) fails with the errno value `error`, as the system would refuse it,
    // as long as the file there is the one that was there when the hook was set. An error of 0 turns
    // the hook off; ResetStaticState() turns both off.
    static void FailReadsOf(const std::string& path, int error);
    static void FailMovesOf(const std::string& path, int error);
};

}  // namespace eng
