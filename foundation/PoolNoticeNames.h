#pragma once

namespace foundation {

/// Messages that pools broadcast by name to an instance and all its descendants (no receiver required).
struct PoolNoticeNames {
    static constexpr const char* Spawned = "OnSpawned";
    static constexpr const char* Despawned = "OnDespawned";
};

}  // namespace foundation
