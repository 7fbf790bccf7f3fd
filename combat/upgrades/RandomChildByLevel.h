#pragma once

#include "engine/core/MonoBehaviour.h"

namespace combat {

/// The lowest player level at which its object may be chosen by a RandomChildByLevel.
class LevelRequirement : public eng::MonoBehaviour {
    ENG_COMPONENT(LevelRequirement, eng::MonoBehaviour)
public:
    int minimumLevel = 0;
    ENG_FIELDS(minimumLevel)
};

/// At start deactivates every child and activates one, chosen at random among those whose
/// LevelRequirement allows the game's player level. A child without a requirement is never chosen.
class RandomChildByLevel : public eng::MonoBehaviour {
    ENG_COMPONENT(RandomChildByLevel, eng::MonoBehaviour)
public:
    static constexpr const char* NoRequirementWarning = " has no LevelRequirement and is never chosen.";

protected:
    void Start() override;
};

}  // namespace combat
