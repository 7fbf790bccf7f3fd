#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "demo/scenes/Level2Scene.h"
#include "engine/core/LogSink.h"
#include "tests/demo/level2/Level2Fixture.h"

namespace demo::test {
namespace {

using Kind = Level2Event::Kind;

TEST_F(Level2Test, ReplayCompletesTheLevelAloneWithoutErrors) {
    EXPECT_EQ(trace.status, 0);
    for (const eng::LogEntry& entry : trace.log) ADD_FAILURE() << entry.text;
    ASSERT_FALSE(trace.frames.empty());
    EXPECT_EQ(trace.frames.front().scene, Level2Layout::kSceneName);
    EXPECT_NE(trace.frames.back().scene, Level2Layout::kSceneName) << "the run stops after the level";
    EXPECT_TRUE(trace.FrameOf(Kind::LevelStart).has_value());
    EXPECT_TRUE(trace.FrameOf(Kind::LevelComplete).has_value());
    EXPECT_EQ(trace.EventsOf(Kind::LevelComplete).size(), 1u);
}

// The level's line of the summary: the guard, both hoppers and the bat killed; five shots and a reload;
// the blaster, the rounds, the key and the gem picked; the key used once.
TEST_F(Level2Test, TheSummaryCountsTheLevelsPointsKillsShotsAndPicks) {
    ASSERT_EQ(trace.summary.levels.size(), 1u);
    const RunSummary::Level& level = trace.summary.levels[0];
    EXPECT_EQ(level.scene, Level2Layout::kSceneName);
    EXPECT_EQ(level.points, 190);
    EXPECT_EQ(level.deaths, 1);
    EXPECT_EQ(level.coins, 2);
    EXPECT_EQ(level.kills, 4);
    EXPECT_EQ(level.shots, 5);
    EXPECT_EQ(level.reloads, 1);
    EXPECT_EQ(level.items, 4);
    EXPECT_EQ(level.keys, 1);
    EXPECT_TRUE(level.saveWritten);
}

}  // namespace
}  // namespace demo::test
