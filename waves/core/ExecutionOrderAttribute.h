#pragma once

namespace waves {

/// Execution orders of the framework's components, given to the engine with
/// `ENG_COMPONENT(Type, Base, eng::ExecOrder(ExecutionOrderAttribute::kName))`; lower runs first and
/// classes without one run at 0.
///
/// The triggered spawners run first, so their custom-event registrations exist before anything
/// fires; the level settings follow, so their services and wave lists are set before every other
/// framework component (pool manager, syncro spawners, killables) wakes at 0.
struct ExecutionOrderAttribute {
    int order = 0;

    constexpr explicit ExecutionOrderAttribute(int value) : order(value) {}

    static constexpr int kTriggeredSpawner = -100;
    static constexpr int kLevelSettings = -80;
};

}  // namespace waves
