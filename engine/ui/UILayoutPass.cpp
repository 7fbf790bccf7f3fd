/*
 * Walks the active root canvases twice, with the queued layout rebuilds in between. The first walk
 * settles scale and placement before the rebuilds run, and the second lets each canvas renew its
 * geometry from the result. Both walks fill and read one shared list.
 */
#include "engine/ui/UILayoutPass.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/LayoutRebuilder.h"

namespace eng {

namespace {

// The static vector outlives the call, so its storage can be reused from frame to frame; a nested
// Run would work on the same list.
std::vector<Canvas*>& Scratch() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

}  // namespace

void UILayoutPass::Run() {
    std::vector<Canvas*>& canvases = Scratch();
    Canvas::GetActiveCanvases(canvases);
    for (Canvas* canvas : canvases) {
        if (!canvas->isActiveAndEnabled() || !canvas->isRootCanvas()) continue;
        for (Component* c : canvas->owner()->components()) {
            auto* scaler = dynamic_cast<CanvasScaler*>(c);
            if (scaler != nullptr && scaler->enabled()) scaler->Handle();
        }
        canvas->UpdateRootPlacement();
        if (Ref<RectTransform> rect = canvas->rectTransform()) rect->RefreshPlacement();
    }
    LayoutRebuilder::RebuildPending();
    // Layout may have enabled or disabled things: list the canvases again.
    Canvas::GetActiveCanvases(canvases);
    for (Canvas* canvas : canvases) {
        if (canvas->isActiveAndEnabled() && canvas->isRootCanvas()) canvas->RebuildGeometryIfChanged();
    }
}

}  // namespace eng
