/*
 * Checks that a hero at the end of a ledge dangles when a ray cast down ahead of it finds no
 * ground. The ledge is built before the hero is spawned, and the tests then steer the result by
 * turning the hero, moving it off the ground or forcing its movement state. Each change takes
 * effect through stepping, so states are read only after the world has run.
 */
#include <gtest/gtest.h>

#include <vector>

#include "character/CharacterEnums.h"
#include "character/abilities/CharacterDangling.h"
#include "engine/core/DebugDraw.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "tests/character/abilities/AbilityFixture.h"

namespace character::test {
namespace {

using eng::GameObject;
using eng::Ref;

// Keeps the debug lines of the frame's late update, before the end of the frame drops them.
class LineCatcher : public eng::MonoBehaviour {
    ENG_COMPONENT(LineCatcher, eng::MonoBehaviour)
public:
    std::vector<eng::DebugLine> lines;

protected:
    void LateUpdate() override { lines = eng::DebugDraw::Lines(); }
};

// A hero on a platform whose right edge is 0.5 ahead of its centre, with nothing below within reach.
class DanglingTest : public AbilityTest {
protected:
    DanglingTest() { Box("Ledge", {-10.0f, -1.0f}, {0.5f, 0.0f}); }

    Ref<GameObject> SpawnDangler() {
        return SpawnHero({.configure = [](GameObject& go) { go.AddComponent<CharacterDangling>(); }});
    }
};

TEST_F(DanglingTest, TheRayAheadOfTheFacingDirectionDecidesAndLeavingTheGroundFalls) {
    const Ref<GameObject> hero = SpawnDangler();
    // The landing makes it Idle, and the ray 0.7 ahead finds no ground in the same main pass.
    const Ref<LineCatcher> catcher =
        world.Spawn("Lines", [](GameObject& go) { go.AddComponent<LineCatcher>(); })
            ->GetComponent<LineCatcher>();
    world.Step(2);
    ASSERT_TRUE(Controller(hero)->State().IsGrounded());
    EXPECT_EQ(State(hero), Movements::Dangling);
    bool drawn = false;
    for (const eng::DebugLine& line : catcher->lines) {
        // The lines of all rays end up in one list, so the loop looks for a single grey line with
        // exactly these ends. It starts 0.7 ahead of the centre and runs down 2 units, from 0.25
        // to -1.75.
        drawn = drawn || (line.color == eng::Color::gray() && line.start == eng::Vector3(0.7f, 0.25f, 0.0f) &&
                          line.end == eng::Vector3(0.7f, -1.75f, 0.0f));
    }
    EXPECT_TRUE(drawn) << "the edge ray is drawn in grey while the controller draws its rays";

    const Ref<Character> character = hero->GetComponent<Character>();
    // Facing left puts the ray over the ledge, which reaches back to x -10, so ground is found and
    // the dangling ends. Facing right, 0.7 lies past the edge at 0.5.
    character->Face(FacingDirections::Left);
    world.Step();
    EXPECT_EQ(State(hero), Movements::Idle);

    character->Face(FacingDirections::Right);
    world.Step();
    EXPECT_EQ(State(hero), Movements::Dangling);

    // Lifts the hero well clear of the ledge. Dangling must give way to falling within three
    // frames.
    hero->transform()->SetPosition({0.0f, 4.0f, 0.0f});
    ASSERT_TRUE(world.StepUntil([&] { return State(hero) != Movements::Dangling; }, 3));
    EXPECT_EQ(State(hero), Movements::Falling);
    EXPECT_FALSE(Controller(hero)->State().IsGrounded());
}

TEST_F(DanglingTest, NoEdgeTestWhileCrouchedJumpingOrNotPermitted) {
    struct Row {
        const char* label;
        Movements state;
        bool permitted;
    };
    const Row rows[] = {
        {"crouching", Movements::Crouching, true},  {"crawling", Movements::Crawling, true},
        {"looking up", Movements::LookingUp, true}, {"jumping", Movements::Jumping, true},
        {"not permitted", Movements::Idle, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const Ref<GameObject> hero = SpawnDangler();
        hero->GetComponent<CharacterDangling>()->AbilityPermitted = row.permitted;
        world.Step(2);
        // The hero still faces the drop, so an edge test in the next step would replace the forced
        // state with Dangling. Keeping the state shows that no such test took place.
        hero->GetComponent<Character>()->MovementState->ChangeState(row.state);
        world.Step();
        EXPECT_EQ(State(hero), row.state);
        eng::Object::DestroyImmediate(hero);
    }
}

}  // namespace
}  // namespace character::test
