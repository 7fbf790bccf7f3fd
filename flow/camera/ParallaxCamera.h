#pragma once

#include "engine/core/MonoBehaviour.h"

namespace flow {

/// Marks the main camera whose movement the parallax elements follow.
class ParallaxCamera : public eng::MonoBehaviour {
    ENG_COMPONENT(ParallaxCamera, eng::MonoBehaviour)
public:
    /// Outside play mode the elements hold still unless it is set.
    bool MoveParallax = true;
    ENG_FIELDS(MoveParallax)
};

}  // namespace flow
