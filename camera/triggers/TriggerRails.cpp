/*
 * Looks up a rails extension once at start and then, on each entry, forwards one enable or disable
 * request chosen by the mode.
 */
#include "camera/triggers/TriggerRails.h"

#include "camera/CameraTexts.h"
#include "engine/core/Debug.h"
#include "engine/core/Object.h"

namespace camera {

const char* TriggerRails::DisplayName() { return texts::kTriggerRailsDisplayName; }

void TriggerRails::Start() {
    if (Rig() == nullptr) return;
    if (rails == nullptr) rails = eng::Object::FindObjectOfType<Rails>();
    if (rails == nullptr) eng::Debug::LogWarning(texts::kTriggerRailsWithoutRails, this);
}

void TriggerRails::EnteredTrigger() {
    TriggerBase::EnteredTrigger();
    // Start may have found no rails or returned early without a rig, so the reference can still be
    // null here.
    Rails* target = rails.Get();
    if (target == nullptr) return;
    if (railsMode == TriggerRailsMode::EnableRails) {
        target->EnableTargets(transitionDuration);
    } else {
        target->DisableTargets(transitionDuration);
    }
}

}  // namespace camera
