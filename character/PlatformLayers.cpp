/*
 * Writes the names of layers 8 to 12 into the engine's layer table, which must happen before one
 * of these layers is looked up by name.
 */
#include "character/PlatformLayers.h"

#include "engine/core/LayerMask.h"

namespace character {

void PlatformLayers::DefineLayerNames() {
    eng::LayerMask::SetLayerName(Platforms, kPlatformsName);
    eng::LayerMask::SetLayerName(OneWayPlatforms, kOneWayPlatformsName);
    eng::LayerMask::SetLayerName(MovingPlatforms, kMovingPlatformsName);
    eng::LayerMask::SetLayerName(MovingOneWayPlatforms, kMovingOneWayPlatformsName);
    eng::LayerMask::SetLayerName(MidHeightOneWayPlatforms, kMidHeightOneWayPlatformsName);
}

}  // namespace character
