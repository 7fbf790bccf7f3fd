/*
 * Puts a weapon in a player's hands and records what it does to the rest of the game. A test sets
 * button fields on the scripted input, steps the world, and then reads the logs kept by the fakes.
 * The usual way in is Arm, which configures the shared prefab, spawns the player if there is none,
 * and equips a copy. Camera, input, sounds and the event recorder are in place before the test
 * body runs, while player and handle stay null until a test fills them.
 */
#pragma once

// A scene built in code for weapon tests: a main camera with a recording camera controller, a scripted
// input for Player1, a recording interface manager, a recorder of the weapon state changes and flashes,
// recording weapon sounds, and a player character facing right (1x1 box, kinematic body, a controller
// kept still, horizontal movement, the weapon-handling ability, an animator whose controller declares
// the weapon parameters). Weapons are prefabs registered per test. Frames are 1/64 s with one physics
// step each.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "character/Character.h"
#include "character/CharacterExecOrder.h"
#include "character/IInputManager.h"
#include "character/IPlatformerCamera.h"
#include "character/TalonfieldController.h"
#include "character/abilities/CharacterHorizontalMovement.h"
#include "character/services/IUpgradeValues.h"
#include "character/services/UpgradeValues.h"
#include "combat/weapons/CharacterHandleWeapon.h"
#include "combat/weapons/Weapon.h"
#include "combat/weapons/WeaponSounds.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/scene/PrefabRegistry.h"
#include "engine/testing/TestWorld.h"
#include "flow/gui/GUIManager.h"
#include "foundation/EventManager.h"
#include "foundation/EventRecords.h"
#include "foundation/IEventListener.h"
#include "foundation/SWStateChangeEvent.h"
#include "tests/flow/FlowTestFakes.h"

namespace combat::test {

using character::ButtonStates;
using WeaponStates = Weapon::WeaponStates;
using Log = std::vector<std::string>;

/// The player's input as the abilities read it. Like the real manager, its late update moves the
/// buttons' ButtonDown to ButtonPressed and ButtonUp to Off; the axes are left as set.
class WeaponInput : public eng::MonoBehaviour, public character::IInputManager {
    // Shares the input manager's place in the execution order, so abilities see button changes at
    // the same point of the frame as with the real one.
    ENG_COMPONENT(WeaponInput, eng::MonoBehaviour, eng::ExecOrder(character::kInputManagerExecOrder))
public:
    // Tests write these fields and the getters below hand them to the abilities unchanged.
    ButtonStates shoot = ButtonStates::Off;
    ButtonStates secondaryShoot = ButtonStates::Off;
    ButtonStates reload = ButtonStates::Off;
    // The late update does not advance the axis states, so a test that sets one must also move it
    // on or clear it.
    ButtonStates shootAxis = ButtonStates::Off;
    ButtonStates secondaryShootAxis = ButtonStates::Off;
    ButtonStates switchWeapon = ButtonStates::Off;
    eng::Vector2 secondaryMovement;
    eng::Vector2 primaryMovement;

    // Must equal the PlayerID given to the character in SpawnPlayer, as that is how the two are
    // matched.
    std::string_view GetPlayerID() const override { return "Player1"; }
    eng::Vector2 PrimaryMovement() const override { return primaryMovement; }
    eng::Vector2 GetThreshold() const override { return {0.1f, 0.4f}; }
    ButtonStates JumpButtonState() const override { return ButtonStates::Off; }
    ButtonStates InteractButtonState() const override { return ButtonStates::Off; }
    ButtonStates ShootButtonState() const override { return shoot; }
    ButtonStates SecondaryShootButtonState() const override { return secondaryShoot; }
    ButtonStates ReloadButtonState() const override { return reload; }
    ButtonStates ShootAxisState() const override { return shootAxis; }
    ButtonStates SecondaryShootAxisState() const override { return secondaryShootAxis; }
    ButtonStates RunButtonState() const override { return ButtonStates::Off; }
    ButtonStates DashButtonState() const override { return ButtonStates::Off; }
    ButtonStates JetpackButtonState() const override { return ButtonStates::Off; }
    ButtonStates PauseButtonState() const override { return ButtonStates::Off; }
    ButtonStates SwimButtonState() const override { return ButtonStates::Off; }
    ButtonStates SwitchCharacterButtonState() const override { return ButtonStates::Off; }
    eng::Vector2 SecondaryMovement() const override { return secondaryMovement; }
    ButtonStates SwitchWeaponButtonState() const override { return switchWeapon; }

protected:
    // Late update follows the abilities' update, so a button set to ButtonDown before a frame is
    // seen as down for that frame alone and as pressed from the next one on.
    void LateUpdate() override {
        for (ButtonStates* button : {&shoot, &secondaryShoot, &reload, &switchWeapon}) {
            // The two checks cannot chain: a button that has just become pressed is not up, so one
            // pass moves it by at most one step.
            if (*button == ButtonStates::ButtonDown) *button = ButtonStates::ButtonPressed;
            if (*button == ButtonStates::ButtonUp) *button = ButtonStates::Off;
        }
    }
};

// Keeps the shake requests and ignores the look commands, so weapon tests see the camera's part
// without any camera motion.
class ShakeRecordingCamera : public eng::MonoBehaviour, public character::IPlatformerCamera {
    ENG_COMPONENT(ShakeRecordingCamera, eng::MonoBehaviour)
public:
    // One entry per request in order, so the size is the number of shakes so far.
    std::vector<eng::Vector3> shakes;
    void LookUp() override {}
    void LookDown() override {}
    void ResetLookUpDown() override {}
    void Shake(eng::Vector3 shakeParameters) override { shakes.push_back(shakeParameters); }
};

/// Writes "play G", "follow G" and "stop G" with the transform's object name.
class RecordingWeaponSounds : public WeaponSounds::Backend {
public:
    // Play, follow and stop share one log, so tests can check their order as well as their names.
    Log calls;
    void PlaySoundAtTransform(std::string_view groupName, eng::Ref<eng::Transform> at) override {
        // The group name arrives as a view and is copied into the log, because the viewed text
        // need not outlive the call. The transform is dereferenced, so it must not be null.
        calls.push_back("play " + std::string(groupName) + " at " + at->gameObject()->name());
    }
    void PlaySoundFollowingTransform(std::string_view groupName, eng::Ref<eng::Transform> follow) override {
        calls.push_back("follow " + std::string(groupName) + " at " + follow->gameObject()->name());
    }
    void StopSoundGroupOfTransform(eng::Ref<eng::Transform> of, std::string_view groupName) override {
        calls.push_back("stop " + std::string(groupName) + " of " + of->gameObject()->name());
    }
};

/// The upgrade source with the two weapon multipliers the test sets.
class FakeUpgrades : public eng::MonoBehaviour, public character::IUpgradeValues {
    ENG_COMPONENT(FakeUpgrades, eng::MonoBehaviour)
public:
    // A multiplier of 1 leaves the weapon's own times unchanged, so a test sets only the one it
    // studies. The object has no effect until the test registers it as the upgrade source.
    float reload = 1.0f;
    float timeBetweenUses = 1.0f;
    float MovementSpeedMultiplier() const override { return 1.0f; }
    float ReloadTimeMultiplier() const override { return reload; }
    float TimeBetweenUsesMultiplier() const override { return timeBetweenUses; }
    int ExtraStompDamage() const override { return 0; }
    bool GlideUnlocked() const override { return false; }
    // Choices are ignored, so the multipliers change only when a test writes them.
    void ApplyUpgrade(const character::UpgradeChoice&) override {}
};

/// Records the ammunition display calls.
class AmmoRecordingGUI : public flowtest::RecordingGUIManager {
    ENG_COMPONENT(AmmoRecordingGUI, flowtest::RecordingGUIManager)
public:
    Log calls;
    // The base version is not called: the request is written down and no display is changed.
    void SetAmmoDisplays(bool state, std::string playerID) override {
        calls.push_back("SetAmmoDisplays(" + std::string(state ? "true" : "false") + ", " + playerID + ")");
    }
    void UpdateAmmoDisplays(bool magazineBased, int totalAmmo, int maxAmmo, int ammoInMagazine,
                            int magazineSize, std::string playerID, bool displayTotal) override {
        // The arguments are written in call order with the player's name unquoted, for example
        // "UpdateAmmoDisplays(true, 100, 100, 30, 30, Player1, true)". Tests compare the whole
        // text, so a change of format breaks them.
        calls.push_back("UpdateAmmoDisplays(" + std::string(magazineBased ? "true" : "false") + ", " +
                        std::to_string(totalAmmo) + ", " + std::to_string(maxAmmo) + ", " +
                        std::to_string(ammoInMagazine) + ", " + std::to_string(magazineSize) + ", " +
                        playerID + ", " + (displayTotal ? "true" : "false") + ")");
    }
};

/// A weapon whose entry points are written down, so tests see which the ability called.
class RecordingWeapon : public Weapon {
    ENG_COMPONENT(RecordingWeapon, Weapon)
public:
    // Each entry is written before the base method runs, so when one entry point leads to another
    // the caller comes first in the log.
    Log calls;
    // Uses are counted apart from the log, so the log shows only the commands given to the weapon
    // and is not filled up by automatic fire.
    int uses = 0;
    void WeaponInputStart() override {
        calls.push_back("WeaponInputStart");
        Weapon::WeaponInputStart();
    }
    void WeaponInputStop() override {
        calls.push_back("WeaponInputStop");
        Weapon::WeaponInputStop();
    }
    void TurnWeaponOff() override {
        calls.push_back("TurnWeaponOff");
        Weapon::TurnWeaponOff();
    }
    void InitiateReloadWeapon() override {
        calls.push_back("InitiateReloadWeapon");
        Weapon::InitiateReloadWeapon();
    }
    void Interrupt() override {
        calls.push_back("Interrupt");
        Weapon::Interrupt();
    }
    void WeaponUse() override {
        ++uses;
        Weapon::WeaponUse();
    }
};

/// Subscribed by reference for its whole life.
class WeaponEventRecorder : public foundation::IEventListener<foundation::SWStateChangeEvent<WeaponStates>>,
                            public foundation::IEventListener<foundation::FlashEvent> {
public:
    // States entered, in order, whichever object they belong to; with two weapons in the scene
    // their changes are mixed.
    std::vector<WeaponStates> states;
    std::vector<eng::Color> flashes;

    // The event manager is given this object by reference, so it must stay at the same address
    // until the destructor unsubscribes it.
    WeaponEventRecorder() {
        foundation::EventManager::AddListener<foundation::SWStateChangeEvent<WeaponStates>>(*this);
        foundation::EventManager::AddListener<foundation::FlashEvent>(*this);
    }
    // Without this the event manager would go on calling a destroyed object in the next test.
    ~WeaponEventRecorder() override {
        foundation::EventManager::RemoveListener<foundation::SWStateChangeEvent<WeaponStates>>(*this);
        foundation::EventManager::RemoveListener<foundation::FlashEvent>(*this);
    }
    // A copy would never have been subscribed, yet its destructor would try to unsubscribe it.
    // Declaring these deleted also rules out moving.
    WeaponEventRecorder(const WeaponEventRecorder&) = delete;
    WeaponEventRecorder& operator=(const WeaponEventRecorder&) = delete;

    void OnEvent(foundation::SWStateChangeEvent<WeaponStates> record) override {
        // Only the new state is kept; the target and the previous state are dropped.
        states.push_back(record.NewState);
    }
    void OnEvent(foundation::FlashEvent record) override { flashes.push_back(record.FlashColor); }
};

/// The weapon parameter names the character's controller declares.
struct WeaponParameterNames {
    static constexpr const char* kIdle = "WeaponIdle";
    static constexpr const char* kStart = "WeaponStart";
    static constexpr const char* kDelayBeforeUse = "WeaponDelayBeforeUse";
    static constexpr const char* kSingleUse = "WeaponSingleUse";
    static constexpr const char* kUse = "WeaponUse";
    static constexpr const char* kDelayBetweenUses = "WeaponDelayBetweenUses";
    static constexpr const char* kStop = "WeaponStop";
    static constexpr const char* kReloadStart = "WeaponReloadStart";
    // Declared by the controller as a float although the other states are booleans, which makes it
    // the case of a parameter with the wrong type.
    static constexpr const char* kReload = "WeaponReload";
    static constexpr const char* kReloadStop = "WeaponReloadStop";
    static constexpr const char* kAngle = "WeaponAngle";
    // Set on the weapon by NameParameters but absent from the controller, which makes it the case
    // of a missing parameter.
    static constexpr const char* kAngleRelative = "WeaponAngleRelative";
};

class WeaponFixture : public ::testing::Test {
protected:
    // Each fixture registers its prefab again under this one name.
    static constexpr const char* kWeaponPrefab = "TestWeapon";

    WeaponFixture() {
        // A frame of 1/64 s is exact in binary, so summed frame times carry no rounding error and
        // tests can count frames exactly: 1 s is 64 frames and 2 s is 128.
        world.LockPhysicsToFrames(true);
        // The sound backend is global state, so it is set for each test here and cleared again in
        // the destructor.
        WeaponSounds::SetBackend(sounds);
        world.Spawn("Main Camera", [](eng::GameObject& go) {
            // The camera is looked up through Camera::main() just below, which finds it by this
            // tag.
            go.SetTag("MainCamera");
            go.AddComponent<eng::Camera>();
            go.AddComponent<ShakeRecordingCamera>();
        });
        camera = eng::Camera::main()->GetComponent<ShakeRecordingCamera>();
        input = world.Spawn("Input", [](eng::GameObject& go) { go.AddComponent<WeaponInput>(); })
                    ->GetComponent<WeaponInput>();
        eng::PrefabRegistry::Add(kWeaponPrefab,
                                 [](eng::GameObject& go) { go.AddComponent<RecordingWeapon>(); });
        // This is the component on the prefab itself, not on a spawned weapon, so changes to it
        // reach only copies made afterwards.
        prefab = eng::PrefabRegistry::Get(kWeaponPrefab)->GetComponent<RecordingWeapon>();
    }

    // Clears the global backend, so a later test cannot write into this fixture's log.
    ~WeaponFixture() override { WeaponSounds::SetBackend(nullptr); }

    /// The controller declares every weapon parameter but the angle relative to the facing, and gives the
    /// reload one the wrong type.
    static std::shared_ptr<eng::AnimatorController> WeaponController() {
        using Type = eng::AnimatorControllerParameterType;
        using N = WeaponParameterNames;
        auto controller = std::make_shared<eng::AnimatorController>("Armed");
        // The reload name is left out of this list on purpose and added below with another type;
        // adding it here too would declare it twice.
        for (const char* name : {N::kIdle, N::kStart, N::kDelayBeforeUse, N::kSingleUse, N::kUse,
                                 N::kDelayBetweenUses, N::kStop, N::kReloadStart, N::kReloadStop}) {
            controller->AddParameter(name, Type::Bool);
        }
        controller->AddParameter(N::kReload, Type::Float);
        controller->AddParameter(N::kAngle, Type::Float);
        return controller;
    }

    /// Names every parameter setting of the weapon.
    static void NameParameters(Weapon& weapon) {
        using N = WeaponParameterNames;
        // All eleven states and angles but the last have a match in WeaponController, and the
        // reload one matches by name only. A test using these names therefore covers good,
        // mistyped and missing parameters at once.
        weapon.IdleAnimationParameter = N::kIdle;
        weapon.StartAnimationParameter = N::kStart;
        weapon.DelayBeforeUseAnimationParameter = N::kDelayBeforeUse;
        weapon.SingleUseAnimationParameter = N::kSingleUse;
        weapon.UseAnimationParameter = N::kUse;
        weapon.DelayBetweenUsesAnimationParameter = N::kDelayBetweenUses;
        weapon.StopAnimationParameter = N::kStop;
        weapon.ReloadStartAnimationParameter = N::kReloadStart;
        weapon.ReloadAnimationParameter = N::kReload;
        weapon.ReloadStopAnimationParameter = N::kReloadStop;
        weapon.WeaponAngleAnimationParameter = N::kAngle;
        weapon.WeaponAngleRelativeAnimationParameter = N::kAngleRelative;
    }

    /// The player, initialised after one frame; `build` runs on its object before it wakes.
    eng::Ref<character::Character> SpawnPlayer(
        const std::function<void(eng::GameObject&)>& build = {},
        character::CharacterTypes type = character::CharacterTypes::Player) {
        // The builder runs before the object wakes, so the components can be added and set up in
        // turn and still find one another when they start.
        const eng::Ref<eng::GameObject> go = world.Spawn("Player", [&](eng::GameObject& object) {
            object.SetLayer(20);
            object.AddComponent<eng::BoxCollider2D>()->SetSize({1.0f, 1.0f});
            eng::AddKinematicBody2D(object);
            // Kept still: weapon tests read positions and forces, not the controller's motion.
            object.AddComponent<character::TalonfieldController>()->SetEnabled(false);
            object.AddComponent<eng::Animator>()->SetRuntimeAnimatorController(WeaponController());
            object.AddComponent<character::CharacterHorizontalMovement>();
            const auto character = object.AddComponent<character::Character>();
            character->CharacterType = type;
            // Links the character to the scripted input, which reports the same name.
            character->PlayerID = "Player1";
            // A given builder replaces the default ability rather than adding to it. It must add a
            // CharacterHandleWeapon itself if the test goes on to call Arm, which uses that
            // component without a check.
            if (build) {
                build(object);
            } else {
                object.AddComponent<CharacterHandleWeapon>();
            }
        });
        // The character and its abilities need this frame to initialise before a weapon can be
        // handed to them.
        world.Step();
        return go->GetComponent<character::Character>();
    }

    /// The player holding a copy of the test weapon, configured on the prefab by `configure`.
    eng::Ref<RecordingWeapon> Arm(const std::function<void(RecordingWeapon&)>& configure = {}) {
        // The changes stay on the prefab for the rest of the test, so a second call without a
        // function equips a copy with the earlier settings.
        if (configure) configure(*prefab);
        // A player the test has already spawned, perhaps with its own builder or type, is kept.
        if (player == nullptr) player = SpawnPlayer();
        handle = player->GetComponent<CharacterHandleWeapon>();
        handle->ChangeWeapon(prefab, "gun");
        // The weapon returned is the copy in the player's hands. Equipping again may replace it,
        // so a test should use the newest reference.
        return eng::RefCast<RecordingWeapon>(handle->CurrentWeapon);
    }

    /// Presses the shoot button and keeps it held from the next frame on.
    void Press() { input->shoot = ButtonStates::ButtonDown; }

    WeaponStates State(const eng::Ref<RecordingWeapon>& weapon) const {
        return weapon->WeaponState->CurrentState();
    }

    // Declared first, so it is destroyed last, after the recorder has unsubscribed and the
    // references below are gone.
    eng::test::TestWorld world;
    // Ownership is shared with the global backend, so the log stays readable here while the
    // weapons write to it.
    std::shared_ptr<RecordingWeaponSounds> sounds = std::make_shared<RecordingWeaponSounds>();
    WeaponEventRecorder events;
    eng::Ref<ShakeRecordingCamera> camera;
    eng::Ref<WeaponInput> input;
    eng::Ref<RecordingWeapon> prefab;
    // Empty until Arm runs or the test assigns it; a test that spawns its own player should store
    // it here so that Arm does not spawn a second one.
    eng::Ref<character::Character> player;
    eng::Ref<CharacterHandleWeapon> handle;
};

}  // namespace combat::test
