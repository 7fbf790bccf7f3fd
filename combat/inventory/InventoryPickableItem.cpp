/*
 * Adds a sound and a spawned effect, both at the object's own position, to a successful pick.
 */
#include "combat/inventory/InventoryPickableItem.h"

#include "engine/core/Application.h"
#include "engine/core/Transform.h"
#include "engine/scene/Instantiate.h"
#include "flow/sound/SoundManager.h"

namespace combat {

void InventoryPickableItem::PickSuccess() {
    ItemPicker::PickSuccess();
    Effects();
}

void InventoryPickableItem::Effects() {
    // Picks made outside play mode still succeed, but without sound or effect.
    if (!eng::Application::isPlaying()) return;
    if (PickSfx != nullptr)
        flow::SoundManager::Instance()->PlaySound(PickSfx, transform()->position(), false);
    if (PickEffect != nullptr) eng::Instantiate(PickEffect, transform()->position(), transform()->rotation());
}

}  // namespace combat
