#pragma once

#include <vector>

#include "engine/ui/BaseRaycaster.h"
#include "engine/ui/Canvas.h"

namespace eng {

/// Hits the graphics of the canvas on its object (one per canvas; nested canvases need their own).
///
/// A graphic is hit when it is active and enabled, a raycast target, not under a canvas group that
/// stops raycasts, and the point lies inside its rect and inside every clipping rect above it. Camera
/// canvases only see points inside their camera's view.
class GraphicRaycaster : public BaseRaycaster {
    ENG_COMPONENT(GraphicRaycaster, BaseRaycaster)
public:
    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) override;

private:
    std::vector<CanvasGraphic> _graphics;
};

}  // namespace eng
