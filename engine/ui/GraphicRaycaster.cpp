/*
 * Finds the graphics of one canvas under the pointer and appends a result for each. The canvas
 * supplies the candidates, each graphic tests the point itself, and hits carry the depth and
 * sorting values needed to order them; no sorting happens here.
 */
#include "engine/ui/GraphicRaycaster.h"

#include "engine/core/RectTransform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransformUtility.h"

namespace eng {

void GraphicRaycaster::Raycast(const PointerEventData& eventData,
                               std::vector<RaycastResult>& resultAppendList) {
    const Ref<Canvas> canvasRef = GetComponent<Canvas>();
    Canvas* canvas = canvasRef.Get();
    if (canvas == nullptr || !canvas->isActiveAndEnabled()) return;

    const RenderMode mode = canvas->effectiveRenderMode();
    const CanvasCamera* camera = canvas->eventCamera();
    const Vector2 point = eventData.position;
    if (mode == RenderMode::ScreenSpaceCamera && camera != nullptr && !camera->pixelRect().Contains(point))
        return;

    const Canvas* root = canvas->rootCanvas().Get();
    // A nested canvas sorts with its root's layer and order unless it overrides sorting.
    const Canvas* sorting = canvas->overrideSorting() || root == nullptr ? canvas : root;
    canvas->CollectGraphics(_graphics, false);
    for (const CanvasGraphic& entry : _graphics) {
        const Graphic* graphic = entry.graphic;
        // The flag checks come first because the geometric test walks up the whole hierarchy.
        if (!entry.blocksRaycasts || !graphic->raycastTarget()) continue;
        if (!graphic->Raycast(point, camera)) continue;
        RaycastResult hit;
        hit.gameObject = graphic->gameObject();
        hit.module = Ref<GraphicRaycaster>(this);
        hit.depth = entry.depth;
        hit.sortingLayer = sorting->sortingLayerID();
        hit.sortingOrder = sorting->sortingOrder();
        hit.overlay = mode == RenderMode::ScreenSpaceOverlay;
        hit.screenPosition = point;
        const Ref<RectTransform> rect = graphic->rectTransform();
        if (rect != nullptr) {
            RectTransformUtility::ScreenPointToWorldPointInRectangle(*rect, point, camera, hit.worldPosition);
            // Distance is the hit point's z as the camera sees it; without a camera it keeps its
            // default.
            if (camera != nullptr) hit.distance = camera->WorldToScreenPoint(hit.worldPosition).z;
        }
        resultAppendList.push_back(hit);
    }
}

}  // namespace eng
