#pragma once

#include "engine/core/MonoBehaviour.h"

namespace combat {

/// Makes a scene object collectable into an inventory. Pickups on the same object ask it whether
/// they may be picked.
class ItemPicker : public eng::MonoBehaviour {
    ENG_COMPONENT(ItemPicker, eng::MonoBehaviour)
public:
    /// Whether the target inventory can take the item now.
    virtual bool Pickable();
};

}  // namespace combat
