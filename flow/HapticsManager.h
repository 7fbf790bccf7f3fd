#pragma once

namespace flow {

/// The seven kinds of haptic feedback.
enum class HapticTypes : int {
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
};

/// Plays haptic feedback through the handheld's feedback generators.
class HapticsManager {
public:
    HapticsManager() = delete;

    /// One feedback of that kind; a value outside the seven does nothing.
    static void Haptic(HapticTypes type);
};

}  // namespace flow
