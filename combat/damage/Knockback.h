#pragma once

#include <cstdint>

namespace combat {

/// How a knockback reaches a controller. The values are stored in scenes and prefabs.
enum class KnockbackType : std::int32_t {
    NoKnockback = 0,
    /// Replaces the controller's force.
    SetForce = 1,
    /// Adds to the controller's force.
    AddForce = 2,
};

/// How the horizontal sign of a knockback is chosen. The values are stored in scenes and prefabs.
enum class KnockbackDirection : std::int32_t {
    /// Away from the owner (the damaging object itself when it has none).
    BasedOnOwnerPosition = 0,
    /// Against the combined motion of the target and the damaging object.
    BasedOnSpeed = 1,
};

}  // namespace combat
