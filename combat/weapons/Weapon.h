#pragma once

#include "engine/core/MonoBehaviour.h"

namespace combat {

/// Base of every weapon a character can hold. A prefab carrying one is what pickups and the
/// weapon-handling ability hand around.
class Weapon : public eng::MonoBehaviour {
    ENG_COMPONENT(Weapon, eng::MonoBehaviour)
};

}  // namespace combat
