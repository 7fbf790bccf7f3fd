#pragma once

#include <string_view>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "flow/input/InputEnums.h"

namespace eng {
class CanvasGroup;
}

namespace flow {

/// Shows a group of on-screen controls on a touch-first platform and hides it elsewhere, unless a mode
/// is forced. Needs a canvas group on its own object: hiding deactivates the object and clears the
/// alpha, showing activates it with the group's initial alpha.
class TouchControls : public eng::MonoBehaviour {
    ENG_COMPONENT(TouchControls, eng::MonoBehaviour)
public:
    static constexpr std::string_view HelpText =
        "With AutoMobileDetection on, the controls show only on a touch-first platform. ForcedMode "
        "Mobile or Desktop overrides that.";
    /// Follows the object's name in the error about a missing canvas group.
    static constexpr std::string_view kMissingCanvasGroupError =
        ": TouchControls needs a CanvasGroup on the same object; the controls are neither shown nor hidden.";

    /// Show the controls when the platform is touch-first.
    bool AutoMobileDetection = true;
    /// Forces mobile or desktop controls after the automatic detection.
    InputForcedModes ForcedMode = InputForcedModes::None;
    /// The result of the detection.
    bool IsMobile = false;
    ENG_FIELDS(AutoMobileDetection, ForcedMode, IsMobile)

    /// Shows (true) or hides the group; nothing without a canvas group.
    virtual void SetMobileControlsActive(bool state);

protected:
    void Start() override;

    eng::Ref<eng::CanvasGroup> _canvasGroup;
    float _initialMobileControlsAlpha = 1.0f;
};

}  // namespace flow
