/*
 * Finds the shield object through the picker's GameHealth and switches it on; a picker without
 * either is ignored.
 */
#include "game/upgrades/ShieldPickup.h"

#include "engine/physics2d/Collider2D.h"
#include "game/health/GameHealth.h"

namespace game {

void ShieldPickup::Pick() {
    if (_collider != nullptr) PickBy(_collider->gameObject());
}

void ShieldPickup::PickBy(const eng::Ref<eng::GameObject>& picker) {
    if (picker == nullptr) return;
    _health = picker->GetComponent<GameHealth>();
    if (_health == nullptr) return;
    _shield = _health->shieldObject;
    if (_shield == nullptr) return;
    // Activating an already active object would not run OnEnable again, so the shield's timer
    // would not restart.
    if (_shield->activeSelf()) _shield->SetActive(false);
    _shield->SetActive(true);
}

}  // namespace game
