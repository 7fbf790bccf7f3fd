#pragma once

#include <string>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/components/IStopTarget.h"
#include "game/components/LevelNames.h"

namespace game {

/// The end-of-level screen: fades in, and on the continue button (or by itself after a delay) fades
/// out and loads a level drawn from its list through the loading scene.
class LevelEndScreen : public eng::MonoBehaviour {
    ENG_COMPONENT(LevelEndScreen, eng::MonoBehaviour)
public:
    /// The engine input button that continues.
    static constexpr const char* ContinueButton = "Submit";

    /// Candidate destinations; at least one.
    std::vector<std::string> levelNames = DefaultLevelNames();
    /// Above 1: continues by itself after this many seconds.
    float autoContinueDelay = 0.0f;
    float fadeInDuration = 1.0f;
    /// The fade-out and the wait before loading; the auto-continue delay when that is above 1.
    float continueDelay = 1.0f;
    eng::Ref<IStopTarget> firstTarget;
    eng::Ref<IStopTarget> secondTarget;
    ENG_FIELDS(levelNames, autoContinueDelay, fadeInDuration, continueDelay, firstTarget, secondTarget)

    /// Fades out, then loads a drawn level after the continue delay.
    virtual void Continue();
    /// Stops each target that is set.
    virtual void StopTargets();

protected:
    void Start() override;
    void Update() override;
    /// Draws the destination first, waits the continue delay (scaled), then loads it.
    virtual eng::Routine LoadRandomLevel();
};

}  // namespace game
