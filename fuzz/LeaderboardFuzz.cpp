// The local leaderboard file. Whatever the reader makes of a file, writing its boards and reading that
// back gives the same boards, with no line skipped, and writing again gives the same text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/persist/TextEncoding.h"
#include "engine/services/social/LeaderboardFile.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > eng::LeaderboardFile::kMaxBytes) return 0;  // the loader refuses these before parsing
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const eng::LeaderboardFile::Parsed parsed = eng::LeaderboardFile::Parse(text);
    if (parsed.badHeader) {
        FUZZ_CHECK(parsed.boards.empty());
        return 0;
    }
    for (const eng::LeaderboardFile::Board& board : parsed.boards) {
        FUZZ_CHECK(!board.id.empty());
        FUZZ_CHECK(!board.entries.empty() && board.entries.size() <= eng::LeaderboardFile::kMaxEntries);
        for (std::size_t i = 1; i < board.entries.size(); ++i) {
            FUZZ_CHECK(board.entries[i - 1].score >= board.entries[i].score);
        }
    }
    const std::string written = eng::LeaderboardFile::Format(parsed.boards);
    FUZZ_CHECK(eng::TextEncoding::IsValidUtf8(written));
    const eng::LeaderboardFile::Parsed again = eng::LeaderboardFile::Parse(written);
    FUZZ_CHECK(!again.badHeader);
    FUZZ_CHECK(again.malformedLines == 0);
    FUZZ_CHECK(again.boards == parsed.boards);
    FUZZ_CHECK(eng::LeaderboardFile::Format(again.boards) == written);
    return 0;
}
