#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "character/CharacterStates.h"
#include "demo/assets/GameSounds.h"
#include "demo/prefabs/Hero.h"
#include "demo/scenes/Level2Scene.h"
#include "demo/scenes/Level2Setup.h"
#include "tests/demo/level2/Level2Fixture.h"

namespace demo::test {
namespace {

using Kind = Level2Event::Kind;

bool InCave(const Level2Frame& frame) {
    return frame.hero.x >= Level2Layout::kCaveLeft - 2.0f &&
           frame.hero.x <= Level2Layout::kCaveLeft + 2.0f * Level2Layout::kRoomWidth + 2.0f;
}

// The rig follows the hero closely and never shows anything outside the map, but for the moments the
// respawn and the teleport leave it catching up; the hits shake the view.
TEST_F(Level2Test, TheCameraKeepsNearTheHeroAndItsViewInsideTheMap) {
    const std::optional<std::size_t> respawn = trace.FrameOf(Kind::Respawn);
    ASSERT_TRUE(respawn.has_value());
    const double respawnTime = trace.frames[*respawn].time;
    std::optional<double> teleportTime;
    for (std::size_t i = 1; i < trace.frames.size(); ++i) {
        if (trace.frames[i].hasHero && trace.frames[i - 1].hasHero &&
            trace.frames[i].hero.x - trace.frames[i - 1].hero.x > 5.0f)
            teleportTime = trace.frames[i].time;
    }
    ASSERT_TRUE(teleportTime.has_value());
    const float halfWidth = Level2SetupLayout::kOrthographicSize * 16.0f / 9.0f;
    const float halfHeight = Level2SetupLayout::kOrthographicSize;
    int checked = 0;
    for (const Level2Frame& frame : trace.frames) {
        if (!frame.hasHero || !frame.hasCamera || frame.scene != Level2Layout::kSceneName) continue;
        // The limits bound the rig; a shake moves the view a little on top of it.
        const eng::Vector3 rig = frame.camera - frame.shakeOffset;
        EXPECT_GE(rig.x - halfWidth, -1e-3f) << "frame " << frame.frame;
        EXPECT_LE(rig.x + halfWidth, 240.0f + 1e-3f) << "frame " << frame.frame;
        EXPECT_GE(rig.y - halfHeight, -1e-3f) << "frame " << frame.frame;
        EXPECT_LE(rig.y + halfHeight, 40.0f + 1e-3f) << "frame " << frame.frame;
        if (frame.time < 1.0 || InCave(frame)) continue;
        if (frame.time >= respawnTime && frame.time < respawnTime + 2.0) continue;
        if (frame.time >= *teleportTime && frame.time < *teleportTime + 1.5) continue;
        ++checked;
        EXPECT_LE(std::abs(frame.camera.x - frame.hero.x), 3.0f) << "frame " << frame.frame;
    }
    EXPECT_GT(checked, 1000);
}

// The cave's rooms are entered in order, and once a transition is over the view is the room's.
TEST_F(Level2Test, TheCaveRoomsAreEnteredInOrderAndFrameTheView) {
    std::vector<int> entered;
    for (std::size_t i = 1; i < trace.frames.size(); ++i) {
        const Level2Frame& frame = trace.frames[i];
        if (frame.room >= 0 && frame.room != trace.frames[i - 1].room) entered.push_back(frame.room);
        if (frame.room < 0 || frame.roomTransitioning || !trace.frames[i - 1].roomTransitioning) continue;
        const float centreX =
            Level2Layout::kCaveLeft + (static_cast<float>(frame.room) + 0.5f) * Level2Layout::kRoomWidth;
        const float centreY = Level2Layout::kCaveFloor + Level2Layout::kRoomHeight / 2.0f;
        EXPECT_NEAR(frame.camera.x, centreX, 0.01f) << "frame " << frame.frame;
        EXPECT_NEAR(frame.camera.y, centreY, 0.01f) << "frame " << frame.frame;
    }
    EXPECT_EQ(entered, (std::vector<int>{0, 1}));
}

// The weapon's and the door's groups sound as often as they are used; the first level's song fades
// out as the level starts; each checkpoint entered chimes; the level's first seconds are heard, and
// never clip.
TEST_F(Level2Test, TheLevelsSoundsPlayAsTheyAreUsed) {
    EXPECT_EQ(trace.SoundCount("Shot"), 5);
    EXPECT_EQ(trace.SoundCount("Reload"), 1);
    EXPECT_EQ(trace.SoundCount("Door"), 1);
    // The spawn as the level starts and again at the respawn, and the upper floor's checkpoint.
    EXPECT_EQ(trace.SoundCount(Level2SetupLayout::kChimeGroup), 3);
    for (const Level2Frame& frame : trace.frames) {
        if (frame.scene != Level2Layout::kSceneName || frame.time < 1.0) continue;
        EXPECT_EQ(frame.musicVoices, 0) << "frame " << frame.frame;
    }
    // The walk state's footsteps: only while the hero walks.
    int steps = 0;
    for (const Level2Frame& frame : trace.frames) {
        const long count = std::count(frame.sounds.begin(), frame.sounds.end(), HeroLayout::kStepGroup);
        if (count == 0) continue;
        steps += static_cast<int>(count);
        EXPECT_EQ(frame.movement, character::CharacterStates::MovementStates::Walking)
            << "frame " << frame.frame;
    }
    EXPECT_GT(steps, 0);
    ASSERT_FALSE(trace.levelOutput.empty());
    double sum = 0.0;
    for (const float sample : trace.levelOutput) {
        ASSERT_GE(sample, -1.0f);
        ASSERT_LE(sample, 1.0f);
        sum += static_cast<double>(sample) * sample;
    }
    EXPECT_GT(std::sqrt(sum / static_cast<double>(trace.levelOutput.size())), 0.01);
}

}  // namespace
}  // namespace demo::test
