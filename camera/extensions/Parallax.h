#pragma once

#include <vector>

#include "camera/CameraUtils.h"
#include "camera/ExtensionBase.h"
#include "camera/IParallaxLayerCameras.h"
#include "camera/IPostMoveStep.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Declare.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"

namespace eng {
class Transform;
}

namespace camera {

/// One parallax layer: the camera that draws it, how fast it scrolls relative to the main view and the
/// engine layers whose marked objects belong to it.
struct ParallaxLayerSettings {
    eng::Ref<eng::Camera> parallaxCamera;
    float speed = 1.0f;
    eng::LayerMask layerMask;
    ENG_RECORD_FIELDS(parallaxCamera, speed, layerMask)

    /// parallaxCamera's transform, taken when the extension wakes.
    eng::Ref<eng::Transform> cameraTransform;
};

/// Layered scrolling: after the rig has placed the main camera, every layer camera stands at the main
/// camera's displacement from rootPosition scaled by its layer's speed (at the main camera's depth),
/// takes the main camera's viewport rectangle and, with parallaxZoom, follows its size changes scaled
/// the same way. Marked objects (ParallaxLayer) are placed once when it wakes so that each is centred
/// in its layer's view exactly when the main camera is centred on where the object was.
///
/// A post-move step (order 1000). Without a rig it does nothing; a perspective rig camera disables it.
class Parallax : public ExtensionBase, public IPostMoveStep, public IParallaxLayerCameras {
    ENG_COMPONENT(Parallax, ExtensionBase)
public:
    std::vector<ParallaxLayerSettings> parallaxLayers;
    bool parallaxHorizontal = true;
    bool parallaxVertical = true;
    bool parallaxZoom = true;
    eng::Vector3 rootPosition;
    /// Stored settings that no run-time operation reads.
    int parallaxSettingA = 1;
    int parallaxSettingB = -1;
    ENG_FIELDS(parallaxLayers, parallaxHorizontal, parallaxVertical, parallaxZoom, rootPosition,
               parallaxSettingA, parallaxSettingB)

    void PostMove(float deltaTime) override;
    int PostMoveOrder() const override { return _postMoveOrder; }
    void SetPostMoveOrder(int order) { _postMoveOrder = order; }

    /// Gives every layer camera taken at wake-up that viewport rectangle.
    void SetLayerCamerasRect(const eng::Rect& rect) override;

    /// Eases every layer's speed to its speed at wake-up (enable) or to 1 (disable) over `duration`
    /// seconds of rig time, stopping a running change first. A duration of 0 or less lands at the first
    /// step. Nothing before the component has woken.
    void ToggleParallax(bool enable, float duration, EaseType easeType);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void PlaceMarkedObjects();
    eng::Routine SpeedRoutine(bool enable, float duration, EaseType easeType);

    float _initialOrthographicSize = 0.0f;
    std::vector<float> _initialSpeeds;
    bool _awoken = false;
    eng::Coroutine _speedRoutine;
    int _postMoveOrder = 1000;
};

}  // namespace camera
