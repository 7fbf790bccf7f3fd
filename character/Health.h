#pragma once

#include "engine/core/MonoBehaviour.h"
#include "engine/core/runtime/Delegate.h"

namespace character {

/// Hit points of a character or object. This declares what the character and its abilities use: the
/// three notifications and the two revive steps; damage, death and the rest come with health itself.
class Health : public eng::MonoBehaviour {
    ENG_COMPONENT(Health, eng::MonoBehaviour)
public:
    /// Invoked inside damage, with health possibly still below 0.
    eng::Delegate<> OnHit;
    /// Invoked at the end of a revive.
    eng::Delegate<> OnRevive;
    /// Invoked when the object is killed.
    eng::Delegate<> OnDeath;

    /// Back to the maximum health.
    virtual void ResetHealthToMaxHealth() {}
    /// Brings a killed object back.
    virtual void Revive() {}
};

}  // namespace character
