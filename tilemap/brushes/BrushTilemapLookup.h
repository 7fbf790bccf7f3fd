#pragma once

#include "engine/core/Ref.h"

namespace tilemap {

class GridweaveTilemap;

/// The tilemap of the painting tools' brush behaviour when one already exists; never creates it. The
/// mesh fill keeps the brush bits of words refreshed on that tilemap.
eng::Ref<GridweaveTilemap> ExistingBrushTilemap();

}  // namespace tilemap
