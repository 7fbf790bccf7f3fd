#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "demo/GameOptions.h"
#include "demo/RunRecorder.h"
#include "demo/RunSummary.h"
#include "demo/prefabs/ArenaObjects.h"
#include "demo/scenes/ArenaScene.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/LogSink.h"
#include "engine/core/runtime/Format.h"
#include "foundation/LoadingSceneManager.h"
#include "tests/demo/DemoFixture.h"
#include "waves/core/FrameworkTexts.h"
#include "waves/core/PersistentPrefsStore.h"
#include "waves/core/RuntimeWorldVariable.h"
#include "waves/core/WorldVariableTracker.h"

namespace demo::test {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kLimit = std::size_t{4} << 20;

std::string TotalKillsKey() {
    return eng::Format(waves::texts::kWorldVariableKeyTemplate, ArenaLayout::kTotalKills);
}

// A well-formed store just over the limit whose TotalKills, were it read, would show in the arena.
std::string OversizedStore() {
    std::string text = TotalKillsKey() + "\t999\tSystem.Int32";
    int filler = 0;
    while (text.size() <= kLimit) text += "\nFiller" + std::to_string(filler++) + "\t1\tSystem.Int32";
    return text;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The value text of `key` in a store file's text, if it has that entry.
std::optional<std::string> StoredValue(const std::string& text, const std::string& key) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(key + "\t", 0) != 0) continue;
        const std::size_t end = line.find('\t', key.size() + 1);
        return line.substr(key.size() + 1,
                           end == std::string::npos ? std::string::npos : end - key.size() - 1);
    }
    return std::nullopt;
}

// A world-variable store file above 4 MiB in the data folder is set aside (kept whole beside it) with one
// warning naming both paths; the arena starts from an empty store and plays through, and its kills are
// written to a fresh file as it unloads.
TEST(ArenaStore, AStoreFileOver4MiBIsSetAsideWithOneWarningAndTheRunCompletes) {
    const std::string root = MakeTemporaryFolder("demo-arena-store");
    const std::string content = OversizedStore();
    ASSERT_GT(content.size(), kLimit);

    GameOptions options;
    options.mode = GameOptions::Mode::Headless;
    options.dataDir = root + "/data";
    options.screenshot = root + "/shot.png";
    options.scene = ArenaSceneLayout::kSceneName;
    std::string storePath;
    std::vector<eng::LogEntry> logged;
    int sink = 0;
    std::optional<int> kills;
    RunHooks hooks;
    hooks.stopAtScene = foundation::LoadingSceneManager::kDefaultLoadingSceneName;
    hooks.attached = [&](eng::Engine& engine, const RunRecorder&) {
        // The data root is set by now; the store reads its file at its first use, in the arena.
        storePath = waves::PersistentPrefsStore::FilePath();
        fs::create_directories(fs::path(storePath).parent_path());
        std::ofstream(storePath, std::ios::binary) << content;
        sink = eng::Debug::AddSink([&logged](const eng::LogEntry& entry) {
            if (entry.type != eng::LogType::Log) logged.push_back(entry);
        });
        engine.AddSystem(
            eng::Phase::EndOfFrame, "test.arena.store",
            [&kills] {
                if (!waves::WorldVariableTracker::HasWorldVariable(ArenaLayout::kKills)) return;
                if (waves::RuntimeWorldVariable* variable =
                        waves::WorldVariableTracker::FindWorldVariableUnshared(ArenaLayout::kKills))
                    kills = variable->StoredInt();
            },
            eng::Engine::SystemOrder::After);
    };
    RunSummary summary;
    const int status = RunGame(options, &summary, hooks);
    eng::Debug::RemoveSink(sink);

    EXPECT_EQ(status, 0);
    ASSERT_EQ(summary.levels.size(), 1u) << "the arena completes";
    EXPECT_EQ(summary.levels.front().scene, ArenaSceneLayout::kSceneName);
    ASSERT_EQ(logged.size(), 1u) << "one warning";
    EXPECT_EQ(logged.front().type, eng::LogType::Warning);
    EXPECT_NE(logged.front().text.find(storePath), std::string::npos) << logged.front().text;

    // Kept whole beside the path, under the name the warning gives.
    std::vector<fs::path> aside;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(storePath).parent_path())) {
        if (entry.path() != fs::path(storePath) &&
            entry.path().filename().string().starts_with(fs::path(storePath).filename().string()))
            aside.push_back(entry.path());
    }
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_NE(logged.front().text.find(aside.front().string()), std::string::npos) << logged.front().text;
    EXPECT_TRUE(ReadFile(aside.front()) == content) << "the big file is kept unchanged";

    // The fresh store counts this run's kills only.
    ASSERT_TRUE(fs::exists(storePath)) << "written as the arena unloads";
    const std::string fresh = ReadFile(storePath);
    EXPECT_LT(fresh.size(), std::size_t{4096}) << fresh.substr(0, 200);
    ASSERT_TRUE(kills.has_value());
    EXPECT_EQ(StoredValue(fresh, TotalKillsKey()), std::to_string(*kills));

    std::error_code ignored;
    fs::remove_all(root, ignored);
}

}  // namespace
}  // namespace demo::test
