/*
 * Starts and stops a CurvePathMovement component and keeps the character's movement state in step
 * with it; the component follows the path, and this code only switches it and sets its speed.
 * StartFollowingPath enables the mover and turns gravity off, StopFollowingPath reverses both.
 * ProcessAbility hands over the speed each frame, and ends the run when _followingPath is still
 * set but another movement state has replaced FollowingPath. Without a mover on the object no run
 * starts.
 */
#include "character/abilities/CharacterFollowPath.h"

#include <string>

#include "character/Character.h"
#include "character/CharacterStates.h"
#include "character/Health.h"
#include "character/TalonfieldController.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorControllerParameter.h"
#include "engine/core/Debug.h"
#include "engine/core/DelegateBinding.h"
#include "engine/core/GameObject.h"
#include "foundation/animation/AnimatorHelpers.h"
#include "foundation/movement/CurvePathMovement.h"

namespace character {

namespace {
using Movements = CharacterStates::MovementStates;
using Conditions = CharacterStates::CharacterConditions;
}  // namespace

void CharacterFollowPath::Initialization() {
    CharacterAbility::Initialization();
    _curvePathMovement = GetComponent<foundation::CurvePathMovement>();
    // OnRevive runs Initialization again, so the flag keeps the warning to one per component.
    if (_curvePathMovement == nullptr && !_warned) {
        _warned = true;
        eng::Debug::LogWarning("CharacterFollowPath on " + gameObject()->name() +
                               " has no CurvePathMovement to follow; it will not start.");
    }
    _movementSpeedMultiplier = 1.0f;
    if (AlwaysFollowPath) StartFollowingPath();
}

void CharacterFollowPath::StartFollowingPath() {
    if (!AbilityPermitted || _movement == nullptr || _curvePathMovement == nullptr) return;
    const Movements state = _movement->CurrentState();
    if (state == Movements::Dashing || state == Movements::Gripping) return;
    if (_condition->CurrentState() != Conditions::Normal) return;
    // A call during a run skips the sounds but still enables the mover again and resets the
    // multiplier to 1.
    if (state != Movements::FollowingPath) {
        PlayAbilityStartSfx();
        PlayAbilityUsedSfx();
        _followingPath = true;
    }
    _movement->ChangeState(Movements::FollowingPath);
    _curvePathMovement->SetEnabled(true);
    _movementSpeedMultiplier = 1.0f;
    _controller->GravityActive(false);
}

void CharacterFollowPath::StopFollowingPath() {
    if (_movement == nullptr) return;
    const bool inRun = _movement->CurrentState() == Movements::FollowingPath;
    // Without a run there is nothing to undo: going on would turn gravity on and replace the state
    // of whichever ability holds it.
    if (!inRun && !_followingPath) return;
    if (inRun) {
        StopAbilityUsedSfx();
        PlayAbilityStopSfx();
    }
    if (_curvePathMovement != nullptr) _curvePathMovement->SetEnabled(false);
    _controller->GravityActive(true);
    _followingPath = false;
    _movement->RestorePreviousState();
}

void CharacterFollowPath::ProcessAbility() {
    if (_curvePathMovement == nullptr) return;
    if (AlwaysFollowPath) {
        if (_movement->CurrentState() != Movements::FollowingPath)
            _movement->ChangeState(Movements::FollowingPath);
        _followingPath = true;
    }
    // Written every frame, run or not, so a change to PathSpeed or the multiplier takes effect on
    // the next pass. A PathSpeed of 6 with a multiplier of 0.5 gives 3.
    _curvePathMovement->MovementSpeed = PathSpeed * _movementSpeedMultiplier;
    HandleMovement();
    if (_movement->CurrentState() != Movements::FollowingPath && _followingPath) StopFollowingPath();
    StopRiseAtCeilingOutside(Movements::FollowingPath);
}

void CharacterFollowPath::HandleMovement() {
    InProgressSfxFollows(_movement->CurrentState() == Movements::FollowingPath);
    // The sign comes from the mover's current horizontal speed, not from the player's input, so
    // the character turns where the path turns back.
    FaceSignWhileFree(_curvePathMovement->CurrentSpeed().x);
}

void CharacterFollowPath::OnRevive() { Initialization(); }

void CharacterFollowPath::InitializeAnimatorParameters() {
    RegisterAnimatorParameter(kFollowingPathParameter, eng::AnimatorControllerParameterType::Bool);
    RegisterAnimatorParameter(kPathSpeedParameter, eng::AnimatorControllerParameterType::Float);
}

void CharacterFollowPath::UpdateAnimator() {
    const foundation::AnimatorParameterList* parameters = &_character->_animatorParameters();
    foundation::AnimatorHelpers::UpdateAnimatorBool(_animator, kFollowingPathParameter,
                                                    _movement->CurrentState() == Movements::FollowingPath,
                                                    parameters);
    // UpdateAnimator has no early return for a missing mover, so the speed falls back to 0 here.
    const float speed = _curvePathMovement != nullptr ? _curvePathMovement->CurrentSpeed().magnitude() : 0.0f;
    foundation::AnimatorHelpers::UpdateAnimatorFloat(_animator, kPathSpeedParameter, speed, parameters);
}

void CharacterFollowPath::OnEnable() {
    CharacterAbility::OnEnable();
    Health* health = _health.Get();
    if (health == nullptr) return;
    _reviveToken =
        health->OnRevive.Add(eng::Bind(eng::Ref<CharacterFollowPath>(this), &CharacterFollowPath::OnRevive));
    // The Ref kept here ties the token to the Health that issued it; OnDisable uses the pair and
    // then clears both.
    _reviveHookedHealth = _health;
}

void CharacterFollowPath::OnDisable() {
    CharacterAbility::OnDisable();
    if (Health* health = _reviveHookedHealth.Get()) health->OnRevive.Remove(_reviveToken);
    _reviveHookedHealth = nullptr;
    _reviveToken = {};
}

}  // namespace character
