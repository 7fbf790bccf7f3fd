/*
 * Maps each haptic kind to the one native call that plays it, and keeps no state between calls.
 */
#include "flow/HapticsManager.h"

#include "engine/services/haptics/HapticsNative.h"

namespace flow {

void HapticsManager::Haptic(HapticTypes type) {
    // Without a default label, a compiler that warns about unhandled enumerators can point out a
    // kind added to HapticTypes but not mapped here.
    switch (type) {
        case HapticTypes::Selection:
            eng::HapticsNative::SelectionHaptic();
            break;
        case HapticTypes::Success:
            eng::HapticsNative::SuccessHaptic();
            break;
        case HapticTypes::Warning:
            eng::HapticsNative::WarningHaptic();
            break;
        case HapticTypes::Failure:
            eng::HapticsNative::ErrorHaptic();
            break;
        case HapticTypes::LightImpact:
            eng::HapticsNative::LightImpactHaptic();
            break;
        case HapticTypes::MediumImpact:
            eng::HapticsNative::MediumImpactHaptic();
            break;
        case HapticTypes::HeavyImpact:
            eng::HapticsNative::HeavyImpactHaptic();
            break;
    }
}

}  // namespace flow
