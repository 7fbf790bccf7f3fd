#pragma once

#include <string>
#include <vector>

#include "flow/zones/FinishLevel.h"
#include "game/components/LevelNames.h"

namespace game {

/// The main road's level exit: a finish zone that opens 3 s after its start and goes to a level drawn
/// from its list. The finish zone's own action still runs, so every use raises LevelComplete (which
/// banks the run) before the level changes.
class RandomFinishLevel : public flow::FinishLevel {
    ENG_COMPONENT(RandomFinishLevel, flow::FinishLevel)
public:
    static constexpr float EnableColliderDelay = 3.0f;

    /// Candidate destinations; at least one.
    std::vector<std::string> levelNames = DefaultLevelNames();
    ENG_FIELDS(levelNames)
    ENG_MESSAGES(EnableCollider)

    /// Enables the zone's 2D collider.
    void EnableCollider();
    /// The level manager's GotoLevel with a drawn name.
    void GoToNextLevel() override;

protected:
    void Initialization() override;
};

}  // namespace game
