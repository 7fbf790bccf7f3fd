#pragma once

#include <cstdint>

namespace character {

/// How a points event changes the run's points.
enum class PointsMethods : std::int32_t {
    Add = 0,
    Set = 1,
};

/// Asks the game manager to add to or set the points of the current run.
struct PointsEvent {
    PointsMethods PointsMethod = PointsMethods::Add;
    int Points = 0;

    PointsEvent() = default;
    PointsEvent(PointsMethods pointsMethod, int points) : PointsMethod(pointsMethod), Points(points) {}
};

}  // namespace character
