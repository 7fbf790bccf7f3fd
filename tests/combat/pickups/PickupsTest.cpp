/*
 * Checks what the concrete pickups do to the game once a character touches them: points, lives,
 * health, stars, weapons, boosts and the speed of time. The tests share the fixture's pattern of
 * spawning, running a frame and calling Touch, then read the game manager, the character's
 * components or the recorded events. The retro star tests need no touch, because that item decides
 * at its start whether to stay. The time modifier has a fixture of its own, since it works over
 * many frames and hides itself before it is deactivated.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/pickups/Coin.h"
#include "combat/pickups/PickableBooster.h"
#include "combat/pickups/PickableOneUp.h"
#include "combat/pickups/PickableWeapon.h"
#include "combat/pickups/RetroStar.h"
#include "combat/pickups/Star.h"
#include "combat/pickups/Stimpack.h"
#include "combat/pickups/TimeModifier.h"
#include "combat/services/IBoostReceiver.h"
#include "combat/weapons/CharacterHandleWeapon.h"
#include "combat/weapons/Weapon.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/PrefabRegistry.h"
#include "engine/scene/SceneManager.h"
#include "flow/worldmap/WorldMapProgressManager.h"
#include "tests/combat/pickups/PickupFixture.h"

namespace combat::test {
namespace {

using character::PointsMethods;
using eng::GameObject;
using eng::Ref;

std::string ActiveSceneName() { return eng::SceneManager::GetActiveScene().name(); }

// Stands on a character as its boost target and keeps the values, so a test sees both how often it
// was boosted and by how much.
class RecordingBoostReceiver : public eng::MonoBehaviour, public IBoostReceiver {
    ENG_COMPONENT(RecordingBoostReceiver, eng::MonoBehaviour)
public:
    std::vector<float> boosts;
    void Boost(float value) override { boosts.push_back(value); }
};

class Pickups : public PickupLevel {};

// Two Add records reach the manager: the plain 10, then 10 x 2 = 20 after the boost, 30 in total.
TEST_F(Pickups, CoinAddsItsPointsOnceAsTheyAreAndOnceMultiplied) {
    // Must be set before the touch, because IncreaseCombo copies it into the multiplier.
    combo->boosted = 2;
    const Ref<Coin> coin = SpawnItem<Coin>("Coin", {1.0f, 0.0f, 0.0f}, [](Coin& c) { c.Points = 10; });
    world.Step();
    Touch(player, *coin);
    ASSERT_EQ(events.points.size(), 2u);
    EXPECT_EQ(events.points[0].PointsMethod, PointsMethods::Add);
    EXPECT_EQ(events.points[0].Points, 10);
    EXPECT_EQ(events.points[1].PointsMethod, PointsMethods::Add);
    EXPECT_EQ(events.points[1].Points, 20);
    EXPECT_EQ(manager->Points, 30);
}

// A normal life stops at the maximum, so 3 of 3 stays 3. A container raises the maximum from 3 to
// 4, and the current lives follow only when IncreaseCurrentLives is set.
TEST_F(Pickups, OneUpChangesLivesAsConfigured) {
    struct Row {
        const char* name;
        int normal, containers;
        bool increaseCurrent, fillAll;
        int currentBefore, maximumBefore, currentAfter, maximumAfter;
    };
    const Row rows[] = {
        {"life at full lives", 1, 0, false, false, 3, 3, 3, 3},
        {"life below full", 1, 0, false, false, 1, 3, 2, 3},
        {"filled container", 0, 1, true, false, 3, 3, 4, 4},
        {"empty container", 0, 1, false, false, 3, 3, 3, 4},
        {"fill all containers", 0, 0, false, true, 1, 3, 3, 3},
    };
    float x = 0.0f;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one manager, so each sets its own starting lives instead of inheriting
        // the previous result.
        manager->CurrentLives = row.currentBefore;
        manager->MaximumLives = row.maximumBefore;
        const Ref<PickableOneUp> oneUp =
            SpawnItem<PickableOneUp>("OneUp", {x += 5.0f, 0.0f, 0.0f}, [&](PickableOneUp& o) {
                o.NormalLivesToAdd = row.normal;
                o.ContainersToAdd = row.containers;
                o.IncreaseCurrentLives = row.increaseCurrent;
                o.FillAllContainers = row.fillAll;
            });
        world.Step();
        Touch(player, *oneUp);
        // The item goes even when the lives did not change, as in the first row.
        EXPECT_FALSE(oneUp->gameObject()->activeSelf());
        EXPECT_EQ(manager->CurrentLives, row.currentAfter);
        EXPECT_EQ(manager->MaximumLives, row.maximumAfter);
    }
}

TEST_F(Pickups, StimpackHealsThePickerUpToItsMaximum) {
    const Ref<character::Health> health = player->GetComponent<character::Health>();
    health->CurrentHealth = 8;
    const Ref<Stimpack> stimpack =
        SpawnItem<Stimpack>("Stimpack", {1.0f, 0.0f, 0.0f}, [](Stimpack& s) { s.HealthToGive = 4; });
    world.Step();
    Touch(player, *stimpack);
    // 8 + 4 would be 12; the maximum of 10 caps it.
    EXPECT_EQ(health->CurrentHealth, 10);
}

TEST_F(Pickups, StarReportsTheActiveSceneAndItsIndex) {
    const Ref<Star> star = SpawnItem<Star>("Star", {1.0f, 0.0f, 0.0f}, [](Star& s) { s.StarID = 2; });
    world.Step();
    Touch(player, *star);
    ASSERT_EQ(events.stars.size(), 1u);
    EXPECT_EQ(events.stars[0].SceneName, ActiveSceneName());
    EXPECT_EQ(events.stars[0].StarID, 2);
    // The star raises its points record once, where the coin raises two.
    EXPECT_EQ(events.points.size(), 1u);
}

TEST_F(Pickups, RetroStarIsGoneFromTheStartWhenAlreadyCollectedHere) {
    struct Row {
        const char* name;
        bool thisScene;
        // Indexed by StarID: with StarID 2 the third entry counts. A record of two entries has
        // none for it, and the star then stays.
        std::vector<bool> collected;
        bool activeAfterStart;
    };
    const Row rows[] = {
        {"collected here", true, {false, false, true}, false},
        {"not collected", true, {true, true, false}, true},
        {"index past the record", true, {true, true}, true},
        {"collected in another scene", false, {false, false, true}, true},
    };
    const Ref<flow::WorldMapProgressManager> progress =
        world.Spawn("WorldMap", [](GameObject& go) { go.AddComponent<flow::WorldMapProgressManager>(); })
            ->GetComponent<flow::WorldMapProgressManager>();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Set before the star spawns, because it looks up its record when it starts. The fully
        // collected "Elsewhere" comes first, so a lookup that ignored the scene name would hide
        // the star in the rows that expect it to stay.
        progress->Scenes = {{"Elsewhere", {true, true, true}},
                            {row.thisScene ? ActiveSceneName() : "Level9", row.collected}};
        const Ref<RetroStar> star =
            SpawnItem<RetroStar>("RetroStar", {1.0f, 0.0f, 0.0f}, [](RetroStar& s) { s.StarID = 2; });
        // The star's start runs in this frame; no character is near, so a hidden star cannot be
        // the result of a pick.
        world.Step();
        EXPECT_EQ(star->gameObject()->activeSelf(), row.activeAfterStart);
    }
}

TEST_F(Pickups, HiddenRetroStarNeitherExpiresNorHidesItsParent) {
    const Ref<flow::WorldMapProgressManager> progress =
        world.Spawn("WorldMap", [](GameObject& go) { go.AddComponent<flow::WorldMapProgressManager>(); })
            ->GetComponent<flow::WorldMapProgressManager>();
    progress->Scenes = {{ActiveSceneName(), {true}}};
    // A plain parent, needed because a normal pick or expiry switches off the item's parent too.
    const Ref<GameObject> section = world.Spawn("Section");
    const Ref<RetroStar> star = SpawnItem<RetroStar>(
        "RetroStar", {1.0f, 0.0f, 0.0f}, [](RetroStar& s) { s.ExpireEffect = EffectPrefab("Puff"); },
        section->transform());
    world.Step();
    ASSERT_FALSE(star->gameObject()->activeSelf());
    // Runs past the 5 s after which an untouched item expires in the PickFlow test.
    world.StepSeconds(6.0);
    // Hiding at the start touches the star alone; the section around it may hold other objects.
    EXPECT_TRUE(section->activeSelf());
    EXPECT_TRUE(woken.empty());
}

TEST_F(Pickups, WeaponAndBoosterNeedTheirComponentOnAPlayer) {
    eng::PrefabRegistry::Add("Blaster", [](GameObject& go) { go.AddComponent<Weapon>(); });
    const Ref<Weapon> weapon = eng::PrefabRegistry::Get("Blaster")->GetComponent<Weapon>();
    // Given to a player and to an AI character alike, so the character type is the only thing that
    // separates them.
    const auto armedRecipe = [](GameObject& go) {
        go.AddComponent<CharacterHandleWeapon>();
        go.AddComponent<RecordingBoostReceiver>();
    };
    const Ref<character::Character> armed =
        SpawnCharacter("Armed", character::CharacterTypes::Player, armedRecipe);
    const Ref<character::Character> armedAi =
        SpawnCharacter("ArmedEnemy", character::CharacterTypes::AI, armedRecipe);
    const Ref<PickableWeapon> weaponPickup = SpawnItem<PickableWeapon>(
        "WeaponPickup", {1.0f, 0.0f, 0.0f}, [&](PickableWeapon& p) { p.WeaponToGive = weapon; });
    // No boost value is set, so the 2.0 checked below is the booster's default.
    const Ref<PickableBooster> booster = SpawnItem<PickableBooster>("Booster", {5.0f, 0.0f, 0.0f});
    world.Step();

    // Each fails on one condition: player is a player character without the needed components,
    // while armedAi has the components but is an AI.
    for (const Ref<character::Character>& refused : {player, armedAi}) {
        SCOPED_TRACE(refused->gameObject()->name());
        Touch(refused, *weaponPickup);
        Touch(refused, *booster);
        Leave(refused);
    }
    EXPECT_TRUE(weaponPickup->gameObject()->activeSelf());
    EXPECT_TRUE(booster->gameObject()->activeSelf());
    // A refusal comes before the pick event, so neither visitor leaves a record.
    EXPECT_TRUE(events.picks.empty());
    EXPECT_TRUE(armedAi->GetComponent<CharacterHandleWeapon>()->CurrentWeapon == nullptr);
    EXPECT_TRUE(armedAi->GetComponent<RecordingBoostReceiver>()->boosts.empty());

    Touch(armed, *weaponPickup);
    Touch(armed, *booster);
    // The ability holds its own copy of the prefab, at its attachment.
    const Ref<Weapon> held = armed->GetComponent<CharacterHandleWeapon>()->CurrentWeapon;
    // Guards the lines below, which dereference the held weapon.
    ASSERT_TRUE(held != nullptr);
    // Handing over the prefab's own object would let changes to the held weapon reach later
    // copies.
    EXPECT_FALSE(held->gameObject() == weapon->gameObject());
    EXPECT_EQ(held->gameObject()->name(), "Blaster(Clone)");
    EXPECT_TRUE(held->transform()->parent() == armed->transform());
    EXPECT_TRUE(held->Owner() == armed);
    EXPECT_EQ(held->WeaponID(), "");
    EXPECT_EQ(armed->GetComponent<RecordingBoostReceiver>()->boosts, std::vector<float>{2.0f});
    EXPECT_FALSE(weaponPickup->gameObject()->activeSelf());
    EXPECT_FALSE(booster->gameObject()->activeSelf());
    // Both picks are armed's, since the list was still empty after the two refusals.
    EXPECT_EQ(events.picks.size(), 2u);
}

class TimeModifierTest : public PickupLevel {
protected:
    Ref<TimeModifier> SpawnModifier() {
        return SpawnItem<TimeModifier>("Hourglass", {1.0f, 0.0f, 0.0f}, [](TimeModifier& t) {
            // Shown reads a sprite renderer, and SpawnItem adds only the box, so the renderer is
            // added here before the item wakes.
            t.gameObject()->AddComponent<eng::SpriteRenderer>();
            t.PickEffect = EffectPrefab("Swirl");
            t.TimeSpeed = 0.5f;
            t.Duration = 1.0f;
        });
    }
    // True only when the sprite and the box are both on; either one off counts as not shown.
    static bool Shown(const Ref<TimeModifier>& modifier) {
        return modifier->GetComponent<eng::SpriteRenderer>()->enabled() &&
               modifier->GetComponent<eng::BoxCollider2D>()->enabled();
    }
};

// At half speed, one real second is 0.5 s of game time, so the test follows both clocks. An AI
// character is enough here, unlike the items that only players pick.
TEST_F(TimeModifierTest, AnyCharacterSlowsTimeForItsDurationThenTheItemGoes) {
    const Ref<TimeModifier> modifier = SpawnModifier();
    world.Step();
    Touch(ai, *modifier);
    // Both clocks are read after the touch frame, so they measure from the moment the slow-down
    // was requested.
    const float scaledStart = eng::Time::time();
    const float unscaledStart = eng::Time::unscaledTime();

    ASSERT_EQ(events.timeScales.size(), 1u);
    const foundation::SWTimeScaleEvent& request = events.timeScales[0];
    EXPECT_EQ(request.TimeScaleMethod, foundation::TimeScaleMethods::SetFor);
    EXPECT_EQ(request.TimeScale, 0.5f);
    EXPECT_EQ(request.Duration, 1.0f);
    EXPECT_FALSE(request.Lerp);
    EXPECT_EQ(request.LerpSpeed, 0.0f);
    EXPECT_FALSE(request.Infinite);
    EXPECT_EQ(gui->timeSplashes, std::vector<bool>{true});
    EXPECT_EQ(woken, std::vector<std::string>{"Swirl(Clone) at (1, 0)"});
    EXPECT_FALSE(Shown(modifier));
    // Hidden but still active while time is slowed; the object is switched off only at the end.
    EXPECT_TRUE(modifier->gameObject()->activeSelf());

    // The second splash call marks the end. 200 frames of 1/64 s are about 3 s, well past the one
    // second expected.
    ASSERT_TRUE(world.StepUntil([&] { return gui->timeSplashes.size() == 2; }, 200));
    EXPECT_FALSE(gui->timeSplashes[1]);
    // The end falls in the first frame at or after 0.5 s of game time, so less than one frame of
    // lateness is allowed.
    EXPECT_GE(eng::Time::time() - scaledStart, 0.5f);
    EXPECT_LT(eng::Time::time() - scaledStart, 0.5f + 1.0f / 64.0f);
    // Time ran at half speed meanwhile: about one real second went by.
    EXPECT_NEAR(eng::Time::unscaledTime() - unscaledStart, 1.0f, 2.0f / 64.0f);
    // Sprite and box are switched back on although the object itself goes off, so it would be
    // visible and touchable if activated again.
    EXPECT_TRUE(Shown(modifier));
    EXPECT_FALSE(modifier->gameObject()->activeSelf());
    // No second request ends the slow-down; the single SetFor record carried its duration.
    EXPECT_EQ(events.timeScales.size(), 1u);
}

TEST_F(TimeModifierTest, ObjectsWithoutCharacterChangeNothing) {
    const Ref<TimeModifier> modifier = SpawnModifier();
    // Has the same box and kinematic body as a character but no Character component, and it
    // overlaps the item from the start.
    world.Spawn("Crate", [](GameObject& go) {
        go.transform()->SetPosition({1.0f, 0.0f, 0.0f});
        go.AddComponent<eng::BoxCollider2D>();
        eng::AddKinematicBody2D(go);
    });
    world.Step(2);
    EXPECT_TRUE(events.timeScales.empty());
    EXPECT_TRUE(gui->timeSplashes.empty());
    EXPECT_TRUE(Shown(modifier));
}

}  // namespace
}  // namespace combat::test
