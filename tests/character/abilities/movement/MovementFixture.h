#pragma once

// A player character on the controller test level, with horizontal movement and jump, driven by a
// scripted input manager, plus recording fakes of the sound services, the upgrade values, the jump's
// optional siblings and the character event. Frames are 0.02 s long with one physics step each; the
// update order is input manager, character, controller.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "character/ButtonStates.h"
#include "character/Character.h"
#include "character/CharacterExecOrder.h"
#include "character/Health.h"
#include "character/IInputManager.h"
#include "character/ISurfaceModifier.h"
#include "character/SWCharacterEvent.h"
#include "character/abilities/AbilitySounds.h"
#include "character/abilities/CharacterHorizontalMovement.h"
#include "character/abilities/CharacterJump.h"
#include "character/abilities/CharacterWalljump.h"
#include "character/abilities/JumpSiblings.h"
#include "character/services/CharacterServices.h"
#include "character/services/ISfxPlayer.h"
#include "character/services/IUpgradeValues.h"
#include "character/services/UpgradeValues.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "foundation/EventManager.h"
#include "foundation/IEventListener.h"
#include "foundation/movement/CurvePathMovement.h"
#include "tests/character/CharacterTestFakes.h"
#include "tests/character/ControllerLevel.h"

namespace character::test {

using Movements = CharacterStates::MovementStates;
using Conditions = CharacterStates::CharacterConditions;

/// Launch speed of a default jump: the square root of 2 x 3.025 x 30.
inline const float kLaunchSpeed = std::sqrt(181.5f);

/// Input as the abilities read it. Like the real manager, its late update moves ButtonDown to
/// ButtonPressed and ButtonUp to Off, so a press set before a frame lasts that frame only.
class ScriptedInput : public eng::MonoBehaviour, public IInputManager {
    ENG_COMPONENT(ScriptedInput, eng::MonoBehaviour, eng::ExecOrder(kInputManagerExecOrder))
public:
    eng::Vector2 movement = eng::Vector2::zero();
    ButtonStates jump = ButtonStates::Off;
    ButtonStates interact = ButtonStates::Off;
    ButtonStates run = ButtonStates::Off;
    ButtonStates dash = ButtonStates::Off;
    ButtonStates jetpack = ButtonStates::Off;
    ButtonStates pause = ButtonStates::Off;
    ButtonStates swim = ButtonStates::Off;
    ButtonStates switchCharacter = ButtonStates::Off;
    ButtonStates fly = ButtonStates::Off;
    ButtonStates glide = ButtonStates::Off;
    eng::Vector2 threshold{0.1f, 0.4f};
    eng::Vector2 secondaryMovement = eng::Vector2::zero();
    ButtonStates switchWeapon = ButtonStates::Off;

    std::string_view GetPlayerID() const override { return "Player1"; }
    eng::Vector2 PrimaryMovement() const override { return movement; }
    eng::Vector2 GetThreshold() const override { return threshold; }
    ButtonStates JumpButtonState() const override { return jump; }
    ButtonStates InteractButtonState() const override { return interact; }
    ButtonStates ShootButtonState() const override { return ButtonStates::Off; }
    ButtonStates SecondaryShootButtonState() const override { return ButtonStates::Off; }
    ButtonStates ReloadButtonState() const override { return ButtonStates::Off; }
    ButtonStates ShootAxisState() const override { return ButtonStates::Off; }
    ButtonStates SecondaryShootAxisState() const override { return ButtonStates::Off; }
    ButtonStates RunButtonState() const override { return run; }
    ButtonStates DashButtonState() const override { return dash; }
    ButtonStates JetpackButtonState() const override { return jetpack; }
    ButtonStates PauseButtonState() const override { return pause; }
    ButtonStates SwimButtonState() const override { return swim; }
    ButtonStates SwitchCharacterButtonState() const override { return switchCharacter; }
    ButtonStates FlyButtonState() const override { return fly; }
    ButtonStates GlideButtonState() const override { return glide; }
    eng::Vector2 SecondaryMovement() const override { return secondaryMovement; }
    ButtonStates SwitchWeaponButtonState() const override { return switchWeapon; }

protected:
    void LateUpdate() override {
        for (ButtonStates* button :
             {&jump, &interact, &run, &dash, &jetpack, &pause, &swim, &switchCharacter, &fly, &glide}) {
            if (*button == ButtonStates::ButtonDown) *button = ButtonStates::ButtonPressed;
            if (*button == ButtonStates::ButtonUp) *button = ButtonStates::Off;
        }
    }
};

/// The controller with its frame step, recording the vertical forces it is given and where it stood
/// when its step began.
class HeroController : public TalonfieldController {
    ENG_COMPONENT(HeroController, TalonfieldController)
public:
    struct VerticalForce {
        bool added;  // AddVerticalForce, else SetVerticalForce
        float value;
        float speedAfter;
        int frame;
    };
    std::vector<VerticalForce> verticalForces;
    int horizontalForceCalls = 0;
    eng::Vector2 positionAtStepStart = eng::Vector2::zero();

    bool GravityIsActive() const { return _gravityActive; }
    float FallSlowFactor() const { return _fallSlowFactor; }
    float MovingPlatformGravity() const { return _movingPlatformCurrentGravity; }
    bool LinkedToPlatform() const { return _movingPlatform != nullptr; }
    eng::Ref<eng::Collider2D> IgnoredCollider() const { return _ignoredCollider; }

    void AddVerticalForce(float y) override {
        TalonfieldController::AddVerticalForce(y);
        verticalForces.push_back({true, y, _speed.y, eng::Time::frameCount()});
    }
    void SetVerticalForce(float y) override {
        TalonfieldController::SetVerticalForce(y);
        verticalForces.push_back({false, y, _speed.y, eng::Time::frameCount()});
    }
    void SetHorizontalForce(float x) override {
        ++horizontalForceCalls;
        TalonfieldController::SetHorizontalForce(x);
    }
    void EveryFrame() override {
        positionAtStepStart = eng::Vector2(transform()->position());
        TalonfieldController::EveryFrame();
    }
};

/// The character, recording the frames in which it recomputed its rays.
class ProbedCharacter : public Character {
    ENG_COMPONENT(ProbedCharacter, Character, eng::ExecOrder(kCharacterExecOrder))
public:
    std::vector<int> rayRecalculationFrames;
    void RecalculateRays() override {
        rayRecalculationFrames.push_back(eng::Time::frameCount());
        Character::RecalculateRays();
    }
};

/// The jump with its protected state readable.
class ProbedJump : public CharacterJump {
    ENG_COMPONENT(ProbedJump, CharacterJump)
public:
    bool DoubleJumping() const { return _doubleJumping; }
};

/// Keeps one voice per play of an ability sound, with its group and transform.
class RecordingAbilitySounds : public AbilitySounds::Backend {
public:
    struct Voice {
        std::string group;
        eng::Ref<eng::Transform> at;
        bool playing = true;
    };
    std::vector<Voice> voices;
    /// False: every play gives no outcome, as without a sound manager.
    bool giveOutcome = true;

    std::optional<audio::PlaySoundOutcome> PlaySoundAtTransform(std::string_view groupName,
                                                                eng::Ref<eng::Transform> at) override {
        voices.push_back({std::string(groupName), at});
        if (!giveOutcome) return std::nullopt;
        audio::PlaySoundOutcome outcome;
        outcome.played = true;
        return outcome;
    }
    void StopSoundGroupOfTransform(eng::Ref<eng::Transform> of, std::string_view groupName) override {
        for (Voice& voice : voices) {
            if (voice.group == groupName && voice.at == of) voice.playing = false;
        }
    }
    std::vector<std::string> Groups() const {
        std::vector<std::string> groups;
        for (const Voice& voice : voices) groups.push_back(voice.group);
        return groups;
    }
};

class FakeUpgradeValues : public eng::MonoBehaviour, public IUpgradeValues {
    ENG_COMPONENT(FakeUpgradeValues, eng::MonoBehaviour)
public:
    float movementSpeed = 1.0f;
    bool glideUnlocked = false;
    float MovementSpeedMultiplier() const override { return movementSpeed; }
    float ReloadTimeMultiplier() const override { return 1.0f; }
    float TimeBetweenUsesMultiplier() const override { return 1.0f; }
    int ExtraStompDamage() const override { return 0; }
    bool GlideUnlocked() const override { return glideUnlocked; }
    void ApplyUpgrade(const UpgradeChoice&) override {}
};

/// A ground object's surface friction.
class FrictionSurface : public eng::MonoBehaviour, public ISurfaceModifier {
    ENG_COMPONENT(FrictionSurface, eng::MonoBehaviour)
public:
    float friction = 0.0f;
    float Friction() const override { return friction; }
};

// Fakes of the jump's optional siblings.
class FakeCrouch : public eng::MonoBehaviour, public IJumpCrouchSibling {
    ENG_COMPONENT(FakeCrouch, eng::MonoBehaviour)
public:
    bool inATunnel = false;
    bool InATunnel() const override { return inATunnel; }
};

class FakeButtonActivation : public eng::MonoBehaviour, public IJumpButtonActivationSibling {
    ENG_COMPONENT(FakeButtonActivation, eng::MonoBehaviour)
public:
    bool permitted = true;
    bool preventJump = true;
    bool inZone = false;
    bool ButtonActivationPermitted() const override { return permitted; }
    bool PreventsJumpInButtonActivatedZone() const override { return preventJump; }
    bool InButtonActivatedZone() const override { return inZone; }
};

/// Records every character event raised while it is enabled.
class CharacterEventRecorder : public eng::MonoBehaviour,
                               public foundation::IEventListener<SWCharacterEvent> {
    ENG_COMPONENT(CharacterEventRecorder, eng::MonoBehaviour)
public:
    std::vector<SWCharacterEvent> events;
    void OnEvent(SWCharacterEvent record) override { events.push_back(record); }

protected:
    void OnEnable() override { foundation::EventManager::AddListener<SWCharacterEvent>(*this); }
    void OnDisable() override { foundation::EventManager::RemoveListener<SWCharacterEvent>(*this); }
};

/// Which optional siblings a hero carries.
struct HeroRecipe {
    eng::Vector2 position{0.0f, 0.5f};
    eng::Vector2 size{1.0f, 1.0f};
    bool crouch = false;
    bool buttonActivation = false;
    bool wallJump = false;
    /// Runs on the hero's object before it wakes, after its components are added.
    std::function<void(eng::GameObject&)> configure{};
};

/// The level of the controller tests: floor with top y 0 over x -20..40; a 25 degree ramp from (2, 0) up
/// to (6, 1.86523) and a plateau at that height up to a wall at x 10.25; a 45 degree slope rising to the
/// left from (-4, 0); a one-way platform over x 14..18, y 1.9..2.0; a moving platform over x 24..27
/// with its top at y 1, moving right at 2 units per second.
class MovementTest : public ControllerLevel {
protected:
    static constexpr float kPlateau = 1.86523f;

    MovementTest() {
        AbilitySounds::SetBackend(sounds);
        sfxPlayer =
            world.Spawn("Sound Manager", [](eng::GameObject& go) { go.AddComponent<RecordingSfxPlayer>(); })
                ->GetComponent<RecordingSfxPlayer>();
        CharacterServices::SetSfxPlayerProvider(
            [player = sfxPlayer] { return eng::Ref<ISfxPlayer>(player.Get()); });
        events =
            world.Spawn("Events", [](eng::GameObject& go) { go.AddComponent<CharacterEventRecorder>(); })
                ->GetComponent<CharacterEventRecorder>();
        input = world.Spawn("Input Manager", [](eng::GameObject& go) { go.AddComponent<ScriptedInput>(); })
                    ->GetComponent<ScriptedInput>();
    }

    void BuildLevel() {
        floor = Box("Floor", {-20.0f, -1.0f}, {40.0f, 0.0f});
        Polygon("Ramp", {{2.0f, 0.0f}, {6.0f, kPlateau}, {6.0f, 0.0f}});
        Box("Plateau", {6.0f, 0.0f}, {10.25f, kPlateau});
        Box("Wall", {10.25f, 0.0f}, {11.0f, 6.0f});
        Polygon("Steep Slope", {{-4.0f, 0.0f}, {-9.0f, 0.0f}, {-9.0f, 5.0f}});
        oneWay = Box("One Way", {14.0f, 1.9f}, {18.0f, 2.0f}, PlatformLayers::OneWayPlatforms);
        movingPlatform = Box("Moving Platform", {24.0f, 0.5f}, {27.0f, 1.0f}, PlatformLayers::MovingPlatforms,
                             [](eng::GameObject& go) {
                                 auto mover = go.AddComponent<foundation::CurvePathMovement>();
                                 mover->PathElements = {{{0.0f, 0.0f, 0.0f}}, {{4.0f, 0.0f, 0.0f}}};
                                 mover->MovementSpeed = 2.0f;
                             });
    }

    /// A player character with a 1x1 box unless the recipe says otherwise, awake; its abilities
    /// initialise in the next frame.
    eng::Ref<eng::GameObject> SpawnHero(const HeroRecipe& recipe = {}, const std::string& name = "Hero") {
        return world.Spawn(name, [&](eng::GameObject& go) {
            go.SetLayer(kCharacterLayer);
            go.transform()->SetPosition({recipe.position.x, recipe.position.y, 0.0f});
            go.AddComponent<eng::BoxCollider2D>()->SetSize(recipe.size);
            eng::AddKinematicBody2D(go);
            const auto controller = go.AddComponent<HeroController>();
            controller->PlatformMask = 1 << PlatformLayers::Platforms;
            controller->OneWayPlatformMask = 1 << PlatformLayers::OneWayPlatforms;
            controller->MovingPlatformMask = 1 << PlatformLayers::MovingPlatforms;
            controller->MovingOneWayPlatformMask = 1 << PlatformLayers::MovingOneWayPlatforms;
            controller->MidHeightOneWayPlatformMask = 1 << PlatformLayers::MidHeightOneWayPlatforms;
            const auto character = go.AddComponent<ProbedCharacter>();
            character->CharacterType = CharacterTypes::Player;
            character->PlayerID = "Player1";
            const auto movement = go.AddComponent<CharacterHorizontalMovement>();
            movement->AbilityStartSfx = "WalkStart";
            movement->AbilityInProgressSfx = "Walk";
            movement->AbilityStopSfx = "WalkStop";
            go.AddComponent<ProbedJump>()->AbilityStartSfx = "Jump";
            if (recipe.crouch) go.AddComponent<FakeCrouch>();
            if (recipe.buttonActivation) go.AddComponent<FakeButtonActivation>();
            if (recipe.wallJump) go.AddComponent<CharacterWalljump>();
            if (recipe.configure) recipe.configure(go);
        });
    }

    /// Two frames: the hero lands where it stands and the landing makes it Idle.
    void Settle(const eng::Ref<eng::GameObject>& hero) {
        world.Step(2);
        ASSERT_TRUE(Controller(hero)->State().IsGrounded());
        ASSERT_EQ(State(hero), Movements::Idle);
    }

    void PressJump() { input->jump = ButtonStates::ButtonDown; }
    void ReleaseJump() { input->jump = ButtonStates::ButtonUp; }

    static eng::Ref<HeroController> Controller(const eng::Ref<eng::GameObject>& hero) {
        return hero->GetComponent<HeroController>();
    }
    static eng::Ref<CharacterHorizontalMovement> Movement(const eng::Ref<eng::GameObject>& hero) {
        return hero->GetComponent<CharacterHorizontalMovement>();
    }
    static eng::Ref<ProbedJump> Jump(const eng::Ref<eng::GameObject>& hero) {
        return hero->GetComponent<ProbedJump>();
    }
    static Movements State(const eng::Ref<eng::GameObject>& hero) {
        return hero->GetComponent<Character>()->MovementState->CurrentState();
    }
    static eng::Vector2 HeroPosition(const eng::Ref<eng::GameObject>& hero) {
        return eng::Vector2(hero->transform()->position());
    }
    /// Jump launches: vertical forces set to the launch speed.
    static int Launches(const eng::Ref<eng::GameObject>& hero) {
        int launches = 0;
        for (const auto& force : Controller(hero)->verticalForces)
            launches += !force.added && std::abs(force.value - kLaunchSpeed) < 1e-4f ? 1 : 0;
        return launches;
    }

    std::shared_ptr<RecordingAbilitySounds> sounds = std::make_shared<RecordingAbilitySounds>();
    eng::Ref<RecordingSfxPlayer> sfxPlayer;
    eng::Ref<CharacterEventRecorder> events;
    eng::Ref<ScriptedInput> input;
    eng::Ref<eng::GameObject> floor, oneWay, movingPlatform;
};

}  // namespace character::test
