// The binary record format: a progress record, and a world map of 100 scenes with 3 stars each.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/StaticState.h"
#include "engine/persist/nrbf/Decode.h"
#include "engine/persist/nrbf/Encode.h"
#include "engine/persist/nrbf/Registry.h"
#include "tests/engine/persist/nrbf/TestRecords.h"

namespace bench_nrbf {

// The same record shapes the format's tests and the interoperability harness use.
using eng::test::GameSaveRecord;
using eng::test::WorldMapProgress;
using eng::test::WorldMapScene;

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
    // Scenes needs a value before anything can be pushed through the arrow below, so an empty list
    // is put in place first.
    map.Scenes.emplace();
    for (int i = 0; i < 100; ++i) {
        WorldMapScene scene;
        scene.SceneName = "Level" + std::to_string(i + 1);
        // The remainders vary the flags from scene to scene: i = 0 gives Level1, complete, with
        // stars true, true, false, and i = 1 gives Level2, not complete, with stars false, true,
        // false.
        scene.LevelComplete = i % 2 == 0;
        scene.LevelUnlocked = true;
        scene.CollectedStars = std::vector<bool>{i % 3 == 0, true, false};
        map.Scenes->push_back(scene);
    }
    return map;
}

void BM_Nrbf_EncodeGameSaveRecord(benchmark::State& state) {
    const GameSaveRecord record = Progress();
    // The encoded bytes are a temporary released on every pass, so their release is timed along
    // with the encoding.
    for (auto _ : state) benchmark::DoNotOptimize(eng::nrbf::Encode(record));
}
BENCHMARK(BM_Nrbf_EncodeGameSaveRecord);

void BM_Nrbf_DecodeGameSaveRecord(benchmark::State& state) {
    eng::ResetStaticState();
    eng::nrbf::Register<GameSaveRecord>();
    // Encoded once ahead of the loop, so that only decoding is timed.
    const std::vector<std::uint8_t> bytes = eng::nrbf::Encode(Progress());
    for (auto _ : state) {
        eng::nrbf::DecodeResult result = eng::nrbf::Decode(bytes);
        // A failed decode marks the whole run as an error instead of passing off its time as a
        // result. The call does not leave the current pass, so the line below still runs.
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
    // Built outside the loop, so filling the 100 scenes is not part of the save and load time.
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
