#pragma once

#include "engine/core/MonoBehaviour.h"

namespace camera {

/// Marks an object as part of a parallax layer; the layer is chosen by the object's engine layer. The
/// parallax extension moves marked objects once, when it wakes.
class ParallaxLayer : public eng::MonoBehaviour {
    ENG_COMPONENT(ParallaxLayer, eng::MonoBehaviour)
};

}  // namespace camera
