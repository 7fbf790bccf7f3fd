#pragma once

#include "combat/inventory/ItemPicker.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace combat {

/// An item picker that also shows an effect and plays a sound where it is picked.
class InventoryPickableItem : public ItemPicker {
    ENG_COMPONENT(InventoryPickableItem, ItemPicker)
public:
    eng::Ref<eng::GameObject> PickEffect;
    eng::Ref<eng::AudioClip> PickSfx;
    ENG_FIELDS(PickEffect, PickSfx)

protected:
    void PickSuccess() override;
    virtual void Effects();
};

}  // namespace combat
