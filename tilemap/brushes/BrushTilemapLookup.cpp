#include "tilemap/brushes/BrushTilemapLookup.h"

#include "tilemap/GridweaveTilemap.h"

namespace tilemap {

// No brush behaviour exists until the painting tools are built, so there is no brush tilemap.
eng::Ref<GridweaveTilemap> ExistingBrushTilemap() { return {}; }

}  // namespace tilemap
