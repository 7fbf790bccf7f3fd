#pragma once

// What the synchronised spawner asks of the wave sequence, in one place.

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace waves {

struct LevelWave;

namespace syncro_link {

/// The level settings' running wave, or null.
const LevelWave* ActiveWave();
/// The spawner's part of the running wave is done.
void SpawnerWaveFinished(int spawnerInstanceId, eng::Ref<eng::Transform> lastPosition);
/// The level and wave numbers (from 1) of the last launched wave.
int DisplayLevelNumber();
int DisplayWaveNumber();

}  // namespace syncro_link
}  // namespace waves
