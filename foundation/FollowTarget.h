#pragma once

#include <cstdint>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace eng {
class Transform;
}

namespace foundation {

/// Which engine update runs the follow step.
enum class FollowUpdateMode : std::int32_t { Update = 0, FixedUpdate = 1, LateUpdate = 2 };

/// Keeps this object at a target's position plus an offset, snapped or eased, on chosen axes.
class FollowTarget : public eng::MonoBehaviour {
    ENG_COMPONENT(FollowTarget, eng::MonoBehaviour)
public:
    eng::Ref<eng::Transform> target;
    eng::Vector3 offset;
    /// Off: the object stays where it is.
    bool following = true;
    /// Ease towards the target by delta time × followSpeed each step; off: snap.
    bool interpolate = true;
    float followSpeed = 10.0f;
    FollowUpdateMode updateMode = FollowUpdateMode::Update;
    /// An axis not followed keeps the object's position at start.
    bool followX = true;
    bool followY = true;
    bool followZ = true;
    ENG_FIELDS(target, offset, following, interpolate, followSpeed, updateMode, followX, followY, followZ)

protected:
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    /// One move towards the target (nothing without one, or while not following).
    virtual void FollowTargetPosition();

    eng::Vector3 newPosition;
    eng::Vector3 initialPosition;
};

}  // namespace foundation
