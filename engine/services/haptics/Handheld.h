#pragma once

namespace eng {

/// The device's vibration motor. Desktop and headless runs have none, so each request is only counted
/// (tests read the count); the count is per-run state, emptied by the static-state reset.
class Handheld {
public:
    /// One short vibration.
    static void Vibrate();
    /// The vibrations requested since the last static-state reset.
    static int vibrationCount();
};

}  // namespace eng
