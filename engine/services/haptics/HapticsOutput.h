#pragma once

#include <functional>

namespace eng {

/// Where haptic feedback and vibration are felt: a function of (strength 0..1, duration in ms). The
/// engine host points it at the first controller's rumble when a controller is open; headless runs and
/// tests leave it unset, and feedback is then only recorded.
///
/// The fixed table (strength / ms): selection 0.2/20, success 0.5/60, warning 0.7/80, error 1.0/120,
/// light impact 0.3/30, medium impact 0.6/50, heavy impact 1.0/80, Handheld::Vibrate 1.0/400.
class HapticsOutput {
public:
    using Function = std::function<void(float strength, int durationMs)>;

    static void Set(Function output);
    static bool installed();
    /// Reaches the output, if one is set.
    static void Emit(float strength, int durationMs);
};

}  // namespace eng
