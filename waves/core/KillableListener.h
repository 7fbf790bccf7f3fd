#pragma once

#include <string>
#include <vector>

#include "engine/core/Declare.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "waves/core/Enumerations.h"
#include "waves/core/WorldVariableModifier.h"

namespace waves {

class Killable;

/// Hears what happens to the Killable on its own object. Every hook is empty; game code overrides
/// the ones it needs.
class KillableListener : public eng::MonoBehaviour {
    ENG_COMPONENT(KillableListener, eng::MonoBehaviour)
public:
    /// Object name of the killable listened to.
    std::string sourceKillableName;
    ENG_FIELDS(sourceKillableName);

    /// Links this listener to the Killable on the same object (nothing without one). Builders call
    /// it when they add the listener, so the link exists before the killable's first notice.
    void LinkToKillable();

    /// The killable's spawner is gone and its action is to die or despawn (before either).
    virtual void OnSpawnerDestroyed() {}
    /// A despawn was accepted (once per life).
    virtual void OnDespawnStarting(TriggeredEventType /*reason*/) {}
    /// After the hand-over to the pool manager.
    virtual void OnDespawned() {}
    /// A hit not absorbed by invincibility, before knockback and the hit-point change.
    virtual void OnDamageIncoming(int /*damage*/, eng::Ref<Killable> /*attacker*/) {}
    /// A hit on an invincible killable.
    virtual void OnDamagePrevented(int /*damage*/, eng::Ref<Killable> /*attacker*/) {}
    virtual void OnDamagePrefabCreated(eng::Ref<eng::Transform> /*instance*/) {}
    virtual void OnDamagePrefabCreateFailed(eng::Ref<eng::Transform> /*prefab*/) {}
    /// The death delay begins, with its length in seconds.
    virtual void OnDeathDelayStarted(float /*seconds*/) {}
    virtual void OnDeathPrefabCreated(eng::Ref<eng::Transform> /*instance*/) {}
    virtual void OnDeathPrefabCreateFailed(eng::Ref<eng::Transform> /*prefab*/) {}
    /// Before a non-empty list of damage modifiers takes effect.
    virtual void OnDamageModifiersApplied(const std::vector<WorldVariableModifier>& /*modifiers*/) {}
    /// Before the death modifiers (or the scenario's) take effect.
    virtual void OnDeathModifiersApplied(const std::vector<WorldVariableModifier>& /*modifiers*/) {}
    /// A positive death delay begins.
    virtual void OnWaitingToDie(eng::Ref<Killable> /*killable*/) {}
    /// The death is performed, first thing after the killable chose its scenario.
    virtual void OnKilled(eng::Ref<Killable> /*killable*/) {}
    /// Right after OnKilled: the scenario to use; the base keeps the killable's choice.
    virtual std::string DetermineScenario(eng::Ref<Killable> /*killable*/, std::string scenarioName) {
        return scenarioName;
    }
    /// A new life from a pool spawn.
    virtual void OnSpawned(eng::Ref<Killable> /*killable*/) {}
    /// A new life from the killable's start or an immediate respawn.
    virtual void OnStarted(eng::Ref<Killable> /*killable*/) {}
};

}  // namespace waves
