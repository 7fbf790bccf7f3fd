#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace waves {

class SyncroSpawner;

/// Switches a synchronised spawner's settings for one wave on or off at run time. Level and wave
/// numbers count from 1; a missing spawner or wave logs a throttled error and changes nothing.
class SyncroWaveSwitches {
public:
    /// The spawner on the component's object.
    static void EnableWave(eng::Ref<eng::Component> component, int levelNumber, int waveNumber);
    static void EnableWave(eng::Ref<SyncroSpawner> spawner, int levelNumber, int waveNumber);
    static void DisableWave(eng::Ref<eng::Component> component, int levelNumber, int waveNumber);
    static void DisableWave(eng::Ref<SyncroSpawner> spawner, int levelNumber, int waveNumber);
    static void SetWaveEnabled(eng::Ref<SyncroSpawner> spawner, int levelNumber, int waveNumber,
                               bool enabled);
};

}  // namespace waves
