#pragma once

#include <vector>

#include "engine/math/Vector3.h"

namespace eng {

enum class NavMeshPathStatus { PathComplete = 0, PathPartial = 1, PathInvalid = 2 };

/// A path an agent calculated: its corners from the agent's position on, and how far it gets.
class NavMeshPath {
public:
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    std::vector<Vector3> corners;

    void ClearCorners() { corners.clear(); }
};

}  // namespace eng
