/*
 * Draws three sliders that write straight back into the panel's fields, so a button press in the
 * same call starts both zooms with the values just set.
 */
#include "camera/ZoomDebugPanel.h"

#include "camera/CameraTexts.h"
#include "camera/Lensrig2D.h"
#include "engine/math/Rect.h"
#include "engine/ui/GUI.h"
#include "engine/ui/GUIStyle.h"

namespace camera {

void ZoomDebugPanel::OnGUI() {
    const eng::GUIStyle style;
    eng::GUI::Label(eng::Rect(5, 5, 100, 30), texts::kPanelFieldOfView, style);
    // Stops short of 180 degrees, where the tangent of half the angle is no longer finite.
    targetFieldOfView =
        eng::GUI::HorizontalSlider(eng::Rect(100, 5, 100, 30), targetFieldOfView, 0.1f, 179.9f);
    eng::GUI::Label(eng::Rect(5, 35, 100, 30), texts::kPanelDuration);
    duration = eng::GUI::HorizontalSlider(eng::Rect(100, 35, 100, 30), duration, 0.0f, 10.0f);
    eng::GUI::Label(eng::Rect(5, 65, 100, 30), texts::kPanelZoomAmount);
    zoomAmount = eng::GUI::HorizontalSlider(eng::Rect(100, 65, 100, 30), zoomAmount, -1.0f, 1.0f);
    if (eng::GUI::Button(eng::Rect(5, 95, 150, 30), texts::kPanelButton)) {
        // Fetched on a press only, so drawing the panel needs no rig.
        const eng::Ref<Lensrig2D> rig = Lensrig2D::Instance();
        rig->DollyZoomTo(targetFieldOfView, duration, easeType);
        rig->ZoomBy(zoomAmount, duration, easeType);
    }
}

}  // namespace camera
