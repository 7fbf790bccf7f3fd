#pragma once

#include <memory>

#include "camera/ExtensionBase.h"
#include "camera/IPositionDeltaStep.h"
#include "camera/extensions/ColliderBoundsMover.h"
#include "engine/core/LayerMask.h"
#include "engine/math/Vector3.h"

namespace camera {

/// Keeps the view out of the solid 3D colliders on a layer mask: the rig's movement is shortened by a
/// collider bounds mover the size of the view. A position-delta step, order 3000.
class GeometryBoundaries : public ExtensionBase, public IPositionDeltaStep {
    ENG_COMPONENT(GeometryBoundaries, ExtensionBase)
public:
    static const char* DisplayName();

    /// The layers of the (3D) colliders that bound the camera; read in Awake.
    eng::LayerMask boundariesLayerMask;
    ENG_FIELDS(boundariesLayerMask)

    /// Made in Awake (none before).
    ColliderBoundsMover* Mover() const { return _mover.get(); }

    eng::Vector3 AdjustPositionDelta(float deltaTime, eng::Vector3 delta) override;
    int PositionDeltaOrder() const override { return _positionDeltaOrder; }
    void SetPositionDeltaOrder(int order) { _positionDeltaOrder = order; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::unique_ptr<ColliderBoundsMover> _mover;
    int _positionDeltaOrder = 3000;
};

}  // namespace camera
