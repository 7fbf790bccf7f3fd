/*
 * Steers a character on behalf of its AI brain: a chase boost, a patrol, a search for a target and
 * a flight toward the player. Initialization looks up the components, and later steps test them
 * before use, so a missing one leaves that part undone. PerformAction passes moves to the ability
 * components, and OnExitState sets those moves to zero or puts the chase factor back. The search
 * reports through the brain's Target as well as its return value.
 */
#include "game/components/GameAiActions.h"

#include <cmath>
#include <utility>

#include "character/Character.h"
#include "character/Health.h"
#include "character/TalonfieldController.h"
#include "character/abilities/CharacterFly.h"
#include "character/abilities/CharacterHorizontalMovement.h"
#include "combat/ai/AiBrain.h"
#include "combat/ai/ClassicAi.h"
#include "combat/ai/GroundPatrol.h"
#include "engine/core/GameObject.h"
#include "engine/core/Gizmos.h"
#include "engine/math/Vector3.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "game/components/ChasingEnemy.h"

namespace game {

using combat::GroundPatrol;

// ---- chase speed boost ----

void ChaseSpeedBoostAction::Initialization() {
    _chasingEnemy = GetComponent<ChasingEnemy>();
    if (_chasingEnemy) _initialSpeedFactor = _chasingEnemy->speedFactor;
}

void ChaseSpeedBoostAction::PerformAction() {
    // The boost multiplies the current factor, so repeating it would compound: with boostFactor 2,
    // a factor of 1 would become 2, then 4.
    if (_applied || !_chasingEnemy) return;
    _chasingEnemy->speedFactor *= boostFactor;
    _applied = true;
}

void ChaseSpeedBoostAction::OnExitState() {
    AiAction::OnExitState();
    // Puts back the factor read in Initialization, which also drops any change made to it
    // elsewhere since then.
    if (restoreOnExit && _chasingEnemy) _chasingEnemy->speedFactor = _initialSpeedFactor;
}

// ---- patrol ----

void GamePatrolAction::Initialization() {
    _controller = GetComponent<character::TalonfieldController>();
    _character = GetComponent<character::Character>();
    _health = GetComponent<character::Health>();
    _movement = GetComponent<character::CharacterHorizontalMovement>();
    _box = GetComponent<eng::BoxCollider2D>();
    // Cleared first, because RememberBaseSpeed returns at once while a speed is known.
    _baseSpeedKnown = false;
    RememberBaseSpeed();
    _startPosition = eng::Vector2(transform()->position());
    _direction = _character ? GroundPatrol::FacingDirection(*_character) : eng::Vector2(1.0f, 0.0f);
    _initialDirection = _direction;
    _initialScale = transform()->localScale();
}

void GamePatrolAction::PerformAction() { PatrolStep(); }

// Turns come before the move is set, so the character already walks the new way in the same step.
// The hole test uses the direction the wall test left behind.
void GamePatrolAction::PatrolStep() {
    const character::Character* owner = _character.Get();
    if (owner == nullptr || GroundPatrol::Stopped(*owner)) return;
    TurnAtWalls();
    TurnAtHoles();
    if (character::CharacterHorizontalMovement* movement = _movement.Get()) {
        RememberBaseSpeed();
        // Scales the remembered speed, not the current one: a base of 6 with factor 0.5 gives 3 on
        // every step instead of 3, 1.5, 0.75.
        if (_baseSpeedKnown) movement->SetMovementSpeed(_baseSpeed * patrolSpeedFactor);
        movement->SetHorizontalMove(_direction.x);
    }
}

void GamePatrolAction::RememberBaseSpeed() {
    // A movement ability that starts after the brain has no speed yet: its first patrol frame takes it.
    if (_baseSpeedKnown || !_movement || !_movement->AbilityInitialized()) return;
    _baseSpeed = _movement->MovementSpeed();
    _baseSpeedKnown = true;
}

void GamePatrolAction::TurnAtWalls() {
    if (!wallTurning) return;
    const character::TalonfieldController* controller = _controller.Get();
    if (controller != nullptr && GroundPatrol::FacesWall(*controller, _direction)) Reverse();
}

void GamePatrolAction::TurnAtHoles() {
    if (!holeTurning) return;
    const character::TalonfieldController* controller = _controller.Get();
    if (controller == nullptr) return;
    // Makes no cast while airborne.
    if (GroundPatrol::FindsHole(*transform(), *controller, _box, _direction, holeRayOffset, holeRayLength)) {
        Reverse();
    }
}

void GamePatrolAction::Reverse() { _direction = -_direction; }

// Runs when the health component reports a revival. The direction is taken from the facing, and
// the position and scale handed on are the ones saved in Initialization.
void GamePatrolAction::RestartPatrol() {
    if (_character) _direction = GroundPatrol::FacingDirection(*_character);
    GroundPatrol::ResetOnRevive(*transform(), _startPosition, _initialScale);
}

void GamePatrolAction::OnExitState() {
    AiAction::OnExitState();
    if (_movement) _movement->SetHorizontalMove(0.0f);
}

void GamePatrolAction::OnEnable() {
    // Looked up here as well, so that subscribing does not depend on Initialization having run.
    if (!_health) _health = GetComponent<character::Health>();
    if (_health && !_subscribed) {
        _reviveToken =
            _health->OnRevive.Add(eng::Ref<GamePatrolAction>(this), &GamePatrolAction::RestartPatrol);
        _subscribed = true;
    }
}

void GamePatrolAction::OnDisable() {
    if (_health && _subscribed) _health->OnRevive.Remove(_reviveToken);
    // Cleared even when the health component is gone, so the next OnEnable can subscribe again.
    _subscribed = false;
}

// ---- detection ahead ----

void DetectTargetAheadDecision::Initialization() {
    _character = GetComponent<character::Character>();
    _controller = GetComponent<character::TalonfieldController>();
    _gizmoColor.a = 0.25f;
    _initialized = true;
}

void DetectTargetAheadDecision::Update() { UpdateOffset(); }

// Shifts the search circle in the direction of travel, by one fixed step per update on each axis
// that is fast enough.
void DetectTargetAheadDecision::UpdateOffset() {
    if (!adaptOffset || !_controller) return;
    const eng::Vector2 speed = _controller->Speed();
    if (speed.x >= speedThreshold) {
        detectionOffset.x += offsetStep.x;
    } else if (speed.x <= -speedThreshold) {
        detectionOffset.x -= offsetStep.x;
    }
    if (speed.y >= speedThreshold) {
        detectionOffset.y += offsetStep.y;
    } else if (speed.y <= -speedThreshold) {
        detectionOffset.y -= offsetStep.y;
    } else {
        // Belongs to the vertical test alone, so a level run steps x outward and pulls it back in
        // the same update. With rest 0, step 0.1 and returnFactor 0.1, x settles near 0.9, as (0.9
        // + 0.1) * 0.9 = 0.9.
        detectionOffset = eng::Vector3::Lerp(detectionOffset, restOffset, returnFactor);
    }
}

bool DetectTargetAheadDecision::Decide() { return DetectTarget(); }

bool DetectTargetAheadDecision::DetectTarget() {
    _detected = nullptr;
    const bool facingRight = !_character || _character->IsFacingRight();
    _direction = facingRight ? eng::Vector2(1.0f, 0.0f) : eng::Vector2(-1.0f, 0.0f);
    const eng::Vector3 position = transform()->position();
    // Half the x offset is applied along the facing and the whole y offset upward: from (10, 2)
    // with offset (4, 1) and facing left, the centre is (8, 3).
    _center =
        eng::Vector2(position.x + _direction.x * detectionOffset.x * 0.5f, position.y + detectionOffset.y);
    _detected = eng::Physics2D::OverlapCircle(_center, radius, targetLayer);
    if (!_detected) return false;
    // Written on a find only; a miss leaves the brain's earlier target in place.
    if (_brain) _brain->Target = _detected->transform();
    return true;
}

void DetectTargetAheadDecision::OnDrawGizmosSelected() {
    // The centre of the last search, not of the current position, so the drawing shows the circle
    // that was really tested.
    const eng::Vector3 center(_center.x, _center.y, 0.0f);
    eng::Gizmos::SetColor(eng::Color::yellow());
    eng::Gizmos::DrawWireSphere(center, radius);
    if (_initialized) {
        eng::Gizmos::SetColor(_gizmoColor);
        eng::Gizmos::DrawSphere(center, radius);
    }
}

// ---- flying toward the player ----

void FlyTowardPlayerAction::Initialization() {
    _fly = GetComponent<character::CharacterFly>();
    // Without a player the present target is kept, and PerformAction does nothing while there is
    // none.
    if (eng::Ref<eng::Transform> player = combat::FirstPlayer()) _target = std::move(player);
}

void FlyTowardPlayerAction::PerformAction() {
    if (!_target || !_fly) return;
    const eng::Vector3 own = transform()->position();
    const eng::Vector3 target = _target->position();
    const float dx = target.x - own.x;
    const float dy = target.y - own.y;
    float horizontal = dx > 0.0f ? 1.0f : -1.0f;
    float vertical = dy > 0.0f ? 1.0f : -1.0f;
    // Each axis stops by itself once it is close enough: with minimumDistance 1 and a target 5 to
    // the right and 0.4 above, the moves are 1 and 0. This also overrides the -1 that a difference
    // of exactly 0 gets above, provided the distance is positive.
    if (std::fabs(dx) < minimumDistance) horizontal = 0.0f;
    if (std::fabs(dy) < minimumDistance) vertical = 0.0f;
    _fly->SetHorizontalMove(horizontal);
    _fly->SetVerticalMove(vertical);
}

void FlyTowardPlayerAction::OnExitState() {
    AiAction::OnExitState();
    if (!_fly) return;
    _fly->SetHorizontalMove(0.0f);
    _fly->SetVerticalMove(0.0f);
}

}  // namespace game
