#pragma once

#include "engine/core/Declare.h"
#include "engine/core/MonoBehaviour.h"

namespace waves {

/// The tracker the second-generation triggered spawner puts on its items. A synchronised spawner
/// that re-uses such an item removes it first, so the item reports to one spawner only.
class TriggeredSpawnedTracker : public eng::MonoBehaviour {
    ENG_COMPONENT(TriggeredSpawnedTracker, eng::MonoBehaviour)
};

}  // namespace waves
