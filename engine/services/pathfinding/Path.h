#pragma once

#include <string>
#include <vector>

#include "engine/math/Vector3.h"

namespace eng {

/// The result of one path request, shared with whoever keeps it. A failed search has `error` set and no
/// points; a found path runs from the start node's centre to the end node's centre (z 0).
struct Path {
    bool error = false;
    std::string errorLog;
    std::vector<Vector3> vectorPath;
};

}  // namespace eng
