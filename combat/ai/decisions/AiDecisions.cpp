/*
 * Answers the yes-or-no questions an AI brain asks about distance, ground contact, health, hits,
 * facing, time and weapon use. Initialization looks up the needed components or starts a clock,
 * and Decide passes on to an Evaluate method that holds the actual test. Decisions that measure
 * one stay in a state renew their start time, counter or random limit in OnEnterState. A missing
 * target or component makes the answer false.
 */
#include "combat/ai/decisions/AiDecisions.h"

#include <string>

#include "character/Character.h"
#include "character/Health.h"
#include "character/TalonfieldController.h"
#include "combat/weapons/CharacterHandleWeapon.h"
#include "combat/weapons/Weapon.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"

namespace combat {

// `value` stands on the left of the comparison: 3 against a reference of 5 is true for LowerThan.
// Equals is an exact float comparison without tolerance. The final return covers a mode outside
// the listed enumerators.
bool Compare(ComparisonModes mode, float value, float reference) {
    switch (mode) {
        case ComparisonModes::LowerThan:
            return value < reference;
        case ComparisonModes::LowerThanOrEqualTo:
            return value <= reference;
        case ComparisonModes::Equals:
            return value == reference;
        case ComparisonModes::GreaterThanOrEqualTo:
            return value >= reference;
        case ComparisonModes::GreaterThan:
            return value > reference;
    }
    return false;
}

bool AiDecisionDistanceToTarget::Decide() { return EvaluateDistance(); }

bool AiDecisionDistanceToTarget::EvaluateDistance() {
    // Without a target the answer is false in every mode, GreaterThan included, so a lost target
    // does not count as a distant one.
    if (!_brain || !_brain->Target) return false;
    const float distance = eng::Vector3::Distance(transform()->position(), _brain->Target->position());
    return Compare(ComparisonMode, distance, Distance);
}

void AiDecisionGrounded::Initialization() { _controller = GetComponent<character::TalonfieldController>(); }

bool AiDecisionGrounded::Decide() { return EvaluateGrounded(); }

void AiDecisionGrounded::OnEnterState() {
    AiDecision::OnEnterState();
    _startTime = eng::Time::time();
}

bool AiDecisionGrounded::EvaluateGrounded() {
    // Ground contact is ignored until the delay has passed since entry. With a delay of 0.5 and
    // entry at time 10, the answer is false at 10.4 even on the ground.
    if (GroundedBufferDelay > eng::Time::time() - _startTime) return false;
    return _controller && _controller->State().IsGrounded();
}

void AiDecisionHealth::Initialization() { _health = GetComponent<character::Health>(); }

bool AiDecisionHealth::Decide() { return EvaluateHealth(); }

bool AiDecisionHealth::EvaluateHealth() {
    if (OnlyOnce && _once) return false;
    if (!_health) {
        eng::Debug::LogWarning("AiDecisionHealth on " + gameObject()->name() + " has no Health to compare",
                               this);
        return false;
    }
    if (!_health->isActiveAndEnabled()) return false;
    if (!Compare(ComparisonMode, static_cast<float>(_health->CurrentHealth),
                 static_cast<float>(HealthValue))) {
        return false;
    }
    // Set on each success but consulted only with OnlyOnce, where it turns all later answers
    // false. Entering the state again does not clear it.
    _once = true;
    return true;
}

void AiDecisionHit::Initialization() {
    _health = GetComponent<character::Health>();
    _hitCounter = 0;
}

bool AiDecisionHit::Decide() { return EvaluateHits(); }

// The subscription follows enabling, not the state, so hits also count while another state runs.
// Zeroing here keeps those out of the new stay.
void AiDecisionHit::OnEnterState() {
    AiDecision::OnEnterState();
    _hitCounter = 0;
}

void AiDecisionHit::OnExitState() {
    AiDecision::OnExitState();
    _hitCounter = 0;
}

void AiDecisionHit::OnEnable() {
    // Looks up the health itself so that subscribing does not depend on Initialization having run
    // first. _subscribed prevents a second registration, which would count each hit twice.
    if (!_health) _health = GetComponent<character::Health>();
    if (_health && !_subscribed) {
        _hitToken = _health->OnHit.Add(eng::Ref<AiDecisionHit>(this), &AiDecisionHit::OnHit);
        _subscribed = true;
    }
}

void AiDecisionHit::OnDisable() {
    if (_health && _subscribed) _health->OnHit.Remove(_hitToken);
    _subscribed = false;
}

bool AiDecisionHit::EvaluateHits() { return _hitCounter >= NumberOfHits; }

void AiDecisionHit::OnHit() { ++_hitCounter; }

bool AiDecisionTargetFacingAi::Decide() { return EvaluateFacing(); }

bool AiDecisionTargetFacingAi::EvaluateFacing() {
    if (!_brain || !_brain->Target) return false;
    // Looked up again only when the target changes.
    if (!_lastTarget.SameObject(_brain->Target)) {
        _lastTarget = _brain->Target;
        _targetCharacter = _brain->Target->gameObject()->GetComponent<character::Character>();
    }
    if (!_targetCharacter) return false;
    const float ownX = transform()->position().x;
    const float targetX = _brain->Target->position().x;
    // The target faces this object when it looks toward the side this object is on: a target at x
    // = 2 facing right sees an object at x = 5 only if the comparison is own greater than target.
    // Equal positions give false either way.
    return _targetCharacter->IsFacingRight() ? ownX > targetX : ownX < targetX;
}

void AiDecisionTimeInState::Initialization() { RandomizeTime(); }

bool AiDecisionTimeInState::Decide() { return EvaluateTime(); }

void AiDecisionTimeInState::OnEnterState() {
    AiDecision::OnEnterState();
    // Draws a new limit for each stay, so repeated visits to the state can last differently long.
    RandomizeTime();
}

bool AiDecisionTimeInState::EvaluateTime() {
    if (!_brain) return false;
    return _brain->TimeInThisState >= _randomTime;
}

void AiDecisionTimeInState::RandomizeTime() { _randomTime = eng::Random::Range(MinTime, MaxTime); }

void AiDecisionTimeSinceStart::Initialization() { _startTime = eng::Time::time(); }

bool AiDecisionTimeSinceStart::Decide() { return EvaluateTime(); }

// Counts from Initialization and is not restarted by state changes, so once true it stays true
// while AfterTime is unchanged.
bool AiDecisionTimeSinceStart::EvaluateTime() { return AfterTime <= eng::Time::time() - _startTime; }

void AiDecisionWeaponInUse::Initialization() {
    _characterHandleWeapon = GetComponent<CharacterHandleWeapon>();
}

bool AiDecisionWeaponInUse::Decide() { return EvaluateWeaponUse(); }

bool AiDecisionWeaponInUse::EvaluateWeaponUse() {
    if (!_characterHandleWeapon || !_characterHandleWeapon->CurrentWeapon) return false;
    const std::shared_ptr<Weapon::WeaponStateMachine>& state =
        _characterHandleWeapon->CurrentWeapon->WeaponState;
    // Any state but Idle counts as in use; a weapon whose state machine does not exist yet counts
    // as not in use.
    return state && state->CurrentState() != Weapon::WeaponStates::Idle;
}

}  // namespace combat
