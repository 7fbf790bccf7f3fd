#pragma once

#include "engine/core/Ref.h"

namespace combat {

class PickableItem;

/// Raised when a player picks a pickup, before its effect applies.
struct PickableItemEvent {
    eng::Ref<PickableItem> PickedItem;

    PickableItemEvent() = default;
    explicit PickableItemEvent(eng::Ref<PickableItem> pickedItem) : PickedItem(pickedItem) {}
};

}  // namespace combat
