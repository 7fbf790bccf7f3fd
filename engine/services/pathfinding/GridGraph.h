#pragma once

#include "engine/core/Declare.h"
#include "engine/math/Vector2.h"

namespace eng {

/// A rectangular grid of nodes on the XY plane: `width` × `depth` nodes of `nodeSize` world units,
/// centred on `center`. Node (x, y) sits at center + ((x - (width - 1) / 2) · nodeSize,
/// (y - (depth - 1) / 2) · nodeSize). A node is walkable unless a box of nodeSize × diameter on each
/// side, at its centre, overlaps a non-trigger collider on `obstacleMask`.
struct GridGraph {
    Vector2 center = Vector2::zero();
    int width = 0;
    int depth = 0;
    float nodeSize = 1.0f;
    int obstacleMask = 0;
    float diameter = 1.0f;
    ENG_RECORD_FIELDS(center, width, depth, nodeSize, obstacleMask, diameter)

    /// The most nodes one graph may have.
    static constexpr long long kMaxNodes = 1 << 20;

    /// The world position of node (x, y).
    Vector2 NodePosition(int x, int y) const {
        return {center.x + (static_cast<float>(x) - static_cast<float>(width - 1) * 0.5f) * nodeSize,
                center.y + (static_cast<float>(y) - static_cast<float>(depth - 1) * 0.5f) * nodeSize};
    }
};

}  // namespace eng
