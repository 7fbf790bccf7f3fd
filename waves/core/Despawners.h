#pragma once

#include <string>
#include <vector>

#include "engine/core/Declare.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "waves/core/Enumerations.h"
#include "waves/core/FrameworkTexts.h"

namespace eng {
class ParticleSystem;
}

namespace waves {

class TimedDespawner;
class TriggeredDespawner;

/// Told just before a TimedDespawner on the same object returns it to its pool.
class TimedDespawnerListener : public eng::MonoBehaviour {
    ENG_COMPONENT(TimedDespawnerListener, eng::MonoBehaviour)
public:
    /// Object name of the despawner listened to.
    std::string sourceDespawnerName;
    ENG_FIELDS(sourceDespawnerName);

    /// Links this listener to the TimedDespawner on the same object (nothing without one).
    void LinkToDespawner();

    virtual void Despawning(eng::Ref<eng::Transform> /*instance*/) {}
};

/// Told just before a TriggeredDespawner on the same object returns it to its pool.
class TriggeredDespawnerListener : public eng::MonoBehaviour {
    ENG_COMPONENT(TriggeredDespawnerListener, eng::MonoBehaviour)
public:
    std::string sourceDespawnerName;
    ENG_FIELDS(sourceDespawnerName);

    /// Links this listener to the TriggeredDespawner on the same object (nothing without one).
    void LinkToDespawner();

    virtual void Despawning(TriggeredEventType /*eventKind*/, eng::Ref<eng::Transform> /*instance*/) {}
};

/// Returns its object to the pool once the object's particle system (sub-emitters included) is done.
class ParticleDespawner : public eng::MonoBehaviour {
    ENG_COMPONENT(ParticleDespawner, eng::MonoBehaviour)
public:
    eng::Ref<eng::ParticleSystem> particles;   // run time
    eng::Ref<eng::Transform> cachedTransform;  // run time

    void Awake() override;
    void Update() override;
};

/// Returns its object to the pool a fixed time of game time after the timer starts.
class TimedDespawner : public eng::MonoBehaviour {
    ENG_COMPONENT(TimedDespawner, eng::MonoBehaviour)
public:
    float lifeSeconds = 5.0f;
    bool startTimerAutomatically = true;
    eng::Ref<TimedDespawnerListener> listener;
    ENG_FIELDS(lifeSeconds, startTimerAutomatically, listener);
    ENG_MESSAGES(OnSpawned);

    eng::Ref<eng::Transform> cachedTransform;  // run time

    void Awake() override;
    void OnSpawned();

    void StartTimerIfAutomatic();
    /// Starts one more timer; each running timer despawns when it ends, the first one wins since the
    /// despawn deactivates the object and so ends the others.
    void StartTimer();
    /// Timers started from now on last `seconds`; `lifeSeconds` keeps its value.
    void SetTimerSeconds(float seconds);
    float TimerSeconds() const { return _timerWait.seconds; }

private:
    eng::Routine RunTimer();

    eng::WaitForSeconds _timerWait;
};

/// What makes one despawn event count.
struct DespawnEventSettings {
    bool enabled = false;
    bool useLayerFilter = false;
    bool useTagFilter = false;
    std::vector<std::string> tags{texts::kDefaultTag};
    std::vector<int> layers{0};
    ENG_RECORD_FIELDS(enabled, useLayerFilter, useTagFilter, tags, layers)

    /// Whether the other object of a contact passes both filters (only the enabled ones apply).
    bool Accepts(eng::Ref<eng::GameObject> other) const;
};

/// Returns its object to the pool on the first of its enabled events that passes the filters, at
/// most once per life.
class TriggeredDespawner : public eng::MonoBehaviour {
    ENG_COMPONENT(TriggeredDespawner, eng::MonoBehaviour)
public:
    eng::Ref<eng::Transform> cachedTransform;  // run time
    DespawnEventSettings invisibleEvent;
    DespawnEventSettings mouseOverEvent;
    DespawnEventSettings mouseClickEvent;
    DespawnEventSettings collisionEvent;
    DespawnEventSettings triggerEnterEvent;
    DespawnEventSettings triggerExitEvent;
    DespawnEventSettings collision2DEvent;
    DespawnEventSettings triggerEnter2DEvent;
    DespawnEventSettings triggerExit2DEvent;
    DespawnEventSettings clickEvent;
    eng::Ref<TriggeredDespawnerListener> listener;
    bool isDespawning = false;  // run time
    ENG_FIELDS(invisibleEvent, mouseOverEvent, mouseClickEvent, collisionEvent, triggerEnterEvent,
               triggerExitEvent, collision2DEvent, triggerEnter2DEvent, triggerExit2DEvent, clickEvent,
               listener);
    ENG_MESSAGES(OnSpawned, OnClick);

    void Awake() override;
    void OnSpawned();
    void OnClick();
    virtual void ResetDespawnFlag();
    void DespawnFor(TriggeredEventType eventKind);

    void OnBecameInvisible() override;
    void OnMouseEnter() override;
    void OnMouseDown() override;
    void OnCollisionEnter(const eng::Collision& collision) override;
    void OnTriggerEnter(eng::Ref<eng::Collider> other) override;
    void OnTriggerExit(eng::Ref<eng::Collider> other) override;
    void OnCollisionEnter2D(const eng::Collision2D& collision) override;
    void OnTriggerEnter2D(eng::Ref<eng::Collider2D> other) override;
    void OnTriggerExit2D(eng::Ref<eng::Collider2D> other) override;

private:
    void OnContact(const DespawnEventSettings& settings, TriggeredEventType kind,
                   eng::Ref<eng::GameObject> other);
};

}  // namespace waves
