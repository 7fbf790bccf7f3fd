/*
 * Three self-contained enemy behaviours that steer a character through its abilities, without a
 * brain or states. Each gathers its sibling components and works afresh every frame: it gives up
 * if the character is dead or frozen, reads positions, rays or collisions, then hands a move,
 * jump, jetpack or trigger call to an ability. The follower and the shooter look the player up
 * once, at start, while the walker depends on rays and on the controller's collision state. Speed
 * and ability handling for following sit in free functions that take plain values, so they hold no
 * state of their own; the wall, hole and revival rules come from GroundPatrol.
 */
#include "combat/ai/ClassicAi.h"

#include <cmath>

#include "character/Character.h"
#include "character/CharacterStates.h"
#include "character/Health.h"
#include "character/TalonfieldController.h"
#include "character/abilities/CharacterHorizontalMovement.h"
#include "character/abilities/CharacterJetpack.h"
#include "character/abilities/CharacterJump.h"
#include "character/abilities/CharacterRun.h"
#include "combat/ai/GroundPatrol.h"
#include "combat/weapons/CharacterHandleWeapon.h"
#include "combat/weapons/Weapon.h"
#include "combat/weapons/WeaponAim.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "flow/level/LevelManager.h"
#include "foundation/debug/DebugHelpers.h"

namespace combat {

using character::CharacterStates;
using eng::Vector2;
using eng::Vector3;

// Only the front entry is considered: if it is empty the result is null, even when later players
// exist.
eng::Ref<eng::Transform> FirstPlayer() {
    const eng::Ref<flow::LevelManager> level = flow::LevelManager::FindInstance();
    if (!level || level->Players().empty()) return nullptr;
    const eng::Ref<character::Character>& player = level->Players().front();
    if (!player) return nullptr;
    return player->transform();
}

void AIFollow::Start() {
    _target = FirstPlayer();
    // Leaving here keeps _agentFollowsPlayer false and the component references empty, so Update
    // returns at its first test. Setting the flag later does not start the following, because
    // _character and _controller are still missing.
    if (!_target) return;
    _controller = GetComponent<character::TalonfieldController>();
    _character = GetComponent<character::Character>();
    _characterHorizontalMovement = GetComponent<character::CharacterHorizontalMovement>();
    _characterRun = GetComponent<character::CharacterRun>();
    _characterJump = GetComponent<character::CharacterJump>();
    _jetpack = GetComponent<character::CharacterJetpack>();
    _agentFollowsPlayer = true;
    if (_character && _character->MovementState) {
        _character->MovementState->ChangeState(CharacterStates::MovementStates::Idle);
    }
}

void AIFollow::Update() {
    if (!_agentFollowsPlayer || !_character || !_controller) return;
    if (GroundPatrol::Stopped(*_character)) return;
    // The player stored at start is gone: nothing to follow this frame.
    if (!_target) return;

    const Vector3 own = transform()->position();
    const Vector3 target = _target->position();
    const float distance = std::fabs(target.x - own.x);
    // Exactly level with the player counts as left, which has no effect while StopDistance is
    // above 0, since the speed is then 0.
    _direction = target.x > own.x ? 1.0f : -1.0f;

    // The previous speed is passed back in because FollowerSpeed returns it unchanged when the
    // distance falls exactly on a band limit.
    _speed = FollowerSpeed(distance, _speed, {StopDistance, WalkDistance, RunDistance}, _characterRun.Get());
    DriveFollower(*_character, *_controller, _speed * _direction, own.y, target.y, JetpackDistance,
                  _characterHorizontalMovement.Get(), _characterJump.Get(), _jetpack.Get());
}

// The run ability is switched first, then the bands are tested with strict comparisons, so at most
// one of the three below applies. With limits 1, 5 and 10, a distance of 3 gives 3 / 5 = 0.6, 7
// gives 1 and 0.5 gives 0; at exactly 5 none matches and the incoming speed survives.
float FollowerSpeed(float distance, float speed, const FollowBands& bands, character::CharacterRun* run) {
    if (run != nullptr && run->AbilityInitialized()) {
        if (distance > bands.runBeyond) {
            speed = 1.0f;
            run->RunStart();
        } else {
            run->RunStop();
        }
    }
    if (distance > bands.walkBeyond && distance < bands.runBeyond) speed = 1.0f;
    if (distance > bands.stopWithin && distance < bands.walkBeyond) speed = distance / bands.walkBeyond;
    if (distance < bands.stopWithin) speed = 0.0f;
    return speed;
}

void DriveFollower(character::Character& character, const character::TalonfieldController& controller,
                   float move, float ownY, float targetY, float jetpackHeight,
                   character::CharacterHorizontalMovement* movement, character::CharacterJump* jump,
                   character::CharacterJetpack* jetpack) {
    if (movement != nullptr) movement->SetHorizontalMove(move);
    if (jump != nullptr) {
        // A touch on either side triggers the jump, whichever way `move` points, and the call is
        // repeated on each frame the contact lasts.
        const character::ControllerState& state = controller.State();
        if (state.IsCollidingRight || state.IsCollidingLeft) jump->JumpStart();
    }
    if (jetpack != nullptr && jetpack->AbilityInitialized()) {
        // With ownY 2 and jetpackHeight 0.2, a target at 2.3 starts the jetpack and one at 2.1
        // does not. The stop is sent only during a jetpack flight, so a follower that is walking
        // or jumping gets no stop call.
        if (targetY > ownY + jetpackHeight) {
            jetpack->JetpackStart();
        } else if (character.MovementState &&
                   character.MovementState->CurrentState() == CharacterStates::MovementStates::Jetpacking) {
            jetpack->JetpackStop();
        }
    }
}

void AIShootOnSight::Start() {
    _character = GetComponent<character::Character>();
    _characterHandleWeapon = GetComponent<CharacterHandleWeapon>();
    _controller = GetComponent<character::TalonfieldController>();
    _target = FirstPlayer();
}

// The trigger follows the ray, while the aim follows the stored player whether or not the ray
// hits.
void AIShootOnSight::Update() {
    if (!_character || !_characterHandleWeapon) return;
    if (GroundPatrol::Stopped(*_character)) {
        // Returning without this would leave the weapon firing if the character died or froze in
        // the middle of a burst.
        _characterHandleWeapon->ShootStop();
        return;
    }
    const bool facingRight = _character->IsFacingRight();
    // The ray runs along the transform's own right axis, so it tilts with a rotated character;
    // facing left negates it.
    const Vector2 right(transform()->right());
    _direction = facingRight ? right : -right;
    const Vector3 position = transform()->position();
    // The x offset is mirrored with the facing so the ray starts on the front side: at x 4 with an
    // offset of 0.5 it starts at 4.5 facing right and 3.5 facing left. The y offset is the same
    // both ways.
    _raycastOrigin = Vector2(position.x + (facingRight ? RaycastOriginOffset.x : -RaycastOriginOffset.x),
                             position.y + RaycastOriginOffset.y);
    _raycast = foundation::DebugHelpers::RayCast(_raycastOrigin, _direction, ShootDistance, TargetLayerMask,
                                                 eng::Color::yellow(), GroundPatrol::DrawsRays(_controller));
    if (_raycast) {
        _characterHandleWeapon->ShootStart();
    } else {
        _characterHandleWeapon->ShootStop();
    }
    // Aims at the player stored at start; once it is gone there is nothing to aim at.
    if (!_target || !_characterHandleWeapon->CurrentWeapon) return;
    const eng::Ref<WeaponAim> aim = _characterHandleWeapon->CurrentWeapon->GetComponent<WeaponAim>();
    // The aim is the vector from the character's position, not from the ray's origin, to the
    // player.
    if (aim) aim->SetCurrentAim(_target->position() - position);
}

void AIWalk::Start() { Initialization(); }

// Records the position and scale that OnRevive later restores, so it has to run while the
// character still stands where it should come back.
void AIWalk::Initialization() {
    _controller = GetComponent<character::TalonfieldController>();
    _character = GetComponent<character::Character>();
    _health = GetComponent<character::Health>();
    _characterHorizontalMovement = GetComponent<character::CharacterHorizontalMovement>();
    _boxCollider = GetComponent<eng::BoxCollider2D>();
    _startPosition = Vector2(transform()->position());
    _direction = _character ? GroundPatrol::FacingDirection(*_character) : Vector2(-1.0f, 0.0f);
    _initialDirection = _direction;
    _initialScale = transform()->localScale();
}

// The order matters: sight picks a direction, the wall and hole tests may reverse it, and only the
// final value is sent to the movement ability. The hole test probes the direction the wall test
// left, so after a turn it looks at the ground on the new side.
void AIWalk::Update() {
    if (!_character || GroundPatrol::Stopped(*_character)) return;
    CheckForTarget();
    CheckForWalls();
    CheckForHoles();
    if (_characterHorizontalMovement) _characterHorizontalMovement->SetHorizontalMove(_direction.x);
}

// In MoveOnSight mode the direction is rebuilt from rays every frame, so a turn made by the later
// checks lasts only until the next call. With ViewDistance 10 and StopDistance 1, a target seen 6
// away is approached, unless an obstacle is hit at 4; an obstacle at 7 lies behind the target and
// is ignored.
void AIWalk::CheckForTarget() {
    if (WalkBehaviour != WalkBehaviours::MoveOnSight) return;
    _distance = 0.0f;
    const Vector2 origin = Vector2(transform()->position() + MoveOnSightRayOffset);
    const bool draw = GroundPatrol::DrawsRays(_controller);
    bool seen = false;
    const eng::RaycastHit2D left = foundation::DebugHelpers::RayCast(
        origin, Vector2(-1.0f, 0.0f), ViewDistance, MoveOnSightLayer, eng::Color::yellow(), draw);
    if (left) {
        _direction = Vector2(-1.0f, 0.0f);
        _distance = left.distance;
        seen = true;
    }
    // Cast even after a hit on the left; when both sides see a target, the right one sets the
    // direction and the distance.
    const eng::RaycastHit2D right = foundation::DebugHelpers::RayCast(
        origin, Vector2(1.0f, 0.0f), ViewDistance, MoveOnSightLayer, eng::Color::yellow(), draw);
    if (right) {
        _direction = Vector2(1.0f, 0.0f);
        _distance = right.distance;
        seen = true;
    }
    // A zero direction makes Update send a move of 0, so the character stands while nothing is
    // seen or the target is close enough.
    if (!seen || _distance <= StopDistance) {
        _direction = Vector2::zero();
        return;
    }
    // Cast along the direction just chosen, so it must follow both sight rays; its distance is
    // comparable with _distance because they share an origin.
    const eng::RaycastHit2D obstacle = foundation::DebugHelpers::RayCast(
        origin, _direction, ViewDistance, MoveOnSightObstaclesLayer, eng::Color::gray(), draw);
    if (obstacle && obstacle.distance < _distance) _direction = Vector2::zero();
}

void AIWalk::CheckForWalls() {
    if (!ChangeDirectionOnWall || !_controller) return;
    if (GroundPatrol::FacesWall(*_controller, _direction)) ChangeDirection();
}

void AIWalk::CheckForHoles() {
    if (!AvoidFalling || !_controller) return;
    if (GroundPatrol::FindsHole(*transform(), *_controller, _boxCollider, _direction, HoleDetectionOffset,
                                HoleDetectionRaycastLength)) {
        ChangeDirection();
    }
}

void AIWalk::ChangeDirection() { _direction = -_direction; }

// The direction is taken from the character's current facing, not from _initialDirection.
void AIWalk::OnRevive() {
    if (_character) _direction = GroundPatrol::FacingDirection(*_character);
    GroundPatrol::ResetOnRevive(*transform(), _startPosition, _initialScale);
}

void AIWalk::OnEnable() {
    // Looked up here as well, so the subscription does not depend on Initialization having run.
    if (!_health) _health = GetComponent<character::Health>();
    // The flag keeps repeated enabling from adding a second handler, which would leave the first
    // one's token overwritten and impossible to remove.
    if (_health && !_subscribed) {
        _reviveToken = _health->OnRevive.Add(eng::Ref<AIWalk>(this), &AIWalk::OnRevive);
        _subscribed = true;
    }
}

void AIWalk::OnDisable() {
    if (_health && _subscribed) _health->OnRevive.Remove(_reviveToken);
    // Cleared even when the health is gone, so the next OnEnable can subscribe again.
    _subscribed = false;
}

}  // namespace combat
