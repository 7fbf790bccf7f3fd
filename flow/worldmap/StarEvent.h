#pragma once

#include <string>
#include <utility>

namespace flow {

/// A star collected in a level: the scene it lies in and its index among that level's stars. The
/// world-map progress marks it collected.
struct StarEvent {
    std::string SceneName;
    int StarID = 0;

    StarEvent() = default;
    StarEvent(std::string sceneName, int starID) : SceneName(std::move(sceneName)), StarID(starID) {}
};

}  // namespace flow
