/*
 * Keeps the camera's view out of solid scene geometry by registering with the rig as a
 * position-delta step and passing the delta through a ColliderBoundsMover, which is created in
 * Awake and must exist before the first step.
 */
#include "camera/extensions/GeometryBoundaries.h"

#include "camera/CameraTexts.h"
#include "camera/Lensrig2D.h"

namespace camera {

const char* GeometryBoundaries::DisplayName() { return texts::kGeometryBoundariesDisplayName; }

void GeometryBoundaries::Awake() {
    ExtensionBase::Awake();
    const eng::Ref<Lensrig2D> rig = Rig();
    _mover = std::make_unique<ColliderBoundsMover>(rig);
    _mover->movedTransform = rig->transform();
    _mover->layerMask = boundariesLayerMask;
    rig->AddPositionDeltaStep(eng::Ref<IPositionDeltaStep>(this));
}

void GeometryBoundaries::OnDestroy() {
    ExtensionBase::OnDestroy();
    if (const eng::Ref<Lensrig2D> rig = Rig(); rig != nullptr) {
        rig->RemovePositionDeltaStep(eng::Ref<IPositionDeltaStep>(this));
    }
}

eng::Vector3 GeometryBoundaries::AdjustPositionDelta(float, eng::Vector3 delta) {
    if (!enabled()) return delta;
    // Refreshed before the move because the view's size can change between steps and Move places
    // its corners from it.
    _mover->boxSize = RigPointer()->ScreenSizeInWorld();
    return _mover->Move(delta);
}

}  // namespace camera
