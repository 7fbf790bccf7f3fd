/*
 * Keeps two change counts: one per collider for its shape, and one shared by all colliders that
 * also moves on trigger writes, even of the value already held.
 */
#include "engine/physics3d/Collider.h"

#include <string>

#include "engine/core/Debug.h"

namespace eng {
namespace {
std::uint64_t g_settingsEpoch = 0;
}  // namespace

std::uint64_t Collider::settingsEpoch() { return g_settingsEpoch; }

void Collider::MarkShapeChanged() {
    ++_shapeVersion;
    ++g_settingsEpoch;
}

void Collider::SetIsTrigger(bool value) {
    if (value && !_isTrigger && !CanBeTrigger()) {
        Debug::LogError(
            std::string(GetType().name()) + " '" + name() + "' cannot be a trigger as it is set up", this);
        // A refusal changes neither flag nor epoch.
        return;
    }
    _isTrigger = value;
    ++g_settingsEpoch;
}

}  // namespace eng
