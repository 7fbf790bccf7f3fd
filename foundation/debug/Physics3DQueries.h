#pragma once

#include <memory>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"

namespace foundation {

/// One 3D ray hit. A miss has no collider object, zero point and normal, and distance 0.
struct RaycastHit3D {
    eng::Ref<eng::GameObject> collider;
    eng::Vector3 point = eng::Vector3::zero();
    eng::Vector3 normal = eng::Vector3::zero();
    float distance = 0.0f;
    explicit operator bool() const { return collider.IsSet(); }
};

/// The 3D ray cast and 3D collider bounds the foundation tools need. The default answers from the
/// engine's 3D world (eng::Physics::Raycast, the object's 3D collider bounds); a replacement may stand
/// in for it.
class Physics3DQueries {
public:
    virtual ~Physics3DQueries() = default;

    /// Fills `hit` with the nearest hit within `distance` along `direction` and says whether there was
    /// one; `hit` is the miss record otherwise.
    virtual bool Raycast(const eng::Vector3& origin, const eng::Vector3& direction, RaycastHit3D& hit,
                         float distance, int layerMask);
    /// The world bounds of the object's 3D collider, or none when it has no 3D collider.
    virtual std::optional<eng::Bounds> ColliderBounds(const eng::Ref<eng::GameObject>& object);

    /// The queries in use (the engine's 3D world unless replaced). Static state: reset between runs.
    static Physics3DQueries& Current();
    /// Replaces the queries; null goes back to the engine's 3D world.
    static void Install(std::shared_ptr<Physics3DQueries> queries);
};

}  // namespace foundation
