#pragma once

#include "engine/core/Declare.h"
#include "engine/core/MonoBehaviour.h"

namespace waves {

/// Marks the preview copies a spawner places under itself while a level is edited; killables that
/// carry it ignore collisions, and SpawnUtility::DestroyPreviewChildren removes them.
class SpawnerPreviewMarker : public eng::MonoBehaviour {
    ENG_COMPONENT(SpawnerPreviewMarker, eng::MonoBehaviour)
};

}  // namespace waves
