#pragma once

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "flow/camera/FlowExecOrder.h"

namespace flow {

class ParallaxCamera;

/// Moves its object by a fraction of the main camera's movement, when that camera carries a
/// ParallaxCamera; without one the object stays still.
class ParallaxElement : public eng::MonoBehaviour {
    // After the camera controller, so it moves in the frame the camera moves (see FlowExecOrder.h).
    ENG_COMPONENT(ParallaxElement, eng::MonoBehaviour, eng::ExecOrder(kCameraLayersExecOrder))
public:
    /// Fraction of the camera's horizontal movement.
    float HorizontalSpeed = 0.0f;
    /// Fraction of the camera's vertical movement.
    float VerticalSpeed = 0.0f;
    bool MoveInOppositeDirection = true;
    ENG_FIELDS(HorizontalSpeed, VerticalSpeed, MoveInOppositeDirection)

protected:
    void Start() override;
    void LateUpdate() override;

    eng::Vector3 _previousCameraPosition;
    bool _previousMoveParallax = false;
    eng::Ref<ParallaxCamera> _parallaxCamera;
    eng::Ref<eng::Transform> _cameraTransform;
};

}  // namespace flow
