/*
 * Keeps the display, preview and gizmo preferences of the tools in one asset. Each reset method
 * restores one group to the same values its field initializers give, so a changed default has to
 * be changed in both places. No reset touches confirmRemovals.
 */
#pragma once

#include "engine/core/Declare.h"
#include "engine/core/ScriptableObject.h"
#include "engine/math/Color.h"
#include "foundation/ColorHelpers.h"

namespace game {

/// Editor preferences of the pool tools; nothing reads them at run time.
class PoolToolSettings : public eng::ScriptableObject {
    ENG_ASSET(PoolToolSettings, eng::ScriptableObject)
public:
    bool showPoolLists = true;
    bool showCounts = true;
    bool showWarnings = true;
    bool previewInstances = true;
    int previewCount = 1;
    bool drawGizmos = true;
    eng::Color gizmoColor = DefaultColor();
    float gizmoSize = 4.0f;
    bool confirmRemovals = true;
    ENG_FIELDS(showPoolLists, showCounts, showWarnings, previewInstances, previewCount, drawGizmos,
               gizmoColor, gizmoSize, confirmRemovals)

    /// The tools' orange.
    static eng::Color DefaultColor() { return foundation::ColorHelpers::FromRgba255(255, 147, 30, 255); }

    void ResetDisplay() { showPoolLists = showCounts = showWarnings = true; }
    void ResetPreview() {
        previewInstances = true;
        previewCount = 1;
    }
    // Restores the look only; drawGizmos keeps its current value, so hidden gizmos stay hidden.
    void ResetGizmo() {
        gizmoColor = DefaultColor();
        gizmoSize = 4.0f;
    }
};

}  // namespace game
