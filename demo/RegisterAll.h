#pragma once

#include <array>

namespace demo {

/// The game's sorting layers, in drawing order (after the engine's "Default").
struct SortingLayerNames {
    static constexpr const char* kBackground = "Background";
    static constexpr const char* kGround = "Ground";
    static constexpr const char* kItems = "Items";
    static constexpr const char* kCharacters = "Characters";
    static constexpr const char* kForeground = "Foreground";
    static constexpr std::array<const char*, 5> kAll{kBackground, kGround, kItems, kCharacters, kForeground};
};

/// Sets up a run of the game in the current engine: the generated assets, the camera's effect
/// shaders, the flow layer's services, the input bindings (the players' and the start screen's
/// continue button: Return, Space and controller button 0), the collision and sorting layer names,
/// the save manager as the progress store, the interface manager's three leaderboards with the local
/// social platform, and the build list: "StartScreen", "LoadingScreen", then the
/// levels. Once per run: later calls do nothing until the static state is reset. Called by the game's main
/// and by tests.
void RegisterAll();

/// Adds the levels to the build list, after the start and loading screens. RegisterAll calls it; the
/// level scenes are registered here as they are written.
void RegisterLevelScenes();

}  // namespace demo
