#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <functional>
#include <optional>

#include "character/CharacterStates.h"
#include "demo/prefabs/ArenaObjects.h"
#include "demo/prefabs/GameMixer.h"
#include "demo/scenes/ArenaScene.h"
#include "tests/demo/arena/ArenaFixture.h"

namespace demo::test {
namespace {

using Kind = ArenaEvent::Kind;
using Layout = ArenaSceneLayout;
using character::CharacterStates;

constexpr double kFrame = 1.0 / 64.0;
// The coins' points that show the notice (the second upgrade threshold is crossed by the third coin).
constexpr int kNoticePoints = 170;
// The glide holds the vertical speed at this each frame, and the controller's gravity pulls it down.
constexpr float kGlideSpeed = 0.1f;
constexpr float kGravity = 30.0f;
// The spike pit's cells (x) and the floor's surface beside it.
constexpr float kPitLeft = 30.0f;
constexpr float kPitRight = 42.0f;
constexpr float kFloorTop = 2.0f;

// The first arena frame from `from` on where `is` holds.
std::optional<std::size_t> FirstFrom(const ArenaTrace& trace, std::size_t from,
                                     const std::function<bool(const ArenaFrame&)>& is) {
    for (std::size_t i = from; i < trace.frames.size(); ++i) {
        if (trace.frames[i].scene == Layout::kSceneName && is(trace.frames[i])) return i;
    }
    return std::nullopt;
}

// The first arena frame at least `seconds` of unscaled time after frame `from`.
std::optional<std::size_t> After(const ArenaTrace& trace, std::size_t from, double seconds) {
    const double at = trace.frames[from].time + seconds - 1e-9;
    return FirstFrom(trace, from, [at](const ArenaFrame& frame) { return frame.time >= at; });
}

class ArenaUpgradeTest : public ArenaReplayTest {};

// The third coin's points show the notice in their frame; 2 s later the panel opens with the dodge at 1,
// 0.5 s after that the game pauses. The click on "Glide" resumes it with the glide unlocked and the
// dodge back at 0, and 0.5 s later the panel's muffle is clear again.
TEST_F(ArenaUpgradeTest, TheThirdCoinOpensThePanelAndTheGlideCardResumesTheGame) {
    const auto points = FirstFrom(trace, 0, [](const ArenaFrame& f) { return f.points >= kNoticePoints; });
    const auto notice = FirstFrom(trace, 0, [](const ArenaFrame& f) { return f.noticeShown; });
    ASSERT_TRUE(points && notice) << "the coins' points and the notice";
    EXPECT_EQ(*notice, *points) << "the notice comes with the points";

    const auto panel = FirstFrom(trace, 0, [](const ArenaFrame& f) { return f.panelShown; });
    ASSERT_TRUE(panel);
    EXPECT_NEAR(trace.frames[*panel].time - trace.frames[*notice].time, 2.0, kFrame + 1e-6);
    EXPECT_FLOAT_EQ(trace.frames[*panel].dodge, 1.0f) << "the panel shields the Hero while it is open";
    EXPECT_FALSE(trace.frames[*panel].paused);

    const auto pause = FirstFrom(trace, *panel, [](const ArenaFrame& f) { return f.paused; });
    ASSERT_TRUE(pause);
    EXPECT_NEAR(trace.frames[*pause].time - trace.frames[*panel].time, 0.5, kFrame + 1e-6);
    EXPECT_FALSE(trace.frames[*pause].glideUnlocked);

    const auto resume = FirstFrom(trace, *pause, [](const ArenaFrame& f) { return !f.paused; });
    ASSERT_TRUE(resume) << "the card's click resumes the game";
    const ArenaFrame& resumed = trace.frames[*resume];
    EXPECT_FALSE(resumed.panelShown);
    EXPECT_TRUE(resumed.glideUnlocked) << "the Glide card";
    EXPECT_FLOAT_EQ(resumed.dodge, 0.0f);
    for (std::size_t i = *panel; i < *resume; ++i) {
        EXPECT_TRUE(trace.frames[i].panelShown) << "frame " << i + 1;
        EXPECT_FLOAT_EQ(trace.frames[i].dodge, 1.0f) << "frame " << i + 1;
    }
    EXPECT_NE(trace.frames[*resume - 1].muffle, GameMixerLayout::kClearMuffle) << "muffled while open";
    const auto clear = After(trace, *resume, 0.5);
    ASSERT_TRUE(clear);
    EXPECT_NEAR(trace.frames[*clear].muffle, GameMixerLayout::kClearMuffle, 1e-3f);
    for (std::size_t i = *resume; i < trace.frames.size(); ++i) {
        if (trace.frames[i].scene == Layout::kSceneName) {
            EXPECT_TRUE(trace.frames[i].glideUnlocked) << "frame " << i + 1;
        }
    }
}

// Over the pit the Hero glides: from the glide's start it holds to the far side, after each controller
// step its vertical speed is the glide's less a step of gravity; it never comes down among the spikes,
// and nothing hurts it there.
TEST_F(ArenaUpgradeTest, OverThePitTheHeroGlidesAtTheGlideSpeedAboveTheSpikes) {
    const float expected = kGlideSpeed - kGravity * static_cast<float>(kFrame);
    int over = 0;
    int glidingOver = 0;
    bool glideBegun = false;
    for (const ArenaFrame& frame : trace.frames) {
        if (frame.scene != Layout::kSceneName || !frame.hasHero) continue;
        const bool gliding = frame.movement == CharacterStates::MovementStates::Gliding;
        if (gliding) {
            EXPECT_NEAR(frame.verticalSpeed, expected, 1e-4f) << "frame " << frame.frame;
        }
        if (frame.hero.x <= kPitLeft || frame.hero.x >= kPitRight) continue;
        ++over;
        glideBegun = glideBegun || gliding;
        if (glideBegun) {
            EXPECT_TRUE(gliding) << "frame " << frame.frame << ": the glide ended over the pit";
        }
        glidingOver += gliding ? 1 : 0;
        EXPECT_FALSE(frame.grounded) << "frame " << frame.frame;
        EXPECT_GT(frame.hero.y, kFloorTop) << "frame " << frame.frame << ": down among the spikes";
        for (const ArenaEvent& event : frame.events) {
            EXPECT_FALSE(event.kind == Kind::Damage && event.onHero)
                << "frame " << frame.frame << ": " << event.subject;
        }
    }
    EXPECT_GT(over, 32) << "the Hero crosses the pit";
    EXPECT_GT(glidingOver, over / 2) << "mostly gliding";
}

// The shield's pick switches its object on for 5 s, the dodge 1 higher meanwhile; 0.3 s after the pick
// the mixer's muffle and echo stand at 1500 and 50.
TEST_F(ArenaUpgradeTest, TheShieldHoldsFiveSecondsWithTheDodgeAndItsMixerParameters) {
    const auto on = FirstFrom(trace, 0, [](const ArenaFrame& f) { return f.shieldActive; });
    ASSERT_TRUE(on) << "the replay picks the shield";
    const auto off = FirstFrom(trace, *on, [](const ArenaFrame& f) { return !f.shieldActive; });
    ASSERT_TRUE(off) << "the shield ends in the arena";
    EXPECT_NEAR(trace.frames[*off].time - trace.frames[*on].time, ArenaLayout::kShieldLifetime,
                kFrame + 1e-6);
    const float before = trace.frames[*on - 1].dodge;
    for (std::size_t i = *on; i < *off; ++i) {
        EXPECT_TRUE(trace.frames[i].shieldActive) << "frame " << i + 1;
        EXPECT_FLOAT_EQ(trace.frames[i].dodge, before + 1.0f) << "frame " << i + 1;
    }
    EXPECT_FLOAT_EQ(trace.frames[*off].dodge, before) << "the dodge goes with the shield";
    const auto settled = After(trace, *on, 0.3);
    ASSERT_TRUE(settled);
    EXPECT_NEAR(trace.frames[*settled].muffle, 1500.0f, 1e-3f);
    EXPECT_NEAR(trace.frames[*settled].shieldEcho, 50.0f, 1e-3f);
}

}  // namespace
}  // namespace demo::test
