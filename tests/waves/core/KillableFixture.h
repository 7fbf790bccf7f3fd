#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Declare.h"
#include "engine/core/Ref.h"
#include "waves/core/Enumerations.h"
#include "waves/core/Killable.h"
#include "waves/core/KillableListener.h"
#include "waves/core/WorldVariableModifier.h"

namespace waves::test {

/// A killable whose hits, death requests and despawns are only recorded, for the tests of what asks
/// for them: a death request marks it dying, as the real request does, and the dying frame does
/// nothing. `calls` lists the hits and death requests in order: "damage 3", "death <scenario> <skip|wait>".
class RecordingKillable : public Killable {
    ENG_COMPONENT(RecordingKillable, Killable)
public:
    std::vector<std::string> deathRequests;
    std::vector<TriggeredEventType> despawns;
    std::vector<std::string> calls;

    using Killable::TakeDamage;
    void TakeDamage(int damagePoints) override { calls.push_back("damage " + std::to_string(damagePoints)); }
    void RequestDeath(std::string_view scenarioName, bool skipDeathDelay) override {
        deathRequests.emplace_back(scenarioName);
        calls.push_back("death " + std::string(scenarioName) + (skipDeathDelay ? " skip" : " wait"));
        isDying = true;
    }
    bool Despawn(TriggeredEventType reason) override {
        despawns.push_back(reason);
        return true;
    }

protected:
    void ContinueDying() override {}
};

/// Records the hooks it hears: "spawned", "started", "spawner destroyed".
class RecordingKillableListener : public KillableListener {
    ENG_COMPONENT(RecordingKillableListener, KillableListener)
public:
    std::vector<std::string> heard;

    void OnSpawned(eng::Ref<Killable> /*killable*/) override { heard.push_back("spawned"); }
    void OnStarted(eng::Ref<Killable> /*killable*/) override { heard.push_back("started"); }
    void OnSpawnerDestroyed() override { heard.push_back("spawner destroyed"); }
};

/// Logs every hook it hears as its name and arguments ("incoming 5", "prevented 5 Attacker",
/// "despawn starting 13", ...); `scenario`, when set, is what DetermineScenario answers.
class LoggingKillableListener : public KillableListener {
    ENG_COMPONENT(LoggingKillableListener, KillableListener)
public:
    std::vector<std::string> heard;
    std::string scenario;

    static std::string NameOf(eng::Ref<Killable> attacker) {
        return attacker != nullptr ? " " + attacker->gameObject()->name() : std::string();
    }
    void OnSpawnerDestroyed() override { heard.push_back("spawner destroyed"); }
    void OnDespawnStarting(TriggeredEventType reason) override {
        heard.push_back("despawn starting " + ToString(reason));
    }
    void OnDespawned() override { heard.push_back("despawned"); }
    void OnDamageIncoming(int damage, eng::Ref<Killable> attacker) override {
        heard.push_back("incoming " + std::to_string(damage) + NameOf(attacker));
    }
    void OnDamagePrevented(int damage, eng::Ref<Killable> attacker) override {
        heard.push_back("prevented " + std::to_string(damage) + NameOf(attacker));
    }
    void OnDamagePrefabCreated(eng::Ref<eng::Transform>) override { heard.push_back("damage prefab"); }
    void OnDamagePrefabCreateFailed(eng::Ref<eng::Transform>) override {
        heard.push_back("damage prefab failed");
    }
    void OnDeathDelayStarted(float seconds) override {
        heard.push_back("death delay " + std::to_string(seconds).substr(0, 3));
    }
    void OnDeathPrefabCreated(eng::Ref<eng::Transform>) override { heard.push_back("death prefab"); }
    void OnDeathPrefabCreateFailed(eng::Ref<eng::Transform>) override {
        heard.push_back("death prefab failed");
    }
    void OnDamageModifiersApplied(const std::vector<WorldVariableModifier>&) override {
        heard.push_back("damage modifiers");
    }
    void OnDeathModifiersApplied(const std::vector<WorldVariableModifier>&) override {
        heard.push_back("death modifiers");
    }
    void OnWaitingToDie(eng::Ref<Killable>) override { heard.push_back("waiting"); }
    void OnKilled(eng::Ref<Killable>) override { heard.push_back("killed"); }
    std::string DetermineScenario(eng::Ref<Killable>, std::string scenarioName) override {
        heard.push_back("scenario " + scenarioName);
        return scenario.empty() ? scenarioName : scenario;
    }
    void OnSpawned(eng::Ref<Killable>) override { heard.push_back("spawned"); }
    void OnStarted(eng::Ref<Killable>) override { heard.push_back("started"); }
};

}  // namespace waves::test
