#pragma once

#include <optional>
#include <span>

#include "engine/core/Ref.h"

namespace eng {

class Collider2D;

/// Per-call overrides of the global query switches, and colliders a query skips.
struct QueryFilter2D {
    std::optional<bool> hitTriggers;
    std::optional<bool> startInColliders;
    std::span<const Ref<Collider2D>> ignore;
};

}  // namespace eng
