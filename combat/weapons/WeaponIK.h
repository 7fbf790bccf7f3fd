#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace combat {

/// Places a character's hands on the handles of its weapon through the animator's IK goals, and looks
/// at the left handle; sits on the animator's object.
class WeaponIK : public eng::MonoBehaviour {
    ENG_COMPONENT(WeaponIK, eng::MonoBehaviour)
public:
    /// The hand targets of a newly held weapon (either may be unset).
    virtual void SetHandles(eng::Ref<eng::Transform> leftHandle, eng::Ref<eng::Transform> rightHandle);

    void OnAnimatorIK(int layerIndex) override;

    eng::Ref<eng::Transform> LeftHandTarget() const { return _leftHandTarget; }
    eng::Ref<eng::Transform> RightHandTarget() const { return _rightHandTarget; }

protected:
    void Start() override;
    virtual void AttachHandToHandle(eng::AvatarIKGoal hand, const eng::Transform& handle);
    /// Both weights of the hand and the look-at weight to 0.
    virtual void DetachHandFromHandle(eng::AvatarIKGoal hand);

    eng::Ref<eng::Animator> _animator;
    eng::Ref<eng::Transform> _leftHandTarget;
    eng::Ref<eng::Transform> _rightHandTarget;
};

}  // namespace combat
