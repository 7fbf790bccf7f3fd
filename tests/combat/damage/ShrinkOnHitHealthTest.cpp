/*
 * Checks how a player whose health shrinks it on a hit reacts to damage, both when enlarged and at
 * normal size. The fixture puts a level manager that counts kills and one player in the world,
 * runs two frames and keeps handles to both. Each test then hits the player through the shared
 * helper and reads the outcome from the player's scale, condition, collider and speed and from the
 * manager's count, which stays at 0 as long as no hit is fatal.
 */
#include <gtest/gtest.h>

#include "character/Character.h"
#include "character/CharacterStates.h"
#include "combat/damage/ShrinkOnHitHealth.h"
#include "engine/physics2d/Collider2D.h"
#include "flow/level/LevelManager.h"
#include "tests/combat/environment/EnvironmentFixture.h"

namespace combat::test {
namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector2;
using eng::Vector3;

/// Counts the players it is asked to kill and kills them through their health, as the real one does.
class KillCountingLevelManager : public flow::LevelManager {
    ENG_COMPONENT(KillCountingLevelManager, flow::LevelManager)
public:
    int kills = 0;
    // Overridden as empty so that the base manager's own start does not run and the tests' player
    // is the one they spawn themselves.
    void Start() override {}
    void KillPlayer(Ref<character::Character> player) override {
        ++kills;
        player->GetComponent<character::Health>()->Kill();
    }
};

class ShrinkOnHitHealthTest : public EnvironmentFixture {
protected:
    ShrinkOnHitHealthTest() {
        level = world.Spawn("Level", [](GameObject& go) { go.AddComponent<KillCountingLevelManager>(); })
                    ->GetComponent<KillCountingLevelManager>();
        player = world.Spawn("Player", [](GameObject& go) {
            go.SetLayer(kCharacterLayer);
            go.transform()->SetPosition({0.0f, 50.0f, 0.0f});
            go.AddComponent<eng::BoxCollider2D>()->SetSize({1.0f, 1.0f});
            eng::AddKinematicBody2D(go);
            // Nothing stands under the player at y 50, so gravity is off to keep it from falling
            // and gaining speed.
            go.AddComponent<character::TalonfieldController>()->DefaultParameters.Gravity = 0.0f;
            go.AddComponent<character::Character>()->CharacterType = character::CharacterTypes::Player;
            const auto health = go.AddComponent<ShrinkOnHitHealth>();
            health->InitialHealth = 1;
            health->MaximumHealth = 1;
        });
        world.Step(2);
        health = player->GetComponent<ShrinkOnHitHealth>();
    }
    void Hit() { health->Damage(1, nullptr, 0.5f, 0.5f); }

    Ref<KillCountingLevelManager> level;
    Ref<GameObject> player;
    Ref<ShrinkOnHitHealth> health;
};

TEST_F(ShrinkOnHitHealthTest, AnEnlargedPlayerShrinksAndIsProtectedForHalfASecond) {
    health->Grow(2.0f);
    Hit();
    EXPECT_EQ(player->transform()->localScale(), Vector3::one());
    world.StepSeconds(0.25);
    Hit();  // protected: no kill, no shrink
    EXPECT_EQ(player->transform()->localScale(), Vector3::one());
    EXPECT_EQ(level->kills, 0);
    // The waits add up to 0.25 + 0.3 = 0.55 seconds, just past the protection, and the player is
    // already at normal size, so this hit kills.
    world.StepSeconds(0.3);
    Hit();
    EXPECT_EQ(level->kills, 1);
}

TEST_F(ShrinkOnHitHealthTest, AHitAtNormalSizeKillsThePlayerWithAHopOutOfTheLevel) {
    Hit();
    EXPECT_EQ(level->kills, 1);
    EXPECT_EQ(player->GetComponent<character::Character>()->ConditionState->CurrentState(),
              character::CharacterStates::CharacterConditions::Dead);
    EXPECT_EQ(health->CurrentHealth, 0);
    EXPECT_FALSE(player->GetComponent<eng::Collider2D>()->enabled());
    // No frame runs between the hit and this check, so the speed is the hop exactly as the death
    // set it.
    EXPECT_EQ(Controller(player)->Speed(), Vector2(0.0f, 20.0f));
}

}  // namespace
}  // namespace combat::test
