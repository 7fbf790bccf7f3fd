/*
 * Patrol actions for a brain: walking until something blocks the way, walking between two bounds,
 * and flying along a path. Each frame the action adjusts a stored direction by its checks and then
 * sends it to the movement or flying ability, so the direction carries over from frame to frame.
 * Initialization captures the start position and scale, which the revive handler puts back; that
 * handler is subscribed while the component is enabled. Leaving the state sends a zero move.
 * Ground tests are delegated to GroundPatrol.
 */
#include "combat/ai/actions/AiActionPatrol.h"

#include "character/Character.h"
#include "character/Health.h"
#include "character/TalonfieldController.h"
#include "character/abilities/CharacterFly.h"
#include "character/abilities/CharacterHorizontalMovement.h"
#include "combat/ai/GroundPatrol.h"
#include "engine/core/Gizmos.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "foundation/movement/PathMovement.h"

namespace combat {

namespace {

constexpr eng::Color kIndianRed(205.0f / 255.0f, 92.0f / 255.0f, 92.0f / 255.0f, 1.0f);
constexpr eng::Color kSalmon(250.0f / 255.0f, 128.0f / 255.0f, 114.0f / 255.0f, 1.0f);

}  // namespace

void AiActionPatrol::Initialization() {
    _controller = GetComponent<character::TalonfieldController>();
    _character = GetComponent<character::Character>();
    _characterHorizontalMovement = GetComponent<character::CharacterHorizontalMovement>();
    _health = GetComponent<character::Health>();
    _boxCollider = GetComponent<eng::BoxCollider2D>();
    _startPosition = eng::Vector2(transform()->position());
    // Without a character the direction defaults to left, though CanPatrol then keeps the patrol
    // from moving.
    _direction = _character ? GroundPatrol::FacingDirection(*_character) : eng::Vector2(-1.0f, 0.0f);
    _initialDirection = _direction;
    _initialScale = transform()->localScale();
}

void AiActionPatrol::PerformAction() { Patrol(); }

bool AiActionPatrol::CanPatrol() const {
    const character::Character* owner = _character.Get();
    return owner != nullptr && !GroundPatrol::Stopped(*owner);
}

// Both checks run before the move is sent, so a turn takes effect in the same frame. The hole
// check uses the direction the wall check left behind.
void AiActionPatrol::Patrol() {
    if (!CanPatrol()) return;
    CheckForWalls();
    CheckForHoles();
    if (character::CharacterHorizontalMovement* movement = _characterHorizontalMovement.Get()) {
        movement->SetHorizontalMove(_direction.x);
    }
}

void AiActionPatrol::CheckForWalls() {
    if (!ChangeDirectionOnWall) return;
    const character::TalonfieldController* controller = _controller.Get();
    // Only a wall on the side being walked towards turns the patrol, so lasting contact after the
    // turn does not flip it again.
    if (controller != nullptr && GroundPatrol::FacesWall(*controller, _direction)) ChangeDirection();
}

void AiActionPatrol::CheckForHoles() {
    if (!AvoidFalling) return;
    const character::TalonfieldController* controller = _controller.Get();
    if (controller == nullptr) return;
    if (GroundPatrol::FindsHole(*transform(), *controller, _boxCollider, _direction, HoleDetectionOffset,
                                HoleDetectionRaycastLength)) {
        ChangeDirection();
    }
}

void AiActionPatrol::ChangeDirection() { _direction = -_direction; }

void AiActionPatrol::OnRevive() {
    // The patrol resumes in the direction the character faces at that moment, which may differ
    // from the one it started with.
    if (_character) _direction = GroundPatrol::FacingDirection(*_character);
    GroundPatrol::ResetOnRevive(*transform(), _startPosition, _initialScale);
}

void AiActionPatrol::OnEnable() {
    // Fetches the health itself if Initialization has not done so yet, since the subscription
    // needs it.
    if (!_health) _health = GetComponent<character::Health>();
    // Guards against a second subscription, whose token would replace the first and leave that
    // handler in place for good.
    if (_health && !_subscribed) {
        _reviveToken = _health->OnRevive.Add(eng::Ref<AiActionPatrol>(this), &AiActionPatrol::OnRevive);
        _subscribed = true;
    }
}

void AiActionPatrol::OnDisable() {
    if (_health && _subscribed) _health->OnRevive.Remove(_reviveToken);
    // Reset whether or not a handler was removed, so enabling again subscribes afresh.
    _subscribed = false;
}

void AiActionPatrol::OnExitState() {
    AiAction::OnExitState();
    if (_characterHorizontalMovement) _characterHorizontalMovement->SetHorizontalMove(0.0f);
}

// The base call comes first because it finds the components that Patrol uses. From here on the
// bounds are fixed in the world instead of moving with the object.
void AiActionPatrolWithinBounds::Initialization() {
    AiActionPatrol::Initialization();
    _initialized = true;
    _origin = transform()->position();
    ComputeBounds();
}

// Measures both bounds from where the object is now, not from _origin: at x 10 with LeftDistance 3
// and RightDistance 5 they lie at 7 and 15. Calling it in mid-patrol therefore shifts the whole
// range.
void AiActionPatrolWithinBounds::ComputeBounds() {
    const eng::Vector3 position = transform()->position();
    _leftBound = position + eng::Vector3(-1.0f, 0.0f, 0.0f) * LeftDistance;
    _rightBound = position + eng::Vector3(1.0f, 0.0f, 0.0f) * RightDistance;
}

// Repeats the base patrol with the distance check added last, so outside the bounds the way back
// in overrides a turn made at a wall or hole.
void AiActionPatrolWithinBounds::Patrol() {
    if (!CanPatrol()) return;
    CheckForWalls();
    CheckForHoles();
    CheckForDistance();
    if (_characterHorizontalMovement) _characterHorizontalMovement->SetHorizontalMove(_direction.x);
}

void AiActionPatrolWithinBounds::CheckForDistance() {
    const float x = transform()->position().x;
    // The direction is set, not flipped: a walker that needs several frames to get back inside
    // would otherwise reverse on each of them. With bounds 7 and 15, x 6.8 sends it right and
    // exactly 7 changes nothing.
    if (x < _leftBound.x) _direction = eng::Vector2(1.0f, 0.0f);
    if (x > _rightBound.x) _direction = eng::Vector2(-1.0f, 0.0f);
}

void AiActionPatrolWithinBounds::OnEnterState() {
    AiActionPatrol::OnEnterState();
    // In this mode the range is centred on wherever the state is entered; in any other mode the
    // bounds from Initialization stay.
    if (OriginResetMode == OriginResetModes::OnStateEntry) {
        _origin = transform()->position();
        ComputeBounds();
    }
}

void AiActionPatrolWithinBounds::OnExitState() {
    AiActionPatrol::OnExitState();
    if (_characterHorizontalMovement) _characterHorizontalMovement->SetHorizontalMove(0.0f);
}

void AiActionPatrolWithinBounds::OnDrawGizmosSelected() {
    // Before Initialization the bounds are recomputed on every draw, so the lines follow the
    // object as it is moved; afterwards they show the range in use.
    if (!_initialized) ComputeBounds();
    const eng::Vector3 up(0.0f, 1.0f, 0.0f);
    eng::Gizmos::SetColor(kIndianRed);
    eng::Gizmos::DrawLine(_leftBound - up, _leftBound + up);
    eng::Gizmos::SetColor(kSalmon);
    eng::Gizmos::DrawLine(_rightBound - up, _rightBound + up);
    eng::Gizmos::SetColor(eng::Color::gray());
    eng::Gizmos::DrawLine(_leftBound + up, _rightBound + up);
}

void AiActionFlyPatrol::Initialization() {
    _controller = GetComponent<character::TalonfieldController>();
    _character = GetComponent<character::Character>();
    _characterFly = GetComponent<character::CharacterFly>();
    _health = GetComponent<character::Health>();
    _pathMovement = GetComponent<foundation::PathMovement>();
    _startPosition = eng::Vector2(transform()->position());
    _direction = _character ? GroundPatrol::FacingDirection(*_character) : eng::Vector2(-1.0f, 0.0f);
    _initialDirection = _direction;
    _initialScale = transform()->localScale();
}

void AiActionFlyPatrol::PerformAction() { Patrol(); }

// The wall check sees the heading left by the previous frame, because the new one is computed
// after it. That order lets a blocked flyer turn its path round before the path's current target
// is read.
void AiActionFlyPatrol::Patrol() {
    if (!_character || GroundPatrol::Stopped(*_character)) return;
    CheckForWalls();
    // Without a path no move is sent at all, even if the wall check has just reversed the
    // direction.
    if (!_pathMovement) return;
    const eng::Vector2 toTarget =
        eng::Vector2(_pathMovement->GetCurrentTargetPosition()) - eng::Vector2(transform()->position());
    // Normalizing makes the input independent of the distance: a target (3, 4) away gives (0.6,
    // 0.8).
    _direction = toTarget.normalized();
    if (_characterFly) {
        _characterFly->SetHorizontalMove(_direction.x);
        _characterFly->SetVerticalMove(_direction.y);
    }
}

void AiActionFlyPatrol::CheckForWalls() {
    if (!ChangeDirectionOnWall || !_controller) return;
    const character::ControllerState& state = _controller->State();
    // Floor and ceiling count as well as side walls, each only when the heading has a part towards
    // it. Flying right along the floor with y 0 does not turn.
    if ((_direction.x < 0.0f && state.IsCollidingLeft) || (_direction.x > 0.0f && state.IsCollidingRight) ||
        (_direction.y < 0.0f && state.IsCollidingBelow) || (_direction.y > 0.0f && state.IsCollidingAbove)) {
        ChangeDirection();
    }
}

void AiActionFlyPatrol::ChangeDirection() {
    _direction = -_direction;
    // The path has to turn too: Patrol overwrites _direction from the path's target right
    // afterwards, so the flipped sign alone would be lost.
    if (_pathMovement) _pathMovement->ChangeDirection();
}

// Restores the transform only; the path is not told, and the next Patrol heads from the start
// position to the path's current target.
void AiActionFlyPatrol::OnRevive() {
    if (_character) _direction = GroundPatrol::FacingDirection(*_character);
    GroundPatrol::ResetOnRevive(*transform(), _startPosition, _initialScale);
}

void AiActionFlyPatrol::OnEnable() {
    if (!_health) _health = GetComponent<character::Health>();
    if (_health && !_subscribed) {
        _reviveToken = _health->OnRevive.Add(eng::Ref<AiActionFlyPatrol>(this), &AiActionFlyPatrol::OnRevive);
        _subscribed = true;
    }
}

void AiActionFlyPatrol::OnDisable() {
    if (_health && _subscribed) _health->OnRevive.Remove(_reviveToken);
    _subscribed = false;
}

void AiActionFlyPatrol::OnExitState() {
    AiAction::OnExitState();
    if (!_characterFly) return;
    // Both axes are zeroed because the patrol drives both; clearing one would leave the other at
    // its last value.
    _characterFly->SetHorizontalMove(0.0f);
    _characterFly->SetVerticalMove(0.0f);
}

void AiActionFlyPatrol::OnDrawGizmosSelected() {
    // Nothing is drawn until Initialization has found a path.
    if (!_pathMovement) return;
    eng::Gizmos::SetColor(kIndianRed);
    eng::Gizmos::DrawLine(transform()->position(), _pathMovement->GetCurrentTargetPosition());
}

}  // namespace combat
