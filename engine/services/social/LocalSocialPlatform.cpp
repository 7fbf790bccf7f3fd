/*
 * Keeps the leaderboards in memory, backed by a file, and answers requests through a callback
 * queue that Tick runs. Reports and score lists do their work at once and queue only the answer,
 * whereas sign-in changes its state inside the queued callback. Boards are reached through
 * FindBoard, which loads the file first.
 */
#include "engine/services/social/LocalSocialPlatform.h"

#include <algorithm>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/Errors.h"
#include "engine/core/runtime/Format.h"
#include "engine/services/social/Social.h"

namespace eng {

void LocalSocialPlatform::EnsureLoaded() {
    if (_loaded) return;
    // Set before loading, so a file that could not be read is not tried again.
    _loaded = true;
    _boards = LeaderboardFile::Load(_writable);
}

// The pointer refers into _boards and is invalid once a board is added.
LeaderboardFile::Board* LocalSocialPlatform::FindBoard(const std::string& id) {
    EnsureLoaded();
    const auto board = std::find_if(_boards.begin(), _boards.end(),
                                    [&](const LeaderboardFile::Board& b) { return b.id == id; });
    return board == _boards.end() ? nullptr : &*board;
}

void LocalSocialPlatform::Authenticate(std::function<void(bool)> callback) {
    _callbacks.Add(1, [this, callback = std::move(callback)] {
        // The state changes before the caller's callback, which therefore already sees the player
        // signed in.
        _authenticated = true;
        if (callback) callback(true);
    });
}

void LocalSocialPlatform::ReportScore(std::int64_t score, std::string leaderboardId,
                                      std::function<void(bool)> callback) {
    bool stored = false;
    if (_authenticated && Social::IsRegistered(leaderboardId)) {
        LeaderboardFile::Board* board = FindBoard(leaderboardId);
        if (board == nullptr) {
            // FindBoard has loaded the file by now, so a later load cannot overwrite the new
            // board.
            _boards.push_back(LeaderboardFile::Board{leaderboardId, {}});
            board = &_boards.back();
        }
        // True means the report was accepted: a score below the kept entries or a failed save
        // still answers true.
        stored = true;
        if (LeaderboardFile::Insert(*board, LeaderboardFile::Entry{score, kUserName}) && _writable) {
            try {
                LeaderboardFile::Save(_boards);
            } catch (const ScriptError& error) {
                Debug::LogWarning(Format("Leaderboard: the score could not be saved ({0})", error.what()));
            }
        }
    }
    _callbacks.Add(1, [stored, callback = std::move(callback)] {
        if (callback) callback(stored);
    });
}

void LocalSocialPlatform::LoadScores(std::string leaderboardId,
                                     std::function<void(std::vector<Score>)> callback) {
    std::vector<Score> scores;
    if (Social::IsRegistered(leaderboardId)) {
        if (const LeaderboardFile::Board* board = FindBoard(leaderboardId)) {
            scores.reserve(board->entries.size());
            int rank = 0;
            for (const LeaderboardFile::Entry& entry : board->entries) {
                // Equal scores get separate ranks: 9, 7, 7 are ranked 1, 2, 3.
                scores.push_back(Score{leaderboardId, entry.score, entry.user, ++rank});
            }
        }
    }
    _callbacks.Add(1, [scores = std::move(scores), callback = std::move(callback)]() mutable {
        if (callback) callback(std::move(scores));
    });
}

}  // namespace eng
