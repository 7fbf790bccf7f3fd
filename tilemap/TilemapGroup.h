#pragma once

#include "engine/core/Declare.h"
#include "engine/core/MonoBehaviour.h"

namespace tilemap {

/// The component on a parent of several tilemap layers; each tilemap finds it through
/// `parentTilemapGroup`.
class TilemapGroup : public eng::MonoBehaviour {
    ENG_COMPONENT(TilemapGroup, eng::MonoBehaviour)
    ENG_DISALLOW_MULTIPLE
public:
    TilemapGroup() = default;
};

}  // namespace tilemap
