/*
 * Filters a handed-over object by layer, then by living health, before dealing damage.
 */
#include "game/health/DamageDealer.h"

#include "character/Health.h"
#include "engine/math/Numeric.h"

namespace game {

void DamageDealer::DealDamage(eng::Ref<eng::GameObject> target) {
    if (!eng::InMask(targetLayers, target->layer())) return;
    const eng::Ref<character::Health> health = target->GetComponent<character::Health>();
    // Health of 0 or less counts as dead and is left alone.
    if (health == nullptr || health->CurrentHealth < 1) return;
    health->Damage(damage, gameObject(), flickerDuration, flickerDuration);
}

}  // namespace game
