#pragma once

// The process-wide 2D physics switches; only the physics2d sources include it.
#include <box2d/box2d.h>

#include <cstdint>

namespace eng::detail {

/// What Physics2D's static setters change. Every world reads the same settings; `version` grows with
/// each change the solver must hear of (gravity, the layer matrix), so a world pushes it at its next sync.
struct Settings2D {
    b2Vec2 gravity{0.0f, -9.81f};
    bool startInColliders = true;
    bool hitTriggers = true;
    std::uint32_t ignore[32] = {};  // per layer, the layers it has no contacts or triggers with
    int version = 0;

    bool Ignores(int layerA, int layerB) const { return (ignore[layerA & 31] & (1u << (layerB & 31))) != 0; }
};

/// The one instance, reset with the engine's static state; its address never changes.
Settings2D& Settings();

}  // namespace eng::detail
