/*
 * Logs requests and plays back scripted results. Each request goes through Record first, which may
 * throw, and only then queues its callback, so a request that throws never calls back. Outcomes
 * are captured at the request, and changing the script afterwards affects later requests only.
 */
#include "engine/services/social/RecordingSocialPlatform.h"

#include <algorithm>
#include <utility>

#include "engine/core/Errors.h"

namespace eng {

// A rejected value leaves the previous delay in place.
void RecordingSocialPlatform::SetDelayFrames(int frames) {
    if (frames < 1) throw ArgumentError("RecordingSocialPlatform: callbacks come at least one frame later");
    _delay = frames;
}

void RecordingSocialPlatform::SetThrowOn(Kind kind, bool throws) {
    // Erasing first keeps a kind in the list at most once, whatever the number of calls.
    std::erase(_throwing, kind);
    if (throws) _throwing.push_back(kind);
}

void RecordingSocialPlatform::Record(Call call) {
    // Copied out because the call is moved into the log before the kind is looked up.
    const Kind kind = call.kind;
    _calls.push_back(std::move(call));
    if (std::find(_throwing.begin(), _throwing.end(), kind) != _throwing.end()) {
        throw InvalidOperationError("RecordingSocialPlatform: scripted failure of the request");
    }
}

void RecordingSocialPlatform::Authenticate(std::function<void(bool)> callback) {
    Record(Call{Kind::Authenticate, 0, {}});
    const bool success = signInSucceeds;
    _callbacks.Add(_delay, [this, success, callback = std::move(callback)] {
        // A failed sign-in does not sign out a player who is already signed in.
        _authenticated = _authenticated || success;
        if (callback) callback(success);
    });
}

void RecordingSocialPlatform::ReportScore(std::int64_t score, std::string leaderboardId,
                                          std::function<void(bool)> callback) {
    Record(Call{Kind::ReportScore, score, leaderboardId});
    const bool success = reportSucceeds;
    _callbacks.Add(_delay, [success, callback = std::move(callback)] {
        if (callback) callback(success);
    });
}

void RecordingSocialPlatform::LoadScores(std::string leaderboardId,
                                         std::function<void(std::vector<Score>)> callback) {
    Record(Call{Kind::LoadScores, 0, leaderboardId});
    // The list is a copy made at the request, so the callback can take it over without emptying
    // the script's scores.
    _callbacks.Add(_delay, [list = scores, callback = std::move(callback)]() mutable {
        if (callback) callback(std::move(list));
    });
}

void RecordingSocialPlatform::ShowLeaderboardUI() { Record(Call{Kind::ShowLeaderboardUI, 0, {}}); }
void RecordingSocialPlatform::ShowAchievementsUI() { Record(Call{Kind::ShowAchievementsUI, 0, {}}); }

}  // namespace eng
