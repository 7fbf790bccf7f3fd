#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "demo/scenes/ArenaScene.h"
#include "tests/demo/arena/ArenaFixture.h"

namespace demo::test {
namespace {

// The level settings' calls and the delivered custom events over the whole run, with their frames.
struct Heard {
    std::size_t frame = 0;
    std::string what;
};

std::vector<Heard> OutcomesOf(const ArenaTrace& trace) {
    std::vector<Heard> heard;
    for (std::size_t i = 0; i < trace.frames.size(); ++i) {
        for (const std::string& what : trace.frames[i].outcomes) heard.push_back({i, what});
    }
    return heard;
}

// The third wave's completion wins the game: the listener hears GameWon and then GameOver(true) (never
// GameLost) in that frame, after the completion; "ArenaCleared" is delivered once, in the same frame;
// and the Exit spawner it wakes puts one exit at its own point, once, in the next frame.
TEST_F(ArenaReplayTest, TheLastWavesCompletionWinsTheGameFiresArenaClearedOnceAndSpawnsTheExitOnce) {
    const std::vector<Heard> heard = OutcomesOf(trace);
    std::vector<std::size_t> completions;
    std::vector<std::string> ends;
    std::optional<std::size_t> endFrame;
    std::optional<std::size_t> lastCompletionAt;
    for (std::size_t n = 0; n < heard.size(); ++n) {
        if (heard[n].what == "WaveCompleted") {
            completions.push_back(heard[n].frame);
            lastCompletionAt = n;
        }
        if (heard[n].what.starts_with("Game")) {
            ends.push_back(heard[n].what);
            if (!endFrame) {
                endFrame = heard[n].frame;
                ASSERT_TRUE(lastCompletionAt) << "the end comes after a completion";
                EXPECT_EQ(completions.size(), 3u) << "the third wave's";
            }
        }
    }
    ASSERT_EQ(completions.size(), 3u);
    EXPECT_EQ(ends, (std::vector<std::string>{"GameWon", "GameOver(true)"}));
    ASSERT_TRUE(endFrame);
    EXPECT_EQ(*endFrame, completions.back());
    const ArenaFrame& won = trace.frames[*endFrame];
    EXPECT_TRUE(won.gameWon);
    EXPECT_TRUE(won.gameOver);
    EXPECT_FALSE(trace.frames[*endFrame - 1].gameOver);

    std::vector<std::size_t> cleared;
    for (std::size_t i = 0; i < trace.frames.size(); ++i) {
        for (const std::string& name : trace.frames[i].customEvents) {
            EXPECT_EQ(name, ArenaSceneLayout::kClearedEvent);
            cleared.push_back(i);
        }
    }
    EXPECT_EQ(cleared, (std::vector<std::size_t>{*endFrame}));

    ASSERT_TRUE(trace.exitSpawner);
    std::vector<std::size_t> exitAppears;
    for (std::size_t i = 0; i < trace.frames.size(); ++i) {
        const ArenaFrame& frame = trace.frames[i];
        EXPECT_LE(frame.exits.size(), 1u) << "frame " << frame.frame;
        if (!frame.exits.empty() && (i == 0 || trace.frames[i - 1].exits.empty())) exitAppears.push_back(i);
    }
    ASSERT_EQ(exitAppears.size(), 1u);
    EXPECT_GT(exitAppears.front(), *endFrame);
    EXPECT_LE(exitAppears.front(), *endFrame + 1) << "spawned as the event arrives";
    const eng::Vector3& exit = trace.frames[exitAppears.front()].exits.front();
    EXPECT_NEAR(exit.x, trace.exitSpawner->x, 1e-4f);
    EXPECT_NEAR(exit.y, trace.exitSpawner->y, 1e-4f);
}

}  // namespace
}  // namespace demo::test
