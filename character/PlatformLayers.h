#pragma once

#include <string_view>

namespace character {

/// The collision layers the controller's masks expect, with their names. The game names them once at
/// start-up (DefineLayerNames); the controller finds the plain platform layer by its name when it moves
/// a mid-height one-way platform onto it for a frame.
struct PlatformLayers {
    static constexpr int Platforms = 8;
    static constexpr int OneWayPlatforms = 9;
    static constexpr int MovingPlatforms = 10;
    static constexpr int MovingOneWayPlatforms = 11;
    static constexpr int MidHeightOneWayPlatforms = 12;

    static constexpr std::string_view kPlatformsName = "Platforms";
    static constexpr std::string_view kOneWayPlatformsName = "OneWayPlatforms";
    static constexpr std::string_view kMovingPlatformsName = "MovingPlatforms";
    static constexpr std::string_view kMovingOneWayPlatformsName = "MovingOneWayPlatforms";
    static constexpr std::string_view kMidHeightOneWayPlatformsName = "MidHeightOneWayPlatforms";

    /// Names the five layers in the engine's layer table.
    static void DefineLayerNames();
};

}  // namespace character
