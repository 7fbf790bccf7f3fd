#pragma once

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace foundation {
class ObjectPooler;
}

namespace combat {

/// Releases an object from the pooler beside it at random intervals between MinFrequency and
/// MaxFrequency seconds of game time: placed at the spawner, activated, told it has spawned and revived.
/// A simple pooler is preferred to a multiple one.
class TimedSpawner : public eng::MonoBehaviour {
    ENG_COMPONENT(TimedSpawner, eng::MonoBehaviour)
public:
    static constexpr const char* NoPoolerWarning = " has no object pooler: the timed spawner spawns nothing.";
    static constexpr const char* NoPoolableError =
        " is trying to spawn an object without a PoolableObject component.";

    float MinFrequency = 1.0f;
    float MaxFrequency = 1.0f;
    ENG_FIELDS(MinFrequency, MaxFrequency)

    eng::Ref<foundation::ObjectPooler> ObjectPooler() const { return _objectPooler; }

protected:
    void Start() override;
    void Update() override;
    virtual void Initialization();
    virtual void Spawn();
    virtual void DetermineNextFrequency();

    eng::Ref<foundation::ObjectPooler> _objectPooler;
    float _lastSpawnTimestamp = 0.0f;
    float _nextFrequency = 0.0f;
};

}  // namespace combat
