/*
 * Looks up one wave's settings in a spawner and writes its enabled flag. The enable and disable
 * overloads differ in how they are given the spawner and in the flag they pass; they all end in
 * SetWaveEnabled, which does the search, the logging and the write. Nothing is kept between calls.
 */
#include "waves/spawners/SyncroWaveSwitches.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/runtime/Format.h"
#include "waves/core/LevelSettings.h"
#include "waves/spawners/SyncroSpawner.h"
#include "waves/spawners/SyncroSpawnerTexts.h"

namespace waves {
namespace {

// A null component yields a null spawner, which SetWaveEnabled then reports, so the overloads need
// no check of their own.
eng::Ref<SyncroSpawner> SpawnerOf(const eng::Ref<eng::Component>& component) {
    if (component == nullptr) return {};
    return component->gameObject()->GetComponent<SyncroSpawner>();
}

}  // namespace

void SyncroWaveSwitches::EnableWave(eng::Ref<eng::Component> component, int levelNumber, int waveNumber) {
    SetWaveEnabled(SpawnerOf(component), levelNumber, waveNumber, true);
}
void SyncroWaveSwitches::EnableWave(eng::Ref<SyncroSpawner> spawner, int levelNumber, int waveNumber) {
    SetWaveEnabled(spawner, levelNumber, waveNumber, true);
}
void SyncroWaveSwitches::DisableWave(eng::Ref<eng::Component> component, int levelNumber, int waveNumber) {
    SetWaveEnabled(SpawnerOf(component), levelNumber, waveNumber, false);
}
void SyncroWaveSwitches::DisableWave(eng::Ref<SyncroSpawner> spawner, int levelNumber, int waveNumber) {
    SetWaveEnabled(spawner, levelNumber, waveNumber, false);
}

void SyncroWaveSwitches::SetWaveEnabled(eng::Ref<SyncroSpawner> spawner, int levelNumber, int waveNumber,
                                        bool enabled) {
    const char* word = enabled ? texts::kSyncroEnableWord : texts::kSyncroDisableWord;
    if (spawner == nullptr) {
        LevelSettings::LogThrottled(
            eng::Format(texts::kSyncroSwitchNoSpawner, word, waveNumber, levelNumber));
        return;
    }
    WaveSettings* settings = nullptr;
    // Iterates by reference so that the pointer kept is to the spawner's own entry, not to a copy.
    // Level 1, wave 3 matches levelIndex 0 and waveIndex 2; the first match wins if a pair is
    // listed twice.
    for (WaveSettings& candidate : spawner->waveSpawns) {
        // Compared in 64 bits, so no number overflows when it is shifted to count from 1.
        if (static_cast<long long>(candidate.levelIndex) + 1 == levelNumber &&
            static_cast<long long>(candidate.waveIndex) + 1 == waveNumber) {
            settings = &candidate;
            break;
        }
    }
    const std::string& name = spawner->gameObject()->name();
    if (settings == nullptr) {
        // The arguments follow this text's own placeholders, with the wave first and the spawner
        // last; the other two texts start with the word.
        LevelSettings::LogThrottled(eng::Format(texts::kSyncroSwitchNoWave, waveNumber, levelNumber, name));
        return;
    }
    if (LevelSettings::VerboseLogging()) {
        eng::Debug::Log(eng::Format(texts::kSyncroSwitchDone, word, name, waveNumber, levelNumber));
    }
    settings->isEnabled = enabled;
}

}  // namespace waves
