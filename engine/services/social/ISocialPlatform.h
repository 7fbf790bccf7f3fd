#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/services/social/Score.h"

namespace eng {

/// A platform's game service behind eng::Social: sign-in, score reports and lists, and the two views.
/// Every callback comes in phase 6 of a later frame (Tick), never inside the call; a request may
/// throw a ScriptError synchronously.
class ISocialPlatform {
public:
    virtual ~ISocialPlatform() = default;

    virtual bool authenticated() const = 0;
    virtual std::string userName() const = 0;
    virtual void Authenticate(std::function<void(bool)> callback) = 0;
    virtual void ReportScore(std::int64_t score, std::string leaderboardId,
                             std::function<void(bool)> callback) = 0;
    virtual void LoadScores(std::string leaderboardId, std::function<void(std::vector<Score>)> callback) = 0;
    virtual void ShowLeaderboardUI() = 0;
    virtual void ShowAchievementsUI() = 0;

    /// Phase 6 of frame `frame`: delivers the callbacks due by then, in request order.
    virtual void Tick(int frame) = 0;
};

}  // namespace eng
