#include "foundation/TimedDeactivation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace foundation {

void TimedDeactivation::OnEnable() {
    // Disabling the component alone leaves its routine running: restart the timer rather than run two.
    StopCoroutine(_timer);
    _waitForSeconds = eng::WaitForSeconds{TimeBeforeDeactivation};
    _timer = StartCoroutine(Deactivate());
}

eng::Routine TimedDeactivation::Deactivate() {
    co_yield _waitForSeconds;
    if (DeactivationMode == DeactivationModes::Destroy) {
        eng::Object::Destroy(gameObject());
    } else {
        gameObject()->SetActive(false);
    }
}

}  // namespace foundation
