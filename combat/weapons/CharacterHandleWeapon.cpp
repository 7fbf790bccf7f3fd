/*
 * Equips a character with a weapon and drives it. Input goes through HandleShootInput to
 * ShootStart and ShootStop, which filter it by the state of character and weapon, or to Reload;
 * what passes reaches CurrentWeapon. ChangeWeapon replaces that weapon and connects the new one to
 * its owner, aim, hand handles and animator parameters. ProcessAbility refreshes the ammunition
 * display when the counts change, and UpdateAnimator copies the weapon's state to the animator.
 */
#include "combat/weapons/CharacterHandleWeapon.h"

#include "character/Character.h"
#include "character/IInputManager.h"
#include "combat/weapons/Weapon.h"
#include "combat/weapons/WeaponAim.h"
#include "combat/weapons/WeaponAmmo.h"
#include "combat/weapons/WeaponIK.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/scene/Instantiate.h"
#include "flow/gui/GUIManager.h"
#include "foundation/animation/AnimatorHelpers.h"

namespace combat {

using character::ButtonStates;
using WeaponStates = Weapon::WeaponStates;
using Movements = character::CharacterStates::MovementStates;
using Conditions = character::CharacterStates::CharacterConditions;

void CharacterHandleWeapon::Initialization() {
    CharacterAbility::Initialization();
    Setup();
}

void CharacterHandleWeapon::Setup() {
    // The attachment point and the hand IK must be known before the initial weapon is equipped,
    // because ChangeWeapon places the weapon at the one and passes its handles to the other.
    if (WeaponAttachment == nullptr) WeaponAttachment = transform();
    if (_animator != nullptr) _weaponIK = _animator->GetComponent<WeaponIK>();
    if (InitialWeapon != nullptr) ChangeWeapon(InitialWeapon, std::string(), false);
    _character = GetComponent<character::Character>();
    _characterAnimator = _animator;
}

void CharacterHandleWeapon::HandleShootInput(ButtonStates button, ButtonStates axis) {
    // A held control keeps calling ShootStart only with ContinuousPress and an automatic weapon;
    // otherwise each call needs a new press.
    const auto continuous = [this] {
        return ContinuousPress && CurrentWeapon != nullptr &&
               CurrentWeapon->TriggerMode == Weapon::TriggerModes::Auto;
    };
    if (button == ButtonStates::ButtonDown) {
        ShootStart();
    } else if (button == ButtonStates::ButtonPressed && continuous()) {
        ShootStart();
    }
    if (axis == ButtonStates::ButtonDown) {
        ShootStart();
    } else if (axis == ButtonStates::ButtonPressed && continuous()) {
        ShootStart();
    }
    if (_inputManager->ReloadButtonState() == ButtonStates::ButtonDown) Reload();
    // Releasing either control asks for a stop, even if the other is still held.
    if (button == ButtonStates::ButtonUp || axis == ButtonStates::ButtonUp) ShootStop();
    // An automatic weapon stops once nothing is pressed any more.
    if (CurrentWeapon != nullptr &&
        CurrentWeapon->WeaponState->CurrentState() == WeaponStates::DelayBetweenUses &&
        axis == ButtonStates::Off && button == ButtonStates::Off) {
        // Only a request: ShootStop still refuses it when the weapon's
        // TimeBetweenUsesReleaseInterruption is off.
        ShootStop();
    }
}

void CharacterHandleWeapon::HandleInput() {
    HandleShootInput(_inputManager->ShootButtonState(), _inputManager->ShootAxisState());
}

void CharacterHandleWeapon::ShootStart() {
    if (!AbilityPermitted || CurrentWeapon == nullptr) return;
    // A missing state machine blocks nothing; the condition and movement checks apply only where
    // one exists.
    if (_condition != nullptr && _condition->CurrentState() != Conditions::Normal) return;
    if (_movement != nullptr && _movement->CurrentState() == Movements::LadderClimbing) return;
    // A frozen game fires nothing: the click that chooses a paused menu's entry is also a shoot press,
    // and its shot would hang in the air until the game goes on.
    if (eng::Time::timeScale() == 0.0f) return;
    CurrentWeapon->WeaponInputStart();
}

// Turns the weapon off unless its current state has to run its course. The reload states are not
// cut short here, and each of the two delays is ended early only if the weapon's matching release
// flag allows it.
void CharacterHandleWeapon::ShootStop() {
    if (!AbilityPermitted || CurrentWeapon == nullptr) return;
    Weapon& weapon = *CurrentWeapon;
    const WeaponStates state = weapon.WeaponState->CurrentState();
    // On a ladder an idle weapon has nothing to stop, but one that was still in use when the climb
    // began is turned off.
    if (_movement != nullptr && _movement->CurrentState() == Movements::LadderClimbing &&
        state == WeaponStates::Idle) {
        return;
    }
    if (state == WeaponStates::Reload || state == WeaponStates::ReloadStart ||
        state == WeaponStates::ReloadStop) {
        return;
    }
    // Letting go during the delay before a use leaves the weapon running unless the weapon allows
    // this interruption.
    if (state == WeaponStates::DelayBeforeUse && !weapon.DelayBeforeUseReleaseInterruption) return;
    if (state == WeaponStates::DelayBetweenUses && !weapon.TimeBetweenUsesReleaseInterruption) return;
    weapon.TurnWeaponOff();
}

void CharacterHandleWeapon::Reload() {
    // The checks of ShootStart do not apply here; holding a weapon is enough to pass the request
    // on.
    if (Weapon* weapon = CurrentWeapon.Get()) weapon->InitiateReloadWeapon();
}

// Equips newWeapon, or leaves the character unarmed when it is null. With combo set nothing is
// destroyed or instantiated: newWeapon only has to be non-null, and the weapon already in
// CurrentWeapon is attached and initialised again.
void CharacterHandleWeapon::ChangeWeapon(eng::Ref<Weapon> newWeapon, std::string weaponID, bool combo) {
    if (CurrentWeapon != nullptr && !combo) {
        // The old weapon gets the chance to stop first. ShootStop may refuse, for example during a
        // reload, but the object is destroyed either way.
        ShootStop();
        eng::Object::Destroy(CurrentWeapon->gameObject());
    }
    if (newWeapon == nullptr) {
        CurrentWeapon = nullptr;
        return;
    }
    if (!combo) {
        // The offset comes from the prefab and is added without being rotated: an attachment at x
        // = 2 and an offset of 0.5 put the weapon at x = 2.5, whatever way the attachment is
        // turned.
        CurrentWeapon =
            Instantiate(newWeapon, WeaponAttachment->position() + newWeapon->WeaponAttachmentOffset,
                        WeaponAttachment->rotation());
    }
    Weapon& weapon = *CurrentWeapon;
    // Parent, owner and ID are set ahead of Initialization, so that it runs on a weapon already
    // tied to its character.
    weapon.transform()->SetParent(WeaponAttachment);
    weapon.SetOwner(_character);
    weapon.SetWeaponID(std::move(weaponID));
    _weaponAim = weapon.GetComponent<WeaponAim>();
    if (WeaponIK* ik = _weaponIK.Get()) ik->SetHandles(weapon.LeftHandHandle, weapon.RightHandHandle);
    weapon.Initialization();
    weapon.InitializeComboWeapons();
    weapon.InitializeAnimatorParameters();
    // Has to come after CurrentWeapon is assigned, since the parameter names are read from it.
    InitializeAnimatorParameters();
    // A freshly created weapon does not reflect the character's facing yet, so it is flipped for
    // one that faces left. A combo change keeps its object and skips this.
    if (!combo && _character != nullptr && !_character->IsFacingRight()) {
        weapon.FlipWeapon();
        weapon.FlipWeaponModel();
    }
}

void CharacterHandleWeapon::Flip() { FlipWeapon(); }

// Asks the held weapon directly on each call, so the answer follows CurrentWeapon and is null when
// there is none.
eng::Ref<character::IAdditionalAimAngle> CharacterHandleWeapon::CurrentWeaponAim() const {
    const Weapon* weapon = CurrentWeapon.Get();
    if (weapon == nullptr) return nullptr;
    return weapon->GetComponent<WeaponAim>();
}

void CharacterHandleWeapon::FlipWeapon() {
    Weapon* weapon = CurrentWeapon.Get();
    if (weapon == nullptr) return;
    weapon->FlipWeapon();
    // On a turn the model follows only if the weapon asks for it, whereas ChangeWeapon flips the
    // model of a new weapon regardless of this flag.
    if (weapon->FlipWeaponOnCharacterFlip) weapon->FlipWeaponModel();
}

void CharacterHandleWeapon::UpdateAmmoDisplay() {
    // Looked up, never created: a scene without an interface shows nothing.
    if (!flow::GUIManager::HasInstance()) return;
    character::Character* character = _character.Get();
    if (character == nullptr || character->CharacterType != character::CharacterTypes::Player) return;
    const eng::Ref<flow::GUIManager> gui = flow::GUIManager::FindInstance();
    Weapon* weapon = CurrentWeapon.Get();
    WeaponAmmo* ammo = weapon != nullptr ? weapon->WeaponAmmo().Get() : nullptr;
    // With no weapon, or one that has neither a magazine nor an ammunition component, there is
    // nothing to count and the player's display is hidden.
    if (weapon == nullptr || (!weapon->MagazineBased && ammo == nullptr)) {
        gui->SetAmmoDisplays(false, character->PlayerID);
        return;
    }
    gui->SetAmmoDisplays(true, character->PlayerID);
    if (ammo == nullptr) {
        // Only the magazine is known here, so the totals are 0 and the final false keeps them out
        // of the text: 5 of 12 loaded reads "5/12" in AmmoDisplay, without a remainder of 0 - 5.
        gui->UpdateAmmoDisplays(weapon->MagazineBased, 0, 0, weapon->CurrentAmmoLoaded, weapon->MagazineSize,
                                character->PlayerID, false);
    } else {
        gui->UpdateAmmoDisplays(weapon->MagazineBased, ammo->CurrentAmmoAvailable, ammo->MaxAmmo,
                                weapon->CurrentAmmoLoaded, weapon->MagazineSize, character->PlayerID, true);
    }
}

// Takes a snapshot of the values the display depends on, for ProcessAbility to compare with the
// last one shown. Without a weapon it stays at its defaults.
CharacterHandleWeapon::ShownAmmo CharacterHandleWeapon::CurrentAmmo() const {
    ShownAmmo shown;
    const Weapon* weapon = CurrentWeapon.Get();
    if (weapon == nullptr) return shown;
    // The ID tells two weapons with equal counts apart.
    shown.weaponID = weapon->GetInstanceID();
    shown.magazineBased = weapon->MagazineBased;
    shown.loaded = weapon->CurrentAmmoLoaded;
    shown.magazineSize = weapon->MagazineSize;
    if (const WeaponAmmo* ammo = weapon->WeaponAmmo().Get()) {
        shown.counted = true;
        shown.available = ammo->CurrentAmmoAvailable;
        shown.maximum = ammo->MaxAmmo;
    }
    return shown;
}

void CharacterHandleWeapon::ProcessAbility() {
    CharacterAbility::ProcessAbility();
    const character::Character* character = _character.Get();
    if (character == nullptr || character->CharacterType != character::CharacterTypes::Player) return;
    // Leaving before the snapshot is stored means that an interface appearing later still gets the
    // current counts.
    if (!flow::GUIManager::HasInstance()) return;
    const ShownAmmo current = CurrentAmmo();
    // The interface is touched only when something changed, not on each call.
    if (_shownAmmo == current) return;
    _shownAmmo = current;
    UpdateAmmoDisplay();
}

// Registers the animator parameters named by the held weapon. Names can differ between weapons, so
// ChangeWeapon calls this for each weapon it equips; with none held there is nothing to register.
void CharacterHandleWeapon::InitializeAnimatorParameters() {
    const Weapon* weapon = CurrentWeapon.Get();
    if (weapon == nullptr) return;
    using Type = eng::AnimatorControllerParameterType;
    RegisterAnimatorParameter(weapon->WeaponAngleAnimationParameter, Type::Float);
    RegisterAnimatorParameter(weapon->WeaponAngleRelativeAnimationParameter, Type::Float);
    // The list holds pointers, so the names are not copied.
    for (const std::string* name :
         {&weapon->IdleAnimationParameter, &weapon->StartAnimationParameter,
          &weapon->DelayBeforeUseAnimationParameter, &weapon->DelayBetweenUsesAnimationParameter,
          &weapon->StopAnimationParameter, &weapon->ReloadStartAnimationParameter,
          &weapon->ReloadStopAnimationParameter, &weapon->ReloadAnimationParameter,
          &weapon->SingleUseAnimationParameter, &weapon->UseAnimationParameter}) {
        RegisterAnimatorParameter(*name, Type::Bool);
    }
}

// Writes one bool per weapon state plus the two aim angles, and skips the update until weapon,
// state machine, animator and character all exist.
void CharacterHandleWeapon::UpdateAnimator() {
    const Weapon* weapon = CurrentWeapon.Get();
    if (weapon == nullptr || weapon->WeaponState == nullptr || _animator == nullptr ||
        _character == nullptr) {
        return;
    }
    using foundation::AnimatorHelpers;
    const foundation::AnimatorParameterList* list = &_character->_animatorParameters();
    const WeaponStates state = weapon->WeaponState->CurrentState();
    const auto write = [&](const std::string& name, bool value) {
        AnimatorHelpers::UpdateAnimatorBool(_animator, name, value, list);
    };
    write(weapon->IdleAnimationParameter, state == WeaponStates::Idle);
    write(weapon->StartAnimationParameter, state == WeaponStates::Start);
    write(weapon->DelayBeforeUseAnimationParameter, state == WeaponStates::DelayBeforeUse);
    // This one spans the whole cycle of a use, both delays included, while the single-use
    // parameter is true in the Use state alone. During DelayBetweenUses the first is true and the
    // second false.
    write(weapon->UseAnimationParameter, state == WeaponStates::DelayBeforeUse ||
                                             state == WeaponStates::Use ||
                                             state == WeaponStates::DelayBetweenUses);
    write(weapon->SingleUseAnimationParameter, state == WeaponStates::Use);
    write(weapon->DelayBetweenUsesAnimationParameter, state == WeaponStates::DelayBetweenUses);
    write(weapon->StopAnimationParameter, state == WeaponStates::Stop);
    write(weapon->ReloadStartAnimationParameter, state == WeaponStates::ReloadStart);
    write(weapon->ReloadAnimationParameter, state == WeaponStates::Reload);
    write(weapon->ReloadStopAnimationParameter, state == WeaponStates::ReloadStop);
    const WeaponAim* aim = _weaponAim.Get();
    // A weapon without an aim component writes 0 for both angles, so no angle of an earlier weapon
    // lingers under these names.
    AnimatorHelpers::UpdateAnimatorFloat(_animator, weapon->WeaponAngleAnimationParameter,
                                         aim != nullptr ? aim->CurrentAngle() : 0.0f, list);
    AnimatorHelpers::UpdateAnimatorFloat(_animator, weapon->WeaponAngleRelativeAnimationParameter,
                                         aim != nullptr ? aim->CurrentAngleRelative() : 0.0f, list);
}

void CharacterHandleWeapon::OnHit() {
    // Interrupt goes straight to the weapon, past the state checks that ShootStop makes.
    if (GettingHitInterruptsAttack && CurrentWeapon != nullptr) CurrentWeapon->Interrupt();
}

void CharacterHandleWeapon::OnDeath() {
    CharacterAbility::OnDeath();
    // The usual conditions of ShootStop still hold, so a reload under way is not ended by this
    // call.
    ShootStop();
}

}  // namespace combat
