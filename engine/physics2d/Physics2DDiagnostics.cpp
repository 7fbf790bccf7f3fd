#include "engine/physics2d/Physics2DDiagnostics.h"

#include <cstdint>

#include "engine/physics2d/internal/World2D.h"

namespace eng {

b2World* Physics2DDiagnostics::Solver() {
    detail::World2D* world = detail::CurrentWorld2D();
    return world != nullptr ? &world->solver() : nullptr;
}

int Physics2DDiagnostics::LayerOf(const b2Fixture& fixture) {
    // The solver gives its user data through a non-const getter only; nothing is written.
    const std::uintptr_t data = const_cast<b2Fixture&>(fixture).GetUserData().pointer;
    const auto* proxy = reinterpret_cast<const detail::ColliderProxy2D*>(data);
    return proxy != nullptr ? proxy->layer : -1;
}

void Physics2DDiagnostics::Step(float dt) {
    if (detail::World2D* world = detail::CurrentWorld2D()) world->Step(dt);
}

}  // namespace eng
