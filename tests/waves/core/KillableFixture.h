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

/// A killable whose death requests and despawns are only recorded, for the tests of what asks for
/// them: a death request marks it dying, as the real request does, and the dying frame does nothing.
class RecordingKillable : public Killable {
    ENG_COMPONENT(RecordingKillable, Killable)
public:
    std::vector<std::string> deathRequests;
    std::vector<TriggeredEventType> despawns;

    void RequestDeath(std::string_view scenarioName, bool /*skipDeathDelay*/) override {
        deathRequests.emplace_back(scenarioName);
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

}  // namespace waves::test
