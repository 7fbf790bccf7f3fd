/*
 * Runs the game headless against a temporary data folder and checks the result from two sides: the
 * summary the run hands back, and the files it leaves on disk. PlayIn does the run and gathers the
 * errors logged meanwhile; LeftIn then opens the same folder in a fresh test world and reads the
 * save, the key/value store and the leaderboard file. The two calls have to alternate, since
 * LeftIn sees only what the preceding run has already written. The folder is the one thing the two
 * runs share, so totals that grow in the second round must have come through those files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "demo/GameOptions.h"
#include "demo/RunRecorder.h"
#include "demo/RunSummary.h"
#include "demo/prefabs/ArenaObjects.h"
#include "demo/scenes/ArenaScene.h"
#include "engine/audio/AudioMixer.h"  // complete for the game manager's fields
#include "engine/core/DataPaths.h"
#include "engine/core/Debug.h"
#include "engine/core/LogSink.h"
#include "engine/core/StaticState.h"
#include "engine/core/runtime/Format.h"
#include "engine/services/social/LeaderboardFile.h"
#include "engine/testing/TestWorld.h"
#include "flow/gui/GUIManager.h"
#include "foundation/SaveLoadManager.h"
#include "game/progress/GameSaveManager.h"
#include "game/progress/GameSaveRecord.h"
#include "tests/demo/DemoFixture.h"
#include "waves/core/FrameworkTexts.h"
#include "waves/core/PersistentPrefsStore.h"

// The whole game on its defaults, twice on one data folder: what the three levels leave in the save,
// in the key/value store's file (the kills kept between runs) and on the local leaderboards.

namespace demo::test {
namespace {

namespace fs = std::filesystem;
using eng::LeaderboardFile;

struct Played {
    int status = -1;
    RunSummary summary;
    std::vector<std::string> errors;
};

Played PlayIn(const std::string& folder) {
    GameOptions options;
    options.mode = GameOptions::Mode::Headless;
    options.dataDir = folder;
    options.screenshot = folder + "/run.png";
    Played played;
    // The sink writes into the local `played` through a reference, so it has to be removed before
    // this function returns. Warnings and plain messages are let through without being recorded.
    const int sink = eng::Debug::AddSink([&played](const eng::LogEntry& entry) {
        if (entry.type == eng::LogType::Error || entry.type == eng::LogType::Exception ||
            entry.type == eng::LogType::Assert) {
            played.errors.push_back(entry.text);
        }
    });
    played.status = RunGame(options, &played.summary);
    eng::Debug::RemoveSink(sink);
    return played;
}

// What a run left in the folder, read as a relaunched game reads it.
struct Left {
    std::optional<game::GameSaveRecord> save;
    int keptKills = 0;
    std::vector<std::int64_t> banked;
    std::vector<std::int64_t> best;
};

// Scores come out in the order the file lists them, which lets the test treat the front as the top
// entry. An id without a board gives an empty list, hence the emptiness checks before each
// front().
std::vector<std::int64_t> ScoresOf(const std::vector<LeaderboardFile::Board>& boards, const char* id) {
    std::vector<std::int64_t> scores;
    for (const LeaderboardFile::Board& board : boards) {
        if (board.id != id) continue;
        for (const LeaderboardFile::Entry& entry : board.entries) scores.push_back(entry.score);
    }
    return scores;
}

Left LeftIn(const std::string& folder) {
    eng::test::TestWorld world;
    // The root has to be set before the reads below: none of them is given the folder.
    eng::DataPaths::SetRoot(folder);
    Left left;
    left.save = foundation::SaveLoadManager::Load<game::GameSaveRecord>(game::GameSaveManager::FileName,
                                                                        game::GameSaveManager::FolderName);
    // EXPECT rather than ASSERT here, because a fatal assertion can't be used in a function that
    // returns a value.
    EXPECT_TRUE(fs::is_regular_file(waves::PersistentPrefsStore::FilePath()));
    left.keptKills = waves::PersistentPrefsStore::GetInt(
        eng::Format(waves::texts::kWorldVariableKeyTemplate, ArenaLayout::kTotalKills));
    // A file that can't be opened reads as empty text.
    std::ifstream in(LeaderboardFile::FilePath(), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const LeaderboardFile::Parsed parsed = LeaderboardFile::Parse(text);
    EXPECT_FALSE(parsed.badHeader);
    EXPECT_EQ(parsed.malformedLines, 0);
    left.banked = ScoresOf(parsed.boards, flow::GUIManager::BankedPointsLeaderboard);
    left.best = ScoresOf(parsed.boards, flow::GUIManager::BestPointsLeaderboard);
    return left;
}

bool Holds(const std::vector<std::int64_t>& scores, std::int64_t score) {
    return std::find(scores.begin(), scores.end(), score) != scores.end();
}

// Removes the folder when the test ends, also when an ASSERT returns early. The error_code
// overload keeps a failed removal from throwing out of the destructor.
struct Folder {
    std::string path = MakeTemporaryFolder("demo-progress");
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

TEST(ArenaProgress, TwoWholeGamesBankTheirPointsKeepTheirKillsAndRankOnTheLocalLeaderboards) {
    const Folder data;
    const Played first = PlayIn(data.path);
    EXPECT_EQ(first.status, 0);
    for (const std::string& error : first.errors) ADD_FAILURE() << "logged: " << error;
    // Fatal, because the three levels are indexed right after.
    ASSERT_EQ(first.summary.levels.size(), 3u);
    const int level1 = first.summary.levels[0].points;
    const int level2 = first.summary.levels[1].points;
    const int arena = first.summary.levels[2].points;
    EXPECT_EQ(level1, 170);
    EXPECT_EQ(level2, 190);
    EXPECT_EQ(arena, 170);
    EXPECT_EQ(first.summary.points, 530);
    EXPECT_EQ(first.summary.keptKills, 12);

    // The save banks every level's points and keeps the last level's and the best; each completion
    // reported the banked total so far and the best level.
    const Left once = LeftIn(data.path);
    ASSERT_TRUE(once.save.has_value());
    EXPECT_EQ(once.save->bankedPoints, level1 + level2 + arena);
    EXPECT_EQ(once.save->lastScore, arena);
    // With 170, 190 and 170 points the best is the second level's 190, while the last score is the
    // arena's 170.
    EXPECT_EQ(once.save->bestScore, std::max({level1, level2, arena}));
    EXPECT_EQ(once.keptKills, 12) << "the kills are kept in the store's file as the arena unloads";
    ASSERT_FALSE(once.banked.empty());
    // The completions report 170, 360 and 530 in turn. The final total must rank first; the two
    // earlier ones may stand anywhere on the board.
    EXPECT_EQ(once.banked.front(), level1 + level2 + arena);
    EXPECT_TRUE(Holds(once.banked, level1 + level2));
    EXPECT_TRUE(Holds(once.banked, level1));
    ASSERT_FALSE(once.best.empty());
    EXPECT_EQ(once.best.front(), std::max({level1, level2, arena}));

    // Again on the same folder: the bank and the kept kills go on from the first game's.
    const Played second = PlayIn(data.path);
    EXPECT_EQ(second.status, 0);
    for (const std::string& error : second.errors) ADD_FAILURE() << "logged: " << error;
    EXPECT_EQ(second.summary.keptKills, 24);
    const Left twice = LeftIn(data.path);
    ASSERT_TRUE(twice.save.has_value());
    // 530 from each game makes 1060, so this also shows that the second game earned the same
    // points as the first.
    EXPECT_EQ(twice.save->bankedPoints, 2 * (level1 + level2 + arena));
    EXPECT_EQ(twice.keptKills, 24);
    ASSERT_FALSE(twice.banked.empty());
    EXPECT_EQ(twice.banked.front(), 2 * (level1 + level2 + arena));
}

}  // namespace
}  // namespace demo::test
