/*
 * Polls the sibling health every frame and, while it is low, applies both object lists again each
 * time; nothing here switches the objects back once health recovers.
 */
#include "game/health/HealthThresholdSwitch.h"

namespace game {

void HealthThresholdSwitch::Start() { _health = GetComponent<character::Health>(); }

void HealthThresholdSwitch::Update() {
    const character::Health* health = _health.Get();
    if (health == nullptr || health->CurrentHealth > threshold) return;
    for (const eng::Ref<eng::GameObject>& object : activateWhenLow) {
        if (object != nullptr) object->SetActive(true);
    }
    for (const eng::Ref<eng::GameObject>& object : deactivateWhenLow) {
        if (object != nullptr) object->SetActive(false);
    }
}

}  // namespace game
