/*
 * Feeds a moving value to a ProgressBar, which must exist before the first Update.
 */
#include "flow/gui/ProgressBarPingPong.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "flow/gui/ProgressBar.h"

namespace flow {

void ProgressBarPingPong::Start() { Initialization(); }

void ProgressBarPingPong::Initialization() { _progressBar = GetComponent<ProgressBar>(); }

void ProgressBarPingPong::Update() {
    _progressBar->UpdateBar(CurrentValue, MinValue, MaxValue);
    // Advanced after the call above, so the bar shows the value from before this step.
    CurrentValue += Speed * eng::Time::deltaTime() * Direction;
    if (CurrentValue <= MinValue || CurrentValue >= MaxValue) Direction = -Direction;
}

}  // namespace flow
