/*
 * Checks what a character does in a frame: running its abilities' early, input, main and late
 * passes, then writing its state to the animator. Abilities record their passes in the shared log,
 * so the expected lists fix the order as well as the set of calls. The first step initialises a
 * hero: it gathers its abilities, which copy references such as the input manager. Tests that
 * change something after that step show what is picked up again and what is kept. Heroes spawned
 * in a loop are destroyed at the end of a row because they share one world and one log.
 */
#include <gtest/gtest.h>

#include "tests/character/CharacterFixture.h"

namespace character::test {
namespace {

using eng::GameObject;
using eng::Ref;

class CharacterPassesTest : public CharacterFixture {
protected:
    CharacterPassesTest() { AddMainCamera(); }
};

TEST_F(CharacterPassesTest, RunsEveryEarlyPassThenMainThenLateThenTheAnimator) {
    const Ref<GameObject> hero = SpawnCharacter({.abilities = {"A", "B", "C"}, .animator = true});
    world.Step();
    // The character runs before the controller within a frame, so it reads this speed before the
    // controller's own step can change it. The 3 reaches the abilities' animator pass and the 4
    // the vertical speed parameter.
    Get<ControllerProbe>(hero)->SetForce({3.0f, 4.0f});
    log.clear();

    world.Step();

    // The order goes by pass and not by ability: C finishes its early pass before A starts its
    // main one. An ability may therefore rely on the early work of those listed after it.
    const Log expected = {"A.early", "B.early", "C.early", "A.main",       "B.main",       "C.main",
                          "A.late",  "B.late",  "C.late",  "A.animator 3", "B.animator 3", "C.animator 3"};
    EXPECT_EQ(log, expected);
    const Ref<eng::Animator> animator = Get<eng::Animator>(hero);
    EXPECT_EQ(animator->GetFloat(Character::kVerticalSpeedParameter), 4.0f);
    EXPECT_TRUE(animator->GetBool(Character::kAliveParameter));
    EXPECT_TRUE(animator->GetBool(Character::kFacingRightParameter));
    EXPECT_EQ(Get<Character>(hero)->_animatorParameters().size(), 10u);
}

TEST_F(CharacterPassesTest, WritesTheStateOfThisFrameToTheAnimator) {
    const Ref<GameObject> hero = SpawnCharacter({.abilities = {}, .animator = true});
    world.Step();
    const auto character = Get<Character>(hero);
    const auto controller = Get<ControllerProbe>(hero);
    // Flags set by hand last long enough to be seen, because the controller, which works them out
    // afresh, runs after the character in the frame.
    controller->State().IsCollidingBelow = true;
    controller->State().IsCollidingLeft = true;
    character->MovementState->ChangeState(CharacterStates::MovementStates::Idle);
    character->ConditionState->ChangeState(CharacterStates::CharacterConditions::Dead);
    character->Face(FacingDirections::Left);

    world.Step();

    const Ref<eng::Animator> animator = Get<eng::Animator>(hero);
    // The single IsCollidingBelow flag feeds both the grounded and the colliding-below parameter.
    EXPECT_TRUE(animator->GetBool(Character::kGroundedParameter));
    EXPECT_TRUE(animator->GetBool(Character::kCollidingBelowParameter));
    EXPECT_TRUE(animator->GetBool(Character::kCollidingLeftParameter));
    EXPECT_FALSE(animator->GetBool(Character::kCollidingRightParameter));
    EXPECT_FALSE(animator->GetBool(Character::kCollidingAboveParameter));
    EXPECT_TRUE(animator->GetBool(Character::kIdleParameter));
    EXPECT_FALSE(animator->GetBool(Character::kAliveParameter));
    EXPECT_FALSE(animator->GetBool(Character::kFacingRightParameter));
}

TEST_F(CharacterPassesTest, WritesNothingWithTheDefaultAnimatorSwitchOffOrWithoutAnAnimator) {
    struct Row {
        const char* label;
        bool animator;
        bool useDefaultMecanim;
    };
    // Either condition alone must suppress the animator pass, so each row breaks just one of them.
    for (const Row& row : {Row{"switch off", true, false}, Row{"no animator", false, true}}) {
        SCOPED_TRACE(row.label);
        log.clear();
        const Ref<GameObject> hero = SpawnCharacter(
            {.abilities = {"A"}, .animator = row.animator, .configure = [&row](Character& character) {
                 character.UseDefaultMecanim = row.useDefaultMecanim;
             }});
        // Two frames give six entries, three passes each, with no animator entry in the first
        // frame or the second.
        world.Step(2);

        EXPECT_EQ(log, (Log{"A.early", "A.main", "A.late", "A.early", "A.main", "A.late"}));
        // The hero is alive, so a written parameter would read true; false is the value it had
        // before any write.
        if (row.animator) {
            EXPECT_FALSE(Get<eng::Animator>(hero)->GetBool(Character::kAliveParameter));
        }
        // Lacking an animator is a valid setup and must not be reported.
        EXPECT_EQ(world.log().Count(eng::LogType::Warning), 0);
        // A hero left alive would go on adding its passes to the log during the next row.
        eng::Object::DestroyImmediate(hero);
    }
}

TEST_F(CharacterPassesTest, SkipsDisabledAbilitiesAndFlipsOnlyEnabledOnes) {
    const Ref<GameObject> hero = SpawnCharacter({.abilities = {"A", "B"}, .animator = true});
    const auto character = Get<Character>(hero);

    // Awake but not started: no ability has initialised, yet every enabled one turns.
    character->EveryFrame();
    character->Flip();
    // EveryFrame left no entry, as uninitialised abilities skip their passes. Flip does not wait
    // for initialisation, so both abilities turn.
    EXPECT_EQ(log, (Log{"A.flip", "B.flip"}));

    world.Step();
    Ability(hero, "B")->SetEnabled(false);
    log.clear();
    world.Step();
    character->Flip();
    // B is missing from the passes and from the flip, so disabling it after initialisation takes
    // effect without gathering the abilities again.
    EXPECT_EQ(log, (Log{"A.early", "A.main", "A.late", "A.animator 0", "A.flip"}));
}

TEST_F(CharacterPassesTest, GathersItsAbilitiesOnceAtInitialisation) {
    const Ref<GameObject> hero = SpawnCharacter({.abilities = {"A"}});
    world.Step();
    // The hero gathered its abilities in the step above, so this one arrives too late for the
    // list.
    const auto late = hero->AddComponent<RecordingAbility>();
    late->label = "Late";
    late->log = &log;
    log.clear();

    world.Step();

    // The late ability does initialise itself, but the character does not drive it, so no entry
    // labelled Late appears.
    EXPECT_TRUE(late->AbilityInitialized());
    EXPECT_EQ(log, (Log{"A.early", "A.main", "A.late"}));
}

TEST_F(CharacterPassesTest, ReadsThePrimaryMovementReversedOnlyWhenUpsideDown) {
    struct Row {
        bool upsideDown;
        const char* input;
    };
    // The input is (0.5, -1). Upside down, both axes change sign and give (-0.5, 1); upright, they
    // arrive unchanged.
    for (const Row& row : {Row{true, "A.input -0.5 1"}, Row{false, "A.input 0.5 -1"}}) {
        SCOPED_TRACE(row.upsideDown);
        const Ref<GameObject> input = world.Spawn("Input", [](GameObject& go) {
            go.AddComponent<FakeInputManager>()->movement = {0.5f, -1.0f};
        });
        const Ref<GameObject> hero = SpawnCharacter({.abilities = {"A"},
                                                     .gravity = true,
                                                     .gravityUpsideDown = row.upsideDown,
                                                     .type = CharacterTypes::Player,
                                                     .playerId = "Player1"});
        const auto gravity = Get<CharacterGravity>(hero);
        // Both switches are on in both rows, which leaves the gravity direction as the only
        // difference.
        gravity->ReverseHorizontalInputWhenUpsideDown = true;
        gravity->ReverseVerticalInputWhenUpsideDown = true;
        log.clear();

        world.Step();

        // Input is handled after the early pass and before the main one, so the main pass already
        // works with this frame's input.
        EXPECT_EQ(log, (Log{"A.early", row.input, "A.main", "A.late"}));
        eng::Object::DestroyImmediate(hero);
        eng::Object::DestroyImmediate(input);
    }
}

TEST_F(CharacterPassesTest, LinksTheLastInputManagerOfItsPlayerIdAndOnlyForPlayers) {
    std::vector<Ref<FakeInputManager>> managers;
    // Player1 occurs twice, at indexes 0 and 2, to show which of two managers with the same id is
    // linked.
    for (const char* id : {"Player1", "Player2", "Player1"}) {
        const Ref<GameObject> input = world.Spawn(
            "Input", [id](GameObject& go) { go.AddComponent<FakeInputManager>()->playerId = id; });
        managers.push_back(input->GetComponent<FakeInputManager>());
    }

    struct Row {
        const char* label;
        CharacterTypes type;
        const char* playerId;
        Ref<IInputManager> linked;
    };
    // The first row expects index 2, the later duplicate. The AI row uses an id that does exist,
    // so its null link comes from the character type and not from a failed lookup.
    const Row rows[] = {
        {"player", CharacterTypes::Player, "Player1", Ref<IInputManager>(managers[2].Get())},
        {"second player", CharacterTypes::Player, "Player2", Ref<IInputManager>(managers[1].Get())},
        {"AI with a player id", CharacterTypes::AI, "Player1", nullptr},
        {"player without an id", CharacterTypes::Player, "", nullptr},
        {"unknown id", CharacterTypes::Player, "Player3", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        log.clear();
        const Ref<GameObject> hero =
            SpawnCharacter({.abilities = {"A"}, .type = row.type, .playerId = row.playerId});
        world.Step();

        EXPECT_EQ(Get<Character>(hero)->LinkedInputManager(), row.linked);
        EXPECT_EQ(Ability(hero, "A")->InputManager(), row.linked);
        // Without a linked input manager the ability never handles input.
        const bool handledInput = log.size() == 4;
        // Four entries mean early, input, main and late; without input there are three. No
        // animator is requested, so no other pass can change the count.
        EXPECT_EQ(handledInput, row.linked != nullptr);
        eng::Object::DestroyImmediate(hero);
    }
}

TEST_F(CharacterPassesTest, AbilitiesKeepTheReferencesCopiedAtTheirInitialisation) {
    // No input manager exists yet, so the hero and its ability both initialise without one.
    const Ref<GameObject> hero = SpawnCharacter({.abilities = {"A"}, .type = CharacterTypes::Player});
    world.Step();
    const Ref<GameObject> input =
        world.Spawn("Input", [](GameObject& go) { go.AddComponent<FakeInputManager>(); });
    const auto character = Get<Character>(hero);
    // Setting the id makes the character look for its input manager again, but the ability keeps
    // the null it copied earlier.
    character->SetPlayerID("Player1");
    ASSERT_NE(character->LinkedInputManager(), nullptr);
    EXPECT_EQ(Ability(hero, "A")->InputManager(), nullptr);

    // Initialising the ability again is what refreshes its copy. Code that swaps the input manager
    // at run time has to do this for the abilities too.
    Ability(hero, "A")->Initialization();
    EXPECT_EQ(Ability(hero, "A")->InputManager(), character->LinkedInputManager());
    static_cast<void>(input);
}

}  // namespace
}  // namespace character::test
