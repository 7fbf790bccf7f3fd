/*
 * Hands itself to the grip ability of whatever enters the trigger.
 */
#include "combat/environment/Grip.h"

#include "character/abilities/CharacterGrip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/Collider2D.h"
#include "foundation/ExtensionHelpers.h"

namespace combat {

// The offset is in world axes, so turning or scaling the grip does not turn or scale it.
eng::Vector3 Grip::GripPoint() const { return transform()->position() + GripOffset; }

void Grip::OnTriggerEnter2D(eng::Ref<eng::Collider2D> collider) {
    const auto grip =
        foundation::ExtensionHelpers::GetFirstComponent<character::CharacterGrip>(collider->gameObject());
    if (grip != nullptr) grip->StartGripping(eng::Ref<character::IGrip>(this));
}

}  // namespace combat
