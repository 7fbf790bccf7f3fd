#pragma once

#include "engine/math/Rect.h"

namespace camera {

/// What the rig asks of a parallax extension on its object or its children when its viewport
/// rectangle changes: give every layer camera the same rectangle.
class IParallaxLayerCameras {
public:
    virtual ~IParallaxLayerCameras() = default;
    virtual void SetLayerCamerasRect(const eng::Rect& rect) = 0;
};

}  // namespace camera
