/*
 * Checks how the ability that holds a weapon passes input, hits, death, facing and display updates
 * on to that weapon. The tests arm a character with a copy of a shared prefab, put the weapon or
 * the input object in a chosen state, then call the ability directly or step the world frame by
 * frame. Results are read from the call logs of the recording classes, or from animators and
 * transforms. Settings made while arming stay on the prefab for later copies, so the order of
 * arming matters within a test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "character/CharacterStates.h"
#include "character/abilities/CharacterSlopeOrientation.h"
#include "combat/weapons/CharacterHandleSecondaryWeapon.h"
#include "combat/weapons/WeaponAim.h"
#include "combat/weapons/WeaponAmmo.h"
#include "combat/weapons/WeaponIK.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/combat/weapons/WeaponFixture.h"

namespace combat::test {
namespace {

using eng::Ref;
using eng::Vector3;
using Movements = character::CharacterStates::MovementStates;
using Conditions = character::CharacterStates::CharacterConditions;

class WeaponHandling : public WeaponFixture {};

// One input pass of the ability over a weapon put in a given state.
TEST_F(WeaponHandling, InputsReachTheWeaponAsTheStateAndSettingsAllow) {
    constexpr ButtonStates Off = ButtonStates::Off;
    constexpr ButtonStates Down = ButtonStates::ButtonDown;
    constexpr ButtonStates Held = ButtonStates::ButtonPressed;
    constexpr ButtonStates Up = ButtonStates::ButtonUp;
    // Rows are filled by position. The fields with defaults come last, so a row that changes a
    // late one, such as condition, has to spell out continuous, mode, releaseInterrupts and
    // movement before it.
    struct Row {
        const char* what;
        ButtonStates button;
        ButtonStates axis;
        ButtonStates reload;
        WeaponStates state;
        // The calls one input pass must produce, compared whole and in order. An empty list means
        // that the pass may not reach a recorded method of the weapon.
        Log expected;
        bool continuous = false;
        Weapon::TriggerModes mode = Weapon::TriggerModes::Auto;
        // Feeds two settings of the weapon, one for the delay before use and one for the time
        // between uses, so false protects whichever of these the row's state names.
        bool releaseInterrupts = true;
        Movements movement = Movements::Idle;
        Conditions condition = Conditions::Normal;
    };
    // A press starts the weapon; a held input does so with continuous press and an automatic
    // trigger. A release turns the weapon off unless a reload is running or the delay is
    // protected. During the wait, button and axis both Off count as a release too, while a held
    // axis keeps the weapon going. On a ladder a press is dropped, and so is a release while idle,
    // but a release in Use still turns the weapon off.
    const Row rows[] = {
        {"button down starts", Down, Off, Off, WeaponStates::Idle, {"WeaponInputStart"}},
        {"axis down starts", Off, Down, Off, WeaponStates::Idle, {"WeaponInputStart"}},
        {"held auto with continuous press starts",
         Held,
         Off,
         Off,
         WeaponStates::Idle,
         {"WeaponInputStart"},
         true},
        {"held axis with continuous press starts",
         Off,
         Held,
         Off,
         WeaponStates::Idle,
         {"WeaponInputStart"},
         true},
        {"held without continuous press", Held, Off, Off, WeaponStates::Idle, {}},
        {"held semi-auto with continuous press",
         Held,
         Off,
         Off,
         WeaponStates::Idle,
         {},
         true,
         Weapon::TriggerModes::SemiAuto},
        {"reload down reloads", Off, Off, Down, WeaponStates::Idle, {"InitiateReloadWeapon"}},
        {"button up turns off", Up, Off, Off, WeaponStates::Use, {"TurnWeaponOff"}},
        {"axis up turns off", Held, Up, Off, WeaponStates::Start, {"TurnWeaponOff"}},
        {"up during reload start", Up, Off, Off, WeaponStates::ReloadStart, {}},
        {"up during reload", Up, Off, Off, WeaponStates::Reload, {}},
        {"up during reload stop", Up, Off, Off, WeaponStates::ReloadStop, {}},
        {"up during delay before use", Up, Off, Off, WeaponStates::DelayBeforeUse, {"TurnWeaponOff"}},
        {"up during protected delay before use",
         Up,
         Off,
         Off,
         WeaponStates::DelayBeforeUse,
         {},
         false,
         Weapon::TriggerModes::Auto,
         false},
        {"up during the wait", Up, Off, Off, WeaponStates::DelayBetweenUses, {"TurnWeaponOff"}},
        {"up during the protected wait",
         Up,
         Off,
         Off,
         WeaponStates::DelayBetweenUses,
         {},
         false,
         Weapon::TriggerModes::Auto,
         false},
        {"nothing pressed during the wait", Off, Off, Off, WeaponStates::DelayBetweenUses, {"TurnWeaponOff"}},
        {"axis held during the wait", Off, Held, Off, WeaponStates::DelayBetweenUses, {}},
        {"up while idle", Up, Off, Off, WeaponStates::Idle, {"TurnWeaponOff"}},
        {"up while idle on a ladder",
         Up,
         Off,
         Off,
         WeaponStates::Idle,
         {},
         false,
         Weapon::TriggerModes::Auto,
         true,
         Movements::LadderClimbing},
        {"up in use on a ladder",
         Up,
         Off,
         Off,
         WeaponStates::Use,
         {"TurnWeaponOff"},
         false,
         Weapon::TriggerModes::Auto,
         true,
         Movements::LadderClimbing},
        {"down on a ladder",
         Down,
         Off,
         Off,
         WeaponStates::Idle,
         {},
         false,
         Weapon::TriggerModes::Auto,
         true,
         Movements::LadderClimbing},
        {"down while frozen",
         Down,
         Off,
         Off,
         WeaponStates::Idle,
         {},
         false,
         Weapon::TriggerModes::Auto,
         true,
         Movements::Idle,
         Conditions::Frozen},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row assigns these settings anew, because a value set for one row would otherwise
        // reach the next through the prefab.
        const Ref<RecordingWeapon> weapon = Arm([&](RecordingWeapon& w) {
            w.TriggerMode = row.mode;
            w.DelayBeforeUseReleaseInterruption = row.releaseInterrupts;
            w.TimeBetweenUsesReleaseInterruption = row.releaseInterrupts;
        });
        handle->ContinuousPress = row.continuous;
        player->MovementState->ChangeState(row.movement);
        player->ConditionState->ChangeState(row.condition);
        // Forces the state instead of playing the cycle that leads to it. This has to come after
        // arming, which hands over a new weapon with a state of its own.
        weapon->WeaponState->ChangeState(row.state);
        input->shoot = row.button;
        input->shootAxis = row.axis;
        input->reload = row.reload;
        weapon->calls.clear();
        // Called directly rather than through a world step, so the weapon's own update cannot move
        // the state or add calls between the input and the check.
        handle->HandleInput();
        EXPECT_EQ(weapon->calls, row.expected);
    }
}

// A menu chosen with the mouse while the game is frozen: the press is also the shoot button's.
TEST_F(WeaponHandling, APressWhileTimeStandsStillStartsNothingAndOneAfterItRunsAgainDoes) {
    const Ref<RecordingWeapon> weapon = Arm();
    // The press is dropped at 0 and passed on at 0.5, so slowed time still counts as running.
    for (const float scale : {0.0f, 0.5f}) {
        SCOPED_TRACE(scale);
        eng::Time::SetTimeScale(scale);
        // Both passes begin from Idle; otherwise the state left by one pass could decide the other
        // in place of the time scale.
        weapon->WeaponState->ChangeState(WeaponStates::Idle);
        input->shoot = ButtonStates::ButtonDown;
        input->shootAxis = ButtonStates::Off;
        input->reload = ButtonStates::Off;
        weapon->calls.clear();
        handle->HandleInput();
        EXPECT_EQ(weapon->calls, scale == 0.0f ? Log{} : Log{"WeaponInputStart"});
    }
    // The scale is static and would stay at 0.5 after the loop, so it is put back for whatever
    // reads it next.
    eng::Time::SetTimeScale(1.0f);
}

TEST_F(WeaponHandling, TheSecondaryAbilityAnswersOnlyTheSecondaryButtonAndAxis) {
    // Both abilities sit on one character and read the same input, each holding its own copy of
    // the prefab. A call logged by one weapon and not by the other tells which ability took the
    // input.
    player = SpawnPlayer([](eng::GameObject& go) {
        go.AddComponent<CharacterHandleWeapon>();
        go.AddComponent<CharacterHandleSecondaryWeapon>();
    });
    const Ref<CharacterHandleWeapon> primary = player->GetComponent<CharacterHandleWeapon>();
    const Ref<CharacterHandleSecondaryWeapon> secondary =
        player->GetComponent<CharacterHandleSecondaryWeapon>();
    primary->ChangeWeapon(prefab, "main");
    secondary->ChangeWeapon(prefab, "side");
    const Ref<RecordingWeapon> first = eng::RefCast<RecordingWeapon>(primary->CurrentWeapon);
    const Ref<RecordingWeapon> second = eng::RefCast<RecordingWeapon>(secondary->CurrentWeapon);

    input->secondaryShoot = ButtonStates::ButtonDown;
    world.Step();
    EXPECT_TRUE(first->calls.empty());
    EXPECT_EQ(second->calls, (Log{"WeaponInputStart"}));

    // Ends the use begun by the secondary press. The two steps let the weapon settle before the
    // axis is tried, and the clearing below drops the TurnWeaponOff calls logged here.
    first->TurnWeaponOff();
    second->TurnWeaponOff();
    world.Step(2);
    first->calls.clear();
    second->calls.clear();
    input->shootAxis = ButtonStates::ButtonDown;
    world.Step();
    // Set back by hand so that the reload step further down does not see another press of the
    // axis.
    input->shootAxis = ButtonStates::Off;
    EXPECT_EQ(first->calls, (Log{"WeaponInputStart"}));
    EXPECT_TRUE(second->calls.empty());

    first->calls.clear();
    // Reload is shared between the abilities: one press of the button sends a reload request to
    // both weapons, unlike the shoot inputs above.
    input->reload = ButtonStates::ButtonDown;
    world.Step();
    EXPECT_EQ(first->calls, (Log{"InitiateReloadWeapon"}));
    EXPECT_EQ(second->calls, (Log{"InitiateReloadWeapon"}));
}

TEST_F(WeaponHandling, AHitInterruptsAnInterruptableWeaponAndDeathTurnsItOff) {
    const Ref<RecordingWeapon> weapon = Arm([](RecordingWeapon& w) { w.Interruptable = true; });
    handle->GettingHitInterruptsAttack = true;
    weapon->WeaponInputStart();
    // Holding the button keeps the ability from turning the weapon off for want of input. Two
    // passes then take it through its start and its use, so the hit lands in the wait between
    // uses.
    input->shoot = ButtonStates::ButtonPressed;
    world.Step(2);
    handle->OnHit();
    EXPECT_EQ(State(weapon), WeaponStates::Interrupted);
    // Interrupted lasts a single pass, after which the weapon is idle and can be started again.
    world.Step();
    EXPECT_EQ(State(weapon), WeaponStates::Idle);

    weapon->WeaponInputStart();
    world.Step(2);
    // Stops the test here if the weapon is not in the middle of its cycle, since the checks on
    // death would then prove nothing.
    ASSERT_EQ(State(weapon), WeaponStates::DelayBetweenUses);
    weapon->calls.clear();
    handle->OnDeath();
    EXPECT_EQ(weapon->calls, (Log{"TurnWeaponOff"}));
    EXPECT_EQ(State(weapon), WeaponStates::Stop);

    // Not interruptable, or not asked to be: a hit changes nothing.
    handle->GettingHitInterruptsAttack = false;
    weapon->Interruptable = true;
    // Lets the Stop left by the death run on to Idle, the state in which the hit must leave the
    // weapon.
    world.Step();
    handle->OnHit();
    EXPECT_EQ(State(weapon), WeaponStates::Idle);
}

// Records the handles it is given.
class RecordingIK : public WeaponIK {
    ENG_COMPONENT(RecordingIK, WeaponIK)
public:
    std::vector<std::string> handles;
    // Adds one "left/right" entry per call, with "none" for a missing handle. The base method is
    // not called, so the entries are the sole effect.
    void SetHandles(Ref<eng::Transform> left, Ref<eng::Transform> right) override {
        handles.push_back((left != nullptr ? left->gameObject()->name() : std::string("none")) + "/" +
                          (right != nullptr ? right->gameObject()->name() : std::string("none")));
    }
};

TEST_F(WeaponHandling, ANewWeaponIsACopyAtTheAttachmentOwnedTaggedAndFlippedWithALeftFacingCharacter) {
    // Added to the prefab before arming, so that the copies carry a sprite and show the facing
    // through flipX.
    prefab->gameObject()->AddComponent<eng::SpriteRenderer>();
    player = SpawnPlayer([](eng::GameObject& go) {
        go.AddComponent<RecordingIK>();
        go.AddComponent<CharacterHandleWeapon>();
    });
    const Ref<RecordingWeapon> old = Arm();
    player->Face(character::FacingDirections::Left);
    old->calls.clear();
    const Ref<RecordingWeapon> weapon = Arm();
    // The replaced weapon is turned off at once but destroyed at the end of the frame. Its Ref
    // therefore still holds here and compares equal to nullptr after the next step.
    EXPECT_EQ(old->calls, (Log{"TurnWeaponOff"}));
    EXPECT_TRUE(old != nullptr) << "gone at the end of the frame";
    EXPECT_FALSE(weapon->gameObject() == prefab->gameObject());
    EXPECT_TRUE(weapon->transform()->parent() == player->transform());
    EXPECT_TRUE(weapon->Owner() == player);
    EXPECT_EQ(weapon->WeaponID(), "gun");
    EXPECT_TRUE(weapon->Flipped());
    EXPECT_TRUE(weapon->GetComponent<eng::SpriteRenderer>()->flipX());
    // One entry for the old weapon and one for the new: the handles are passed on at each change,
    // even when the weapon has none.
    EXPECT_EQ(player->GetComponent<RecordingIK>()->handles,
              (std::vector<std::string>{"none/none", "none/none"}));
    world.Step();
    EXPECT_TRUE(old == nullptr);

    player->Face(character::FacingDirections::Right);
    EXPECT_FALSE(weapon->Flipped());
    EXPECT_FALSE(weapon->GetComponent<eng::SpriteRenderer>()->flipX());

    // A null weapon empties the ability's hands: CurrentWeapon is null immediately, while the
    // object that was held lasts until the step below.
    handle->ChangeWeapon(nullptr, "");
    EXPECT_TRUE(handle->CurrentWeapon == nullptr);
    world.Step();
    EXPECT_TRUE(weapon == nullptr);
}

TEST_F(WeaponHandling, AWeaponWithoutASpriteFlipsByItsFlipValue) {
    player = SpawnPlayer();
    player->Face(character::FacingDirections::Left);
    // Each flip multiplies the scale by FlipValue and does not restore an earlier one. Armed
    // facing left, (1, 1, 1) becomes (-1, 2, 1); the turn to the right multiplies again and gives
    // (1, 4, 1), so y keeps growing with any factor above 1.
    const Ref<RecordingWeapon> weapon = Arm([](RecordingWeapon& w) { w.FlipValue = {-1.0f, 2.0f, 1.0f}; });
    EXPECT_EQ(weapon->transform()->localScale(), Vector3(-1.0f, 2.0f, 1.0f));
    player->Face(character::FacingDirections::Right);
    EXPECT_EQ(weapon->transform()->localScale(), Vector3(1.0f, 4.0f, 1.0f));
}

// Answers the angles it is told and aims at nothing itself.
class ScriptedAim : public WeaponAim {
    ENG_COMPONENT(ScriptedAim, WeaponAim)
public:
    void Set(float angle, float relative) {
        _angle = angle;
        _relative = relative;
    }
    float CurrentAngle() const override { return _angle; }
    float CurrentAngleRelative() const override { return _relative; }

protected:
    // Leaves out the per-frame work of the base class, so the angles change through Set alone.
    void Update() override {}

private:
    float _angle = 0.0f;
    float _relative = 0.0f;
};

TEST_F(WeaponHandling, TheCharactersAnimatorFollowsTheWeaponStateThroughTheParametersItDeclares) {
    using N = WeaponParameterNames;
    const Ref<RecordingWeapon> weapon = Arm([](RecordingWeapon& w) { NameParameters(w); });
    const foundation::AnimatorParameterList& list = player->_animatorParameters();
    for (const char* declared :
         {N::kIdle, N::kStart, N::kDelayBeforeUse, N::kSingleUse, N::kUse, N::kDelayBetweenUses, N::kStop,
          N::kReloadStart, N::kReloadStop, N::kAngle}) {
        EXPECT_NE(std::find(list.begin(), list.end(), declared), list.end()) << declared;
    }
    // kReload is a float in the controller, while the weapon would drive it as a bool, so the name
    // is not taken into the list. A parameter has to match in type as well as in name.
    for (const char* missing : {N::kAngleRelative, N::kReload}) {
        EXPECT_EQ(std::find(list.begin(), list.end(), missing), list.end()) << missing;
    }

    const Ref<eng::Animator> animator = player->GetComponent<eng::Animator>();
    struct Row {
        WeaponStates state;
        std::vector<const char*> on;
    };
    // kUse spans the whole use, from the delay before it to the wait after it, while kSingleUse is
    // on in the Use state alone. ReloadNeeded, Reload and Interrupted turn on none of the bools
    // checked below.
    const Row rows[] = {
        {WeaponStates::Idle, {N::kIdle}},
        {WeaponStates::Start, {N::kStart}},
        {WeaponStates::DelayBeforeUse, {N::kDelayBeforeUse, N::kUse}},
        {WeaponStates::Use, {N::kSingleUse, N::kUse}},
        {WeaponStates::DelayBetweenUses, {N::kDelayBetweenUses, N::kUse}},
        {WeaponStates::Stop, {N::kStop}},
        {WeaponStates::ReloadNeeded, {}},
        {WeaponStates::ReloadStart, {N::kReloadStart}},
        {WeaponStates::Reload, {}},
        {WeaponStates::ReloadStop, {N::kReloadStop}},
        {WeaponStates::Interrupted, {}},
    };
    // Checked in full after each state change, so a bool left on from the row before makes the
    // test fail.
    const std::vector<const char*> bools{N::kIdle,      N::kStart,       N::kDelayBeforeUse,
                                         N::kSingleUse, N::kUse,         N::kDelayBetweenUses,
                                         N::kStop,      N::kReloadStart, N::kReloadStop};
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.state));
        weapon->WeaponState->ChangeState(row.state);
        handle->UpdateAnimator();
        for (const char* name : bools) {
            // Both vectors hold const char*, so this compares addresses and not text. It works
            // because the names on both sides come from the same constants; a literal typed into a
            // row might not be found.
            const bool expected = std::find(row.on.begin(), row.on.end(), name) != row.on.end();
            EXPECT_EQ(animator->GetBool(name), expected) << name;
        }
        EXPECT_EQ(animator->GetFloat(N::kAngle), 0.0f);
    }
}

TEST_F(WeaponHandling, TheAngleParametersReadTheAim) {
    using N = WeaponParameterNames;
    prefab->gameObject()->AddComponent<ScriptedAim>();
    const Ref<RecordingWeapon> weapon = Arm([](RecordingWeapon& w) { NameParameters(w); });
    // The angles have opposite signs, so reading 30 from kAngle shows that it follows CurrentAngle
    // and not CurrentAngleRelative.
    weapon->GetComponent<ScriptedAim>()->Set(30.0f, -30.0f);
    handle->UpdateAnimator();
    EXPECT_EQ(player->GetComponent<eng::Animator>()->GetFloat(N::kAngle), 30.0f);
}

TEST_F(WeaponHandling, TheInitialWeaponIsHeldFromSetUp) {
    // InitialWeapon is assigned while the object is being built, ahead of the component's set-up.
    // The test never calls ChangeWeapon, so the weapon found afterwards comes from that set-up,
    // and it is a copy like one that is armed later.
    player = SpawnPlayer(
        [this](eng::GameObject& go) { go.AddComponent<CharacterHandleWeapon>()->InitialWeapon = prefab; });
    const Ref<Weapon> held = player->GetComponent<CharacterHandleWeapon>()->CurrentWeapon;
    ASSERT_TRUE(held != nullptr);
    EXPECT_FALSE(held->gameObject() == prefab->gameObject());
    EXPECT_TRUE(held->Owner() == player);
    EXPECT_EQ(held->WeaponState->CurrentState(), WeaponStates::Idle);
}

TEST_F(WeaponHandling, TheWeaponDrivesItsOwnAnimatorsAndTheBoundCharacterAnimator) {
    using N = WeaponParameterNames;
    prefab->gameObject()->AddComponent<eng::Animator>()->SetRuntimeAnimatorController(WeaponController());
    const Ref<RecordingWeapon> weapon = Arm([](RecordingWeapon& w) {
        NameParameters(w);
        w.Animators = {w.GetComponent<eng::Animator>()};
    });
    // Rebuilding the lists keeps each animator's names right.
    weapon->InitializeAnimatorParameters();
    weapon->InitializeAnimatorParameters();
    const Ref<eng::Animator> own = weapon->GetComponent<eng::Animator>();
    const Ref<eng::Animator> character = player->GetComponent<eng::Animator>();
    weapon->WeaponState->ChangeState(WeaponStates::Use);
    // One call on the weapon writes its state to two animators: its own, listed in Animators, and
    // that of the character holding it.
    weapon->UpdateAnimator();
    for (const Ref<eng::Animator>& animator : {own, character}) {
        EXPECT_TRUE(animator->GetBool(N::kSingleUse));
        EXPECT_TRUE(animator->GetBool(N::kUse));
        EXPECT_FALSE(animator->GetBool(N::kIdle));
        EXPECT_EQ(animator->GetFloat(N::kReload), 0.0f) << "a float of that name is not a bool parameter";
    }
    weapon->WeaponState->ChangeState(WeaponStates::ReloadStop);
    weapon->UpdateAnimator();
    EXPECT_TRUE(own->GetBool(N::kReloadStop));
    EXPECT_FALSE(own->GetBool(N::kUse));
}

class AmmoDisplay : public WeaponFixture {
protected:
    // Each test spawns the interface itself, which leaves room for a test that begins without one.
    Ref<AmmoRecordingGUI> SpawnInterface() {
        return world.Spawn("GUI", [](eng::GameObject& go) { go.AddComponent<AmmoRecordingGUI>(); })
            ->GetComponent<AmmoRecordingGUI>();
    }
};

// Keeps the behaviour of WeaponAmmo as it is. The tests write the counts straight into the
// component.
class CountedAmmo : public WeaponAmmo {
    ENG_COMPONENT(CountedAmmo, WeaponAmmo)
};

TEST_F(AmmoDisplay, ThePlayersDisplaysShowTheMagazineAndTheInventoryAmmunition) {
    const Ref<AmmoRecordingGUI> gui = SpawnInterface();
    Arm();
    // The spawn ran a frame, whose refresh showed the same.
    gui->calls.clear();
    handle->UpdateAmmoDisplay();
    // With neither a magazine nor ammunition the displays are switched off, and no call with
    // counts follows.
    EXPECT_EQ(gui->calls, (Log{"SetAmmoDisplays(false, Player1)"}));

    gui->calls.clear();
    const Ref<RecordingWeapon> magazine = Arm([](RecordingWeapon& w) {
        w.MagazineBased = true;
        w.MagazineSize = 30;
    });
    magazine->CurrentAmmoLoaded = 12;
    handle->UpdateAmmoDisplay();
    // The four numbers are the ammunition available, its maximum, the rounds loaded and the
    // magazine size. Without a WeaponAmmo the first two are 0 and the last flag is false.
    EXPECT_EQ(gui->calls, (Log{"SetAmmoDisplays(true, Player1)",
                               "UpdateAmmoDisplays(true, 0, 0, 12, 30, Player1, false)"}));

    gui->calls.clear();
    prefab->gameObject()->AddComponent<CountedAmmo>()->MaxAmmo = 50;
    // Armed without settings, yet this copy is magazine based with room for 30, because the prefab
    // kept both from the arming before.
    const Ref<RecordingWeapon> drawn = Arm();
    // Ties the ammunition to this copy before the line below reaches for it through WeaponAmmo().
    // The display then shows 40 of 50 available and 5 of 30 loaded.
    drawn->SetWeaponAmmo(drawn->GetComponent<CountedAmmo>());
    drawn->WeaponAmmo()->CurrentAmmoAvailable = 40;
    drawn->CurrentAmmoLoaded = 5;
    handle->UpdateAmmoDisplay();
    EXPECT_EQ(gui->calls, (Log{"SetAmmoDisplays(true, Player1)",
                               "UpdateAmmoDisplays(true, 40, 50, 5, 30, Player1, true)"}));

    gui->calls.clear();
    handle->ChangeWeapon(nullptr, "");
    handle->UpdateAmmoDisplay();
    EXPECT_EQ(gui->calls, (Log{"SetAmmoDisplays(false, Player1)"}));
}

// The ability refreshes the displays itself in its first frame and whenever the weapon, its magazine
// or its counted ammunition change; a steady frame calls nothing.
TEST_F(AmmoDisplay, TheAbilityRefreshesTheDisplaysOnlyWhenWhatTheyShowChanges) {
    const Ref<AmmoRecordingGUI> gui = SpawnInterface();
    Arm();
    world.Step();
    EXPECT_EQ(gui->calls.back(), "SetAmmoDisplays(false, Player1)")
        << "a weapon without a magazine or ammunition";
    gui->calls.clear();
    world.Step(3);
    EXPECT_TRUE(gui->calls.empty()) << "steady frames";

    gui->calls.clear();
    const Ref<RecordingWeapon> magazine = Arm([](RecordingWeapon& w) {
        w.MagazineBased = true;
        w.MagazineSize = 6;
    });
    magazine->CurrentAmmoLoaded = 6;
    // Three frames yield one pair of calls: one frame notices the new weapon and its count, and
    // the others add nothing.
    world.Step(3);
    EXPECT_EQ(gui->calls, (Log{"SetAmmoDisplays(true, Player1)",
                               "UpdateAmmoDisplays(true, 0, 0, 6, 6, Player1, false)"}));

    gui->calls.clear();
    magazine->CurrentAmmoLoaded = 4;
    world.Step(3);
    EXPECT_EQ(gui->calls, (Log{"SetAmmoDisplays(true, Player1)",
                               "UpdateAmmoDisplays(true, 0, 0, 4, 6, Player1, false)"}));

    gui->calls.clear();
    prefab->gameObject()->AddComponent<CountedAmmo>()->MaxAmmo = 50;
    const Ref<RecordingWeapon> drawn = Arm();
    drawn->SetWeaponAmmo(drawn->GetComponent<CountedAmmo>());
    drawn->WeaponAmmo()->CurrentAmmoAvailable = 9;
    // Lets the refresh caused by the new weapon happen and be cleared, so that what is logged next
    // comes from the changed counts alone.
    world.Step();
    gui->calls.clear();
    // Both counts change between two frames and still cause a single refresh, which carries the
    // new 7 and 3 together.
    drawn->CurrentAmmoLoaded = 3;
    drawn->WeaponAmmo()->CurrentAmmoAvailable = 7;
    world.Step(3);
    EXPECT_EQ(gui->calls, (Log{"SetAmmoDisplays(true, Player1)",
                               "UpdateAmmoDisplays(true, 7, 50, 3, 6, Player1, true)"}));

    gui->calls.clear();
    handle->ChangeWeapon(nullptr, "");
    world.Step(3);
    EXPECT_EQ(gui->calls, (Log{"SetAmmoDisplays(false, Player1)"}));
}

TEST_F(AmmoDisplay, NothingIsShownWithoutAnInterfaceOrForAnAICharacter) {
    // No interface exists yet, so the refresh has to end quietly and must not bring one into
    // being.
    Arm();
    handle->UpdateAmmoDisplay();
    EXPECT_FALSE(flow::GUIManager::HasInstance()) << "none created";

    const Ref<AmmoRecordingGUI> gui = SpawnInterface();
    const Ref<character::Character> ai = SpawnPlayer({}, character::CharacterTypes::AI);
    // The spawn's frame refreshed the player's displays; the AI's must add nothing, refreshed or not.
    gui->calls.clear();
    // For a player even this plain weapon would log SetAmmoDisplays(false, Player1), so an empty
    // log shows that the character's type holds the refresh back.
    ai->GetComponent<CharacterHandleWeapon>()->ChangeWeapon(prefab, "gun");
    ai->GetComponent<CharacterHandleWeapon>()->UpdateAmmoDisplay();
    world.Step(2);
    EXPECT_TRUE(gui->calls.empty());
}

}  // namespace
}  // namespace combat::test

namespace combat::test {
namespace {

TEST_F(WeaponHandling, TheSlopeOrientationTurnsTheAimOfTheWeaponHeldAtItsSetUp) {
    const eng::Ref<WeaponAim> prefabAim = prefab->gameObject()->AddComponent<WeaponAim>();
    // Aiming switched off and a rotation speed of 0 leave the slope as the one thing that turns
    // the weapon, and its angle shows in full within the frame.
    prefabAim->AimControl = WeaponAim::AimControls::Off;
    prefabAim->WeaponRotationSpeed = 0.0f;
    player = SpawnPlayer([this](eng::GameObject& go) {
        const eng::Ref<eng::GameObject> model = eng::GameObject::Create("Model");
        model->transform()->SetParent(go.transform());
        go.GetComponent<character::Character>()->CharacterModel = model;
        // The slope ability turns the aim of the weapon held when it is set up, so the weapon
        // component is added before it and already has its initial weapon.
        go.AddComponent<CharacterHandleWeapon>()->InitialWeapon = prefab;
        go.AddComponent<character::CharacterSlopeOrientation>();
    });
    const eng::Ref<character::TalonfieldController> controller =
        player->GetComponent<character::TalonfieldController>();
    // Written straight into the controller's state in place of real ground: the character is
    // reported as standing on a 20 degree slope.
    controller->State().BelowSlopeAngle = 20.0f;
    controller->State().IsCollidingBelow = true;
    world.Step();
    const eng::Ref<WeaponAim> aim =
        player->GetComponent<CharacterHandleWeapon>()->CurrentWeapon->GetComponent<WeaponAim>();
    ASSERT_NE(aim, nullptr);
    // A second step on the same slope. An angle kept from frame to frame would have reached 40 by
    // now; it reads 20, and the additional angle is back at 0.
    world.Step();
    // The slope's angle turns the aim within the frame it is added, and only then.
    EXPECT_FLOAT_EQ(aim->CurrentAngle(), 20.0f);
    EXPECT_NEAR(aim->transform()->rotation().eulerAngles().z, 20.0f, 1e-3f);
    EXPECT_EQ(aim->AdditionalAngle(), 0.0f);
}

}  // namespace
}  // namespace combat::test
