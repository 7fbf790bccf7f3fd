#include "waves/spawners/SyncroSpawnerLevelLink.h"

#include "waves/core/LevelSettings.h"
#include "waves/core/LevelWave.h"

namespace waves::syncro_link {

// Until the wave sequence keeps its running wave, the wave at the counters stands for it.
const LevelWave* ActiveWave() { return LevelSettings::GetCurrentWaveFromList(); }

void SpawnerWaveFinished(int /*spawnerInstanceId*/, eng::Ref<eng::Transform> /*lastPosition*/) {}

int DisplayLevelNumber() { return LevelSettings::CurrentLevelIndex() + 1; }
int DisplayWaveNumber() { return LevelSettings::CurrentWaveIndex() + 1; }

}  // namespace waves::syncro_link
