#pragma once

// The class-wide state of the level settings' levels and wave sequence, shared by the sources that
// make up LevelSettings. Internal to waves/core.

#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "waves/core/ISyncroSpawner.h"
#include "waves/core/LevelWave.h"

namespace waves::detail {

struct LevelWaveState {
    // Keyed by level index: levels without waves take no index.
    std::vector<std::vector<LevelWave>> levelWaves;
    // The next wave to begin.
    int currentLevelIndex = 0;
    int currentWaveIndex = 0;
    // The last wave launched on the spawners (or named by a jump).
    int displayedLevelIndex = 0;
    int displayedWaveIndex = 0;
    // Points into levelWaves; none before the first wave and after a rebuild.
    const LevelWave* activeWave = nullptr;
    int waveSecondsRemaining = 0;
    float spawnersDisabledAt = 0.0f;
    // The pauses of the running wave, added up (a launch or restart sets them to 0).
    float pauseSeconds = 0.0f;
    std::vector<TriggeredWaveRequirement> pendingTriggeredWaves;
    // Spawners still running the wave, by instance id, in the order they took part.
    std::vector<std::pair<int, eng::Ref<ISyncroSpawner>>> spawnersRunningWave;
    bool restartRequested = false;
    bool jumpRequested = false;
    std::vector<eng::Ref<eng::Transform>> liveWaveSpawns;
    eng::Ref<eng::Transform> levelSettingsTransform;
    int waveRoutineStarts = 0;
};

LevelWaveState& WaveState();

}  // namespace waves::detail
