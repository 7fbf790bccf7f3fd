#pragma once

#include <vector>

#include "engine/math/Bounds.h"

namespace eng {

/// The walkable areas of the navigation agents: rectangles on the ground plane (x and z of the bounds;
/// y is ignored). Per run, emptied by the static-state reset.
class NavMeshArea {
public:
    static void Add(const Bounds& area);
    static void Clear();
    static const std::vector<Bounds>& areas();
    /// The first area containing the point's x and z (edges included), or null.
    static const Bounds* Find(const Vector3& point);
};

}  // namespace eng
