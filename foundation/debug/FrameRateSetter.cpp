/*
 * Requests a target of 300 frames a second on start.
 */
#include "foundation/debug/FrameRateSetter.h"

#include "engine/core/Application.h"

namespace foundation {

void FrameRateSetter::Start() { eng::Application::SetTargetFrameRate(kTargetFrameRate); }

}  // namespace foundation
