#pragma once

#include "engine/core/Coroutine.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Routine.h"

namespace foundation {

/// What TimedDeactivation does to its object when the time is up.
enum class DeactivationModes : int {
    Destroy = 0,
    Disable = 1,
};

/// Destroys or deactivates its game object TimeBeforeDeactivation scaled seconds after each enable, so a
/// pooled object goes away again after every activation. Nothing happens while the time scale is 0.
class TimedDeactivation : public eng::MonoBehaviour {
    ENG_COMPONENT(TimedDeactivation, eng::MonoBehaviour)
public:
    DeactivationModes DeactivationMode = DeactivationModes::Destroy;
    float TimeBeforeDeactivation = 2.0f;
    ENG_FIELDS(DeactivationMode, TimeBeforeDeactivation)

protected:
    void OnEnable() override;

private:
    eng::Routine Deactivate();

    eng::WaitForSeconds _waitForSeconds;
    eng::Coroutine _timer;
};

}  // namespace foundation
