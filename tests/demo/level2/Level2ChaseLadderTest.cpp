#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "demo/scenes/Level2Scene.h"
#include "tests/demo/level2/Level2Fixture.h"

namespace demo::test {
namespace {

using Movement = character::CharacterStates::MovementStates;
constexpr float kFrame = 1.0f / 64.0f;
constexpr float kGravity = -30.0f;

bool InCave(const eng::Vector3& p) {
    return p.x >= Level2Layout::kCaveLeft &&
           p.x <= Level2Layout::kCaveLeft + 2.0f * Level2Layout::kRoomWidth &&
           p.y >= Level2Layout::kCaveFloor && p.y <= Level2Layout::kCaveFloor + Level2Layout::kRoomHeight;
}

// While the bat lives it asks for a path every half second of game time (32 frames; the open inventory's
// pause holds the wait), each answered in the next frame by the pathfinder; in the cave each path ends
// at the cell the hero stood in when it was asked for.
TEST_F(Level2Test, TheBatsPathIsRequestedEveryHalfSecondAndArrivesAtTheHeroWhileItChases) {
    std::vector<std::size_t> requests;
    std::vector<std::size_t> arrivals;
    std::optional<std::size_t> killed;
    for (std::size_t i = 0; i < trace.frames.size(); ++i) {
        const Level2Frame& frame = trace.frames[i];
        if (!frame.bat) {
            if (i > 0 && trace.frames[i - 1].bat && !killed) killed = i;
            continue;
        }
        if (frame.batRequestPending) requests.push_back(i);
        if (frame.batPathArrived) arrivals.push_back(i);
    }
    ASSERT_TRUE(killed) << "the bat dies in the level";
    // It lives from the level's first frame until its death.
    ASSERT_GE(requests.size(), 10u);
    EXPECT_EQ(requests.front(), 0u);
    int paused = 0;
    for (std::size_t n = 1; n < requests.size(); ++n) {
        const Level2Frame& frame = trace.frames[requests[n]];
        SCOPED_TRACE("request " + std::to_string(n) + " at frame " + std::to_string(frame.frame));
        EXPECT_NEAR(frame.gameTime - trace.frames[requests[n - 1]].gameTime, 0.5, 1e-6);
        if (requests[n] - requests[n - 1] != 32u) ++paused;
    }
    EXPECT_LE(paused, 2) << "only a pause stretches the wait";
    EXPECT_GT(requests.back() + 32, *killed) << "no request is missing before the death";
    ASSERT_EQ(arrivals.size(), requests.size());
    int inCave = 0;
    for (std::size_t n = 0; n < arrivals.size(); ++n) {
        const Level2Frame& asked = trace.frames[requests[n]];
        const Level2Frame& answered = trace.frames[arrivals[n]];
        SCOPED_TRACE("path " + std::to_string(n) + " at frame " + std::to_string(answered.frame));
        EXPECT_EQ(arrivals[n], requests[n] + 1);
        EXPECT_FALSE(answered.batRequestPending);
        ASSERT_TRUE(answered.batPathEnd) << "a path with points";
        if (!asked.hasHero || !InCave(asked.hero) || !InCave(*asked.bat)) continue;
        ++inCave;
        EXPECT_LE(std::fabs(answered.batPathEnd->x - asked.hero.x), 1.0f);
        EXPECT_LE(std::fabs(answered.batPathEnd->y - asked.hero.y), 1.0f);
    }
    EXPECT_GE(inCave, 4) << "the chase in the cave";
}

// On the ladder the controller applies no gravity: the climb's vertical speed is the input times the
// climbing speed and the hero rises by exactly that speed's step each frame; the first frame off the
// ladder, in the air, gravity takes its step again.
TEST_F(Level2Test, TheLadderClimbRunsWithGravityOff) {
    const std::optional<std::size_t> first = trace.FirstIn(Movement::LadderClimbing);
    ASSERT_TRUE(first);
    EXPECT_EQ(trace.TimesEntered(Movement::LadderClimbing), 1);
    std::size_t last = *first;
    while (last + 1 < trace.frames.size() && trace.frames[last + 1].movement == Movement::LadderClimbing)
        ++last;
    ASSERT_GT(last - *first, 64u) << "a climb of more than a second";

    std::optional<float> climbSpeed;
    int partial = 0;
    for (std::size_t i = *first + 1; i <= last; ++i) {
        const Level2Frame& frame = trace.frames[i];
        SCOPED_TRACE("frame " + std::to_string(frame.frame));
        ASSERT_NE(frame.input.y, 0.0f);
        const float ratio = frame.speed.y / frame.input.y;
        if (!climbSpeed) climbSpeed = ratio;
        EXPECT_NEAR(ratio, *climbSpeed, 1e-4f);
        EXPECT_NEAR(frame.hero.y - trace.frames[i - 1].hero.y, frame.speed.y * kFrame, 1e-4f);
        if (std::fabs(frame.input.y) < 1.0f) ++partial;
    }
    EXPECT_GT(*climbSpeed, 0.0f);
    EXPECT_GT(partial, 0) << "an input below full shows the speed is the input's, not gravity's";
    EXPECT_GT(trace.frames[last].hero.y - trace.frames[*first].hero.y, 5.0f) << "up the six cells";

    const Level2Frame& off = trace.frames[last + 1];
    ASSERT_FALSE(off.grounded);
    EXPECT_NEAR(off.speed.y, trace.frames[last].speed.y + kGravity * kFrame, 1e-4f);
}

}  // namespace
}  // namespace demo::test
