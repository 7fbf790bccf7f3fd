/*
 * Moves the object towards its target from whichever engine update the mode selects; the other two
 * callbacks do nothing, so a step never runs twice in a frame through different callbacks.
 */
#include "foundation/FollowTarget.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace foundation {

void FollowTarget::Start() { initialPosition = transform()->position(); }

void FollowTarget::Update() {
    if (updateMode == FollowUpdateMode::Update) FollowTargetPosition();
}

void FollowTarget::FixedUpdate() {
    if (updateMode == FollowUpdateMode::FixedUpdate) FollowTargetPosition();
}

void FollowTarget::LateUpdate() {
    if (updateMode == FollowUpdateMode::LateUpdate) FollowTargetPosition();
}

void FollowTarget::FollowTargetPosition() {
    if (target == nullptr || !following) return;
    newPosition = target->position() + offset;
    // Held axes use the position recorded in Start, which also discards the offset there.
    if (!followX) newPosition.x = initialPosition.x;
    if (!followY) newPosition.y = initialPosition.y;
    if (!followZ) newPosition.z = initialPosition.z;
    const eng::Vector3 position = transform()->position();
    // A 0.02 s frame at speed 10 covers 0.2 of the remaining gap.
    transform()->SetPosition(
        interpolate ? eng::Vector3::Lerp(position, newPosition, eng::Time::deltaTime() * followSpeed)
                    : newPosition);
}

}  // namespace foundation
