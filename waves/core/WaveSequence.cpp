// The parts of the wave sequence that stand without the level and wave data: the pause of the
// spawners, the running wave's live spawns and their count notice.

#include <algorithm>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/StaticState.h"
#include "engine/core/Time.h"
#include "waves/core/LevelSettings.h"

namespace waves {

namespace {

struct SequenceStatics {
    float spawnersDisabledAt = 0.0f;
    // The pauses of the running wave, added up (a launch or restart sets them to 0).
    float pauseSeconds = 0.0f;
    std::vector<eng::Ref<eng::Transform>> liveWaveSpawns;
};

SequenceStatics& Sequence() {
    static eng::StaticState<SequenceStatics> statics;
    return statics.get();
}

void NotifyLiveSpawnCount() {
    if (LevelSettingsListener* listener = LevelSettings::Listener().Get()) {
        listener->LiveWaveSpawnCountChanged(static_cast<int>(Sequence().liveWaveSpawns.size()));
    }
}

}  // namespace

void LevelSettings::DisableSpawners() {
    if (SpawnersDisabled()) return;
    SetSpawnersDisabled(true);
    Sequence().spawnersDisabledAt = eng::Time::realtimeSinceStartup();
    if (VerboseLogging()) eng::Debug::LogWarning("Level settings: spawners disabled.");
}

void LevelSettings::EnableSpawners() {
    if (!SpawnersDisabled()) return;
    SetSpawnersDisabled(false);
    SequenceStatics& sequence = Sequence();
    sequence.pauseSeconds += eng::Time::realtimeSinceStartup() - sequence.spawnersDisabledAt;
    if (VerboseLogging()) eng::Debug::LogWarning("Level settings: spawners enabled.");
}

float LevelSettings::WavePauseSeconds() { return Sequence().pauseSeconds; }

void LevelSettings::AddWaveSpawnedObject(eng::Ref<eng::Transform> spawned) {
    std::vector<eng::Ref<eng::Transform>>& live = Sequence().liveWaveSpawns;
    if (std::find(live.begin(), live.end(), spawned) != live.end()) return;
    live.push_back(spawned);
    NotifyLiveSpawnCount();
}

void LevelSettings::RemoveWaveSpawnedObject(eng::Ref<eng::Transform> spawned) {
    std::vector<eng::Ref<eng::Transform>>& live = Sequence().liveWaveSpawns;
    const auto it = std::find(live.begin(), live.end(), spawned);
    if (it == live.end()) return;
    live.erase(it);
    NotifyLiveSpawnCount();
}

const std::vector<eng::Ref<eng::Transform>>& LevelSettings::LiveWaveSpawns() {
    return Sequence().liveWaveSpawns;
}

}  // namespace waves
