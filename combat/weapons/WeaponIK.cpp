/*
 * On each IK pass this pins the character's hands to the two stored handles, or releases a hand
 * whose handle is unset. SetHandles can swap the handles at any time, as they are read anew on
 * every pass.
 */
#include "combat/weapons/WeaponIK.h"

namespace combat {

void WeaponIK::Start() { _animator = GetComponent<eng::Animator>(); }

void WeaponIK::SetHandles(eng::Ref<eng::Transform> leftHandle, eng::Ref<eng::Transform> rightHandle) {
    _leftHandTarget = leftHandle;
    _rightHandTarget = rightHandle;
}

void WeaponIK::OnAnimatorIK(int layerIndex) {
    static_cast<void>(layerIndex);
    eng::Animator* animator = _animator.Get();
    // The attach and detach methods dereference the animator unchecked, so this test has to come
    // before them.
    if (animator == nullptr) return;
    if (const eng::Transform* left = _leftHandTarget.Get()) {
        AttachHandToHandle(eng::AvatarIKGoal::LeftHand, *left);
        animator->SetLookAtWeight(1.0f);
        animator->SetLookAtPosition(left->position());
    } else {
        DetachHandFromHandle(eng::AvatarIKGoal::LeftHand);
    }
    // The right hand's detach also clears the look-at the left hand set, in this order.
    if (const eng::Transform* right = _rightHandTarget.Get()) {
        AttachHandToHandle(eng::AvatarIKGoal::RightHand, *right);
    } else {
        DetachHandFromHandle(eng::AvatarIKGoal::RightHand);
    }
}

// Weight 1 lets the goal fully replace the animated hand pose; position and rotation are copied
// each pass to follow a moving handle.
void WeaponIK::AttachHandToHandle(eng::AvatarIKGoal hand, const eng::Transform& handle) {
    eng::Animator& animator = *_animator;
    animator.SetIKPositionWeight(hand, 1.0f);
    animator.SetIKRotationWeight(hand, 1.0f);
    animator.SetIKPosition(hand, handle.position());
    animator.SetIKRotation(hand, handle.rotation());
}

void WeaponIK::DetachHandFromHandle(eng::AvatarIKGoal hand) {
    eng::Animator& animator = *_animator;
    animator.SetIKPositionWeight(hand, 0.0f);
    animator.SetIKRotationWeight(hand, 0.0f);
    animator.SetLookAtWeight(0.0f);
}

}  // namespace combat
