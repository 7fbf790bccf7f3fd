#pragma once

namespace eng {

/// The device's vibration motor: each request is counted (tests read the count; per-run state, emptied by
/// the static-state reset) and reaches HapticsOutput as a full-strength rumble of 400 ms.
class Handheld {
public:
    /// One short vibration.
    static void Vibrate();
    /// The vibrations requested since the last static-state reset.
    static int vibrationCount();
};

}  // namespace eng
