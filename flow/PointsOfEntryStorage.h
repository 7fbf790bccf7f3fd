#pragma once

#include <string>
#include <utility>

namespace flow {

/// The entry point at which the player enters the named level next time.
struct PointsOfEntryStorage {
    std::string LevelName;
    int PointOfEntryIndex = 0;

    PointsOfEntryStorage() = default;
    PointsOfEntryStorage(std::string levelName, int pointOfEntryIndex)
        : LevelName(std::move(levelName)), PointOfEntryIndex(pointOfEntryIndex) {}
};

}  // namespace flow
