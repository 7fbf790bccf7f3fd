/*
 * Chooses the angle of gravity for one character and turns its transform towards it. Trigger
 * events keep a current and a previous zone, and each frame ProcessAbility settles postponed zone
 * changes, looks for the nearest attracting point and then rotates. The order matters: the zone
 * step settles _inAGravityZone, which makes the point step stand aside, and both may write the
 * override angle before UpdateGravity reads the angle. InactiveBufferDuration limits how quickly
 * one change can follow another. Transition fits the speed and the movement state to a change.
 */
#include "character/abilities/CharacterGravity.h"

#include <cmath>

#include "character/Character.h"
#include "character/IGravityPoint.h"
#include "character/IGravityZone.h"
#include "character/TalonfieldController.h"
#include "character/abilities/CharacterDash.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/math/Mathf.h"
#include "engine/physics2d/Collider2D.h"
#include "foundation/MathHelpers.h"
#include "foundation/debug/DebugHelpers.h"

namespace character {

namespace {
using Movements = CharacterStates::MovementStates;

constexpr eng::Vector2 kUp{0.0f, 1.0f};
constexpr eng::Vector2 kDown{0.0f, -1.0f};

eng::Vector2 CentreOf(const TalonfieldController& controller) {
    return eng::Vector2(controller.ColliderCenterPosition());
}

eng::Ref<IGravityZone> ZoneOf(const eng::Ref<eng::Collider2D>& collider) {
    if (collider == nullptr) return {};
    return collider->gameObject()->GetComponent<IGravityZone>();
}
}  // namespace

eng::Vector2 CharacterGravity::GravityDirection() const {
    return foundation::MathHelpers::RotateVector2(kDown, GravityAngle());
}

void CharacterGravity::Initialization() {
    CharacterAbility::Initialization();
    _newRotationAngle = {0.0f, 0.0f, InitialGravityAngle};
    transform()->SetLocalEulerAngles(_newRotationAngle);
    _defaultGravityAngle = InitialGravityAngle;
    _currentGravityAngle = InitialGravityAngle;
    _previousGravityAngle = InitialGravityAngle;
    UpdateGravityPointsList();
}

void CharacterGravity::ProcessAbility() {
    DrawGravityDebug();
    CleanGravityZones();
    ComputeGravityPoints();
    UpdateGravity();
}

void CharacterGravity::ResetAbility() { ResetGravityToDefault(); }

// A snapshot: points created later are unknown until this runs again, and points that are gone
// stay in the list and are passed over in GetClosestGravityPoint.
void CharacterGravity::UpdateGravityPointsList() {
    _gravityPoints.clear();
    for (const eng::Ref<IGravityPoint>& point : eng::Object::FindObjectsOfType<IGravityPoint>())
        _gravityPoints.push_back(point);
}

void CharacterGravity::OnTriggerEnter2D(eng::Ref<eng::Collider2D> collider) {
    const eng::Ref<IGravityZone> zone = ZoneOf(collider);
    if (zone == nullptr || !SubjectToGravityZones) return;
    if (_currentGravityZone != nullptr && _currentGravityZone.Get() != zone.Get())
        _previousGravityZone = _currentGravityZone;
    // Recorded even when the buffer blocks the entry; if no zone applies yet, CleanGravityZones
    // enters it later.
    _currentGravityZone = zone;
    if (eng::Time::time() - _entryTimeStamp > InactiveBufferDuration) EnterGravityZone(zone);
}

void CharacterGravity::OnTriggerExit2D(eng::Ref<eng::Collider2D> collider) {
    const eng::Ref<IGravityZone> zone = ZoneOf(collider);
    if (zone == nullptr || !SubjectToGravityZones) return;
    // Has to come before the comparison with the current zone. Enter A, then B, then leave B: A is
    // now both current and previous. Leaving A must clear the previous zone first, or the code
    // below would make A current again.
    if (_previousGravityZone.Get() == zone.Get()) _previousGravityZone = nullptr;
    if (_currentGravityZone.Get() != zone.Get()) return;
    const bool bufferPassed = eng::Time::time() - _entryTimeStamp > InactiveBufferDuration;
    if (_previousGravityZone == nullptr) {
        _currentGravityZone = nullptr;
        if (bufferPassed) ExitGravityZone(zone);
        return;
    }
    // Leaving the newer of two overlapping zones: the older one applies again.
    _currentGravityZone = _previousGravityZone;
    if (bufferPassed) EnterGravityZone(_currentGravityZone);
}

void CharacterGravity::EnterGravityZone(eng::Ref<IGravityZone> zone) {
    _entryTimeStamp = eng::Time::time();
    _gravityOverridden = true;
    _overrideGravityAngle = zone->ZoneGravityAngle();
    _inAGravityZone = true;
    StartRotating();
    Transition(true, zone->GetGravityDirection());
}

void CharacterGravity::ExitGravityZone(eng::Ref<IGravityZone> zone) {
    _entryTimeStamp = eng::Time::time();
    _gravityOverridden = false;
    _inAGravityZone = false;
    StartRotating();
    if (const IGravityZone* left = zone.Get()) Transition(false, left->GetGravityDirection());
}

void CharacterGravity::CleanGravityZones() {
    if (eng::Time::time() - _lastGravityPointChangeTimestamp < InactiveBufferDuration) return;
    if (_inAGravityZone) {
        // The current zone is empty either because it is gone or because OnTriggerExit2D left it
        // within the buffer; the postponed exit happens here.
        if (_currentGravityZone == nullptr) ExitGravityZone(nullptr);
        if (_inAGravityZone) return;
    }
    // Standing in a zone that was not entered because of the buffer.
    if (_currentGravityZone != nullptr) EnterGravityZone(_currentGravityZone);
}

eng::Ref<IGravityPoint> CharacterGravity::GetClosestGravityPoint() {
    if (_gravityPoints.empty() || _controller == nullptr) return {};
    const eng::Vector2 centre = CentreOf(*_controller);
    eng::Ref<IGravityPoint> closest;
    float closestDistance = 0.0f;
    for (const eng::Ref<IGravityPoint>& candidate : _gravityPoints) {
        const IGravityPoint* point = candidate.Get();
        if (point == nullptr) continue;
        const float range = point->RangeOfEffect();
        const float distance = eng::Vector2::Distance(centre, eng::Vector2(point->GravityPointPosition()));
        // A point attracts only with a range above 0 that reaches the character.
        if (range <= 0.0f || distance > range) continue;
        // Range is tested before distance: a point at distance 3 with range 2 loses to one at
        // distance 4 with range 5. On equal distances the earlier one in the list wins.
        if (closest == nullptr || distance < closestDistance) {
            closest = candidate;
            closestDistance = distance;
        }
    }
    return closest;
}

void CharacterGravity::ComputeGravityPoints() {
    if (!SubjectToGravityPoints || _inAGravityZone || _controller == nullptr) return;
    const float now = eng::Time::time();
    const bool bufferPassed = now - _lastGravityPointChangeTimestamp > InactiveBufferDuration;
    const eng::Vector2 centre = CentreOf(*_controller);
    _closestGravityPoint = GetClosestGravityPoint();
    if (_closestGravityPoint == nullptr) {
        if (bufferPassed) {
            if (_lastGravityPoint != nullptr && _newGravityPoint != nullptr)
                Transition(false, eng::Vector2(_newGravityPoint->GravityPointPosition()) - centre);
            _lastGravityPointChangeTimestamp = now;
            _gravityOverridden = false;
            _lastGravityPoint = nullptr;
        }
        return;
    }
    // With no earlier point the closest is taken at once; otherwise the earlier one keeps its pull
    // until the buffer has passed, even if another is nearer.
    _newGravityPoint = _lastGravityPoint != nullptr ? _lastGravityPoint : _closestGravityPoint;
    if (_closestGravityPoint.Get() != _lastGravityPoint.Get() && bufferPassed) {
        _lastGravityPointChangeTimestamp = now;
        _newGravityPoint = _closestGravityPoint;
        Transition(true, eng::Vector2(_newGravityPoint->GravityPointPosition()) - centre);
    }
    if (const IGravityPoint* point = _newGravityPoint.Get()) {
        _gravityPointDirection = eng::Vector2(point->GravityPointPosition()) - centre;
        // Recomputed each frame, so the angle follows as the character moves round the point. A
        // point straight below is 180 degrees from up and gives 0; one straight above gives 180.
        _overrideGravityAngle = 180.0f - foundation::MathHelpers::AngleBetween(kUp, _gravityPointDirection);
        _gravityOverridden = true;
        _lastGravityPoint = _newGravityPoint;
    }
}

void CharacterGravity::StartRotating() {
    // The side is fixed when a zone is entered or left, so turning round during a half turn does
    // not reverse it.
    _rotationDirection = _character != nullptr && !_character->IsFacingRight() ? -1.0f : 1.0f;
}

void CharacterGravity::Transition(bool entering, eng::Vector2 direction) {
    const float angle = foundation::MathHelpers::AngleBetween(kUp, direction);
    // Nothing also skips the state reset and the update of _previousGravityAngle below.
    if (TransitionForcesMode == TransitionForcesModes::Nothing || _controller == nullptr) return;
    TalonfieldController& controller = *_controller;
    if (TransitionForcesMode == TransitionForcesModes::Reset) {
        controller.SetForce({0.0f, 0.0f});
        _movement->ChangeState(Movements::Idle);
    }
    const float target = 180.0f - angle;
    if (TransitionForcesMode == TransitionForcesModes::Adapt) {
        // Entering a zone that pulls up from angle 0, the target is 180 and delta is -180, so a
        // speed of (0, -5) becomes (0, 5). Leaving it for a default of 0 gives 180 - 0 = 180.
        const float delta = entering ? _previousGravityAngle - target : target - _defaultGravityAngle;
        controller.SetForce(foundation::MathHelpers::RotateVector2(controller.Speed(), delta));
    }
    if (ResetCharacterStateOnGravityChange) {
        if (_movement->CurrentState() == Movements::Dashing) {
            if (CharacterDash* dash = GetComponent<CharacterDash>().Get()) dash->StopDash();
        }
        _movement->ChangeState(Movements::Idle);
    }
    _previousGravityAngle = entering ? target : _defaultGravityAngle;
}

void CharacterGravity::UpdateGravity() {
    float target = GravityAngle();
    if (RotationSpeed != 0.0f) {
        // At exactly 180 both ways round are equally short. From 0 the nudge gives either 0.1,
        // with 179.9 left to go, or -0.1, with -179.9 left.
        if (eng::Mathf::DeltaAngle(_currentGravityAngle, target) == 180.0f) {
            // A half turn goes through the side the character faces.
            _currentGravityAngle =
                std::fmod(_currentGravityAngle, 360.0f) + (_rotationDirection > 0.0f ? 0.1f : -0.1f);
        }
        const float delta = eng::Mathf::DeltaAngle(_currentGravityAngle, target);
        const float sign = delta > 0.0f ? 1000.0f : -1000.0f;
        const float step = eng::Time::deltaTime() * RotationSpeed;
        // The step is deltaTime x RotationSpeed x 1000 degrees: 0.02 s at a speed of 0.5 gives 10
        // degrees a frame. Once less than one step remains the target is taken exactly, so the
        // turn cannot overshoot and swing.
        if (!(std::abs(delta) < step * 1000.0f)) target = _currentGravityAngle + step * sign;
    }
    _currentGravityAngle = target;
    _newRotationAngle = {0.0f, 0.0f, target};
    transform()->SetLocalEulerAngles(_newRotationAngle);
}

bool CharacterGravity::ShouldReverseInput() {
    if (!ReverseHorizontalInputWhenUpsideDown) return false;
    const float angle = GravityAngle();
    // The bounds are exclusive: 90 and -90 keep the input as it is, 120 reverses it.
    return angle < -90.0f || angle > 90.0f;
}

void CharacterGravity::SetGravityAngle(float angle) { _defaultGravityAngle = angle; }

// Only the flag is cleared. With points in use and no zone applying, a point still in range sets
// it again on the next frame.
void CharacterGravity::ResetGravityToDefault() { _gravityOverridden = false; }

void CharacterGravity::DrawGravityDebug() {
    if (!DrawDebugGravityArrow || _controller == nullptr) return;
    const eng::Vector2 direction = GravityDirection() * (1.5f * _controller->BoundsHeight());
    foundation::DebugHelpers::DebugDrawArrow(_controller->ColliderCenterPosition(),
                                             eng::Vector3(direction.x, direction.y, 0.0f), eng::Color::cyan(),
                                             0.2f, 35.0f);
}

}  // namespace character
