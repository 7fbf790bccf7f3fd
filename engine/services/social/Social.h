#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/services/social/ISocialPlatform.h"
#include "engine/services/social/Score.h"

namespace eng {

class Engine;

/// The social service game code calls: sign-in, score reports and lists, and the platform's views. It
/// forwards to the installed platform: the local one (LocalSocialPlatform) unless a test or the game
/// put another in its place with SetPlatform. The module delivers the platform's callbacks in phase 6,
/// before the routines. A request may throw a ScriptError synchronously; the facade lets it through.
class Social final : public EngineModule {
public:
    explicit Social(Engine& engine);

    /// The signed-in state and sign-in of the local player.
    class LocalUser {
    public:
        bool authenticated() const;
        std::string userName() const;
        void Authenticate(std::function<void(bool)> callback) const;
    };
    static LocalUser localUser() { return {}; }

    static void ReportScore(std::int64_t score, std::string leaderboardId,
                            std::function<void(bool)> callback);
    static void LoadScores(std::string leaderboardId, std::function<void(std::vector<Score>)> callback);
    static void ShowLeaderboardUI();
    static void ShowAchievementsUI();

    /// The current platform, made local on first use.
    static ISocialPlatform& platform();
    static void SetPlatform(std::shared_ptr<ISocialPlatform> platform);

    /// Makes an id known to the local platform (the game's leaderboards); per run.
    static void RegisterLeaderboard(std::string id);
    static bool IsRegistered(std::string_view id);
};

}  // namespace eng
