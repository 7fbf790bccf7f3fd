/*
 * Reads the haptics setting at each call, so a changed switch counts from the next trigger on.
 */
#include "game/progress/HapticTrigger.h"

#include "engine/audio/AudioMixer.h"
#include "flow/GameManager.h"
#include "flow/HapticsManager.h"

namespace game {

void HapticTrigger::Vibrate() {
    if (flow::GameManager::Instance()->HapticsSetting > 0)
        flow::HapticsManager::Haptic(static_cast<flow::HapticTypes>(hapticType));
}

}  // namespace game
