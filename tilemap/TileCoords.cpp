/*
 * Converts tilemap-local positions to cell indices, flooring so negatives stay continuous: x =
 * -0.5 with cell width 1 gives -1.
 */
#include "tilemap/TileCoords.h"

#include "engine/math/Mathf.h"

namespace tilemap {

int LocalToGridX(const eng::Vector2& localPos, const eng::Vector2& cellSize) {
    return eng::Mathf::FloorToInt((localPos.x + 0.00001f) / cellSize.x);
}

int LocalToGridY(const eng::Vector2& localPos, const eng::Vector2& cellSize) {
    return eng::Mathf::FloorToInt((localPos.y + 0.00001f) / cellSize.y);
}

}  // namespace tilemap
