// Start-up of the level settings: the run-time wave lists, the configuration check and the queries
// of the wave counters.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/StaticState.h"
#include "engine/core/runtime/Comparers.h"
#include "engine/core/runtime/Format.h"
#include "engine/math/Random.h"
#include "waves/core/FrameworkTexts.h"
#include "waves/core/LevelSettings.h"

namespace waves {

namespace {

struct WaveStatics {
    // Keyed by level index: levels without waves take no index.
    std::vector<std::vector<LevelWave>> levelWaves;
    int currentLevelIndex = 0;
    int currentWaveIndex = 0;
    int displayedLevelIndex = 0;
    int displayedWaveIndex = 0;
    const LevelWave* activeWave = nullptr;
    int waveSecondsRemaining = 0;
    int waveRoutineStarts = 0;
};

WaveStatics& Waves() {
    static eng::StaticState<WaveStatics> statics;
    return statics.get();
}

LevelWave EndPlaceholder(int sequenceNumber) {
    LevelWave wave;
    wave.waveType = LevelWaveType::Timed;
    wave.duration->literalValue = 1;
    wave.legacyDuration = 1;
    wave.musicSettings = WaveMusicSettings{};
    wave.musicSettings.musicMode = WaveMusicMode::KeepPlaying;
    wave.isEndPlaceholder = true;
    wave.sequenceNumber = sequenceNumber;
    return wave;
}

}  // namespace

void LevelSettings::BuildLevelWaves() {
    WaveStatics& waves = Waves();
    isValid = true;
    SetSpawnersDisabled(false);
    waves.activeWave = nullptr;
    waves.currentLevelIndex = waves.currentWaveIndex = 0;
    waves.displayedLevelIndex = waves.displayedWaveIndex = 0;
    if (persistBetweenScenes) DontDestroyOnLoad(gameObject());

    if (useWaves && (levels.empty() || levels.front().waves.empty())) {
        LogThrottled(levels.empty() ? texts::kLevelsNone : texts::kLevelsFirstEmpty);
        isValid = false;
        return;
    }
    if (eng::Object::FindObjectsOfType<LevelSettings>().size() >= 2) {
        LogThrottled(eng::Format(texts::kLevelSettingsDuplicate, gameObject()->name()));
        isValid = false;
        return;
    }

    waves.levelWaves.clear();
    for (std::size_t level = 0; level < levels.size(); ++level) {
        std::vector<LevelWave>& configured = levels[level].waves;
        if (configured.empty()) {
            LogThrottled(eng::Format(texts::kLevelWithoutWaves, static_cast<int>(level) + 1));
            isValid = false;
            continue;
        }
        std::vector<LevelWave> copies;
        for (std::size_t i = 0; i < configured.size(); ++i) {
            LevelWave& wave = configured[i];
            if (wave.duration->Value() < 1) {
                LogThrottled(eng::Format(texts::kLevelWaveTooShort, static_cast<int>(level) + 1,
                                         static_cast<int>(i) + 1));
                isValid = false;
                return;
            }
            LevelWave copy = wave;  // shares the numbers, lists and collections
            copy.sequenceNumber = static_cast<int>(i);
            if (wave.waveType == LevelWaveType::Elimination) {
                copy.legacyDuration = 500;
                copy.duration->literalValue = 500;
            }
            copies.push_back(std::move(copy));
        }
        std::vector<LevelWave> ordered;
        switch (levels[level].waveOrder) {
            case LevelWaveOrder::InOrder:
                ordered = std::move(copies);
                break;
            case LevelWaveOrder::Random:
                while (!copies.empty()) {
                    const int pick = eng::Random::Range(0, static_cast<int>(copies.size()));
                    ordered.push_back(std::move(copies[static_cast<std::size_t>(pick)]));
                    copies.erase(copies.begin() + pick);
                }
                break;
        }
        if (level + 1 == levels.size())
            ordered.push_back(EndPlaceholder(static_cast<int>(configured.size())));
        waves.levelWaves.push_back(std::move(ordered));
    }
    waves.waveSecondsRemaining = 0;
    SetGameHasEnded(false);
    SetGameWon(false);
}

bool LevelSettings::ValidateWaveSettings() {
    if (!useWaves) return true;
    if (useCustomStart) {
        const int level = customStartLevel.Value();
        const int wave = customStartWave.Value();
        if (LevelCount() < level) {
            LogThrottled(eng::Format(texts::kCustomStartLevelBeyond, level, LevelCount()));
            return false;
        }
        const auto& list = Waves().levelWaves[static_cast<std::size_t>(level - 1)];
        int count = static_cast<int>(list.size());
        if (level == static_cast<int>(levels.size())) --count;
        if (count < wave) {
            LogThrottled(eng::Format(texts::kCustomStartWaveBeyond, wave, level, count));
            return false;
        }
    }
    return true;
}

void LevelSettings::Start() {
    if (!ValidateWaveSettings()) isValid = false;
    if (!spawnersEnabledAtStart) SetSpawnersDisabled(true);
    if (isValid) StartCoroutine(WaveRoutine());
}

// Stand-in until the wave sequence arrives: only records that it runs.
eng::Routine LevelSettings::WaveRoutine() {
    ++Waves().waveRoutineStarts;
    co_return;
}

int LevelSettings::LevelCount() { return static_cast<int>(Waves().levelWaves.size()); }
int LevelSettings::CurrentLevelIndex() { return Waves().currentLevelIndex; }
int LevelSettings::CurrentWaveIndex() { return Waves().currentWaveIndex; }

const std::vector<LevelWave>& LevelSettings::CurrentLevelWaves() {
    static const std::vector<LevelWave> kNone;
    const WaveStatics& waves = Waves();
    const int index = waves.currentLevelIndex;
    if (index < 0 || index >= LevelCount()) return kNone;
    return waves.levelWaves[static_cast<std::size_t>(index)];
}

const LevelWave* LevelSettings::GetCurrentWaveFromList() {
    const std::vector<LevelWave>& list = CurrentLevelWaves();
    const int index = Waves().currentWaveIndex;
    // Past the end (a jump beyond the configured waves) reads like an empty list.
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
        LogThrottled(texts::kLevelNoCurrentWave);
        return nullptr;
    }
    return &list[static_cast<std::size_t>(index)];
}

bool LevelSettings::HasMoreWaves() {
    const WaveStatics& waves = Waves();
    if (waves.currentLevelIndex < LevelCount() - 1) return true;
    return waves.currentWaveIndex < static_cast<int>(CurrentLevelWaves().size()) - 1;
}

int LevelSettings::WaveSecondsRemaining() {
    const LevelWave* wave = Waves().activeWave != nullptr ? Waves().activeWave : GetCurrentWaveFromList();
    if (wave == nullptr || wave->waveType != LevelWaveType::Timed) return -1;
    return Waves().waveSecondsRemaining;
}

std::vector<std::string> LevelSettings::GetPrefabPoolNames() {
    const LevelSettings* settings = Instance().Get();
    if (settings == nullptr) return {};
    const eng::Ref<eng::Transform> holder = settings->transform()->Find(texts::kPrefabPoolsHolderName);
    if (holder == nullptr) return {};
    std::vector<std::string> names;
    for (int i = 0; i < holder->childCount(); ++i) names.push_back(holder->GetChild(i)->gameObject()->name());
    std::sort(names.begin(), names.end(), eng::DefaultStringLess{});
    names.insert(names.begin(), texts::kNoneName);
    return names;
}

int LevelSettings::WaveRoutineStarts() { return Waves().waveRoutineStarts; }

void LevelSettings::SetWaveCountersForTest(int levelIndex, int waveIndex) {
    Waves().currentLevelIndex = levelIndex;
    Waves().currentWaveIndex = waveIndex;
}

}  // namespace waves
