#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Declare.h"
#include "engine/core/Ref.h"
#include "waves/core/Enumerations.h"
#include "waves/core/Killable.h"
#include "waves/core/KillableListener.h"

namespace waves::test {

/// A killable whose hits, death and despawn are only recorded (their bodies come with the death
/// part): a death request marks it dying, as the real request does. `calls` lists the hits and death
/// requests in order: "damage 3", "death <scenario> <skip|wait>".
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

}  // namespace waves::test
