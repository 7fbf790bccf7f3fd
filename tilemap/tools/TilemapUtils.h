#pragma once

#include "engine/core/Ref.h"
#include "engine/render/Material.h"

namespace tilemap {

/// Static helpers of the tilemap.
class TilemapUtils {
public:
    /// The engine's built-in sprite material; tilemaps without a material draw with it.
    static eng::Ref<eng::Material> GetDefaultMaterial();
};

}  // namespace tilemap
