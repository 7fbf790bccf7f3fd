#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "character/CharacterStates.h"
#include "combat/weapons/AmmoDisplay.h"
#include "combat/weapons/Weapon.h"
#include "demo/prefabs/Enemies.h"
#include "demo/prefabs/Hero.h"
#include "demo/prefabs/Level2Items.h"
#include "demo/scenes/Level2Scene.h"
#include "tests/demo/level2/Level2Fixture.h"

namespace demo::test {
namespace {

using Kind = Level2Event::Kind;
using WeaponStates = combat::Weapon::WeaponStates;
using Move = character::CharacterStates::MovementStates;

bool Holds(const Level2Frame& frame, const char* inventory, const char* item) {
    const auto found = frame.inventories.find(inventory);
    if (found == frame.inventories.end()) return false;
    return std::any_of(found->second.begin(), found->second.end(),
                       [&](const auto& slot) { return slot.first == item; });
}

// The pickers fill the main inventory in the map's order; equipping from the open panel moves the
// blaster into the weapon inventory and puts a copy in the hero's hand; the key is used up at the door.
TEST_F(Level2Test, ItemsArePickedInOrderAndTheBlasterIsEquippedFromTheInventory) {
    std::vector<std::pair<std::string, int>> picks;
    for (const Level2Event& pick : trace.EventsOf(Kind::Pick)) {
        if (pick.instigator == HeroLayout::kMainInventoryName) picks.emplace_back(pick.subject, pick.points);
    }
    const std::vector<std::pair<std::string, int>> expected = {{Level2ItemLayout::kBlasterItem, 1},
                                                               {Level2ItemLayout::kRoundsItem, 12},
                                                               {Level2ItemLayout::kKeyItem, 1},
                                                               {Level2ItemLayout::kGemItem, 1}};
    EXPECT_EQ(picks, expected);

    // The copy in the hand loads its magazine as it is set up, by the frame after the equip.
    std::optional<std::size_t> armed;
    for (std::size_t i = 0; i < trace.frames.size(); ++i) {
        if (trace.frames[i].hasWeapon && trace.frames[i].loaded > 0) {
            armed = i;
            break;
        }
    }
    ASSERT_TRUE(armed.has_value());
    const Level2Frame& frame = trace.frames[*armed];
    EXPECT_TRUE(Holds(frame, HeroLayout::kWeaponInventoryName, Level2ItemLayout::kBlasterItem));
    EXPECT_FALSE(Holds(frame, HeroLayout::kMainInventoryName, Level2ItemLayout::kBlasterItem));
    // The magazine loads 6 of the 12 rounds; the ammunition counts them all.
    EXPECT_EQ(frame.magazine, 6);
    EXPECT_EQ(frame.loaded, 6);
    EXPECT_EQ(frame.counted, 12);

    const Level2Frame& last = trace.frames[trace.LastLevelFrame()];
    EXPECT_FALSE(Holds(last, HeroLayout::kMainInventoryName, Level2ItemLayout::kKeyItem));
    EXPECT_TRUE(Holds(last, HeroLayout::kMainInventoryName, Level2ItemLayout::kGemItem));
}

// Three shots kill the guard, leaving 3 loaded of 9; the one reload loads 3 more. Each shot sounds
// once and the weapon is idle again within a second.
TEST_F(Level2Test, TheGuardTakesThreeShotsAndTheReloadRefillsTheMagazine) {
    std::vector<Level2Event> guardHits;
    for (const Level2Event& damage : trace.EventsOf(Kind::Damage)) {
        if (damage.subject == EnemyLayout::kGuard && damage.damage > 0.0f) guardHits.push_back(damage);
    }
    ASSERT_EQ(guardHits.size(), 3u);
    EXPECT_EQ(guardHits.front().previous, static_cast<float>(EnemyLayout::kGuardHealth));
    EXPECT_EQ(guardHits.back().current, 0.0f);

    std::optional<std::size_t> killed;
    for (std::size_t i = 0; i < trace.frames.size() && !killed; ++i) {
        for (const Level2Event& event : trace.frames[i].events) {
            if (event.kind == Kind::Damage && event.subject == EnemyLayout::kGuard && event.current == 0.0f)
                killed = i;
        }
    }
    ASSERT_TRUE(killed.has_value());
    EXPECT_EQ(trace.frames[*killed].loaded, 3);
    EXPECT_EQ(trace.frames[*killed].counted, 9);

    EXPECT_EQ(trace.SoundCount("Reload"), 1);
    // The reload loads 3: 6 of 9, once the weapon is idle again.
    std::optional<std::size_t> reloaded;
    for (std::size_t i = *killed; i < trace.frames.size() && !reloaded; ++i) {
        if (std::count(trace.frames[i].sounds.begin(), trace.frames[i].sounds.end(), "Reload") > 0)
            reloaded = i;
    }
    ASSERT_TRUE(reloaded.has_value());
    std::optional<std::size_t> idle;
    for (std::size_t i = *reloaded; i < trace.frames.size() && !idle; ++i) {
        if (trace.frames[i].weaponState == static_cast<int>(WeaponStates::Idle)) idle = i;
    }
    ASSERT_TRUE(idle.has_value());
    EXPECT_EQ(trace.frames[*idle].loaded, 6);
    EXPECT_EQ(trace.frames[*idle].counted, 9);
    // Two more for the bat: 4 loaded of 7 at the completion, which the HUD shows as 4 of 6 and 3 more.
    const Level2Frame& last = trace.frames[trace.LastLevelFrame()];
    EXPECT_EQ(last.loaded, 4);
    EXPECT_EQ(last.counted, 7);
    EXPECT_EQ(last.ammoText, std::string("4") + combat::AmmoDisplay::kSeparator + "6" +
                                 combat::AmmoDisplay::kTotalSeparator + "3");

    int shots = 0;
    for (std::size_t i = 0; i < trace.frames.size(); ++i) {
        const Level2Frame& frame = trace.frames[i];
        if (std::count(frame.sounds.begin(), frame.sounds.end(), "Shot") == 0) continue;
        ++shots;
        bool idle = false;
        for (std::size_t j = i; j < trace.frames.size() && trace.frames[j].time - frame.time <= 1.0; ++j)
            idle = idle || trace.frames[j].weaponState == static_cast<int>(WeaponStates::Idle);
        EXPECT_TRUE(idle) << "the shot of frame " << frame.frame;
    }
    EXPECT_EQ(shots, 5);
}

// Each blaster shot flies straight along its aim, one of the eight directions, at the projectile's
// speed (Speed / 10 units a second) from the frame after it leaves the gun until it hits.
TEST_F(Level2Test, EachShotFliesAlongItsAimAtTheProjectilesSpeed) {
    const float step = Level2ItemLayout::kShotSpeed / 10.0f / 64.0f;
    std::map<int, int> framesFlown;
    for (std::size_t i = 1; i < trace.frames.size(); ++i) {
        for (const Level2Frame::Shot& shot : trace.frames[i].shots) {
            const float angle = std::atan2(shot.direction.y, shot.direction.x) * 180.0f / 3.14159265f;
            EXPECT_NEAR(std::remainder(angle, 45.0f), 0.0f, 1e-3f) << "frame " << trace.frames[i].frame;
            for (const Level2Frame::Shot& before : trace.frames[i - 1].shots) {
                if (before.id != shot.id) continue;
                const eng::Vector3 moved = shot.position - before.position;
                EXPECT_NEAR(moved.x, shot.direction.x * step, 1e-3f) << "frame " << trace.frames[i].frame;
                EXPECT_NEAR(moved.y, shot.direction.y * step, 1e-3f) << "frame " << trace.frames[i].frame;
                ++framesFlown[shot.id];
            }
        }
    }
    EXPECT_FALSE(framesFlown.empty());
}

// Aiming up while walking fires at 45 degrees: the shot at the bat as the hero walks into the cave.
// The open inventory pauses the game and closing it carries on: a pause left on would keep the gun
// from turning to its aim.
TEST_F(Level2Test, AimingUpWhileWalkingFiresAtFortyFiveDegrees) {
    int diagonal = 0;
    for (std::size_t i = 1; i < trace.frames.size(); ++i) {
        const Level2Frame& frame = trace.frames[i];
        for (const Level2Frame::Shot& shot : frame.shots) {
            const std::vector<Level2Frame::Shot>& before = trace.frames[i - 1].shots;
            if (std::any_of(before.begin(), before.end(), [&](const auto& s) { return s.id == shot.id; }))
                continue;
            if (frame.movement != Move::Walking || frame.input.y <= 0.0f) continue;
            ++diagonal;
            EXPECT_NEAR(std::abs(shot.direction.x), std::sqrt(0.5f), 1e-4f) << "frame " << frame.frame;
            EXPECT_NEAR(shot.direction.y, std::sqrt(0.5f), 1e-4f) << "frame " << frame.frame;
            EXPECT_GT(shot.direction.x * frame.input.x, 0.0f) << "toward the walk; frame " << frame.frame;
        }
    }
    EXPECT_EQ(diagonal, 1);
}

// Two of the blaster's hits kill the bat: the first takes it from 2 to 1 (a shot's own health is 1),
// with the second it is gone from the level for good.
bool IsBlasterHit(const Level2Event& event) {
    return event.kind == Kind::Damage && event.subject.empty() && event.damage > 0.0f &&
           event.instigator.rfind(Level2ItemLayout::kBlasterShot, 0) == 0;
}

TEST_F(Level2Test, TwoHitsKillTheBat) {
    int fromFull = 0;
    for (const Level2Event& damage : trace.EventsOf(Kind::Damage)) {
        if (!IsBlasterHit(damage) || damage.previous != static_cast<float>(EnemyLayout::kBatHealth)) continue;
        ++fromFull;
        EXPECT_EQ(damage.current, 1.0f);
    }
    EXPECT_EQ(fromFull, 1);
    std::optional<std::size_t> gone;
    for (std::size_t i = 1; i < trace.frames.size(); ++i) {
        if (trace.frames[i].scene != Level2Layout::kSceneName) break;
        if (gone) {
            EXPECT_FALSE(trace.frames[i].bat.has_value()) << "frame " << trace.frames[i].frame;
        } else if (trace.frames[i - 1].bat && !trace.frames[i].bat) {
            gone = i;
        }
    }
    ASSERT_TRUE(gone.has_value());
    const std::vector<Level2Event>& events = trace.frames[*gone].events;
    EXPECT_TRUE(std::any_of(events.begin(), events.end(),
                            [](const Level2Event& e) { return IsBlasterHit(e) && e.current == 0.0f; }));
}

// Each stomp sets the hero's force to (0, 15) and kills its hopper.
TEST_F(Level2Test, EachStompThrowsTheHeroUpAndKillsItsHopper) {
    int stomps = 0;
    for (const Level2Frame& frame : trace.frames) {
        for (const Level2Event& event : frame.events) {
            if (event.kind != Kind::Damage || event.subject != EnemyLayout::kHopper) continue;
            ++stomps;
            EXPECT_EQ(event.instigator, HeroLayout::kPrefabName);
            EXPECT_EQ(event.current, 0.0f);
            EXPECT_FLOAT_EQ(frame.speed.x, 0.0f) << "frame " << frame.frame;
            EXPECT_FLOAT_EQ(frame.speed.y, EnemyLayout::kStompForce) << "frame " << frame.frame;
        }
    }
    EXPECT_EQ(stomps, 2);
}

// The guard walks into the hero once: the hero's one hit before the bat's cave.
TEST_F(Level2Test, TheGuardHitsTheHeroOnce) {
    std::vector<Level2Event> byGuard;
    for (const Level2Event& damage : trace.EventsOf(Kind::Damage)) {
        if (damage.onPlayer && damage.instigator == EnemyLayout::kGuard) byGuard.push_back(damage);
    }
    ASSERT_EQ(byGuard.size(), 1u);
    EXPECT_EQ(byGuard[0].current, 4.0f);
    EXPECT_EQ(byGuard[0].damage, 1.0f);
    EXPECT_EQ(byGuard[0].previous, 5.0f);
}

// Kills score 10 times the multiplier after its doubling, a coin 10 plus 10 times the multiplier after
// its boost, the gem 10, and each group starts at x1: the guard 20; the hoppers 20 and 40; the bonus
// blocks' coins 10 + 20 and 10 + 40; the bat 20; the gem 10.
TEST_F(Level2Test, KillsScoreTheDoubledMultiplierAndEachGroupStartsAtOne) {
    std::vector<int> adds;
    for (const Level2Event& points : trace.EventsOf(Kind::Points)) {
        if (!points.sets && points.points != 0) adds.push_back(points.points);
    }
    EXPECT_EQ(adds, (std::vector<int>{20, 20, 40, 10, 20, 10, 40, 20, 10}));
    const Level2Frame& last = trace.frames[trace.LastLevelFrame()];
    EXPECT_EQ(last.points, 190);
    EXPECT_EQ(last.pointsText, "000190");
}

}  // namespace
}  // namespace demo::test
