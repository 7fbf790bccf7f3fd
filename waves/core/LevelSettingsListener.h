#pragma once

#include <string>
#include <vector>

#include "engine/core/Declare.h"
#include "engine/core/MonoBehaviour.h"
#include "waves/core/WorldVariableModifier.h"

namespace waves {

struct LevelWave;

/// Hears the wave sequence of the LevelSettings on its own object. Every hook is empty; game code
/// overrides the ones it needs. The count and game-over hooks are not called while the application
/// quits; the wave hooks are. A wave argument is none before the first wave.
class LevelSettingsListener : public eng::MonoBehaviour {
    ENG_COMPONENT(LevelSettingsListener, eng::MonoBehaviour)
public:
    /// Object name of the level settings listened to.
    std::string sourceLevelSettingsName;
    ENG_FIELDS(sourceLevelSettingsName);

    /// Links this listener to the LevelSettings on the same object (nothing without one); the last
    /// listener to link is the one called. Builders call it when they add the listener, so the
    /// link exists before the sequence's first poll.
    void LinkToLevelSettings();

    /// The running wave's live spawns changed, and at every launch (0).
    virtual void LiveWaveSpawnCountChanged(int /*count*/) {}
    /// The whole seconds left of a timed wave changed.
    virtual void WaveSecondsRemainingChanged(int /*seconds*/) {}
    virtual void GameWon() {}
    /// The game ended without a win (right after GameOver).
    virtual void GameLost() {}
    virtual void GameOver(bool /*playerWon*/) {}
    /// The first wave of a level was launched (0-based level).
    virtual void LevelStarted(int /*levelIndex*/) {}
    /// The wave counters passed the end of a level (the new 0-based level).
    virtual void LevelChanged(int /*newLevelIndex*/) {}
    virtual void WaveStarted(const LevelWave* /*wave*/) {}
    virtual void WaveCompleted(const LevelWave* /*wave*/) {}
    virtual void WaveRestarted(const LevelWave* /*wave*/) {}
    /// Just before a completed wave's completion modifiers take effect.
    virtual void WaveCompletionModifiersApplying(const std::vector<WorldVariableModifier>& /*modifiers*/) {}
    /// Never called by the level settings.
    virtual void ReservedHook() {}
    /// A jump ended the running wave without completion.
    virtual void WaveEndedEarly(const LevelWave* /*wave*/) {}
    /// The wave's skip settings skipped it.
    virtual void WaveSkipped(const LevelWave* /*wave*/) {}
};

}  // namespace waves
