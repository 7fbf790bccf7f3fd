#pragma once

#include "engine/core/Declare.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace eng {
class Transform;
}

namespace camera {

class Lensrig2D;

/// One transform the rig follows, with its pull on each axis and an offset. Held by shared pointer:
/// the rig's list, running influence fades and callers all see one record.
///
/// Influences are plain weights (two targets at 1 and 3 put the centre three quarters of the way to
/// the second); 0 ignores the target on that axis.
class CameraTarget {
public:
    eng::Ref<eng::Transform> FollowedTransform;
    float HorizontalInfluence = 1.0f;
    float VerticalInfluence = 1.0f;
    /// Added to the target's rig-plane coordinates before weighting.
    eng::Vector2 Offset = eng::Vector2::zero();

    ENG_RECORD_FIELDS(FollowedTransform, HorizontalInfluence, VerticalInfluence, Offset, lastPosition)

    /// Sets both influences.
    void SetInfluence(float value) {
        HorizontalInfluence = value;
        VerticalInfluence = value;
    }

    /// The followed transform's world position while it lives, else the position read last.
    eng::Vector3 Position();

private:
    friend class Lensrig2D;  // its centre walk reads the transform once per target

    eng::Vector3 lastPosition = eng::Vector3::zero();
};

}  // namespace camera
