/*
 * Tests how a character is held inside the level's bounds and what happens when it falls below
 * them. The fixture registers a level manager of its own through a global provider, and each test
 * spawns characters with their controllers disabled, steps the world and reads position, condition
 * and kill count. The provider refers to the fixture, so it has to be cleared before the fixture
 * goes away.
 */
#include <gtest/gtest.h>

#include <string>

#include "character/Character.h"
#include "character/CharacterLevelBounds.h"
#include "character/Health.h"
#include "character/services/ILevelManager.h"
#include "character/services/SceneManagerServices.h"
#include "tests/character/abilities/movement/MovementFixture.h"

namespace character::test {
namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector2;
using eng::Vector3;

/// A level manager with bounds whose KillPlayer kills the character's health, as the real one does.
class BoundsLevelManager : public eng::MonoBehaviour, public ILevelManager {
    ENG_COMPONENT(BoundsLevelManager, eng::MonoBehaviour)
public:
    eng::Bounds bounds;
    int kills = 0;
    eng::Bounds GetLevelBounds() const override { return bounds; }
    // Counts the calls, so that a test can tell a player handed over here from an enemy killed
    // directly, and can see that the handover happens once.
    void KillPlayer(Ref<Character> player) override {
        ++kills;
        player->GetComponent<Health>()->Kill();
    }
};

// Bounds from (0, 0) to (20, 10). Characters' controllers are switched off, so only the bounds move them.
class LevelBoundsTest : public MovementTest {
protected:
    LevelBoundsTest() {
        level = world.Spawn("Level", [](GameObject& go) { go.AddComponent<BoundsLevelManager>(); })
                    ->GetComponent<BoundsLevelManager>();
        level->bounds = eng::Bounds(Vector3(10.0f, 5.0f, 0.0f), Vector3(20.0f, 10.0f, 0.0f));
        SceneManagerServices::SetExistingLevelManagerProvider(
            [this] { return Ref<ILevelManager>(level.Get()); });
    }
    // The provider is static and its lambda holds this fixture's pointer. Left in place, it would
    // dangle and reach into later tests.
    ~LevelBoundsTest() override { SceneManagerServices::SetExistingLevelManagerProvider({}); }

    Ref<GameObject> SpawnBounded(Vector2 position, Vector2 size, CharacterTypes type = CharacterTypes::Player,
                                 bool health = true) {
        const Ref<GameObject> hero =
            SpawnHero({.position = position, .size = size, .configure = [&](GameObject& go) {
                           go.GetComponent<Character>()->CharacterType = type;
                           if (health) {
                               const auto life = go.AddComponent<Health>();
                               life->InitialHealth = 10;
                               // A dead character must stay in the world, since the tests read its
                               // condition after the kill.
                               life->DestroyOnDeath = false;
                           }
                           go.AddComponent<CharacterLevelBounds>();
                       }});
        Controller(hero)->SetEnabled(false);
        return hero;
    }
    static Conditions Condition(const Ref<GameObject>& hero) {
        return hero->GetComponent<Character>()->ConditionState->CurrentState();
    }

    Ref<BoundsLevelManager> level;
};

// The tall body is 2 high, so its top at 10.5 is brought to 10 by placing the centre at 9. The
// wide one goes from a right edge of 20.3 to a centre of 19.5. Depth is set to 0, while the upward
// speed of 4 is left alone.
TEST_F(LevelBoundsTest, ConstrainingHoldsTheColliderEdgeOnTheBound) {
    const Ref<GameObject> tall = SpawnBounded({5.0f, 9.5f}, {1.0f, 2.0f});
    tall->transform()->SetPosition({5.0f, 9.5f, 0.3f});
    Controller(tall)->SetForce({0.0f, 4.0f});
    const Ref<GameObject> wide = SpawnBounded({19.8f, 5.0f}, {1.0f, 1.0f});
    world.Step();
    EXPECT_EQ(tall->transform()->position(), Vector3(5.0f, 9.0f, 0.0f));
    EXPECT_EQ(Controller(tall)->Speed().y, 4.0f);
    EXPECT_EQ(wide->transform()->position(), Vector3(19.5f, 5.0f, 0.0f));
}

TEST_F(LevelBoundsTest, BelowTheBottomAnEnemyIsKilledOnceAndThePlayerHandedToTheLevelManager) {
    const Ref<GameObject> enemy = SpawnBounded({5.0f, -2.0f}, {1.0f, 1.0f}, CharacterTypes::AI);
    world.Step();
    EXPECT_EQ(Condition(enemy), Conditions::Dead);
    // Further steps with the dead enemy still below the bounds must not involve the level manager.
    world.Step(3);
    EXPECT_EQ(level->kills, 0);

    const Ref<GameObject> player = SpawnBounded({8.0f, -2.0f}, {1.0f, 1.0f});
    // Four steps but one kill: a player that is already dead isn't handed over again.
    world.Step(4);
    EXPECT_EQ(level->kills, 1);
    EXPECT_EQ(Condition(player), Conditions::Dead);
}

TEST_F(LevelBoundsTest, NothingHappensWithoutHealthWithoutBoundsOrWithoutALevelManager) {
    const Ref<GameObject> bare = SpawnBounded({5.0f, -2.0f}, {1.0f, 1.0f}, CharacterTypes::AI, false);
    world.Step(2);
    EXPECT_EQ(Condition(bare), Conditions::Normal);

    // Default bounds have no size and count as no bounds, so a character at (30, 20) stays where
    // it is.
    level->bounds = eng::Bounds();
    const Ref<GameObject> unbounded = SpawnBounded({30.0f, 20.0f}, {1.0f, 1.0f});
    world.Step(2);
    EXPECT_EQ(unbounded->transform()->position(), Vector3(30.0f, 20.0f, 0.0f));

    SceneManagerServices::SetExistingLevelManagerProvider({});
    // Valid bounds again, so the missing level manager is the only reason left for this character,
    // which has health and lies outside them, to be neither moved nor killed.
    level->bounds = eng::Bounds(Vector3(10.0f, 5.0f, 0.0f), Vector3(20.0f, 10.0f, 0.0f));
    const Ref<GameObject> alone = SpawnBounded({30.0f, -20.0f}, {1.0f, 1.0f});
    world.Step(2);
    EXPECT_EQ(alone->transform()->position(), Vector3(30.0f, -20.0f, 0.0f));
    EXPECT_EQ(Condition(alone), Conditions::Normal);
    EXPECT_EQ(level->kills, 0);
}

}  // namespace
}  // namespace character::test
