/*
 * Brain actions that turn the brain's target, or a simple per-state count, into calls on one
 * sibling ability. Initialization finds the ability, PerformAction runs every frame of the state,
 * and the enter and exit hooks reset what the action keeps or last sent. The one-shot actions use
 * a counter cleared on entry to limit themselves, while the chasing actions recompute a direction
 * of -1, 0 or 1 per axis on each frame. Without its ability an action does nothing.
 */
#include "combat/ai/actions/AiActionMovement.h"

#include <cmath>
#include <string>

#include "character/abilities/CharacterFly.h"
#include "character/abilities/CharacterHorizontalMovement.h"
#include "character/abilities/CharacterJump.h"
#include "combat/weapons/CharacterHandleWeapon.h"
#include "combat/weapons/Weapon.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace combat {

void AiActionChangeWeapon::Initialization() {
    _characterHandleWeapon = GetComponent<CharacterHandleWeapon>();
}

void AiActionChangeWeapon::PerformAction() { ChangeWeapon(); }

void AiActionChangeWeapon::OnEnterState() {
    AiAction::OnEnterState();
    // Clearing the count is what lets the next PerformAction switch again; without it the action
    // would work for one visit only.
    _weaponChangeCount = 0;
}

void AiActionChangeWeapon::ChangeWeapon() {
    // A missing handler returns before the count is raised, so the switch is not used up.
    if (_weaponChangeCount > 0 || !_characterHandleWeapon) return;
    // An unset TargetWeapon is still passed on, with an empty id, and counts as this visit's
    // change.
    const std::string id = TargetWeapon ? TargetWeapon->gameObject()->name() : std::string();
    _characterHandleWeapon->ChangeWeapon(TargetWeapon, id, false);
    ++_weaponChangeCount;
}

void AiActionJump::Initialization() { _characterJump = GetComponent<character::CharacterJump>(); }

void AiActionJump::PerformAction() { Jump(); }

void AiActionJump::OnEnterState() {
    AiAction::OnEnterState();
    _numberOfJumps = 0;
}

void AiActionJump::Jump() {
    // The count rises per call to JumpStart, whether or not the ability performs a jump. With
    // NumberOfJumps 2 the first two frames press jump and later ones do nothing until the state is
    // entered again; 0 never presses.
    if (_numberOfJumps >= NumberOfJumps || !_characterJump) return;
    _characterJump->JumpStart();
    ++_numberOfJumps;
}

void AiActionMoveTowardsTarget::Initialization() {
    _characterHorizontalMovement = GetComponent<character::CharacterHorizontalMovement>();
}

void AiActionMoveTowardsTarget::PerformAction() { Move(); }

void AiActionMoveTowardsTarget::OnEnterState() {
    AiAction::OnEnterState();
    // Starts the state from rest, dropping whatever move an earlier state sent last.
    if (_characterHorizontalMovement) _characterHorizontalMovement->SetHorizontalMove(0.0f);
}

void AiActionMoveTowardsTarget::OnExitState() {
    AiAction::OnExitState();
    // Move is no longer called after the exit, so without this the last value sent would stay -1
    // or 1.
    if (_characterHorizontalMovement) _characterHorizontalMovement->SetHorizontalMove(0.0f);
}

void AiActionMoveTowardsTarget::Move() {
    if (!_brain || !_brain->Target || !_characterHorizontalMovement) return;
    const float ownX = transform()->position().x;
    const float targetX = _brain->Target->position().x;
    // The comparison is strict: with MinimumDistance 1, a target 0.5 away gives 0, while one
    // exactly 1 away is still approached. Height plays no part.
    if (std::fabs(ownX - targetX) < MinimumDistance) {
        _characterHorizontalMovement->SetHorizontalMove(0.0f);
    } else {
        _characterHorizontalMovement->SetHorizontalMove(ownX < targetX ? 1.0f : -1.0f);
    }
}

void AiActionFlyTowardsTarget::Initialization() { _characterFly = GetComponent<character::CharacterFly>(); }

void AiActionFlyTowardsTarget::PerformAction() { Fly(); }

void AiActionFlyTowardsTarget::OnExitState() {
    AiAction::OnExitState();
    if (!_characterFly) return;
    // Both axes are cleared, since Fly sets both and either may be non-zero when the state ends.
    _characterFly->SetHorizontalMove(0.0f);
    _characterFly->SetVerticalMove(0.0f);
}

void AiActionFlyTowardsTarget::Fly() {
    if (!_brain || !_brain->Target || !_characterFly) return;
    const eng::Vector3 own = transform()->position();
    const eng::Vector3 target = _brain->Target->position();
    float horizontal = own.x < target.x ? 1.0f : -1.0f;
    float vertical = own.y < target.y ? 1.0f : -1.0f;
    // Each axis is judged alone: from (0, 0) to (5, 0.4) with MinimumDistance 1 the move is (1,
    // 0), so the flyer levels out first and then flies straight. When both axes are far off, both
    // get full input.
    if (std::fabs(own.x - target.x) < MinimumDistance) horizontal = 0.0f;
    if (std::fabs(own.y - target.y) < MinimumDistance) vertical = 0.0f;
    _characterFly->SetHorizontalMove(horizontal);
    _characterFly->SetVerticalMove(vertical);
}

}  // namespace combat
