#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/services/social/ISocialPlatform.h"
#include "engine/services/social/LeaderboardFile.h"
#include "engine/services/social/internal/CallbackQueue.h"

namespace eng {

/// The social platform of a desktop run: sign-in succeeds in the next frame as "Player"; each
/// leaderboard the game registered keeps its best 100 scores in LeaderboardFile, read on first use and
/// written after every report that changes a list. An empty or unregistered id, or a report while
/// signed out, calls back false and stores nothing; the scores of an unregistered id are an empty list.
/// The views are only recorded.
class LocalSocialPlatform final : public ISocialPlatform {
public:
    static constexpr const char* kUserName = "Player";
    enum class View { Leaderboard, Achievements };

    LocalSocialPlatform() = default;

    bool authenticated() const override { return _authenticated; }
    std::string userName() const override { return _authenticated ? kUserName : ""; }
    void Authenticate(std::function<void(bool)> callback) override;
    void ReportScore(std::int64_t score, std::string leaderboardId,
                     std::function<void(bool)> callback) override;
    void LoadScores(std::string leaderboardId, std::function<void(std::vector<Score>)> callback) override;
    void ShowLeaderboardUI() override { _views.push_back(View::Leaderboard); }
    void ShowAchievementsUI() override { _views.push_back(View::Achievements); }
    void Tick(int frame) override { _callbacks.RunDue(frame); }

    /// The view calls, in order.
    const std::vector<View>& views() const { return _views; }

private:
    LeaderboardFile::Board* FindBoard(const std::string& id);
    void EnsureLoaded();

    bool _authenticated = false;
    bool _loaded = false;
    bool _writable = true;
    std::vector<LeaderboardFile::Board> _boards;
    std::vector<View> _views;
    detail::CallbackQueue _callbacks;
};

}  // namespace eng
