/*
 * Runs a weapon's use and reload cycle as a state machine that moves on by at most one handler per
 * late update. Input and ShootRequest only change the state; the work of a state is done when
 * ProcessWeaponState next finds it, so a use follows its request by one pass. Update places the
 * weapon and writes the animators before that, from the state the previous pass or the input left.
 * SetOwner has to come before Initialization, which reads the owner's speed multiplier and
 * registers the owner's animator. The stored multiplier is what later resets give back to the
 * owner.
 */
#include "combat/weapons/Weapon.h"

#include "character/Character.h"
#include "character/IPlatformerCamera.h"
#include "character/TalonfieldController.h"
#include "character/abilities/CharacterGravity.h"
#include "character/abilities/CharacterHorizontalMovement.h"
#include "character/services/UpgradeValues.h"
#include "combat/inventory/CharacterInventory.h"
#include "combat/inventory/Inventory.h"
#include "combat/weapons/CharacterHandleWeapon.h"
#include "combat/weapons/ComboWeapon.h"
#include "combat/weapons/WeaponAim.h"
#include "combat/weapons/WeaponAmmo.h"
#include "combat/weapons/WeaponSounds.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "foundation/EventManager.h"
#include "foundation/EventRecords.h"
#include "foundation/MathHelpers.h"

namespace combat {

namespace {

// The parameter types as plain integers, the form in which RegisterParameters hands them to the
// animator helpers.
constexpr int kFloat = static_cast<int>(eng::AnimatorControllerParameterType::Float);
constexpr int kBool = static_cast<int>(eng::AnimatorControllerParameterType::Bool);

}  // namespace

// Part look-up, state machine and animator lists are made once, behind _initialized; the rest runs
// on every call. The owner's animator is registered only if SetOwner has already found it;
// otherwise InitializeAnimatorParameters has to be called again.
void Weapon::Initialization() {
    if (!_initialized) {
        _flipped = false;
        _spriteRenderer = GetComponent<eng::SpriteRenderer>();
        _comboWeapon = GetComponent<ComboWeapon>();
        WeaponState = std::make_shared<WeaponStateMachine>(gameObject(), true);
        _weaponAim = GetComponent<WeaponAim>();
        // The combat:: prefix is needed: inside Weapon the bare name finds the accessor
        // WeaponAmmo(), not the class.
        _weaponAmmo = GetComponent<combat::WeaponAmmo>();
        _animatorParameters.clear();
        InitializeAnimatorParameters();
        _initialized = true;
    }
    ToggleParticleEffects(false);
    WeaponState->ChangeState(WeaponStates::Idle);
    if (_weaponAmmo == nullptr) CurrentAmmoLoaded = MagazineSize;
    if (character::CharacterHorizontalMovement* movement = _characterHorizontalMovement.Get()) {
        // A multiplier of 0 must not be stored, or every later reset would bring the owner back to
        // a standstill.
        if (movement->MovementSpeedMultiplier() == 0.0f) movement->SetMovementSpeedMultiplier(1.0f);
        _permanentMovementMultiplierStorage = movement->MovementSpeedMultiplier();
    }
}

void Weapon::InitializeComboWeapons() {
    if (ComboWeapon* combo = _comboWeapon.Get()) combo->Initialization();
}

// Abilities the owner lacks leave their handles unset, and the methods that use them test for
// that.
void Weapon::SetOwner(eng::Ref<character::Character> newOwner) {
    _owner = newOwner;
    character::Character* owner = _owner.Get();
    if (owner == nullptr) return;
    _characterHandleWeapon = owner->GetComponent<combat::CharacterHandleWeapon>();
    _characterGravity = owner->GetComponent<character::CharacterGravity>();
    _characterHorizontalMovement = owner->GetComponent<character::CharacterHorizontalMovement>();
    _controller = owner->GetComponent<character::TalonfieldController>();
    // The owner's animator is driven only when the ability asks for it; otherwise _ownerAnimator
    // is not set here and UpdateAnimator writes the weapon's own animators alone.
    if (combat::CharacterHandleWeapon* handle = _characterHandleWeapon.Get();
        handle != nullptr && handle->BindWeaponToCharacterAnimator) {
        _ownerAnimator = handle->CharacterAnimator();
    }
}

// Presses in a state other than Idle are dropped, not queued: a press during the wait between uses
// does not start another use.
void Weapon::WeaponInputStart() {
    if (_reloading) return;
    if (WeaponState->CurrentState() == WeaponStates::Idle) {
        // TurnWeaponOff leaves this flag true, so without the reset an Auto weapon would stop
        // after its first use. Calling TurnWeaponOn directly skips the reset.
        _triggerReleased = false;
        TurnWeaponOn();
    }
}

void Weapon::TurnWeaponOn() {
    PlayWeaponStartSound();
    WeaponState->ChangeState(WeaponStates::Start);
    character::CharacterHorizontalMovement* movement = _characterHorizontalMovement.Get();
    // Overrides the owner's speed until TurnWeaponOff or ResetMovementMultiplier writes the
    // multiplier again.
    if (ModifyMovementWhileInUse && movement != nullptr) {
        _movementMultiplierStorage = movement->MovementSpeedMultiplier();
        movement->SetMovementSpeedMultiplier(MovementMultiplier);
    }
    if (ComboWeapon* combo = _comboWeapon.Get()) combo->WeaponStarted(eng::Ref<Weapon>(this));
    // The owner's present motion is cleared first, then new movement is forbidden; TurnWeaponOff
    // lifts the ban.
    if (PreventHorizontalMovementWhileInUse && movement != nullptr && _controller != nullptr) {
        _controller->SetForce(eng::Vector2::zero());
        movement->SetHorizontalMove(0.0f);
        movement->SetMovementForbidden(true);
    }
}

void Weapon::Update() {
    UpdateWeaponPosition();
    UpdateAnimator();
}

void Weapon::LateUpdate() { ProcessWeaponState(); }

// The state is read once, so a change made by a handler waits for the next pass. With no delay
// before use, a press sets Start, the first pass sets Use, and the second pass calls WeaponUse and
// sets DelayBetweenUses.
void Weapon::ProcessWeaponState() {
    if (WeaponState == nullptr) return;
    switch (WeaponState->CurrentState()) {
        case WeaponStates::Idle:
            HandleIdle();
            break;
        case WeaponStates::Start:
            HandleStart();
            break;
        case WeaponStates::DelayBeforeUse:
            HandleDelayBeforeUse();
            break;
        case WeaponStates::Use:
            HandleUse();
            break;
        case WeaponStates::DelayBetweenUses:
            HandleDelayBetweenUses();
            break;
        case WeaponStates::Stop:
            HandleStop();
            break;
        case WeaponStates::ReloadNeeded:
            HandleReloadNeeded();
            break;
        case WeaponStates::ReloadStart:
            HandleReloadStart();
            break;
        case WeaponStates::Reload:
            HandleReload();
            break;
        case WeaponStates::ReloadStop:
            HandleReloadStop();
            break;
        case WeaponStates::Interrupted:
            HandleInterrupted();
            break;
    }
}

// Runs on every idle pass, so a speed multiplier set elsewhere is overwritten for as long as the
// weapon is idle.
void Weapon::HandleIdle() { ResetMovementMultiplier(); }

void Weapon::HandleStart() {
    if (DelayBeforeUse > 0.0f) {
        _delayBeforeUseCounter = DelayBeforeUse;
        WeaponState->ChangeState(WeaponStates::DelayBeforeUse);
    } else {
        ShootRequest();
    }
}

// The release flag is not looked at here, so a press that is let go during the delay still leads
// to a shoot request unless something else changes the state.
void Weapon::HandleDelayBeforeUse() {
    _delayBeforeUseCounter -= eng::Time::deltaTime();
    if (_delayBeforeUseCounter <= 0.0f) ShootRequest();
}

// Use lasts a single pass. The counter is filled after WeaponUse, so the upgrade multiplier is
// read anew for each use.
void Weapon::HandleUse() {
    WeaponUse();
    _delayBetweenUsesCounter = TimeBetweenUses * character::UpgradeValues::TimeBetweenUsesMultiplier();
    WeaponState->ChangeState(WeaponStates::DelayBetweenUses);
}

void Weapon::HandleDelayBetweenUses() {
    _delayBetweenUsesCounter -= eng::Time::deltaTime();
    if (_delayBetweenUsesCounter > 0.0f) return;
    // SemiAuto stops here whether or not the input is still held; Auto goes on until a release was
    // noted, and then stops only once the wait has run out.
    if (TriggerMode != TriggerModes::Auto || _triggerReleased) {
        TurnWeaponOff();
    } else {
        ShootRequest();
    }
}

void Weapon::HandleStop() { WeaponState->ChangeState(WeaponStates::Idle); }

// The weapon falls back to Idle without reloading, so each new press on an empty weapon goes
// through Start and gives the reload-needed signal again.
void Weapon::HandleReloadNeeded() {
    ReloadNeeded();
    ResetMovementMultiplier();
    WeaponState->ChangeState(WeaponStates::Idle);
}

void Weapon::HandleReloadStart() {
    ReloadWeapon();
    // A ReloadTime of 2 s with an upgrade multiplier of 0.75 gives a reload of 1.5 s.
    _reloadingCounter = ReloadTime * character::UpgradeValues::ReloadTimeMultiplier();
    WeaponState->ChangeState(WeaponStates::Reload);
}

void Weapon::HandleReload() {
    ResetMovementMultiplier();
    _reloadingCounter -= eng::Time::deltaTime();
    if (_reloadingCounter <= 0.0f) WeaponState->ChangeState(WeaponStates::ReloadStop);
}

// The reload ends in Idle, not in Use: even an Auto weapon needs a new WeaponInputStart to fire
// again.
void Weapon::HandleReloadStop() {
    _reloading = false;
    WeaponState->ChangeState(WeaponStates::Idle);
    // The magazine is set, not added to: with 5 of 30 rounds left it holds 30 afterwards. With a
    // WeaponAmmo the count is not touched here.
    if (_weaponAmmo == nullptr) CurrentAmmoLoaded = MagazineSize;
}

// TurnWeaponOff leaves the state at Stop, and Idle replaces it in the same pass, so the animators
// never see the stop parameter set. The multiplier is reset after it because TurnWeaponOff writes
// the stored value, which an idle multiplier has to replace.
void Weapon::HandleInterrupted() {
    TurnWeaponOff();
    ResetMovementMultiplier();
    WeaponState->ChangeState(WeaponStates::Idle);
}

void Weapon::Interrupt() {
    if (Interruptable) WeaponState->ChangeState(WeaponStates::Interrupted);
}

// Only picks the next state; the use itself happens in HandleUse. A weapon without a magazine
// never starts a reload from here, even with AutoReload set, and without a WeaponAmmo it can
// always fire.
void Weapon::ShootRequest() {
    if (_reloading) return;
    combat::WeaponAmmo* ammo = _weaponAmmo.Get();
    if (MagazineBased) {
        // Without WeaponAmmo one loaded round is enough, even for a shot that uses more: the count may
        // then go below zero.
        const bool canFire = ammo != nullptr ? ammo->EnoughAmmoToFire() : CurrentAmmoLoaded >= 1;
        if (canFire) {
            WeaponState->ChangeState(WeaponStates::Use);
            // Rounds are taken when the use is granted, one pass before WeaponUse runs. With a
            // WeaponAmmo this count is left alone.
            if (ammo == nullptr) CurrentAmmoLoaded -= AmmoConsumedPerShot;
        } else if (AutoReload) {
            InitiateReloadWeapon();
        } else {
            WeaponState->ChangeState(WeaponStates::ReloadNeeded);
        }
        return;
    }
    if (ammo == nullptr || ammo->EnoughAmmoToFire()) {
        WeaponState->ChangeState(WeaponStates::Use);
    } else {
        WeaponState->ChangeState(WeaponStates::ReloadNeeded);
    }
}

void Weapon::WeaponUse() {
    ToggleParticleEffects(true);
    // The shake needs an owner with a scene camera; if either is missing, the use goes on without
    // it.
    if (ShakeCameraOnUse) {
        if (character::Character* owner = _owner.Get()) {
            if (character::IPlatformerCamera* camera = owner->SceneCamera().Get())
                camera->Shake(ShakeParameters);
        }
    }
    if (FlashOnUse) foundation::EventManager::TriggerEvent(foundation::FlashEvent(eng::Color::white()));
    PlayWeaponUsedSound();
    if (PlayUsedFollowingSound) PlayWeaponUsedFollowingSound();
}

// Only notes the release and leaves the state as it is; HandleDelayBetweenUses reads the note. A
// release during a reload can be ignored because the reload ends in Idle and the next press clears
// the flag.
void Weapon::WeaponInputStop() {
    if (_reloading) return;
    _triggerReleased = true;
}

void Weapon::TurnWeaponOff() {
    // The speed is restored before the state check, so calling this on an idle or stopping weapon
    // still gives the owner its multiplier back.
    if (character::CharacterHorizontalMovement* movement = _characterHorizontalMovement.Get()) {
        movement->SetMovementSpeedMultiplier(_permanentMovementMultiplierStorage);
    }
    const WeaponStates state = WeaponState->CurrentState();
    // Keeps the stop sound and the combo notice to one per cycle when the weapon is turned off
    // again while stopping.
    if (state == WeaponStates::Idle || state == WeaponStates::Stop) return;
    _triggerReleased = true;
    PlayWeaponStopSound();
    WeaponState->ChangeState(WeaponStates::Stop);
    // The combo is told after the change, when this weapon is already in Stop.
    if (ComboWeapon* combo = _comboWeapon.Get()) combo->WeaponStopped(eng::Ref<Weapon>(this));
    if (PreventHorizontalMovementWhileInUse) {
        if (character::CharacterHorizontalMovement* movement = _characterHorizontalMovement.Get()) {
            movement->SetMovementForbidden(false);
        }
    }
}

// Writes one of two values: the idle multiplier when ApplyIdleMovementMultiplier is set, otherwise
// the one stored by Initialization.
void Weapon::ResetMovementMultiplier() {
    character::CharacterHorizontalMovement* movement = _characterHorizontalMovement.Get();
    if (movement == nullptr) return;
    movement->SetMovementSpeedMultiplier(ApplyIdleMovementMultiplier ? IdleMovementMultiplier
                                                                     : _permanentMovementMultiplierStorage);
}

void Weapon::ToggleParticleEffects(bool status) {
    for (const eng::Ref<eng::ParticleSystem>& effect : ParticleEffects) {
        eng::ParticleSystem* system = effect.Get();
        if (system == nullptr) return;
        if (status) {
            system->Play();
        } else {
            system->Stop();
        }
    }
}

void Weapon::ReloadNeeded() { PlayWeaponReloadNeededSound(); }

// From here until HandleReloadStop clears _reloading, presses, releases and shoot requests are
// turned away, and a second reload cannot restart the first.
void Weapon::InitiateReloadWeapon() {
    if (_reloading) return;
    WeaponState->ChangeState(WeaponStates::ReloadStart);
    _reloading = true;
}

// Gives the sounds only; the rounds arrive in HandleReloadStop. The stop sound call also ends a
// following used sound that is still playing.
void Weapon::ReloadWeapon() {
    if (!MagazineBased) return;
    PlayWeaponStopSound();
    PlayWeaponReloadSound();
}

// Changes the side only: UpdateWeaponPosition mirrors the offset from this flag, while the picture
// is turned separately by FlipWeaponModel.
void Weapon::FlipWeapon() {
    _flipped = !_flipped;
    if (ComboWeapon* combo = _comboWeapon.Get()) combo->FlipUnusedWeapons();
}

// Each call toggles, so it has to run once per turn. Without a sprite a scale of (1, 1, 1) becomes
// (-1, 1, 1) with the default FlipValue, and the next call restores it.
void Weapon::FlipWeaponModel() {
    if (eng::SpriteRenderer* sprite = _spriteRenderer.Get()) {
        sprite->SetFlipX(!sprite->flipX());
        return;
    }
    transform()->SetLocalScale(eng::Vector3::Scale(transform()->localScale(), FlipValue));
}

// The item is removed only if the weapon has an ID and its owner has an inventory holding that ID;
// the routine ends at the first of these that is missing.
eng::Routine Weapon::WeaponDestruction() {
    co_yield eng::WaitForSeconds{AutoDestroyWhenEmptyDelay};
    eng::Object::Destroy(gameObject());
    if (_weaponID.empty()) co_return;
    character::Character* owner = _owner.Get();
    if (owner == nullptr) co_return;
    const eng::Ref<CharacterInventory> link = owner->GetComponent<CharacterInventory>();
    if (link == nullptr) co_return;
    Inventory* inventory = link->WeaponInventory().Get();
    if (inventory == nullptr) co_return;
    const std::vector<int> found = inventory->IndexesOf(_weaponID);
    if (found.empty()) co_return;
    // When several slots hold the same ID, only the first one found is emptied.
    const int index = found.front();
    inventory->DestroySlotItem(inventory->Content[static_cast<std::size_t>(index)], index, nullptr);
}

void Weapon::UpdateWeaponPosition() {
    // A weapon nobody holds has no attachment to follow.
    combat::CharacterHandleWeapon* handle = _characterHandleWeapon.Get();
    if (handle == nullptr || handle->WeaponAttachment == nullptr) return;
    // Starts again from the configured offset on every frame, so mirroring and rotation never add
    // up.
    _weaponOffset = WeaponAttachmentOffset;
    // Mirroring comes before the rotation, so it acts along the owner's own x axis. A flipped
    // offset of (2, 1) becomes (-2, 1), and with gravity turned by 180 degrees (2, -1).
    if (_flipped) _weaponOffset.x = -_weaponOffset.x;
    if (character::CharacterGravity* gravity = _characterGravity.Get()) {
        // The rotation goes through a Vector2, so the offset's own z does not survive it.
        _weaponOffset = foundation::MathHelpers::Vector2ToVector3(foundation::MathHelpers::RotateVector2(
            foundation::MathHelpers::Vector3ToVector2(_weaponOffset), gravity->GravityAngle()));
    }
    _weaponAttachmentPosition = handle->WeaponAttachment->position() + _weaponOffset;
    transform()->SetPosition(_weaponAttachmentPosition);
}

void Weapon::PlayWeaponStartSound() { WeaponSounds::PlaySoundAtTransform(WeaponStartSound, transform()); }

void Weapon::PlayWeaponUsedSound() { WeaponSounds::PlaySoundAtTransform(WeaponUsedSound, transform()); }

void Weapon::PlayWeaponUsedFollowingSound() {
    WeaponSounds::PlaySoundFollowingTransform(WeaponUsedFollowingSound, transform());
}

void Weapon::PlayWeaponStopSound() {
    // Only this weapon's following voice: another character's one of the same group keeps playing.
    WeaponSounds::StopSoundGroupOfTransform(transform(), WeaponUsedFollowingSound);
    // Comes after the following sound has been stopped, so this one is not cut off even if both
    // use the same group.
    WeaponSounds::PlaySoundAtTransform(WeaponStopSound, transform());
}

void Weapon::PlayWeaponReloadNeededSound() {
    WeaponSounds::PlaySoundAtTransform(WeaponReloadNeededSound, transform());
}

void Weapon::PlayWeaponReloadSound() { WeaponSounds::PlaySoundAtTransform(WeaponReloadSound, transform()); }

// Must list the same names as WriteParameters, with matching types; a new parameter has to be
// added in both.
void Weapon::RegisterParameters(const eng::Ref<eng::Animator>& animator,
                                foundation::AnimatorParameterList& list) {
    using foundation::AnimatorHelpers;
    AnimatorHelpers::AddAnimatorParameterIfExists(animator, WeaponAngleAnimationParameter, kFloat, &list);
    AnimatorHelpers::AddAnimatorParameterIfExists(animator, WeaponAngleRelativeAnimationParameter, kFloat,
                                                  &list);
    for (const std::string* name :
         {&IdleAnimationParameter, &StartAnimationParameter, &DelayBeforeUseAnimationParameter,
          &DelayBetweenUsesAnimationParameter, &StopAnimationParameter, &ReloadStartAnimationParameter,
          &ReloadStopAnimationParameter, &ReloadAnimationParameter, &SingleUseAnimationParameter,
          &UseAnimationParameter}) {
        AnimatorHelpers::AddAnimatorParameterIfExists(animator, *name, kBool, &list);
    }
}

void Weapon::InitializeAnimatorParameters() {
    // Rebuilt on every call, so animator i always reads list i.
    _animatorParameters.assign(Animators.size(), {});
    for (std::size_t i = 0; i < Animators.size(); ++i)
        RegisterParameters(Animators[i], _animatorParameters[i]);
    _ownerAnimatorParameters.clear();
    if (_ownerAnimator != nullptr) RegisterParameters(_ownerAnimator, _ownerAnimatorParameters);
}

// In ReloadNeeded and Interrupted none of the state parameters is true.
void Weapon::WriteParameters(const eng::Ref<eng::Animator>& animator,
                             const foundation::AnimatorParameterList& list) {
    using foundation::AnimatorHelpers;
    const WeaponStates state = WeaponState->CurrentState();
    const auto write = [&](const std::string& name, bool value) {
        AnimatorHelpers::UpdateAnimatorBool(animator, name, value, &list);
    };
    write(IdleAnimationParameter, state == WeaponStates::Idle);
    write(StartAnimationParameter, state == WeaponStates::Start);
    write(DelayBeforeUseAnimationParameter, state == WeaponStates::DelayBeforeUse);
    // Holds from the delay before use to the end of the wait, so it stays true through continuous
    // fire, while the single-use parameter is true only in the Use state between two uses.
    write(UseAnimationParameter, state == WeaponStates::DelayBeforeUse || state == WeaponStates::Use ||
                                     state == WeaponStates::DelayBetweenUses);
    write(SingleUseAnimationParameter, state == WeaponStates::Use);
    write(DelayBetweenUsesAnimationParameter, state == WeaponStates::DelayBetweenUses);
    write(StopAnimationParameter, state == WeaponStates::Stop);
    write(ReloadStartAnimationParameter, state == WeaponStates::ReloadStart);
    write(ReloadAnimationParameter, state == WeaponStates::Reload);
    write(ReloadStopAnimationParameter, state == WeaponStates::ReloadStop);
    const WeaponAim* aim = _weaponAim.Get();
    // Without a WeaponAim both angles are written as 0.
    AnimatorHelpers::UpdateAnimatorFloat(animator, WeaponAngleAnimationParameter,
                                         aim != nullptr ? aim->CurrentAngle() : 0.0f, &list);
    AnimatorHelpers::UpdateAnimatorFloat(animator, WeaponAngleRelativeAnimationParameter,
                                         aim != nullptr ? aim->CurrentAngleRelative() : 0.0f, &list);
}

void Weapon::UpdateAnimator() {
    if (WeaponState == nullptr) return;
    // The second bound covers animators added after the lists were built: they are skipped until
    // InitializeAnimatorParameters runs again.
    for (std::size_t i = 0; i < Animators.size() && i < _animatorParameters.size(); ++i) {
        if (Animators[i] != nullptr) WriteParameters(Animators[i], _animatorParameters[i]);
    }
    if (_ownerAnimator != nullptr) WriteParameters(_ownerAnimator, _ownerAnimatorParameters);
}

}  // namespace combat
