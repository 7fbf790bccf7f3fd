#pragma once

#include <span>
#include <string_view>

namespace demo::runs {

/// A replay compiled into the game and the scene it belongs to.
struct SceneRun {
    /// The build-list name of the scene whose first entry attaches the replay.
    std::string_view scene;
    /// The name the replay goes by in error messages.
    std::string_view source;
    std::string_view text;
};

/// The replays a headless run plays without --input. The first is attached as the run starts (it begins
/// at the start screen and plays the first level); each other replaces the running one when its scene
/// is first entered, its frame 1 being the scene's first frame. A level with a replay of its own adds
/// it here.
std::span<const SceneRun> SceneRuns();

}  // namespace demo::runs
