#pragma once

#include <string>

namespace eng {

/// What the game may ask about the handheld it runs on. A desktop reports generation 0 and an empty
/// system version; tests set either (per run, reset with the static state).
class Device {
public:
    static int generation();
    static void SetGeneration(int value);
    static std::string systemVersion();
    static void SetSystemVersion(std::string value);
};

}  // namespace eng
