/*
 * Runs the whole climb from the main pass, as a sequence of checks on ladder contact, vertical
 * input and the position relative to the ladder's platform. Both ways onto a ladder go through
 * SetClimbingState, which takes gravity and old forces away, and Climbing then sets new forces
 * from the input on each frame. GetOffTheLadder undoes this for landing, reaching the top, losing
 * contact or jumping off. The movement state itself records whether a climb is under way, so the
 * steps read it afresh after each change.
 */
#include "character/abilities/CharacterLadder.h"

#include <cmath>

#include "character/Character.h"
#include "character/CharacterEnums.h"
#include "character/IInputManager.h"
#include "character/Ladder.h"
#include "character/TalonfieldController.h"
#include "character/abilities/CharacterGravity.h"
#include "character/abilities/CharacterHorizontalMovement.h"
#include "engine/anim/AnimatorControllerParameter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/EdgeCollider2D.h"
#include "foundation/animation/AnimatorHelpers.h"

namespace character {

namespace {

using Movements = CharacterStates::MovementStates;
using Conditions = CharacterStates::CharacterConditions;

}  // namespace

bool CharacterLadder::HasLadderPlatform() const {
    const Ladder* ladder = _currentLadder.Get();
    return ladder != nullptr && ladder->LadderPlatform != nullptr;
}

// Without a gravity ability the character counts as upright.
bool CharacterLadder::UpsideDown() const {
    CharacterGravity* gravity = _characterGravity.Get();
    return gravity != nullptr && gravity->ShouldReverseInput();
}

void CharacterLadder::Initialization() {
    CharacterAbility::Initialization();
    _currentLadderClimbingSpeed = eng::Vector2::zero();
    _ladderColliding = false;
    _currentLadder = nullptr;
}

void CharacterLadder::ProcessAbility() { HandleLadderClimbing(); }

void CharacterLadder::HandleLadderClimbing() {
    const Conditions condition = _condition->CurrentState();
    // Any other condition skips the whole pass, including the steps that leave the ladder.
    if (!AbilityPermitted || (condition != Conditions::Normal && condition != Conditions::ControlledMovement))
        return;
    MovementStateMachine& movement = *_movement;
    // A lambda and not a stored value, because the calls below change the state within the same
    // pass.
    auto climbing = [&] { return movement.CurrentState() == Movements::LadderClimbing; };

    if (_ladderColliding) {
        // In this order: landing at the bottom while holding up gets off, then on again, in one frame.
        if (climbing() && _controller->State().IsGrounded()) GetOffTheLadder();
        const IInputManager* input = _inputManager.Get();
        if (input == nullptr) return;
        const float threshold = input->GetThreshold().y;
        const Movements state = movement.CurrentState();
        // The state was read after the landing check, so a character that has just got off shows
        // Idle here and may start again. Gliding and jetpacking keep their own state even with up
        // held.
        if (_verticalInput > threshold && state != Movements::LadderClimbing && state != Movements::Gliding &&
            state != Movements::Jetpacking) {
            StartClimbing();
        }
        // Also runs in the frame the climb began, so movement starts without a frame's delay.
        if (climbing()) Climbing();
        if (HasLadderPlatform() && climbing() && AboveLadderPlatform()) GetOffTheLadder();
        // Being grounded on the platform is required, so holding down in mid-air above it doesn't
        // grab the ladder.
        if (HasLadderPlatform() && !climbing() && _verticalInput < -threshold && AboveLadderPlatform() &&
            _controller->State().IsGrounded()) {
            StartClimbingDown();
        }
    } else if (climbing()) {
        // Contact was lost in the middle of a climb, for instance by moving sideways off the
        // ladder.
        GetOffTheLadder();
    }

    // Placed after all the exits so that one check ends the sound for each of them, including a
    // jump that called GetOffTheLadder before this pass.
    if (!climbing() && _abilityInProgressSfx.has_value()) {
        StopAbilityUsedSfx();
        PlayAbilityStopSfx();
    }
}

void CharacterLadder::StartClimbing() {
    // Standing on the platform, up climbs nothing.
    if (HasLadderPlatform() && AboveLadderPlatform()) return;
    if (ForceRightFacing) _character->Face(FacingDirections::Right);
    SetClimbingState();
    _controller->CollisionsOn();
    if (_currentLadder->CenterCharacterOnLadder) {
        // Only x is taken from the ladder; the height is kept, and z is set to 0.
        const eng::Ref<eng::Transform> body = transform();
        body->SetPosition({_currentLadder->transform()->position().x, body->position().y, 0.0f});
    }
}

void CharacterLadder::StartClimbingDown() {
    SetClimbingState();
    TalonfieldController& controller = *_controller;
    // Through the platform.
    controller.CollisionsOff();
    controller.ResetColliderSize();
    if (ForceRightFacing) _character->Face(FacingDirections::Right);
    const eng::Ref<eng::Transform> body = transform();
    const float step = UpsideDown() ? kClimbDownStep : -kClimbDownStep;
    // The step of 0.1 is larger than the tolerance of 0.01 in AboveLadderPlatform. With a platform
    // top at 5.0 and feet at 5.0, the feet move to 4.9, which no longer counts as above, so the
    // next pass doesn't take the character straight off again. Upside down, the step goes up
    // instead.
    body->SetPosition({_currentLadder->transform()->position().x, body->position().y + step, 0.0f});
}

void CharacterLadder::SetClimbingState() {
    // Tested before the state changes; afterwards the test would always fail and the start sounds
    // would never play.
    if (_movement->CurrentState() != Movements::LadderClimbing) {
        PlayAbilityStartSfx();
        PlayAbilityUsedSfx();
    }
    _movement->ChangeState(Movements::LadderClimbing);
    _condition->ChangeState(Conditions::ControlledMovement);
    _currentLadderClimbingSpeed = eng::Vector2::zero();
    TalonfieldController& controller = *_controller;
    // Clears the speed carried over from walking or falling. A Simple ladder depends on this,
    // since Climbing sets no horizontal force for it.
    controller.SetHorizontalForce(0.0f);
    controller.SetVerticalForce(0.0f);
    controller.GravityActive(false);
}

void CharacterLadder::Climbing() {
    TalonfieldController& controller = *_controller;
    controller.GravityActive(false);
    // Brings collisions back once a character climbing down is below the platform's top.
    if (!(HasLadderPlatform() && AboveLadderPlatform())) controller.CollisionsOn();

    const eng::Transform& body = *transform();
    const eng::Vector2 up(body.up());
    if (_currentLadder->LadderType == LadderTypes::Simple) {
        // The force keeps the sign of the input, but the speed shown to the animator is its size
        // without LadderClimbingSpeed. For an upright character at speed 2, an input of -0.5 gives
        // a force of -1 and a shown speed of 0.5.
        controller.SetVerticalForce(_verticalInput * LadderClimbingSpeed);
        _currentLadderClimbingSpeed = std::abs(_verticalInput) * up;
    } else {
        controller.SetHorizontalForce(_horizontalInput * LadderClimbingSpeed);
        controller.SetVerticalForce(_verticalInput * LadderClimbingSpeed);
        _currentLadderClimbingSpeed =
            std::abs(_horizontalInput) * eng::Vector2(body.right()) + std::abs(_verticalInput) * up;
    }

    // The climbing sound plays while the character moves on the ladder.
    const bool moving = _currentLadderClimbingSpeed.x != 0.0f || _currentLadderClimbingSpeed.y != 0.0f;
    InProgressSfxFollows(moving);
}

void CharacterLadder::GetOffTheLadder() {
    // Until the ladder's trigger reports the contact again, on the next physics step.
    _ladderColliding = false;
    // Gives back what SetClimbingState took. Callers that want another movement state, as the jump
    // does, must set it after this call, since Idle is written here.
    _condition->ChangeState(Conditions::Normal);
    _movement->ChangeState(Movements::Idle);
    _currentLadderClimbingSpeed = eng::Vector2::zero();
    TalonfieldController& controller = *_controller;
    controller.GravityActive(true);
    controller.CollisionsOn();
    if (CharacterHorizontalMovement* horizontal = _characterHorizontalMovement.Get())
        horizontal->ResetHorizontalSpeed();
}

// Compares the platform's surface with the character's nearest collider edge. With a top at 5.0,
// feet at 4.995 still count as above because 5.0 is less than 5.005, while feet at 4.98 don't.
bool CharacterLadder::AboveLadderPlatform() {
    if (!HasLadderPlatform()) return false;
    const Ladder& ladder = *_currentLadder;
    const eng::BoxCollider2D* box = ladder.PlatformCollider().Get();
    const eng::EdgeCollider2D* edge = ladder.PlatformAltCollider().Get();
    const float platformY = ladder.LadderPlatform->transform()->position().y;
    const TalonfieldController& controller = *_controller;

    // The mirrored case: the platform's lower side is compared with the collider's top, and the
    // edge offset is subtracted instead of added.
    if (UpsideDown()) {
        float platformBottom = 0.0f;
        if (box != nullptr) platformBottom = box->bounds().min().y;
        if (edge != nullptr) platformBottom = platformY - edge->offset().y;
        return platformBottom > controller.ColliderTopPosition().y - kAbovePlatformTolerance;
    }
    // Without either collider the top is 0.
    float platformTop = 0.0f;
    if (box != nullptr) platformTop = box->bounds().max().y;
    // When the platform has both colliders, the edge replaces the value taken from the box.
    if (edge != nullptr) platformTop = platformY + edge->offset().y;
    return platformTop < controller.ColliderBottomPosition().y + kAbovePlatformTolerance;
}

void CharacterLadder::InitializeAnimatorParameters() {
    using Type = eng::AnimatorControllerParameterType;
    RegisterAnimatorParameter(kLadderClimbingParameter, Type::Bool);
    RegisterAnimatorParameter(kLadderClimbingSpeedXParameter, Type::Float);
    RegisterAnimatorParameter(kLadderClimbingSpeedYParameter, Type::Float);
}

void CharacterLadder::UpdateAnimator() {
    const foundation::AnimatorParameterList* parameters = &_character->_animatorParameters();
    foundation::AnimatorHelpers::UpdateAnimatorBool(_animator, kLadderClimbingParameter,
                                                    _movement->CurrentState() == Movements::LadderClimbing,
                                                    parameters);
    // Both speeds are zeroed by GetOffTheLadder, so they don't linger after the climb.
    foundation::AnimatorHelpers::UpdateAnimatorFloat(_animator, kLadderClimbingSpeedXParameter,
                                                     _currentLadderClimbingSpeed.x, parameters);
    foundation::AnimatorHelpers::UpdateAnimatorFloat(_animator, kLadderClimbingSpeedYParameter,
                                                     _currentLadderClimbingSpeed.y, parameters);
}

}  // namespace character
