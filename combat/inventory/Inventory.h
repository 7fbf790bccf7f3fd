#pragma once

#include <string_view>
#include <vector>

#include "engine/core/MonoBehaviour.h"

namespace combat {

/// A row of item slots in the scene. Declared with what a weapon destroying its own item calls; the
/// slots, saving and events come with the inventory itself.
class Inventory : public eng::MonoBehaviour {
    ENG_COMPONENT(Inventory, eng::MonoBehaviour)
public:
    /// The slots holding an item of that id, ascending; none here.
    virtual std::vector<int> IndexesOf(std::string_view itemID) {
        static_cast<void>(itemID);
        return {};
    }
    /// Destroys the item in that slot.
    virtual void DestroySlotItem(int index) { static_cast<void>(index); }
};

}  // namespace combat
