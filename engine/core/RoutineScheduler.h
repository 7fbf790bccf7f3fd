#pragma once

namespace eng {

class Engine;

/// Runs the coroutines and delayed invokes of one engine.
class RoutineScheduler {
public:
    explicit RoutineScheduler(Engine& engine);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Phase 6: routines waiting on frames, time, predicates or other routines, in start order.
    void ResumeFrame();
    /// Phase 6, after the routines: due invokes by due time, then request order.
    void RunDueInvokes();
    /// After each fixed step's physics callbacks.
    void ResumeFixedUpdate();
    /// At the start of phase 12.
    void ResumeEndOfFrame();

private:
    Engine& _engine;
};

}  // namespace eng
