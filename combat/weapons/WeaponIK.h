#pragma once

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace eng {
class Transform;
}

namespace combat {

/// Places a character's hands on the handles of its weapon, on the animator's object. Declared with
/// what the weapon-handling ability calls; the hand placement comes with the aim components.
class WeaponIK : public eng::MonoBehaviour {
    ENG_COMPONENT(WeaponIK, eng::MonoBehaviour)
public:
    /// The hand targets of a newly held weapon (either may be unset).
    virtual void SetHandles(eng::Ref<eng::Transform> leftHandle, eng::Ref<eng::Transform> rightHandle) {
        static_cast<void>(leftHandle);
        static_cast<void>(rightHandle);
    }
};

}  // namespace combat
