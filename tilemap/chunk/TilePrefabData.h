#pragma once

#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace tilemap {

/// The prefab a tileset tile places on every cell that shows it, and where the instance sits.
struct TilePrefabData {
    /// None: the tile has no prefab.
    eng::Ref<eng::GameObject> prefab;
    /// From the cell centre.
    eng::Vector3 offset;
    /// 0: `offset` is in pixels of the tileset's tiles; any other value: world units.
    std::int32_t offsetMode = 0;
    /// The tile is still drawn beneath the instance.
    bool showTileWithPrefab = false;

    ENG_RECORD_FIELDS(prefab, offset, offsetMode, showTileWithPrefab)

    /// The same prefab object, offsets equal as vectors (within the engine's tolerance) and the same
    /// offset mode; whether the tile still shows is not compared.
    friend bool operator==(const TilePrefabData& a, const TilePrefabData& b) {
        return a.prefab == b.prefab && a.offset == b.offset && a.offsetMode == b.offsetMode;
    }
};

}  // namespace tilemap
