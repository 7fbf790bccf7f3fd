/*
 * Builds the characters and the main camera that the character tests run on. A recipe picks the
 * optional parts, and the components are put together inside the spawn callback, before the object
 * wakes. The controller, health and labelled abilities all write to the fixture's one log, so a
 * test can compare the order of events across them.
 */
#include "tests/character/CharacterFixture.h"

namespace character::test {

void ControllerProbe::CollisionsOn() {
    // Logged before the base call, so the entry shows the condition and collider as they were when
    // collisions were about to come back on. With a log set, the object must also carry a
    // `Character` and a collider, since both are read here.
    if (log != nullptr) {
        const auto character = GetComponent<Character>();
        const bool normal =
            character->ConditionState->CurrentState() == CharacterStates::CharacterConditions::Normal;
        log->push_back(std::string("collisions on, ") + (normal ? "normal" : "not normal") + ", collider " +
                       (GetComponent<eng::Collider2D>()->enabled() ? "on" : "off"));
    }
    TalonfieldController::CollisionsOn();
}

std::shared_ptr<eng::AnimatorController> TenParameterController() {
    using Type = eng::AnimatorControllerParameterType;
    // The two speeds are floats and the other eight parameters are bools. Names come from the
    // character's own constants, so they cannot drift from them.
    auto controller = std::make_shared<eng::AnimatorController>("Hero");
    controller->AddParameter(std::string(Character::kGroundedParameter), Type::Bool);
    controller->AddParameter(std::string(Character::kHorizontalSpeedParameter), Type::Float);
    controller->AddParameter(std::string(Character::kVerticalSpeedParameter), Type::Float);
    controller->AddParameter(std::string(Character::kCollidingLeftParameter), Type::Bool);
    controller->AddParameter(std::string(Character::kCollidingRightParameter), Type::Bool);
    controller->AddParameter(std::string(Character::kCollidingBelowParameter), Type::Bool);
    controller->AddParameter(std::string(Character::kCollidingAboveParameter), Type::Bool);
    controller->AddParameter(std::string(Character::kIdleParameter), Type::Bool);
    controller->AddParameter(std::string(Character::kAliveParameter), Type::Bool);
    controller->AddParameter(std::string(Character::kFacingRightParameter), Type::Bool);
    return controller;
}

void CharacterFixture::AddMainCamera() {
    world.Spawn("Main Camera", [](eng::GameObject& go) {
        go.SetTag("MainCamera");
        go.AddComponent<eng::Camera>();
        go.AddComponent<RecordingCamera>();
    });
}

eng::Ref<eng::GameObject> CharacterFixture::SpawnCharacter(const CharacterRecipe& recipe,
                                                           const std::string& name) {
    return world.Spawn(name, [this, &recipe](eng::GameObject& go) {
        // A layer outside every mask of the controller.
        go.SetLayer(20);
        go.AddComponent<eng::SpriteRenderer>();
        go.AddComponent<eng::BoxCollider2D>()->SetSize({1.0f, 1.0f});
        const auto controller = go.AddComponent<ControllerProbe>();
        controller->log = &log;
        // Bits 8 and 9 share nothing with layer 20, so the character's own box is never matched as
        // ground.
        controller->PlatformMask = 1 << 8;
        controller->OneWayPlatformMask = 1 << 9;
        if (recipe.animator)
            go.AddComponent<eng::Animator>()->SetRuntimeAnimatorController(TenParameterController());
        if (recipe.health) go.AddComponent<RecordingHealth>()->log = &log;
        if (recipe.brain) {
            go.AddComponent<FakeBrain>();
            go.AddComponent<FakeDamageOnTouch>();
        }
        // `gravityUpsideDown` has an effect only together with `gravity`; it selects a starting
        // angle of 180 instead of 0.
        if (recipe.gravity)
            go.AddComponent<CharacterGravity>()->InitialGravityAngle =
                recipe.gravityUpsideDown ? 180.0f : 0.0f;
        const auto character = go.AddComponent<Character>();
        character->CharacterType = recipe.type;
        character->PlayerID = recipe.playerId;
        for (const std::string& label : recipe.abilities) {
            const auto ability = go.AddComponent<RecordingAbility>();
            ability->label = label;
            ability->log = &log;
        }
        // Runs last, so it can override the type and player id set above and already finds the
        // abilities attached.
        if (recipe.configure) recipe.configure(*character);
    });
}

eng::Ref<RecordingAbility> CharacterFixture::Ability(const eng::Ref<eng::GameObject>& object,
                                                     const std::string& label) {
    // Returns the first match if a label was used twice, and null if there is none.
    for (const auto& ability : object->GetComponents<RecordingAbility>()) {
        if (ability->label == label) return ability;
    }
    return nullptr;
}

}  // namespace character::test
