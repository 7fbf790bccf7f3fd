/*
 * Holds the installed platform and the registered leaderboard ids in one shared state, and
 * forwards the static calls to that platform. The constructor adds a per-frame system that ticks
 * the platform, which is what delivers the callbacks. Requests create the local platform when none
 * is installed; ticking does not.
 */
#include "engine/services/social/Social.h"

#include <algorithm>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/StaticState.h"
#include "engine/services/social/LocalSocialPlatform.h"

namespace eng {

namespace {

// The ids live beside the platform, so replacing the platform keeps them registered.
struct State {
    std::shared_ptr<ISocialPlatform> platform;
    std::vector<std::string> leaderboards;
};

State& Current() {
    static StaticState<State> state;
    return *state;
}

}  // namespace

Social::Social(Engine& engine) {
    engine.AddSystem(
        Phase::Routines, "social",
        [&engine] {
            // Kept alive through its own callbacks even if one of them installs another platform.
            const std::shared_ptr<ISocialPlatform> platform = Current().platform;
            if (platform) platform->Tick(engine.frameCount());
        },
        Engine::SystemOrder::Before);
}

// The reference is not owning: after SetPlatform it may dangle, so fetch it anew for each use.
ISocialPlatform& Social::platform() {
    State& state = Current();
    if (!state.platform) state.platform = std::make_shared<LocalSocialPlatform>();
    return *state.platform;
}

// Null brings back a fresh local platform at the next request. Only the current platform is ticked
// here, so callbacks pending in a replaced one are no longer delivered by this module.
void Social::SetPlatform(std::shared_ptr<ISocialPlatform> platform) {
    Current().platform = std::move(platform);
}

bool Social::LocalUser::authenticated() const { return platform().authenticated(); }
std::string Social::LocalUser::userName() const { return platform().userName(); }
void Social::LocalUser::Authenticate(std::function<void(bool)> callback) const {
    platform().Authenticate(std::move(callback));
}

void Social::ReportScore(std::int64_t score, std::string leaderboardId, std::function<void(bool)> callback) {
    platform().ReportScore(score, std::move(leaderboardId), std::move(callback));
}

void Social::LoadScores(std::string leaderboardId, std::function<void(std::vector<Score>)> callback) {
    platform().LoadScores(std::move(leaderboardId), std::move(callback));
}

void Social::ShowLeaderboardUI() { platform().ShowLeaderboardUI(); }
void Social::ShowAchievementsUI() { platform().ShowAchievementsUI(); }

void Social::RegisterLeaderboard(std::string id) {
    std::vector<std::string>& ids = Current().leaderboards;
    // Empty and repeated ids are ignored without an error.
    if (!id.empty() && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(std::move(id));
}

bool Social::IsRegistered(std::string_view id) {
    const std::vector<std::string>& ids = Current().leaderboards;
    return !id.empty() && std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace eng
