#pragma once

#include "camera/TriggerBase.h"
#include "camera/extensions/Rails.h"
#include "engine/core/Ref.h"

namespace camera {

enum class TriggerRailsMode : int {
    DisableRails = 0,
    EnableRails = 1,
};

/// A trigger zone that switches the rails on or off each time the targets enter it; leaving does
/// nothing. Without a rails extension in the scene it warns once, in Start, and stays idle.
class TriggerRails : public TriggerBase {
    ENG_COMPONENT(TriggerRails, TriggerBase)
public:
    static const char* DisplayName();

    /// Found in Start when unset.
    eng::Ref<Rails> rails;
    TriggerRailsMode railsMode = TriggerRailsMode::DisableRails;
    /// Seconds handed to the rails' EnableTargets and DisableTargets.
    float transitionDuration = 1.0f;
    ENG_FIELDS(rails, railsMode, transitionDuration)

protected:
    void Start() override;
    void EnteredTrigger() override;
};

}  // namespace camera
