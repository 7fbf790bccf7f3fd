#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

/// The local leaderboards' file, `<data root>/leaderboard.txt`, UTF-8: the header line
/// `# leaderboard 1`, then one entry a line: id, tab, score (decimal 64-bit), tab, user, the id and the
/// user escaped as the preferences file escapes them. Ids are keys only, never paths.
///
/// Reading is strict and bounded: at most kMaxBytes, at most kMaxEntries entries per id kept (the best),
/// a malformed line skipped with one warning per load, a file with another header or over the cap moved
/// aside as `leaderboard.txt.bad` (or the first free `.bad.N`) with one warning.
class LeaderboardFile {
public:
    static constexpr std::size_t kMaxBytes = 1 << 20;
    static constexpr std::size_t kMaxEntries = 100;
    static constexpr std::string_view kHeader = "# leaderboard 1";

    struct Entry {
        std::int64_t score = 0;
        std::string user;
        friend bool operator==(const Entry&, const Entry&) = default;
    };
    /// One leaderboard, best score first, an equal score behind the earlier one.
    struct Board {
        std::string id;
        std::vector<Entry> entries;
        friend bool operator==(const Board&, const Board&) = default;
    };
    struct Parsed {
        std::vector<Board> boards;  // in the order their ids first appear
        int malformedLines = 0;
        bool badHeader = false;
    };

    /// The file's text read into boards (no logging, no files).
    static Parsed Parse(std::string_view text);
    /// The file's text for these boards.
    static std::string Format(const std::vector<Board>& boards);
    /// Puts the entry into its place (behind equal scores), keeping at most kMaxEntries; false when it
    /// falls outside them and the board is unchanged.
    static bool Insert(Board& board, Entry entry);

    static std::string FilePath();
    /// Loads the file at FilePath(): none gives no boards, quietly. Sets `writable` to false when the
    /// file could not be read or moved aside, so a later save does not replace what it holds.
    static std::vector<Board> Load(bool& writable);
    /// Writes the boards through AtomicFile.
    static void Save(const std::vector<Board>& boards);
};

}  // namespace eng
