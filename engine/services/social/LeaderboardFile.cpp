/*
 * Turns the text of the score file into sorted, capped boards and back, and guards the file on
 * disk while doing so. Load reads a bounded prefix, hands it to Parse and either returns the
 * boards or moves an unusable file aside; Save writes what Format produces from the boards. Parse
 * and Insert both keep a board sorted by descending score, and Insert's binary search relies on
 * that order. Load's writable flag must reach whoever calls Save, because Save itself does not
 * check it.
 */
#include "engine/services/social/LeaderboardFile.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "engine/core/DataPaths.h"
#include "engine/core/Debug.h"
#include "engine/core/Errors.h"
#include "engine/core/runtime/Format.h"
#include "engine/persist/AtomicFile.h"
#include "engine/persist/File.h"
#include "engine/persist/Path.h"
#include "engine/persist/PrefsEscaping.h"
#include "engine/persist/nrbf/RecordFile.h"

namespace eng {

namespace {

// from_chars takes a leading minus but no plus sign or blanks, and reports overflow as an error.
// The end pointer check rejects trailing characters, so "12x" gives nullopt rather than 12.
std::optional<std::int64_t> ParseScore(std::string_view text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (text.empty() || result.ec != std::errc() || result.ptr != end) return std::nullopt;
    return value;
}

// One entry line: id, tab, score, tab, user.
bool ParseLine(std::string_view line, std::string& id, LeaderboardFile::Entry& entry) {
    const std::size_t first = line.find('\t');
    if (first == std::string_view::npos) return false;
    const std::size_t second = line.find('\t', first + 1);
    // A third raw tab makes the line malformed instead of becoming part of the user.
    if (second == std::string_view::npos || line.find('\t', second + 1) != std::string_view::npos)
        return false;
    std::optional<std::string> key = PrefsEscaping::Unescape(line.substr(0, first));
    const std::optional<std::int64_t> score = ParseScore(line.substr(first + 1, second - first - 1));
    std::optional<std::string> user = PrefsEscaping::Unescape(line.substr(second + 1));
    if (!key || key->empty() || !score || !user) return false;
    // The outputs are assigned only once all three fields have passed, so a rejected line leaves
    // the caller's id as it was.
    id = std::move(*key);
    entry.score = *score;
    entry.user = std::move(*user);
    return true;
}

}  // namespace

// The header must match exactly: empty text or a carriage return before the newline sets badHeader
// and yields no boards. A header without a newline is valid and has no entries.
LeaderboardFile::Parsed LeaderboardFile::Parse(std::string_view text) {
    Parsed parsed;
    const std::size_t headerEnd = text.find('\n');
    if (text.substr(0, headerEnd) != kHeader) {
        parsed.badHeader = true;
        return parsed;
    }
    std::size_t at = headerEnd == std::string_view::npos ? text.size() : headerEnd + 1;
    std::string id;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        Entry entry;
        if (ParseLine(text.substr(at, end - at), id, entry)) {
            auto board = std::find_if(parsed.boards.begin(), parsed.boards.end(),
                                      [&](const Board& b) { return b.id == id; });
            if (board == parsed.boards.end()) {
                parsed.boards.push_back(Board{id, {}});
                board = parsed.boards.end() - 1;
            }
            board->entries.push_back(std::move(entry));
        } else {
            // An empty line has no tab, so it counts here too.
            ++parsed.malformedLines;
        }
        at = end + 1;
    }
    // Sorting waits until all lines are read, so the cap drops the lowest scores and not the last
    // lines. The stable sort keeps equal scores in file order.
    for (Board& board : parsed.boards) {
        std::stable_sort(board.entries.begin(), board.entries.end(),
                         [](const Entry& a, const Entry& b) { return a.score > b.score; });
        if (board.entries.size() > kMaxEntries) board.entries.resize(kMaxEntries);
    }
    return parsed;
}

std::string LeaderboardFile::Format(const std::vector<Board>& boards) {
    std::string text(kHeader);
    text += '\n';
    // A board without entries writes nothing, so it does not come back from Parse.
    for (const Board& board : boards) {
        for (const Entry& entry : board.entries) {
            PrefsEscaping::AppendEscaped(text, board.id);
            text += '\t';
            text += std::to_string(entry.score);
            text += '\t';
            PrefsEscaping::AppendEscaped(text, entry.user);
            text += '\n';
        }
    }
    return text;
}

bool LeaderboardFile::Insert(Board& board, Entry entry) {
    // Finds the first entry with a strictly lower score: 7 put into 9, 7, 7, 4 lands at index 3.
    // In a full board a score equal to the last gets index 100 and is refused.
    const auto place = std::upper_bound(board.entries.begin(), board.entries.end(), entry.score,
                                        [](std::int64_t score, const Entry& e) { return score > e.score; });
    if (static_cast<std::size_t>(place - board.entries.begin()) >= kMaxEntries) return false;
    board.entries.insert(place, std::move(entry));
    if (board.entries.size() > kMaxEntries) board.entries.resize(kMaxEntries);
    return true;
}

std::string LeaderboardFile::FilePath() { return Path::Combine(DataPaths::root(), "leaderboard.txt"); }

std::vector<LeaderboardFile::Board> LeaderboardFile::Load(bool& writable) {
    writable = true;
    const std::string path = FilePath();
    AtomicFile::RemoveStaleTemporaries(path);
    std::vector<std::uint8_t> bytes;
    try {
        if (!File::Exists(path)) return {};
        // One byte beyond the cap is enough to tell an oversized file from one of exactly
        // kMaxBytes, without reading the rest.
        bytes = File::ReadPrefix(path, kMaxBytes + 1);
    } catch (const ScriptError& error) {
        writable = false;
        Debug::LogWarning(eng::Format("Leaderboard: cannot read {0} ({1}); scores of this run are not saved",
                                      path, error.what()));
        return {};
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const char* reason = nullptr;
    Parsed parsed;
    if (bytes.size() > kMaxBytes) {
        reason = "it is larger than 1 MiB";
    } else {
        parsed = Parse(text);
        if (parsed.badHeader) reason = "its first line is not \"# leaderboard 1\"";
    }
    if (reason != nullptr) {
        const std::string aside = nrbf::FreeBadPath(path);
        try {
            // Once moved, the old content survives under the other name and the path is free for
            // the next save, so writable stays true.
            File::Move(path, aside);
            Debug::LogWarning(eng::Format("Leaderboard: {0} is not a leaderboard file: {1}; moved to {2}",
                                          path, reason, aside));
        } catch (const ScriptError& error) {
            writable = false;
            Debug::LogWarning(eng::Format(
                "Leaderboard: {0} is not a leaderboard file: {1}; it cannot be moved aside ({2}), so scores "
                "of this run are not saved",
                path, reason, error.what()));
        }
        return {};
    }
    // Writable stays true here, so the next save rewrites the file without the skipped lines.
    if (parsed.malformedLines > 0) {
        Debug::LogWarning(
            eng::Format("Leaderboard: {0}: skipped {1} malformed line(s)", path, parsed.malformedLines));
    }
    // The move is explicit because a member of a local is not moved implicitly on return.
    return std::move(parsed.boards);
}

void LeaderboardFile::Save(const std::vector<Board>& boards) {
    AtomicFile::WriteAllText(FilePath(), Format(boards));
}

}  // namespace eng
