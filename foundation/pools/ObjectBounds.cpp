/*
 * Picks one component of the object as the source of its bounds and reads that component's world
 * bounds on demand. The choice is stored by a probe of the object, while each measurement looks
 * the component up afresh, so the two can disagree when components change after the probe. Such a
 * disagreement ends in a thrown script error, not in empty bounds.
 */
#include "foundation/pools/ObjectBounds.h"

#include <string>

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/render/Renderer.h"
#include "foundation/debug/Physics3DQueries.h"

namespace foundation {

namespace {

[[noreturn]] void ThrowMissing(const eng::GameObject& object, std::string_view component) {
    // The message parts carry their own spaces: an object named Crate gives "The object Crate is
    // set as having ...".
    std::string message(ObjectBounds::kMissingStart);
    message += object.name();
    message += component;
    throw eng::ScriptError(message);
}

}  // namespace

void ObjectBounds::Reset() { DefineBoundsChoice(); }

void ObjectBounds::DefineBoundsChoice() {
    // The last match wins: 2D collider over 3D collider over renderer.
    BoundsBasedOn = WaysToDetermineBounds::Undefined;
    if (GetComponent<eng::Renderer>() != nullptr) BoundsBasedOn = WaysToDetermineBounds::Renderer;
    // Only the presence of a result counts here; GetBounds asks again for the values.
    if (Physics3DQueries::Current().ColliderBounds(gameObject()))
        BoundsBasedOn = WaysToDetermineBounds::Collider;
    if (GetComponent<eng::Collider2D>() != nullptr) BoundsBasedOn = WaysToDetermineBounds::Collider2D;
}

eng::Bounds ObjectBounds::GetBounds() {
    switch (BoundsBasedOn) {
        case WaysToDetermineBounds::Collider: {
            const std::optional<eng::Bounds> bounds =
                Physics3DQueries::Current().ColliderBounds(gameObject());
            if (!bounds) ThrowMissing(*gameObject(), kMissingCollider);
            return *bounds;
        }
        case WaysToDetermineBounds::Collider2D: {
            const eng::Ref<eng::Collider2D> collider = GetComponent<eng::Collider2D>();
            if (collider == nullptr) ThrowMissing(*gameObject(), kMissingCollider2D);
            return collider->bounds();
        }
        case WaysToDetermineBounds::Renderer: {
            const eng::Ref<eng::Renderer> renderer = GetComponent<eng::Renderer>();
            if (renderer == nullptr) ThrowMissing(*gameObject(), kMissingRenderer);
            return renderer->bounds();
        }
        // The probe leaves this value when it finds none of the three components; PoolableObject
        // then measures a size of zero.
        case WaysToDetermineBounds::Undefined:
            break;
    }
    return eng::Bounds(eng::Vector3::zero(), eng::Vector3::zero());
}

}  // namespace foundation
