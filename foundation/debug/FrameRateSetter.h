#pragma once

#include "engine/core/MonoBehaviour.h"

namespace foundation {

/// Raises the application's target frame rate when it starts.
class FrameRateSetter : public eng::MonoBehaviour {
    ENG_COMPONENT(FrameRateSetter, eng::MonoBehaviour)
public:
    static constexpr int kTargetFrameRate = 300;

    void Start() override;
};

}  // namespace foundation
