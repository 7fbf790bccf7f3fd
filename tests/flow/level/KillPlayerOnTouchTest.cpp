/*
 * Checks whom a kill trigger acts on and that the kill goes through the level manager. The fixture
 * places one trigger box, and a level manager subclass notes each kill before carrying it out, so
 * tests can compare the kills with the character's condition and the event log. The cases are a
 * managed player, an AI character beside an object without a character, and a player in a world
 * that has no level manager yet.
 */
#include <gtest/gtest.h>

#include <functional>

#include "character/CharacterStates.h"
#include "engine/core/GameObject.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/scene/Instantiate.h"
#include "flow/level/KillPlayerOnTouch.h"
#include "tests/flow/level/LevelFixture.h"

namespace flowtest::level {
namespace {

using Conditions = character::CharacterStates::CharacterConditions;
using eng::GameObject;
using eng::Ref;
using eng::Vector3;
using flow::LevelManager;

// Notes the player first and then runs the real kill, so death, its event and the respawn still
// take place.
class CountingLevelManager : public LevelManager {
    ENG_COMPONENT(CountingLevelManager, LevelManager)
public:
    std::vector<Ref<character::Character>> kills;
    void KillPlayer(Ref<character::Character> player) override {
        kills.push_back(player);
        LevelManager::KillPlayer(player);
    }
};

// A 2x2 kill trigger at (5, 0).
class KillPlayerOnTouchTest : public LevelFixture {
protected:
    KillPlayerOnTouchTest() {
        world.Spawn("Pit", [](GameObject& go) {
            // With its 2x2 size the box covers x from 4 to 6 and y from -1 to 1, clear of a 1x1
            // hero standing at the origin.
            go.transform()->SetPosition({5.0f, 0.0f, 0.0f});
            const auto box = go.AddComponent<eng::BoxCollider2D>();
            box->SetSize({2.0f, 2.0f});
            box->SetIsTrigger(true);
            go.AddComponent<flow::KillPlayerOnTouch>();
        });
    }

    // A copy of the prefab put straight into the pit.
    Ref<character::Character> DropIntoThePit(const std::string& prefab) {
        const Ref<character::Character> character =
            eng::Instantiate(Prefab(prefab), Vector3(5.0f, 0.0f, 0.0f), eng::Quaternion::identity());
        return character;
    }
};

TEST_F(KillPlayerOnTouchTest, APlayerEnteringIsKilledThroughTheLevelManagerOnce) {
    SpawnCheckpoint({0.0f, 0.0f, 0.0f});
    const Ref<CountingLevelManager> manager = SpawnLevelManager<CountingLevelManager>();
    world.Step();
    // Drops what was logged while the level started, so the comparison below sees only what the
    // death adds.
    log.entries.clear();

    Player()->transform()->SetPosition({5.0f, 0.0f, 0.0f});
    // Ten frames are about 0.16 s: long enough to show that staying in the trigger does not kill
    // twice, and too short for the respawn.
    world.Step(10);
    ASSERT_EQ(manager->kills.size(), 1u);
    EXPECT_EQ(manager->kills[0], Player());
    EXPECT_EQ(Player()->ConditionState->CurrentState(), Conditions::Dead);
    EXPECT_EQ(log.entries, Log{"PlayerDeath"});

    world.StepSeconds(2.0);
    EXPECT_EQ(log.Count("Respawn"), 1);
    EXPECT_EQ(PlayerPosition(), Vector3(0.0f, 0.0f, 0.0f));
}

TEST_F(KillPlayerOnTouchTest, AnAICharacterAndAnObjectWithoutCharacterPassUnharmed) {
    AddPlayerPrefab("Walker", character::CharacterTypes::AI);
    const Ref<CountingLevelManager> manager = SpawnLevelManager<CountingLevelManager>();
    world.Step();
    const Ref<character::Character> walker = DropIntoThePit("Walker");
    // The crate has a collider, a body and health like the player and lies inside the trigger, so
    // the missing Character is what spares it.
    const Ref<GameObject> crate = world.Spawn("Crate", [](GameObject& go) {
        go.transform()->SetPosition({5.0f, 0.5f, 0.0f});
        go.AddComponent<eng::BoxCollider2D>()->SetSize({1.0f, 1.0f});
        eng::AddKinematicBody2D(go);
        go.AddComponent<character::Health>();
    });
    world.Step(5);
    EXPECT_TRUE(manager->kills.empty());
    EXPECT_EQ(walker->ConditionState->CurrentState(), Conditions::Normal);
    EXPECT_TRUE(crate->activeSelf());
    EXPECT_EQ(log.Count("PlayerDeath"), 0);
}

TEST_F(KillPlayerOnTouchTest, WithoutALevelManagerOneIsCreatedAndKillsThePlayerWithoutRespawn) {
    ASSERT_TRUE(eng::Object::FindObjectsOfType<LevelManager>().empty());
    // Instantiated directly, so this player is in no level manager's list; the manager created for
    // the kill has no players to bring back.
    const Ref<character::Character> player = DropIntoThePit(kHero);
    world.Step(2);
    EXPECT_EQ(eng::Object::FindObjectsOfType<LevelManager>().size(), 1u);
    EXPECT_TRUE(LevelManager::Instance()->Players().empty());
    EXPECT_EQ(player->ConditionState->CurrentState(), Conditions::Dead);
    EXPECT_EQ(log.Count("PlayerDeath"), 1);

    // Longer than the two seconds within which the managed player returns in the first test, so a
    // respawn would have shown by now.
    world.StepSeconds(3.0);
    EXPECT_EQ(log.Count("Respawn"), 0);
    EXPECT_EQ(player->ConditionState->CurrentState(), Conditions::Dead);
}

}  // namespace
}  // namespace flowtest::level
