#pragma once

#include "engine/core/MonoBehaviour.h"

namespace character {

/// Marks an object the push ability pushes: it looks for this component on what its ray hits.
class Pushable : public eng::MonoBehaviour {
    ENG_COMPONENT(Pushable, eng::MonoBehaviour)
};

}  // namespace character
