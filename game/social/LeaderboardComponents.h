#pragma once

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/components/IdentifierSettings.h"

namespace game {

/// At start-up stores the configured leaderboard id, signs in once per run and removes itself.
class LeaderboardBootstrap : public eng::MonoBehaviour {
    ENG_COMPONENT(LeaderboardBootstrap, eng::MonoBehaviour)
public:
    /// Its firstId, read as stored, is the leaderboard id.
    eng::Ref<DualIdSettings> settings;
    ENG_FIELDS(settings)

    void SetSettings(eng::Ref<DualIdSettings> value) { settings = std::move(value); }

protected:
    void Start() override;
    /// One frame, the id stored, one frame, the sign-in of the run, then the object destroyed.
    virtual eng::Routine Bootstrap();
};

/// An interface button that reports a fixed score to the stored leaderboard on every press.
class ReportScoreButton : public eng::MonoBehaviour {
    ENG_COMPONENT(ReportScoreButton, eng::MonoBehaviour)
public:
    int score = 10;
    ENG_FIELDS(score)

protected:
    void Start() override;
};

/// Opens the platform's leaderboard view; an entry point for an interface event.
class LeaderboardViewButton : public eng::MonoBehaviour {
    ENG_COMPONENT(LeaderboardViewButton, eng::MonoBehaviour)
public:
    void ShowLeaderboardView();
};

}  // namespace game
