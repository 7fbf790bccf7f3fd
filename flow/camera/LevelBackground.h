#pragma once

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "flow/camera/FlowExecOrder.h"

namespace flow {

class CameraController;

/// Keeps its object centred on the scene's camera controller, at its own depth.
class LevelBackground : public eng::MonoBehaviour {
    // After the camera controller, so it moves in the frame the camera moves (see FlowExecOrder.h).
    ENG_COMPONENT(LevelBackground, eng::MonoBehaviour, eng::ExecOrder(kCameraLayersExecOrder))
public:
    bool FollowCamera = true;
    ENG_FIELDS(FollowCamera)

protected:
    void Start() override;
    void LateUpdate() override;

    eng::Ref<CameraController> _levelCamera;
};

}  // namespace flow
