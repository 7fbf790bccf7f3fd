#pragma once

#include <string>
#include <vector>

#include "foundation/Singleton.h"

namespace flow {

/// The progress of one level scene on the world map: which of its stars were collected.
struct WorldMapScene {
    std::string SceneName;
    /// One entry per star of the level, by star index.
    std::vector<bool> CollectedStars;
};

/// The scene's world-map progress: one record per level scene, authored in the scene. Pickups read
/// it to tell which stars a level has already given.
class WorldMapProgressManager : public foundation::Singleton<WorldMapProgressManager> {
    ENG_COMPONENT(WorldMapProgressManager, foundation::Singleton<WorldMapProgressManager>)
public:
    std::vector<WorldMapScene> Scenes;
};

}  // namespace flow
