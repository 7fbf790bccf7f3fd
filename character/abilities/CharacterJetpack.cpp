/*
 * Lifts the character while the jetpack button is held and runs the fuel that limits it. Each pass
 * with the button down calls JetpackStart, which sets the vertical force and the Jetpacking state;
 * releasing it calls JetpackStop, which restores the state from before. Fuel is handled by two
 * coroutines that share _jetpackFuelDurationLeft: one burns it during flight, the other refills it
 * after a cooldown, and both watch the movement state to know when to give way. _jetpacking marks
 * a flight whose sound, particles and refuel still have to be dealt with, even if another ability
 * has already changed the state.
 */
#include "character/abilities/CharacterJetpack.h"

#include <cmath>

#include "character/ButtonStates.h"
#include "character/Character.h"
#include "character/IInputManager.h"
#include "character/TalonfieldController.h"
#include "character/services/CharacterServices.h"
#include "character/services/ISfxPlayer.h"
#include "character/services/SceneManagerServices.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "foundation/animation/AnimatorHelpers.h"

namespace character {

namespace {
using Movements = CharacterStates::MovementStates;
using Conditions = CharacterStates::CharacterConditions;

void SetEmission(const eng::Ref<eng::ParticleSystem>& emitter, bool on) {
    if (eng::ParticleSystem* system = emitter.Get()) system->emission().enabled = on;
}
}  // namespace

void CharacterJetpack::Initialization() {
    CharacterAbility::Initialization();
    if (ParticleEmitter != nullptr) {
        // Flip uses this resting position to tell which side the emitter is on.
        _initialPosition = ParticleEmitter->transform()->localPosition();
        SetEmission(ParticleEmitter, false);
    }
    _jetpackFuelDurationLeft = JetpackFuelDuration;
    // The wait is built once here, so a later change of JetpackRefuelCooldown counts only after
    // the next initialisation.
    _refuelCooldownWait = eng::WaitForSeconds{JetpackRefuelCooldown};
    if (_character != nullptr && _character->CharacterType == CharacterTypes::Player) {
        if (IGUIManager* gui = SceneManagerServices::ExistingGUIManager().Get()) {
            gui->SetJetpackBar(!JetpackUnlimited, _character->PlayerID);
            UpdateFuelBar();
        }
    }
}

void CharacterJetpack::HandleInput() {
    const ButtonStates button = _inputManager->JetpackButtonState();
    if (button == ButtonStates::ButtonDown || button == ButtonStates::ButtonPressed) JetpackStart();
    if (button == ButtonStates::ButtonUp) JetpackStop();
}

void CharacterJetpack::JetpackStart() {
    if (!AbilityPermitted || !_stillFuelLeft || _movement == nullptr || _condition == nullptr) return;
    const Movements state = _movement->CurrentState();
    if (state == Movements::Crawling || state == Movements::Crouching || state == Movements::Dashing ||
        state == Movements::Gripping || _condition->CurrentState() != Conditions::Normal) {
        return;
    }
    // An empty tank ends the flight while the button is still held. Clearing _stillFuelLeft then
    // blocks new starts until the refuel has passed JetpackMinimumFuelAmount.
    if (!JetpackUnlimited && _jetpackFuelDurationLeft <= 0.0f) {
        JetpackStop();
        _stillFuelLeft = false;
        return;
    }

    TalonfieldController& controller = *_controller;
    const bool grounded = controller.State().IsGrounded();
    // On the ground, a thrust too weak to overcome the forces already applied is not set: 5
    // against -8 leaves -3, so the force is skipped. In the air it is set regardless.
    if (!(grounded && JetpackForce + controller.ForcesApplied().y < 0.0f)) {
        if (grounded && controller.State().OnAMovingPlatform) {
            StartCoroutine(
                controller.DisableCollisionsWithMovingPlatforms(JetpackMovingPlatformCollisionOffDuration));
            controller.DetachFromMovingPlatform();
        }
        controller.SetVerticalForce(JetpackForce);
    }

    // Tested before the state changes below, so the start sounds play once per flight and not on
    // each held frame.
    if (_movement->CurrentState() != Movements::Jetpacking) {
        PlayAbilityStartSfx();
        PlayAbilityUsedSfx();
        _jetpacking = true;
    }
    _movement->ChangeState(Movements::Jetpacking);
    SetEmission(ParticleEmitter, true);

    // One burn sequence at a time: it takes the frame time off the fuel once per frame, which is what
    // a fresh sequence per held frame would converge on, without a routine per frame.
    if (!JetpackUnlimited && !_fuelBurn.IsRunning()) _fuelBurn = StartCoroutine(JetpackFuelBurn());
}

// Works on its own copy of the fuel, so it can notice when something else raises the field: with a
// copy of 3 and a field of 3.5 it ends instead of writing the lower value back. The last step may
// go slightly below zero, which JetpackStart treats as empty.
eng::Routine CharacterJetpack::JetpackFuelBurn() {
    float fuel = _jetpackFuelDurationLeft;
    // The fuel rising above the copy means a refuel took over.
    while (fuel > 0.0f && _movement->CurrentState() == Movements::Jetpacking &&
           _jetpackFuelDurationLeft <= fuel) {
        fuel -= eng::Time::deltaTime();
        _jetpackFuelDurationLeft = fuel;
        UpdateFuelBar();
        co_yield nullptr;
    }
}

void CharacterJetpack::JetpackStop() {
    if (!AbilityPermitted || _movement == nullptr || _condition == nullptr) return;
    if (_movement->CurrentState() == Movements::Gripping || _condition->CurrentState() != Conditions::Normal)
        return;
    // Only a flight this jetpack started is undone: a refused start (crouched, say) leaves the state.
    if (_movement->CurrentState() != Movements::Jetpacking && !_jetpacking) return;
    // Must come before the state is restored, because the stop sounds depend on the state still
    // being Jetpacking.
    TurnJetpackElementsOff();
    _movement->RestorePreviousState();
}

void CharacterJetpack::TurnJetpackElementsOff() {
    if (_movement->CurrentState() == Movements::Jetpacking) {
        StopAbilityUsedSfx();
        PlayAbilityStopSfx();
    }
    SetEmission(ParticleEmitter, false);
    if (!JetpackUnlimited) StartCoroutine(JetpackRefuel());
    // Cleared so that ProcessAbility does not see an unfinished flight and start another refuel.
    _jetpacking = false;
}

// Waits out the cooldown, then refills at half the rate of burning, so 2 seconds of spent flight
// take 4 seconds to regain. A new flight ends the loop and keeps what has been gained.
eng::Routine CharacterJetpack::JetpackRefuel() {
    co_yield _refuelCooldownWait;
    _refueling = true;
    float fuel = _jetpackFuelDurationLeft;
    while (fuel < JetpackFuelDuration && _movement->CurrentState() != Movements::Jetpacking) {
        fuel += eng::Time::deltaTime() * 0.5f;
        _jetpackFuelDurationLeft = fuel;
        UpdateFuelBar();
        // After the tank has run dry, thrust returns only above the minimum; otherwise a held
        // button would fire on each trickle of new fuel.
        if (!_stillFuelLeft && fuel > JetpackMinimumFuelAmount) _stillFuelLeft = true;
        co_yield nullptr;
    }
    _refueling = false;
    // The loop can overshoot the full amount by part of a frame, and a new flight can cut it
    // short. The sound therefore plays only within one percent of full, which for a duration of 5
    // means less than 0.05 away.
    if (std::abs(_jetpackFuelDurationLeft - JetpackFuelDuration) < JetpackFuelDuration / 100.0f)
        PlayJetpackRefueledSfx();
}

void CharacterJetpack::UpdateFuelBar() {
    if (_character == nullptr || _character->CharacterType != CharacterTypes::Player) return;
    if (IGUIManager* gui = SceneManagerServices::ExistingGUIManager().Get())
        gui->UpdateJetpackBar(_jetpackFuelDurationLeft, 0.0f, JetpackFuelDuration, _character->PlayerID);
}

void CharacterJetpack::PlayJetpackRefueledSfx() {
    if (JetpackRefueledSfx == nullptr) return;
    if (ISfxPlayer* player = CharacterServices::SfxPlayer().Get())
        player->PlaySound(JetpackRefueledSfx, transform()->position(), false);
}

void CharacterJetpack::ProcessAbility() {
    // Another ability ended the flight by changing the state. Only the jetpack's own effects are
    // shut down here, and the new state is left as it is.
    if (_movement->CurrentState() != Movements::Jetpacking && _jetpacking) TurnJetpackElementsOff();
    StopRiseAtCeilingOutside(Movements::Jetpacking);
}

void CharacterJetpack::Flip() {
    // A flip can come before the first initialisation, and the resting position read below is set
    // only there.
    if (_character == nullptr) Initialization();
    eng::ParticleSystem* emitter = ParticleEmitter.Get();
    if (emitter == nullptr) return;
    eng::Transform& emitterTransform = *emitter->transform();
    eng::Vector3 angles = emitterTransform.eulerAngles();
    angles.y += 180.0f;
    emitterTransform.SetEulerAngles(angles);
    // Each flip switches between two places. With a resting x of -0.3 and a flip value of -1 on x,
    // the emitter goes to 0.3, and the next flip puts it back at -0.3.
    if (emitterTransform.localPosition() == _initialPosition) {
        emitterTransform.SetLocalPosition(eng::Vector3::Scale(_initialPosition, _character->ModelFlipValue));
    } else {
        emitterTransform.SetLocalPosition(_initialPosition);
    }
}

void CharacterJetpack::ResetAbility() {
    SetEmission(ParticleEmitter, false);
    StopAbilityUsedSfx();
    _jetpackFuelDurationLeft = JetpackFuelDuration;
    UpdateFuelBar();
    // Leaving Jetpacking also ends a burn that is still running, so it does not eat into the tank
    // just filled.
    if (_movement != nullptr) _movement->ChangeState(Movements::Idle);
    _stillFuelLeft = true;
}

void CharacterJetpack::InitializeAnimatorParameters() {
    RegisterAnimatorParameter(kJetpackingParameter, eng::AnimatorControllerParameterType::Bool);
}

void CharacterJetpack::UpdateAnimator() {
    foundation::AnimatorHelpers::UpdateAnimatorBool(_animator, kJetpackingParameter,
                                                    _movement->CurrentState() == Movements::Jetpacking,
                                                    &_character->_animatorParameters());
}

}  // namespace character
