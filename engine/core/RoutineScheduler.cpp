#include "engine/core/RoutineScheduler.h"

namespace eng {

RoutineScheduler::RoutineScheduler(Engine& engine) : _engine(engine) {}
RoutineScheduler::~RoutineScheduler() = default;
void RoutineScheduler::ResumeFrame() {}
void RoutineScheduler::RunDueInvokes() {}
void RoutineScheduler::ResumeFixedUpdate() {}
void RoutineScheduler::ResumeEndOfFrame() {}

}  // namespace eng
