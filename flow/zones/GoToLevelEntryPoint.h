#pragma once

#include "flow/zones/FinishLevel.h"

namespace flow {

/// A level exit that also chooses where the player appears in the destination: its level manager
/// spawns the player at entry point PointOfEntryIndex.
class GoToLevelEntryPoint : public FinishLevel {
    ENG_COMPONENT(GoToLevelEntryPoint, FinishLevel)
public:
    // Points of entry.
    /// Index into the destination level manager's PointsOfEntry.
    int PointOfEntryIndex = 0;
    ENG_FIELDS(PointOfEntryIndex)

    /// Stores the point of entry with the game manager, then goes to the level as a finish zone does.
    void GoToNextLevel() override;
};

}  // namespace flow
