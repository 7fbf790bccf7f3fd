#pragma once

#include "camera/AxisFunctions.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics3d/Physics.h"

namespace eng {
class Transform;
}

namespace camera {

class Lensrig2D;

/// Which kind of surface the last probe of each box corner met: "horizontal" a wall (a normal mostly
/// sideways), "vertical" a floor or ceiling.
struct CornerContacts {
    bool topLeftVertical = false;
    bool topLeftHorizontal = false;
    bool topRightVertical = false;
    bool topRightHorizontal = false;
    bool bottomLeftVertical = false;
    bool bottomLeftHorizontal = false;
    bool bottomRightVertical = false;
    bool bottomRightHorizontal = false;
};

/// The box corners (world space, depth 0).
struct RaycastOrigins {
    eng::Vector3 topRight;
    eng::Vector3 topLeft;
    eng::Vector3 bottomRight;
    eng::Vector3 bottomLeft;
};

/// Moves an axis-aligned box on the rig's plane (the camera's view) by a requested delta without
/// letting it pass into solid 3D colliders on a layer mask. The box is centred on the world position
/// of movedTransform; the delta is in that transform's local frame, as the rig passes it. Trigger
/// colliders never stop it.
class ColliderBoundsMover {
public:
    eng::Ref<eng::Transform> movedTransform;
    /// Width and height in world units.
    eng::Vector2 boxSize;
    eng::LayerMask layerMask;

    explicit ColliderBoundsMover(eng::Ref<Lensrig2D> rig);

    /// The part of `delta` the box can move: up to 0.2 short of the nearest surface on each axis. A
    /// box resting against a surface with no movement on that axis is nudged 0.1 toward it and swept,
    /// which settles it 0.2 from the surface.
    eng::Vector3 Move(eng::Vector3 delta);

    RaycastOrigins Origins() const { return _origins; }
    CornerContacts Contacts() const { return _contacts; }

private:
    enum class Axis { Horizontal, Vertical };

    void RefreshOrigins();
    eng::Vector3 Centre() const;
    void ProbeCorner(const eng::Vector3& corner, float signH, float signV, bool& horizontalFlag,
                     bool& verticalFlag, eng::Vector3& delta);
    float Sweep(Axis axis, float amount);
    bool Cast(const eng::Vector3& origin, const eng::Vector3& direction, float length);

    float horizontalOf(const eng::Vector3& v) const { return _axes->horizontalOf(v); }
    float verticalOf(const eng::Vector3& v) const { return _axes->verticalOf(v); }
    eng::Vector3 fromHV(float h, float v) const { return _axes->fromHV(h, v); }

    const AxisFunctions* _axes = nullptr;
    // Fixed: fewer than 2 rays would divide the spacing by zero.
    static constexpr int kHorizontalRayCount = 3;
    static constexpr int kVerticalRayCount = 3;
    RaycastOrigins _origins;
    CornerContacts _contacts;
    eng::RaycastHit _lastHit;
    float _verticalRaySpacing = 0.0f;
    float _horizontalRaySpacing = 0.0f;
    eng::Ref<Lensrig2D> _rig;
};

}  // namespace camera
