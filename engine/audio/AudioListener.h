#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Declare.h"

namespace eng {

/// The ears of the 3D mix. The mixer hears through the last-created listener that is enabled and active
/// in the hierarchy; while more than one is, it logs one warning (again whenever their count changes).
/// With none, it hears from the origin facing +z.
class AudioListener : public Behaviour {
    ENG_OBJECT(AudioListener, Behaviour)
public:
    AudioListener() = default;
};

}  // namespace eng
