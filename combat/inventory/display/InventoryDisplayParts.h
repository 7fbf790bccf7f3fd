#pragma once

#include "engine/core/MonoBehaviour.h"
#include "engine/ui/Text.h"

namespace combat {

/// Marks the grid object a display creates for its slots.
class InventoryDisplayGrid : public eng::MonoBehaviour {
    ENG_COMPONENT(InventoryDisplayGrid, eng::MonoBehaviour)
};

/// The title text a display draws.
class InventoryDisplayTitle : public eng::Text {
    ENG_COMPONENT(InventoryDisplayTitle, eng::Text)
};

}  // namespace combat
