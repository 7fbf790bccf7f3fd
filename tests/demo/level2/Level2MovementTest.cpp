#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "character/CharacterStates.h"
#include "demo/prefabs/Hero.h"
#include "demo/prefabs/Level2Objects.h"
#include "tests/demo/level2/Level2Fixture.h"

namespace demo::test {
namespace {

using Move = character::CharacterStates::MovementStates;
using Kind = Level2Event::Kind;

// Each section of the level shows its movement: the state is entered (often enough), and what it
// changes holds while it lasts.
TEST_F(Level2Test, EachSectionShowsItsMovement) {
    struct Row {
        const char* section;
        Move state;
        int atLeast;
    };
    for (const Row& row : {Row{"tunnel", Move::Crawling, 1}, Row{"ladder", Move::LadderClimbing, 1},
                           Row{"shaft", Move::WallClinging, 3}, Row{"shaft", Move::WallJumping, 3},
                           Row{"ledge", Move::Jetpacking, 1}, Row{"gap", Move::Dashing, 1},
                           Row{"pool", Move::SwimmingIdle, 1}}) {
        EXPECT_GE(trace.TimesEntered(row.state), row.atLeast) << row.section;
    }
    EXPECT_EQ(trace.TimesEntered(Move::Dashing), 1);

    // Crawling the box is one cell high; standing again it is full size.
    bool crawled = false;
    for (const Level2Frame& frame : trace.frames) {
        if (!frame.hasHero) continue;
        if (frame.movement == Move::Crawling) {
            crawled = true;
            EXPECT_NEAR(frame.colliderSize.y, HeroLayout::kCrouchedHeight, 1e-4f) << "frame " << frame.frame;
        } else if (crawled && frame.movement == Move::Walking) {
            EXPECT_NEAR(frame.colliderSize.y, HeroLayout::kHeight, 1e-4f) << "frame " << frame.frame;
            break;
        }
    }
    EXPECT_TRUE(crawled);
}

// In the corridor the gravity turns the hero upside down; after it, upright again.
TEST_F(Level2Test, TheGravityCorridorTurnsTheHeroOverAndBack) {
    std::optional<std::size_t> turned;
    for (std::size_t i = 0; i < trace.frames.size(); ++i) {
        const Level2Frame& frame = trace.frames[i];
        if (!frame.hasHero || std::abs(frame.gravityAngle - 180.0f) > 1e-3f) continue;
        turned = i;
        // Well inside the corridor (not turning at its ends) the hero is upside down.
        if (frame.hero.x > 134.0f && frame.hero.x < 146.0f) {
            EXPECT_NEAR(std::abs(frame.zRotation), 180.0f, 1e-3f) << "frame " << frame.frame;
        }
    }
    ASSERT_TRUE(turned.has_value());
    const Level2Frame& after = trace.frames[trace.LastLevelFrame()];
    EXPECT_NEAR(after.gravityAngle, 0.0f, 1e-3f);
    EXPECT_NEAR(std::fmod(after.zRotation + 360.0f, 360.0f), 0.0f, 1e-3f);
}

// The pool muffles the game's sound: the water cutoff is at 500 within 0.3 s and a frame of entering
// the water, stays there while the hero is in it (standing on its floor too), and is back at 22000 as
// long after leaving it.
TEST_F(Level2Test, ThePoolMufflesTheSoundWithinItsFadeOfEnteringAndLeaving) {
    constexpr double kFade = 0.3 + 1.0 / 64.0;
    std::optional<std::size_t> entered;
    std::optional<std::size_t> left;
    for (std::size_t i = 1; i < trace.frames.size(); ++i) {
        const Level2Frame& frame = trace.frames[i];
        if (!entered && frame.inWater) entered = i;
        if (entered && !left && !frame.inWater && trace.frames[i - 1].inWater) left = i;
    }
    ASSERT_TRUE(entered && left);
    EXPECT_FLOAT_EQ(trace.frames[*entered - 1].cutoff, 22000.0f);
    for (std::size_t i = *entered; i < *left; ++i) {
        const Level2Frame& frame = trace.frames[i];
        EXPECT_TRUE(frame.inWater) << "the hero left the water once only; frame " << frame.frame;
        if (frame.time - trace.frames[*entered].time >= kFade) {
            EXPECT_FLOAT_EQ(frame.cutoff, 500.0f) << "frame " << frame.frame;
        }
    }
    bool unmuffled = false;
    for (std::size_t i = *left; i < trace.frames.size() && trace.frames[i].hasHero; ++i) {
        const Level2Frame& frame = trace.frames[i];
        if (frame.time - trace.frames[*left].time < kFade) continue;
        unmuffled = true;
        EXPECT_FLOAT_EQ(frame.cutoff, 22000.0f) << "frame " << frame.frame;
    }
    EXPECT_TRUE(unmuffled);
}

// The key's use raises the door by its three cells; the teleporter puts the hero on its destination.
TEST_F(Level2Test, TheDoorRisesAfterTheKeyAndTheTeleporterLandsOnItsDestination) {
    std::optional<float> closed;
    std::optional<float> open;
    for (const Level2Frame& frame : trace.frames) {
        if (!frame.doorPanel) continue;
        if (!closed) closed = frame.doorPanel->y;
        open = frame.doorPanel->y;
    }
    ASSERT_TRUE(closed && open);
    EXPECT_NEAR(*open - *closed, static_cast<float>(Level2ObjectLayout::kDoorCells), 1e-3f);
    EXPECT_EQ(trace.SoundCount(Level2ObjectLayout::kDoorSound), 1);

    const std::vector<eng::Vector3> teleporters = Level2CellsOf(Level2ObjectLayout::kTeleporter);
    ASSERT_EQ(teleporters.size(), 2u);
    bool landed = false;
    for (std::size_t i = 1; i < trace.frames.size(); ++i) {
        const Level2Frame& before = trace.frames[i - 1];
        const Level2Frame& frame = trace.frames[i];
        if (!before.hasHero || !frame.hasHero || frame.hero.x - before.hero.x < 5.0f) continue;
        landed = true;
        EXPECT_NEAR(before.hero.x, teleporters[0].x, 0.5f);
        // Put exactly there within the frame; the rest of the hero's stop carries it on a little.
        EXPECT_NEAR(frame.hero.x, teleporters[1].x, 0.01f);
    }
    EXPECT_TRUE(landed) << "no teleport";
}

// The hero falls once, from the second falling platform: dead, then 2 s later back at the spawn with
// both platforms in place.
TEST_F(Level2Test, TheHeroFallsOnceAndRespawnsAtTheSpawnTwoSecondsLater) {
    ASSERT_EQ(trace.EventsOf(Kind::PlayerDeath).size(), 1u);
    ASSERT_EQ(trace.EventsOf(Kind::Respawn).size(), 1u);
    const Level2Frame& death = trace.frames[*trace.FrameOf(Kind::PlayerDeath)];
    const Level2Frame& respawn = trace.frames[*trace.FrameOf(Kind::Respawn)];
    EXPECT_NEAR(respawn.time - death.time, 2.0, 2.0 / 64.0);
    const std::vector<eng::Vector3> spawn = Level2CellsOf("Checkpoint");
    ASSERT_FALSE(spawn.empty());
    EXPECT_NEAR(respawn.hero.x, spawn.front().x, 1e-3f);
    EXPECT_EQ(trace.frames.front().health, static_cast<float>(HeroLayout::kHealth));
}

// The jetpack burns fuel, which the bar shows and which comes back later.
TEST_F(Level2Test, TheJetpackDrainsTheFuelBarWhichFillsAgain) {
    const std::optional<std::size_t> flying = trace.FirstIn(Move::Jetpacking);
    ASSERT_TRUE(flying.has_value());
    std::optional<std::size_t> low;
    for (std::size_t i = *flying; i < trace.frames.size() && !low; ++i) {
        if (trace.frames[i].fuel && *trace.frames[i].fuel < 0.9f) low = i;
    }
    ASSERT_TRUE(low.has_value()) << "the bar never drops";
    bool full = false;
    for (std::size_t i = *low; i < trace.frames.size() && !full; ++i)
        full = trace.frames[i].fuel && *trace.frames[i].fuel >= 1.0f - 1e-4f;
    EXPECT_TRUE(full);
}

}  // namespace
}  // namespace demo::test
