#pragma once

#include <string_view>

#include "engine/core/Declare.h"
#include "engine/core/MonoBehaviour.h"

namespace waves {

/// An object that takes damage and dies under a named death scenario.
///
/// Declared here with only what the pool manager's bulk damage and kill call; filled by the packages
/// "Killable: settings and life cycle", "Killable: hits and damage" and "Killable: death, despawn
/// and respawn".
class Killable : public eng::MonoBehaviour {
    ENG_COMPONENT(Killable, eng::MonoBehaviour)
public:
    /// A hit of that many points with no attacker.
    virtual void TakeDamage(int damagePoints);
    /// Asks for death under the scenario; the death itself runs later.
    virtual void RequestDeath(std::string_view scenarioName, bool skipDeathDelay);
};

}  // namespace waves
