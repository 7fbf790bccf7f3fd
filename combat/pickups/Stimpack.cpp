/*
 * Needs a Health on the touching collider; Pick passes it HealthToGive and this object.
 */
#include "combat/pickups/Stimpack.h"

#include "character/Health.h"
#include "engine/physics2d/Collider2D.h"

namespace combat {

void Stimpack::Pick() { _collider->GetComponent<character::Health>()->GetHealth(HealthToGive, gameObject()); }

}  // namespace combat
