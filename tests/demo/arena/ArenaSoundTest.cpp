#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

#include "demo/prefabs/ArenaObjects.h"
#include "demo/scenes/ArenaScene.h"
#include "tests/demo/arena/ArenaFixture.h"

namespace demo::test {
namespace {

using Layout = ArenaSceneLayout;

int Count(const std::vector<std::string>& sounds, const std::string& group) {
    return static_cast<int>(std::count(sounds.begin(), sounds.end(), group));
}

// The arena's own groups come with its first frame and leave with it.
TEST_F(ArenaReplayTest, TheArenasOwnGroupsExistWhileItIsLoadedAndNotAfter) {
    const std::vector<std::string> all(std::begin(ArenaTrace::kArenaGroups),
                                       std::end(ArenaTrace::kArenaGroups));
    ASSERT_FALSE(trace.frames.empty());
    for (const ArenaFrame& frame : trace.frames) {
        if (frame.scene == Layout::kSceneName) {
            ASSERT_EQ(frame.arenaGroups, all) << "frame " << frame.frame;
        }
    }
    const ArenaFrame& after = trace.frames.back();
    ASSERT_NE(after.scene, Layout::kSceneName);
    EXPECT_TRUE(after.arenaGroups.empty()) << "left with the arena; first: " << after.arenaGroups.front();
}

// Every shot the recorder counts (a weapon of the Hero entering its use) plays "Shot" once, in its frame.
TEST_F(ArenaReplayTest, EachShotPlaysShotOnce) {
    ASSERT_EQ(trace.summary.levels.size(), 1u);
    const int shots = trace.summary.levels.front().shots;
    EXPECT_GT(shots, 0) << "the replay shoots";
    EXPECT_EQ(trace.SoundCount("Shot"), shots);
    for (const ArenaFrame& frame : trace.frames)
        EXPECT_LE(Count(frame.sounds, "Shot"), 1) << "frame " << frame.frame;
}

// The arena's first seconds are heard, and never clip.
TEST_F(ArenaReplayTest, TheFirstFiveSecondsAreHeardWithinFullScale) {
    const std::size_t expected = static_cast<std::size_t>(ArenaTrace::kOutputSeconds * 64.0);
    ASSERT_GE(trace.arenaOutput.size(), expected) << "at least a sample a frame";
    double sum = 0.0;
    for (std::size_t i = 0; i < trace.arenaOutput.size(); ++i) {
        const float sample = trace.arenaOutput[i];
        ASSERT_TRUE(sample >= -1.0f && sample <= 1.0f) << "sample " << i << ": " << sample;
        sum += static_cast<double>(sample) * sample;
    }
    EXPECT_GT(std::sqrt(sum / static_cast<double>(trace.arenaOutput.size())), 0.01);
}

}  // namespace
}  // namespace demo::test
