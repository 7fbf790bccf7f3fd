// The binary record format: a progress record, and a world map of 100 scenes with 3 stars each.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/StaticState.h"
#include "engine/persist/nrbf/ClassInfo.h"
#include "engine/persist/nrbf/Decode.h"
#include "engine/persist/nrbf/Encode.h"
#include "engine/persist/nrbf/Registry.h"

namespace bench_nrbf {

struct GameSaveRecord {
    std::int32_t bankedPoints = 0;
    std::int32_t bankedPointsBefore = 0;
    std::int32_t bestScore = 0;
    std::int32_t lastScore = 0;
    std::int32_t gradingIndex = 0;
    float mixerVolume = -3.0f;
    std::int32_t cameraEffects = 1;
    std::int32_t modeScore = 0;
    std::int32_t bestModeScore = 0;
    std::int32_t haptics = 1;
};
ENG_NRBF_RECORD(GameSaveRecord, "GameSaveRecord", NRBF_MEMBER("bankedPoints", &GameSaveRecord::bankedPoints),
                NRBF_MEMBER("bankedPointsBefore", &GameSaveRecord::bankedPointsBefore),
                NRBF_MEMBER("bestScore", &GameSaveRecord::bestScore),
                NRBF_MEMBER("lastScore", &GameSaveRecord::lastScore),
                NRBF_MEMBER("gradingIndex", &GameSaveRecord::gradingIndex),
                NRBF_MEMBER("mixerVolume", &GameSaveRecord::mixerVolume),
                NRBF_MEMBER("cameraEffects", &GameSaveRecord::cameraEffects),
                NRBF_MEMBER("modeScore", &GameSaveRecord::modeScore),
                NRBF_MEMBER("bestModeScore", &GameSaveRecord::bestModeScore),
                NRBF_MEMBER("haptics", &GameSaveRecord::haptics));

struct WorldMapScene {
    eng::nrbf::String SceneName;
    bool LevelComplete = false;
    bool LevelUnlocked = false;
    eng::nrbf::Array<bool> CollectedStars;
};
ENG_NRBF_RECORD(WorldMapScene, "WorldMapScene", NRBF_MEMBER("SceneName", &WorldMapScene::SceneName),
                NRBF_MEMBER("LevelComplete", &WorldMapScene::LevelComplete),
                NRBF_MEMBER("LevelUnlocked", &WorldMapScene::LevelUnlocked),
                NRBF_MEMBER("CollectedStars", &WorldMapScene::CollectedStars));

struct WorldMapProgress {
    std::int32_t InitialMaximumLives = 3;
    std::int32_t InitialCurrentLives = 3;
    std::int32_t MaximumLives = 3;
    std::int32_t CurrentLives = 3;
    eng::nrbf::RecordArray<WorldMapScene> Scenes;
};
ENG_NRBF_RECORD(WorldMapProgress, "WorldMapProgress",
                NRBF_MEMBER("InitialMaximumLives", &WorldMapProgress::InitialMaximumLives),
                NRBF_MEMBER("InitialCurrentLives", &WorldMapProgress::InitialCurrentLives),
                NRBF_MEMBER("MaximumLives", &WorldMapProgress::MaximumLives),
                NRBF_MEMBER("CurrentLives", &WorldMapProgress::CurrentLives),
                NRBF_MEMBER("Scenes", &WorldMapProgress::Scenes));

namespace {

GameSaveRecord Progress() {
    GameSaveRecord record;
    record.bankedPoints = 12345;
    record.bestScore = 67890;
    record.gradingIndex = 3;
    return record;
}

WorldMapProgress Map() {
    WorldMapProgress map;
    map.Scenes.emplace();
    for (int i = 0; i < 100; ++i) {
        WorldMapScene scene;
        scene.SceneName = "Level" + std::to_string(i + 1);
        scene.LevelComplete = i % 2 == 0;
        scene.LevelUnlocked = true;
        scene.CollectedStars = std::vector<bool>{i % 3 == 0, true, false};
        map.Scenes->push_back(scene);
    }
    return map;
}

void BM_Nrbf_EncodeGameSaveRecord(benchmark::State& state) {
    const GameSaveRecord record = Progress();
    for (auto _ : state) benchmark::DoNotOptimize(eng::nrbf::Encode(record));
}
BENCHMARK(BM_Nrbf_EncodeGameSaveRecord);

void BM_Nrbf_DecodeGameSaveRecord(benchmark::State& state) {
    eng::ResetStaticState();
    eng::nrbf::Register<GameSaveRecord>();
    const std::vector<std::uint8_t> bytes = eng::nrbf::Encode(Progress());
    for (auto _ : state) {
        eng::nrbf::DecodeResult result = eng::nrbf::Decode(bytes);
        if (!result) state.SkipWithError(result.error.ToString().c_str());
        benchmark::DoNotOptimize(result);
    }
    eng::ResetStaticState();
}
BENCHMARK(BM_Nrbf_DecodeGameSaveRecord);

// Encoded and decoded, as a save followed by a load.
void BM_Nrbf_WorldMapProgress100(benchmark::State& state) {
    eng::ResetStaticState();
    eng::nrbf::Register<WorldMapProgress>();
    const WorldMapProgress map = Map();
    for (auto _ : state) {
        const std::vector<std::uint8_t> bytes = eng::nrbf::Encode(map);
        eng::nrbf::DecodeResult result = eng::nrbf::Decode(bytes);
        if (!result) state.SkipWithError(result.error.ToString().c_str());
        benchmark::DoNotOptimize(result);
    }
    eng::ResetStaticState();
}
BENCHMARK(BM_Nrbf_WorldMapProgress100);

}  // namespace
}  // namespace bench_nrbf
