#pragma once

#include "camera/CameraUtils.h"
#include "engine/core/MonoBehaviour.h"

namespace camera {

/// An immediate-mode panel to try the rig's dolly zoom and zoom: three sliders and a button that runs
/// both on the rig's instance (which raises when the scene has no rig).
class ZoomDebugPanel : public eng::MonoBehaviour {
    ENG_COMPONENT(ZoomDebugPanel, eng::MonoBehaviour)
public:
    /// Degrees, 0.1-179.9.
    float targetFieldOfView = 30.0f;
    /// Seconds (0-10) of both effects.
    float duration = 2.0f;
    EaseType easeType = EaseType::EaseInOut;
    /// World units (-1 to 1) added to the size.
    float zoomAmount = -0.2f;
    ENG_FIELDS(targetFieldOfView, duration, easeType, zoomAmount)

protected:
    void OnGUI() override;
};

}  // namespace camera
