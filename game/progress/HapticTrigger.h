#pragma once

#include "engine/core/MonoBehaviour.h"

namespace game {

/// Plays one haptic feedback of its kind when the haptics setting is on.
class HapticTrigger : public eng::MonoBehaviour {
    ENG_COMPONENT(HapticTrigger, eng::MonoBehaviour)
    ENG_MESSAGES(Vibrate)
public:
    /// One of the seven kinds of flow::HapticTypes (0-6).
    int hapticType = 0;
    ENG_FIELDS(hapticType)

    void Vibrate();
};

}  // namespace game
