/*
 * Checks which way a character faces and how the turn is shown: by mirroring its sprite, or by
 * scaling and rotating a bound model. Characters are spawned with chosen options, turned through
 * direct calls, an event or a steering ability, and then read back through the facing flag, the
 * renderer or the model's transform. The shared log tells whether abilities were told of a turn.
 * Sprite results are read at once, while model results are read after a frame has been stepped.
 */
#include <gtest/gtest.h>

#include "tests/character/CharacterFixture.h"

namespace character::test {
namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector3;

class CharacterFacingTest : public CharacterFixture {
protected:
    // The camera is in the world before a test spawns its first character.
    CharacterFacingTest() { AddMainCamera(); }

    Ref<GameObject> SpawnSprite(bool flipOption, bool rotateOption) {
        // The options are captured by value and applied before the character wakes.
        return SpawnCharacter({.abilities = {"A"}, .configure = [=](Character& character) {
                                   character.FlipModelOnDirectionChange = flipOption;
                                   character.RotateModelOnDirectionChange = rotateOption;
                               }});
    }
};

TEST_F(CharacterFacingTest, FlipTurnsTheSpriteOnlyWhenAFlipOptionAllowsIt) {
    struct Row {
        const char* label;
        bool flipOption;
        bool turns;
    };
    for (const Row& row : {Row{"flip option on", true, true}, Row{"both options off", false, false}}) {
        SCOPED_TRACE(row.label);
        // The log belongs to the fixture and would otherwise carry the previous row's flip into
        // this comparison.
        log.clear();
        const Ref<GameObject> hero = SpawnSprite(row.flipOption, false);
        const auto character = Get<Character>(hero);

        // Passing false leaves the decision to the options. With both off, the sprite, the facing
        // flag and the abilities must all stay untouched. No frame is stepped, so the abilities'
        // per-frame entries stay out of the log.
        character->Flip(false);

        EXPECT_EQ(Get<eng::SpriteRenderer>(hero)->flipX(), row.turns);
        EXPECT_EQ(character->IsFacingRight(), !row.turns);
        EXPECT_EQ(log, row.turns ? Log{"A.flip"} : Log{});
        eng::Object::DestroyImmediate(hero);
    }
}

TEST_F(CharacterFacingTest, FaceForcesATurnEvenWithBothOptionsOffAndOnlyOnce) {
    const Ref<GameObject> hero = SpawnSprite(false, false);
    const auto character = Get<Character>(hero);

    character->Face(FacingDirections::Left);
    EXPECT_TRUE(Get<eng::SpriteRenderer>(hero)->flipX());
    EXPECT_FALSE(character->IsFacingRight());
    EXPECT_EQ(log, Log{"A.flip"});

    // The character already faces left, so this second request must neither turn it back nor
    // notify the abilities: the log still holds a single flip.
    character->Face(FacingDirections::Left);
    EXPECT_TRUE(Get<eng::SpriteRenderer>(hero)->flipX());
    EXPECT_FALSE(character->IsFacingRight());
    EXPECT_EQ(log, Log{"A.flip"});

    character->Face(FacingDirections::Right);
    EXPECT_FALSE(Get<eng::SpriteRenderer>(hero)->flipX());
    EXPECT_TRUE(character->IsFacingRight());
}

TEST_F(CharacterFacingTest, ABoundModelFlipsItsScaleAndRotatesTowardsTheTurnTarget) {
    Ref<GameObject> model;
    const Ref<GameObject> hero = SpawnCharacter({.abilities = {}, .configure = [&](Character& character) {
                                                     model = GameObject::Create("Model");
                                                     // The model is parented and bound before the
                                                     // character wakes, so it is in place for the
                                                     // character's own setup.
                                                     model->transform()->SetParent(character.transform());
                                                     character.CharacterModel = model;
                                                     character.FlipModelOnDirectionChange = true;
                                                     character.RotateModelOnDirectionChange = true;
                                                 }});
    const auto character = Get<Character>(hero);
    world.Step();

    // With both options on, one turn shows twice on the model: its x scale changes sign and its
    // yaw target moves by 180 degrees. The default rotation speed reaches that target within the
    // next frame.
    character->Flip();
    world.Step();
    EXPECT_EQ(model->transform()->localScale(), Vector3(-1.0f, 1.0f, 1.0f));
    EXPECT_EQ(model->transform()->localEulerAngles(), Vector3(0.0f, 180.0f, 0.0f));
    // The sprite on the character itself is left alone when a model is bound.
    EXPECT_FALSE(Get<eng::SpriteRenderer>(hero)->flipX());

    character->Flip();
    world.Step();
    EXPECT_EQ(model->transform()->localScale(), Vector3(1.0f, 1.0f, 1.0f));
    // 360 has remainder 0: the target is back to (0, 0, 0).
    EXPECT_EQ(model->transform()->localEulerAngles(), Vector3(0.0f, 0.0f, 0.0f));
}

TEST_F(CharacterFacingTest, AModelRotationSpeedTurnsPartWayEachFrame) {
    Ref<GameObject> model;
    const Ref<GameObject> hero = SpawnCharacter({.abilities = {}, .configure = [&](Character& character) {
                                                     model = GameObject::Create("Model");
                                                     model->transform()->SetParent(character.transform());
                                                     character.CharacterModel = model;
                                                     character.RotateModelOnDirectionChange = true;
                                                     character.ModelRotationSpeed = 16.0f;
                                                 }});
    world.Step();
    Get<Character>(hero)->Flip();

    // Each frame closes 16/64 = a quarter of the remaining angle.
    world.Step();
    // From 0 toward 180 the first frame covers 180 / 4 = 45. The next covers a quarter of the
    // remaining 135, which is 33.75, giving 78.75.
    EXPECT_NEAR(model->transform()->localEulerAngles().y, 45.0f, 1e-3f);
    world.Step();
    EXPECT_NEAR(model->transform()->localEulerAngles().y, 78.75f, 1e-3f);
}

TEST_F(CharacterFacingTest, TheSpawnDirectionIsForcedOnceUntilReset) {
    const Ref<GameObject> hero = SpawnCharacter({.abilities = {}, .configure = [](Character& character) {
                                                     character.DirectionOnSpawn = SpawnFacingDirections::Left;
                                                 }});
    const auto character = Get<Character>(hero);
    const auto health = Get<RecordingHealth>(hero);
    // The direction is already forced when the spawn returns, before any frame has run.
    EXPECT_FALSE(character->IsFacingRight());

    character->Face(FacingDirections::Right);
    // The event is raised by hand because the recording health's `Revive` only writes to the log.
    // The forced direction was used up at spawn, so the character keeps facing right.
    health->OnRevive.Invoke();
    EXPECT_TRUE(character->IsFacingRight());

    // Resetting arms the spawn direction again, and the next revive turns the character left.
    character->Reset();
    health->OnRevive.Invoke();
    EXPECT_FALSE(character->IsFacingRight());
}

// Re-declares the inherited steering call as public so a test can invoke it directly. It is added
// without a log, so its passes record nothing.
class SteeringAbility : public RecordingAbility {
    ENG_COMPONENT(SteeringAbility, RecordingAbility)
public:
    using CharacterAbility::FaceSignWhileFree;
};

// The abilities that steer by a signed value (fly input, path speed) turn the character past the 0.1
// dead zone, and not while the ability is forbidden, the character is not Normal or it grips.
TEST_F(CharacterFacingTest, ASignedValueTurnsTheCharacterPastTheDeadZoneWhileItIsFree) {
    using Movements = CharacterStates::MovementStates;
    using Conditions = CharacterStates::CharacterConditions;
    // `free` is the expected return value and `endsRight` the expected facing. They are separate
    // because the call returns true whenever the character may steer, even if no turn follows:
    // -0.1 lies on the edge of the dead zone and counts as inside, so it returns true and leaves
    // the facing alone. The blocked rows use a full -1, so only the block can explain the missing
    // turn.
    const struct {
        const char* name;
        float direction;
        bool startsRight;
        bool permitted;
        Conditions condition;
        Movements movement;
        bool free;
        bool endsRight;
    } rows[] = {
        {"left past the zone", -0.2f, true, true, Conditions::Normal, Movements::Flying, true, false},
        {"right past the zone", 0.2f, false, true, Conditions::Normal, Movements::Flying, true, true},
        {"already facing it", 0.5f, true, true, Conditions::Normal, Movements::Flying, true, true},
        {"inside the zone", -0.1f, true, true, Conditions::Normal, Movements::Flying, true, true},
        {"forbidden", -1.0f, true, false, Conditions::Normal, Movements::Flying, false, true},
        {"frozen", -1.0f, true, true, Conditions::Frozen, Movements::Flying, false, true},
        {"gripping", -1.0f, true, true, Conditions::Normal, Movements::Gripping, false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Ref<GameObject> hero =
            SpawnCharacter({.abilities = {}, .configure = [](Character& character) {
                                character.gameObject()->AddComponent<SteeringAbility>();
                            }});
        // Abilities initialise on the first frame, so the character needs one step before the
        // ability is called.
        world.Step();
        const auto character = Get<Character>(hero);
        if (character->IsFacingRight() != row.startsRight) character->Flip();
        const auto ability = Get<SteeringAbility>(hero);
        ability->AbilityPermitted = row.permitted;
        // Both states are set after the step and no further frame runs before the call, so the
        // character's own update cannot replace them.
        character->ConditionState->ChangeState(row.condition);
        character->MovementState->ChangeState(row.movement);

        EXPECT_EQ(ability->FaceSignWhileFree(row.direction), row.free);
        EXPECT_EQ(character->IsFacingRight(), row.endsRight);
        eng::Object::DestroyImmediate(hero);
    }
}

}  // namespace
}  // namespace character::test
