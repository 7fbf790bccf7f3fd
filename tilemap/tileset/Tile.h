#pragma once

#include <memory>

#include "engine/math/Rect.h"
#include "tilemap/TileCollisionShape.h"
#include "tilemap/chunk/TilePrefabData.h"
#include "tilemap/tileset/TypedParameterList.h"

namespace tilemap {

/// One tile of a tileset; its id is its index in the tileset's list.
struct Tile {
    /// The tile's rectangle in atlas texture coordinates (0..1, origin bottom-left).
    eng::Rect uv;
    /// Used by the collider build.
    TileCollisionShape collisionShape;
    /// Shared with whoever holds the list.
    std::shared_ptr<TypedParameterList> parameters = std::make_shared<TypedParameterList>();
    TilePrefabData prefabData;
    /// The tile's group in the tileset's autotiling matrix.
    int autotilingGroup = 0;
};

}  // namespace tilemap
