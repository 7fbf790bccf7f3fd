#include "combat/inventory/ItemPicker.h"

namespace combat {

// Placeholder: without inventories there is nothing to refuse.
bool ItemPicker::Pickable() { return true; }

}  // namespace combat
