/*
 * Moves companions toward the player returned by combat::FirstPlayer. One kind turns the
 * horizontal gap into a speed and a side every frame and hands both to combat::DriveFollower along
 * with its movement, jump and jetpack abilities; the other only compares distances and places
 * itself on the player. Both take their target once, in Start, and their updates do nothing
 * without it.
 */
#include "game/components/GameFollowers.h"

#include <cmath>

#include "character/Character.h"
#include "character/TalonfieldController.h"
#include "character/abilities/CharacterHorizontalMovement.h"
#include "character/abilities/CharacterJetpack.h"
#include "character/abilities/CharacterJump.h"
#include "character/abilities/CharacterRun.h"
#include "combat/ai/ClassicAi.h"
#include "combat/ai/GroundPatrol.h"
#include "engine/math/Vector3.h"

namespace game {

namespace {

using Movements = character::CharacterStates::MovementStates;

// Only x and y come from the target; depth becomes 1 whatever either object had.
void Teleport(eng::Transform& self, const eng::Transform& target) {
    const eng::Vector3 to = target.position();
    self.SetPosition(eng::Vector3(to.x, to.y, 1.0f));
}

}  // namespace

// With no player the early return leaves _following false and the component references unset, so
// Update stops at its first test.
void GameFollower::Start() {
    _target = combat::FirstPlayer();
    if (!_target) return;
    _controller = GetComponent<character::TalonfieldController>();
    _character = GetComponent<character::Character>();
    _characterHorizontalMovement = GetComponent<character::CharacterHorizontalMovement>();
    _characterRun = GetComponent<character::CharacterRun>();
    _characterJump = GetComponent<character::CharacterJump>();
    _characterJetpack = GetComponent<character::CharacterJetpack>();
    _following = true;
    if (_character && _character->MovementState) _character->MovementState->ChangeState(Movements::Idle);
}

void GameFollower::Update() {
    if (!_following || !_character || !_controller || !_target) return;
    if (combat::GroundPatrol::Stopped(*_character)) return;

    const eng::Vector3 own = transform()->position();
    const eng::Vector3 target = _target->position();
    const float distance = std::fabs(target.x - own.x);
    // Equal x positions count as the left side, -1.
    _direction = target.x > own.x ? 1.0f : -1.0f;

    // The previous speed goes in as well, so _speed carries over from one frame to the next.
    _speed =
        combat::FollowerSpeed(distance, _speed, {stopWithin, walkBeyond, runBeyond}, _characterRun.Get());
    if (distance >= teleportBeyond) TeleportToTarget();
    combat::DriveFollower(*_character, *_controller, _speed * _direction, own.y, target.y, jetpackHeight,
                          _characterHorizontalMovement.Get(), _characterJump.Get(), _characterJetpack.Get());
}

void GameFollower::TeleportToTarget() {
    if (_target) Teleport(*transform(), *_target);
}

void TeleportingCompanion::Start() { _target = combat::FirstPlayer(); }

void TeleportingCompanion::Update() {
    if (!_target) return;
    const eng::Vector3 own = transform()->position();
    const eng::Vector3 target = _target->position();
    // Either axis is enough here: a player 2 across and 30 up triggers the default 25, while
    // GameFollower, which measures x alone, would stay.
    if (std::fabs(target.x - own.x) >= teleportBeyond || std::fabs(target.y - own.y) >= teleportBeyond) {
        TeleportToTarget();
    }
}

void TeleportingCompanion::TeleportToTarget() {
    if (_target) Teleport(*transform(), *_target);
}

}  // namespace game
