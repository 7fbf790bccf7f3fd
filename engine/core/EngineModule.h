#pragma once

namespace eng {

/// A module above the core (scenes, physics, input, audio, rendering, ...): its per-phase work and its
/// own state, owned by one engine. A module is a class deriving from EngineModule whose constructor
/// takes the engine first (then the arguments of Engine::Install) and registers what the module needs:
/// its systems (Engine::AddSystem), its observer (Engine::AddObserver) and the components already
/// enabled (Engine::JoinEnabledComponents). Its destructor frees its state; the engine no longer runs
/// its systems or tells its observers by then, and every object still exists.
class EngineModule {
public:
    virtual ~EngineModule() = default;
    EngineModule(const EngineModule&) = delete;
    EngineModule& operator=(const EngineModule&) = delete;

protected:
    EngineModule() = default;
};

namespace detail {

// One address per module type names it in the engine's module list (not const, so no two are merged).
template <class M>
const void* ModuleKey() {
    static char key = 0;
    return &key;
}

}  // namespace detail

}  // namespace eng
