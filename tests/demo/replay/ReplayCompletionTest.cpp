/*
 * Judges one finished replay by its trace: the scenes it passed, its exit status and log, and the
 * figures in its run summary. The fixture is ReplayTest under another name, so the tests only read
 * `trace` and keep no state between them. Some summary figures are held to fixed values for this
 * replay, others to values worked out again from the traced frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "demo/RunSummary.h"
#include "engine/core/LogSink.h"
#include "tests/demo/replay/ReplayTrace.h"

namespace demo::test {
namespace {

namespace fs = std::filesystem;

// A power of two, which a double holds exactly, so multiplying it by a frame count brings in no
// rounding error.
constexpr double kDeltaTime = 1.0 / 64.0;

using ReplayCompletion = ReplayTest;

TEST_F(ReplayCompletion, PassesTheLoadingSceneBothWaysAndStopsAsTheNextLevelStarts) {
    ASSERT_FALSE(trace.frames.empty());
    std::vector<std::string> scenes;
    for (const TraceFrame& frame : trace.frames) {
        // Only neighbouring repeats are merged, so the second stay in LoadingScreen gets its own
        // entry.
        if (scenes.empty() || scenes.back() != frame.scene) scenes.push_back(frame.scene);
    }
    EXPECT_EQ(scenes, (std::vector<std::string>{"StartScreen", "LoadingScreen", "Level1", "LoadingScreen",
                                                "Level2"}));

    // Every frame traced once, in order, the last one being the run's last: the next level's first.
    for (std::size_t i = 0; i < trace.frames.size(); ++i)
        ASSERT_EQ(trace.frames[i].frame, static_cast<int>(i) + 1);
    EXPECT_EQ(trace.summary.frames, static_cast<int>(trace.frames.size()));
    const std::optional<std::size_t> next = trace.SceneStart("Level2");
    const std::optional<std::size_t> completed = trace.FrameOf(TraceEvent::Kind::LevelComplete);
    ASSERT_TRUE(next && completed);
    EXPECT_LT(*completed, *next);
    // The run stops as Level2 starts, so that scene's first frame is also the last index of the
    // trace.
    EXPECT_EQ(*next, trace.frames.size() - 1);
}

TEST_F(ReplayCompletion, EndsCleanlyWithoutErrorsOrWarnings) {
    EXPECT_EQ(trace.status, 0);
    EXPECT_EQ(trace.summary.errorsLogged, 0);
    // Every sound group a component names is registered, so not even a sound warning is logged.
    for (const eng::LogEntry& entry : trace.log)
        ADD_FAILURE() << eng::LogTypeName(entry.type) << ": " << entry.text;
}

TEST_F(ReplayCompletion, SummaryTellsWhatTheRunDid) {
    const RunSummary& summary = trace.summary;
    EXPECT_EQ(summary.scene, "Level2");
    // Visits are counted, not distinct names: LoadingScreen counts twice.
    EXPECT_EQ(summary.scenesEntered, 5);
    EXPECT_EQ(summary.levelsEntered, 2);
    EXPECT_FALSE(summary.exitReached) << "the second level has started";
    EXPECT_EQ(summary.deaths, 1);
    EXPECT_EQ(summary.coins, 3);
    EXPECT_EQ(summary.points, 170);
    EXPECT_EQ(summary.lives, std::nullopt) << "lives are not counted";
    EXPECT_EQ(summary.seed, 1);
    EXPECT_DOUBLE_EQ(summary.gameTime, summary.frames * kDeltaTime);

    EXPECT_TRUE(summary.saveWritten);
    EXPECT_TRUE(summary.saveFile.starts_with(trace.dataDir)) << summary.saveFile;
    EXPECT_TRUE(fs::is_regular_file(summary.saveFile)) << summary.saveFile;

    // The level's clock at the exit: from the level's first frame to the completion's.
    const std::optional<std::size_t> level = trace.SceneStart("Level1");
    const std::optional<std::size_t> completed = trace.FrameOf(TraceEvent::Kind::LevelComplete);
    ASSERT_TRUE(level && completed);
    // Two levels were entered but only Level1 was completed, so there is one entry.
    ASSERT_EQ(summary.levels.size(), 1u);
    EXPECT_EQ(summary.levels[0].scene, "Level1");
    EXPECT_EQ(summary.levels[0].points, 170);
    EXPECT_EQ(summary.levels[0].deaths, 1);
    EXPECT_EQ(summary.levels[0].coins, 3);
    EXPECT_TRUE(summary.levels[0].saveWritten);
    // The level's own clock may differ from the traced times by one frame; the half frame on top
    // absorbs rounding.
    EXPECT_NEAR(summary.levels[0].time, trace.frames[*completed].time - trace.frames[*level].time,
                1.5 * kDeltaTime);

    // Pictures taken on the way carry a running number and the scene's name; the last one has the
    // bare stem.
    const std::string stem = trace.shotDir + "/shot";
    const std::vector<std::string> pictures = {
        stem + "-01-StartScreen.png",     stem + "-02-LoadingScreen.png", stem + "-03-Level1.png",
        stem + "-04-Level1-complete.png", stem + "-05-LoadingScreen.png", stem + ".png"};
    ASSERT_EQ(summary.screenshots.size(), pictures.size());
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        EXPECT_EQ(summary.screenshots[i].path, pictures[i]);
        EXPECT_EQ(summary.screenshots[i].width, 640) << pictures[i];
        EXPECT_EQ(summary.screenshots[i].height, 360) << pictures[i];
    }
}

}  // namespace
}  // namespace demo::test
