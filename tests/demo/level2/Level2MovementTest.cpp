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

// In the shaft (its walls 4 apart) the hero clings to a wall and jumps off it at least three times,
// each wall jump from a cling.
TEST_F(Level2Test, TheShaftIsClimbedByClingingAndWallJumping) {
    constexpr float kShaftLeft = 100.0f;
    constexpr float kShaftRight = 104.0f;
    int clings = 0;
    int jumps = 0;
    for (std::size_t i = 1; i < trace.frames.size(); ++i) {
        const Level2Frame& frame = trace.frames[i];
        const Level2Frame& before = trace.frames[i - 1];
        if (!frame.hasHero || frame.hero.x < kShaftLeft || frame.hero.x > kShaftRight) continue;
        if (frame.movement == before.movement) continue;
        if (frame.movement == Move::WallClinging) ++clings;
        if (frame.movement == Move::WallJumping) {
            ++jumps;
            EXPECT_EQ(before.movement, Move::WallClinging) << "frame " << frame.frame;
        }
    }
    EXPECT_GE(clings, 3);
    EXPECT_GE(jumps, 3);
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

    // Both platforms are back on their cells with the respawn.
    const std::vector<eng::Vector3> cells = Level2CellsOf(Level2ObjectLayout::kFallingPlatform);
    ASSERT_EQ(cells.size(), 2u);
    const std::vector<eng::Vector3>& back = respawn.platforms;
    ASSERT_EQ(back.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_NEAR(back[i].x, cells[i].x, 1e-3f);
        EXPECT_NEAR(back[i].y, cells[i].y, 1e-3f);
    }
}

// The platform the hero waits on drops at 2 units a second, and only once its 2 s with the hero on
// it have run.
TEST_F(Level2Test, AFallingPlatformDropsAtItsSpeedAfterItsDelay) {
    const std::vector<eng::Vector3> cells = Level2CellsOf(Level2ObjectLayout::kFallingPlatform);
    ASSERT_EQ(cells.size(), 2u);
    std::optional<std::size_t> boarded;
    std::optional<std::size_t> dropped;
    for (std::size_t i = 1; i < trace.frames.size() && !dropped; ++i) {
        const Level2Frame& frame = trace.frames[i];
        if (frame.platforms.size() != 2u) continue;
        const bool onSecond = frame.grounded && std::abs(frame.hero.x - cells[1].x) < 1.5f &&
                              frame.hero.y > cells[1].y && frame.hero.y < cells[1].y + 1.5f;
        if (!boarded && onSecond) boarded = i;
        if (frame.platforms[1].y < cells[1].y - 1e-4f) dropped = i;
    }
    ASSERT_TRUE(boarded && dropped);
    EXPECT_GE(trace.frames[*dropped].time - trace.frames[*boarded].time,
              Level2ObjectLayout::kFallingPlatformDelay - 1.0 / 64.0);
    const float step = Level2ObjectLayout::kFallingPlatformSpeed / 64.0f;
    for (std::size_t i = *dropped + 1; i < *dropped + 32 && i < trace.frames.size(); ++i) {
        if (trace.frames[i].platforms.size() != 2u) break;
        EXPECT_NEAR(trace.frames[i - 1].platforms[1].y - trace.frames[i].platforms[1].y, step, 1e-4f)
            << "frame " << trace.frames[i].frame;
    }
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
