#pragma once

// A scene built in code for character tests: a main camera with a recording camera controller, and
// characters carrying a sprite, a 1x1 box, a probing controller, recording abilities and fakes of the
// classes the character reaches through interfaces. Every recording piece writes to one shared log.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "character/Character.h"
#include "character/CharacterLinkedBehaviours.h"
#include "character/Health.h"
#include "character/IInputManager.h"
#include "character/IPlatformerCamera.h"
#include "character/TalonfieldController.h"
#include "character/abilities/CharacterAbility.h"
#include "character/abilities/CharacterGravity.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/runtime/Format.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/TestWorld.h"

namespace character::test {

using Log = std::vector<std::string>;

inline std::string Text(float value) { return eng::Format("{0}", value); }

/// Logs each pass, animator update, flip, reset and the input it read, prefixed by its name.
class RecordingAbility : public CharacterAbility {
    ENG_COMPONENT(RecordingAbility, CharacterAbility)
public:
    std::string label = "A";
    Log* log = nullptr;

    void EarlyProcessAbility() override {
        Write("early");
        CharacterAbility::EarlyProcessAbility();
    }
    void HandleInput() override { Write("input " + Text(_horizontalInput) + " " + Text(_verticalInput)); }
    void ProcessAbility() override { Write("main"); }
    void LateProcessAbility() override { Write("late"); }
    void UpdateAnimator() override {
        // The animator's horizontal speed at this moment shows that the character wrote it first.
        Write("animator " + (_animator != nullptr
                                 ? Text(_animator->GetFloat(Character::kHorizontalSpeedParameter))
                                 : std::string("none")));
    }
    void Flip() override { Write("flip"); }
    void ResetAbility() override { Write("reset"); }

    const std::optional<audio::PlaySoundOutcome>& InProgressSfx() const { return _abilityInProgressSfx; }
    eng::Ref<IInputManager> InputManager() const { return _inputManager; }

protected:
    void Write(const std::string& what) {
        if (log != nullptr) log->push_back(label + "." + what);
    }
};

/// A controller whose collision calls are logged and whose protected state tests can read.
class ControllerProbe : public TalonfieldController {
    ENG_COMPONENT(ControllerProbe, TalonfieldController)
public:
    Log* log = nullptr;

    eng::Vector2 ExternalForce() const { return _externalForce; }
    float FallSlowFactor() const { return _fallSlowFactor; }
    bool GravityIsActive() const { return _gravityActive; }
    eng::Ref<eng::Collider2D> IgnoredCollider() const { return _ignoredCollider; }
    int PlatformMaskSave() const { return _platformMaskSave; }
    const std::shared_ptr<ControllerParameters>& OverrideParameters() const { return _overrideParameters; }
    void SetOverrideParameters(std::shared_ptr<ControllerParameters> record) {
        _overrideParameters = std::move(record);
    }

    void CollisionsOn() override;
    void SetIgnoreCollider(eng::Ref<eng::Collider2D> collider) override {
        if (log != nullptr) log->push_back(collider == nullptr ? "ignore none" : "ignore collider");
        TalonfieldController::SetIgnoreCollider(collider);
    }
};

/// Health whose revive steps are logged with where the character stands at that moment.
class RecordingHealth : public Health {
    ENG_COMPONENT(RecordingHealth, Health)
public:
    Log* log = nullptr;
    void ResetHealthToMaxHealth() override {
        const eng::Vector3 at = transform()->position();
        if (log != nullptr) log->push_back("reset health at " + Text(at.x) + "," + Text(at.y));
    }
    void Revive() override {
        if (log != nullptr) log->push_back("revive");
    }
};

class FakeInputManager : public eng::MonoBehaviour, public IInputManager {
    ENG_COMPONENT(FakeInputManager, eng::MonoBehaviour)
public:
    std::string playerId = "Player1";
    eng::Vector2 movement = eng::Vector2::zero();
    ButtonStates jumpButton = ButtonStates::Off;
    ButtonStates runButton = ButtonStates::Off;
    ButtonStates jetpackButton = ButtonStates::Off;
    std::string_view GetPlayerID() const override { return playerId; }
    eng::Vector2 PrimaryMovement() const override { return movement; }
    eng::Vector2 GetThreshold() const override { return {0.1f, 0.4f}; }
    ButtonStates JumpButtonState() const override { return jumpButton; }
    ButtonStates InteractButtonState() const override { return ButtonStates::Off; }
    ButtonStates ShootButtonState() const override { return ButtonStates::Off; }
    ButtonStates SecondaryShootButtonState() const override { return ButtonStates::Off; }
    ButtonStates ReloadButtonState() const override { return ButtonStates::Off; }
    ButtonStates ShootAxisState() const override { return ButtonStates::Off; }
    ButtonStates SecondaryShootAxisState() const override { return ButtonStates::Off; }
    ButtonStates RunButtonState() const override { return runButton; }
    ButtonStates DashButtonState() const override { return ButtonStates::Off; }
    ButtonStates JetpackButtonState() const override { return jetpackButton; }
    ButtonStates PauseButtonState() const override { return ButtonStates::Off; }
    ButtonStates SwimButtonState() const override { return ButtonStates::Off; }
    ButtonStates SwitchCharacterButtonState() const override { return ButtonStates::Off; }
};

class RecordingCamera : public eng::MonoBehaviour, public IPlatformerCamera {
    ENG_COMPONENT(RecordingCamera, eng::MonoBehaviour)
public:
    void LookUp() override {}
    void LookDown() override {}
    void ResetLookUpDown() override {}
    void Shake(eng::Vector3) override {}
};

class FakeBrain : public eng::MonoBehaviour, public IAiBrain {
    ENG_COMPONENT(FakeBrain, eng::MonoBehaviour)
};

class FakeDamageOnTouch : public eng::MonoBehaviour, public IDamageOnTouch {
    ENG_COMPONENT(FakeDamageOnTouch, eng::MonoBehaviour)
};

/// An animator controller holding the character's ten parameters.
std::shared_ptr<eng::AnimatorController> TenParameterController();

/// What a test character carries beyond the sprite, box, controller and character.
struct CharacterRecipe {
    std::vector<std::string> abilities{"A"};
    bool animator = false;
    bool health = true;
    bool brain = false;
    bool gravity = false;
    bool gravityUpsideDown = false;
    CharacterTypes type = CharacterTypes::AI;
    std::string playerId{};
    /// Runs on the character before it wakes.
    std::function<void(Character&)> configure{};
};

class CharacterFixture : public ::testing::Test {
protected:
    /// Adds the main camera with its recording controller.
    void AddMainCamera();
    /// A character object, awake but not yet started (its abilities initialise on the next frame).
    eng::Ref<eng::GameObject> SpawnCharacter(const CharacterRecipe& recipe = {},
                                             const std::string& name = "Hero");

    template <class T>
    static eng::Ref<T> Get(const eng::Ref<eng::GameObject>& object) {
        return object->GetComponent<T>();
    }
    static eng::Ref<RecordingAbility> Ability(const eng::Ref<eng::GameObject>& object,
                                              const std::string& label);

    eng::test::TestWorld world;
    Log log;
};

}  // namespace character::test
