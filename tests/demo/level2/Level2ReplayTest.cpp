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

}  // namespace
}  // namespace demo::test
