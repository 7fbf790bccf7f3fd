#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

#include "demo/prefabs/ArenaObjects.h"
#include "demo/scenes/ArenaScene.h"
#include "engine/core/LogSink.h"
#include "game/progress/ComboManager.h"
#include "tests/demo/DemoFixture.h"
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

// Every death leaves a poof that plays "Poof" once, in the frame the Kills variable counts it; every shot
// the recorder counts plays "Shot" once; nothing else plays either.
TEST_F(ArenaReplayTest, EachDeathPlaysPoofOnceAndEachShotPlaysShot) {
    int deaths = 0;
    int last = 0;
    for (const ArenaFrame& frame : trace.frames) {
        const auto kills = frame.variables.find(ArenaLayout::kKills);
        const int now = kills == frame.variables.end() ? last : kills->second;
        const int died = std::max(now - last, 0);
        last = now;
        deaths += died;
        EXPECT_EQ(Count(frame.sounds, ArenaLayout::kPoofSound), died) << "frame " << frame.frame;
    }
    EXPECT_GT(deaths, 0) << "the replay kills something";
    EXPECT_EQ(trace.SoundCount(ArenaLayout::kPoofSound), deaths);

    ASSERT_EQ(trace.summary.levels.size(), 1u);
    const int shots = trace.summary.levels.front().shots;
    EXPECT_GT(shots, 0) << "the replay shoots";
    EXPECT_EQ(trace.SoundCount("Shot"), shots);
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

class ArenaAfterALevel : public DemoFixture {};

// A level begun first (as with --scene Level2) has its sound director keep the level's combo music
// player across the load into the arena; the arena's combo manager then plays its steps' songs through
// that live player rather than a second one of the same name, which destroys itself as it wakes.
TEST_F(ArenaAfterALevel, TheArenasComboManagerPlaysItsSongsThroughALivePlayer) {
    world().LoadScene("Level2");
    world().Step(8);
    world().LoadScene(Layout::kSceneName);
    world().Step(8);
    const eng::Ref<game::ComboManager> combo = game::ComboManager::Instance();
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(combo->playlistPlayer.IsAlive()) << "the player the manager plays through";
    EXPECT_NO_THROW({
        combo->IncreaseCombo();
        combo->IncreaseCombo();
    });
    EXPECT_EQ(combo->multiplier, 4);
    world().Step(8);
    EXPECT_EQ(world().log().Count(eng::LogType::Error), 0);
    EXPECT_EQ(world().log().Count(eng::LogType::Exception), 0);
}

}  // namespace
}  // namespace demo::test
