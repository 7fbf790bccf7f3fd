/*
 * Takes objects from a pooler on the same game object and activates them one at a time. Start
 * chooses the pooler and the first interval; Update compares the time since _lastSpawnTimestamp
 * with _nextFrequency and calls Spawn, which renews both after a release.
 */
#include "combat/level/TimedSpawner.h"

#include <string>

#include "character/Health.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "foundation/pools/MultipleObjectPooler.h"
#include "foundation/pools/ObjectPooler.h"
#include "foundation/pools/PoolableObject.h"
#include "foundation/pools/SimpleObjectPooler.h"

namespace combat {

void TimedSpawner::Start() { Initialization(); }

void TimedSpawner::Initialization() {
    if (const auto multiple = GetComponent<foundation::MultipleObjectPooler>(); multiple != nullptr) {
        _objectPooler = multiple;
    }
    if (const auto simple = GetComponent<foundation::SimpleObjectPooler>(); simple != nullptr) {
        _objectPooler = simple;
    }
    if (_objectPooler == nullptr) {
        eng::Debug::LogWarning(gameObject()->name() + NoPoolerWarning, this);
        return;
    }
    DetermineNextFrequency();
}

void TimedSpawner::Update() {
    if (_objectPooler == nullptr) return;
    // With the last spawn at 12.0 and an interval of 1.5, the first update after 13.5 spawns.
    if (eng::Time::time() - _lastSpawnTimestamp > _nextFrequency) Spawn();
}

void TimedSpawner::Spawn() {
    const eng::Ref<eng::GameObject> next = _objectPooler->GetPooledGameObject();
    // Leaves the timestamp alone when the pooler has nothing to give, so the next update tries
    // again instead of waiting out another interval.
    if (next == nullptr) return;
    const eng::Ref<foundation::PoolableObject> poolable = next->GetComponent<foundation::PoolableObject>();
    if (poolable == nullptr) {
        eng::Debug::LogError(gameObject()->name() + NoPoolableError, this);
        return;
    }
    // Positioned before activation, so the reused object does not become active at the place where
    // it was last used.
    next->transform()->SetPosition(transform()->position());
    next->SetActive(true);
    poolable->TriggerOnSpawnComplete();
    if (const auto health = next->GetComponent<character::Health>(); health != nullptr) health->Revive();
    _lastSpawnTimestamp = eng::Time::time();
    DetermineNextFrequency();
}

void TimedSpawner::DetermineNextFrequency() {
    _nextFrequency = eng::Random::Range(MinFrequency, MaxFrequency);
}

}  // namespace combat
