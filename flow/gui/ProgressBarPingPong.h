#pragma once

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace flow {

class ProgressBar;

/// Drives the ProgressBar on its own object back and forth between two values, for showcase scenes.
class ProgressBarPingPong : public eng::MonoBehaviour {
    ENG_COMPONENT(ProgressBarPingPong, eng::MonoBehaviour)
public:
    float CurrentValue = 0.0f;
    float MinValue = 0.0f;
    float MaxValue = 100.0f;
    /// Value units per second.
    float Speed = 1.0f;
    /// +1 or -1; flips at either end.
    float Direction = 1.0f;
    ENG_FIELDS(CurrentValue, MinValue, MaxValue, Speed, Direction)

protected:
    void Start() override;
    virtual void Initialization();
    void Update() override;

    eng::Ref<ProgressBar> _progressBar;
};

}  // namespace flow
