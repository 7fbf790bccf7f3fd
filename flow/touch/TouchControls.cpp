/*
 * Decides once, at start, whether a group of touch controls is shown. The steps run from weakest
 * to strongest: hidden, then the platform check, then the forced mode, each overwriting the one
 * before. A mobile platform with Desktop forced therefore ends up hidden.
 */
#include "flow/touch/TouchControls.h"

#include <string>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace flow {

void TouchControls::Start() {
    _canvasGroup = GetComponent<eng::CanvasGroup>();
    if (const eng::CanvasGroup* group = _canvasGroup.Get()) {
        // Must be read before the first hide below, which sets the alpha to 0.
        _initialMobileControlsAlpha = group->alpha();
    } else {
        eng::Debug::LogError(gameObject()->name() + std::string(kMissingCanvasGroupError), this);
    }
    SetMobileControlsActive(false);
    IsMobile = false;
    // Only a touch-first platform shows them by itself, as the input manager decides its own mode.
    if (AutoMobileDetection && eng::Application::isMobilePlatform()) {
        SetMobileControlsActive(true);
        IsMobile = true;
    }
    if (ForcedMode == InputForcedModes::Mobile) {
        SetMobileControlsActive(true);
        IsMobile = true;
    }
    if (ForcedMode == InputForcedModes::Desktop) {
        SetMobileControlsActive(false);
        IsMobile = false;
    }
}

void TouchControls::SetMobileControlsActive(bool state) {
    eng::CanvasGroup* group = _canvasGroup.Get();
    // Also leaves the object's active state alone, so without a group IsMobile is set but nothing
    // is shown or hidden.
    if (group == nullptr) return;
    gameObject()->SetActive(state);
    group->SetAlpha(state ? _initialMobileControlsAlpha : 0.0f);
}

}  // namespace flow
