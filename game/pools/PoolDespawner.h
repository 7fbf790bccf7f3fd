#pragma once

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Declare.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/particles/ParticleSystem.h"

namespace eng {
class Collider;
class Collider2D;
class Collision;
class Collision2D;
}  // namespace eng

namespace game {

/// What ends a despawner's object; stored as int.
enum class DespawnMode : int {
    Timer = 0,
    AudioEnd = 1,
    ParticlesEnd = 2,
    Collision = 3,
    Trigger = 4,
    Collision2D = 5,
    Trigger2D = 6,
};

namespace pooltexts {
/// The tag a despawner's filter compares with unless set otherwise.
inline constexpr const char* kDefaultDespawnTag = "Player";
}  // namespace pooltexts

/// Returns its own pooled object to the object pool: after a timer, when its sound or particle effect
/// has finished, or on a chosen physics event (optionally only with objects of one tag). The physics
/// events reach it through proxy components it adds to its object at Awake, one per event listened to.
///
/// Every enable (a spawn activates the object) restarts the countdown or the playback. A despawn at once
/// from the enable step happens while the pool is still spawning the object; the pool carries it out
/// right after the spawn.
class PoolDespawner : public eng::MonoBehaviour {
    ENG_COMPONENT(PoolDespawner, eng::MonoBehaviour)
public:
    DespawnMode despawnMode = DespawnMode::Timer;
    /// In Timer mode, the timer is not started on enable; only the despawn calls end the object.
    bool manualTimer = false;
    /// The timer of Timer mode, and the fallback timer of the event modes.
    float delay = 5.0f;
    /// In the event modes, the delay timer also starts on enable.
    bool timerWithEvents = true;
    bool useTagFilter = false;
    /// Compared ordinally, letter case counting.
    std::string tagFilter = pooltexts::kDefaultDespawnTag;
    bool collisionEnter = false;
    bool collisionStay = false;
    bool collisionExit = false;
    bool triggerEnter = false;
    bool triggerStay = false;
    bool triggerExit = false;
    bool collisionEnter2D = false;
    bool collisionStay2D = false;
    bool collisionExit2D = false;
    bool triggerEnter2D = false;
    bool triggerStay2D = false;
    bool triggerExit2D = false;
    /// AudioEnd's source; when empty, the first active one on the object or its children, kept.
    eng::Ref<eng::AudioSource> audioSource;
    /// ParticlesEnd's effect; looked up the same way.
    eng::Ref<eng::ParticleSystem> particles;
    bool addDuration = true;
    bool addStartDelay = true;
    bool addStartLifetime = true;
    float extraTime = 0.0f;
    /// In AudioEnd and ParticlesEnd, playback starts on enable and its end despawns.
    bool playOnEnable = true;
    /// Raised just before the object is handed to the pool.
    eng::Event<> onDespawn;
    bool useUnscaledTime = false;
    ENG_FIELDS(despawnMode, manualTimer, delay, timerWithEvents, useTagFilter, tagFilter, collisionEnter,
               collisionStay, collisionExit, triggerEnter, triggerStay, triggerExit, collisionEnter2D,
               collisionStay2D, collisionExit2D, triggerEnter2D, triggerStay2D, triggerExit2D, audioSource,
               particles, addDuration, addStartDelay, addStartLifetime, extraTime, playOnEnable, onDespawn,
               useUnscaledTime)

    /// Replaces the running timer; 0 or less despawns at once.
    void StartDespawnTimer(float seconds);
    /// A timer drawn between the bounds (both included; negative bounds count as 0); at once when
    /// both are 0 or min is above max.
    void DespawnAfterRandom(float min, float max);
    void DespawnNow();
    void SetupAudio();
    void SetupParticles();
    void PlayAudioAndDespawn();
    void PlayParticlesAndDespawn();
    /// The effect's duration, largest start delay and largest start lifetime as chosen, plus extraTime.
    float ParticleTime();

    void HandleCollisionEnter(const eng::Collision& collision);
    void HandleCollisionStay(const eng::Collision& collision);
    void HandleCollisionExit(const eng::Collision& collision);
    void HandleTriggerEnter(eng::Ref<eng::Collider> other);
    void HandleTriggerStay(eng::Ref<eng::Collider> other);
    void HandleTriggerExit(eng::Ref<eng::Collider> other);
    void HandleCollisionEnter2D(const eng::Collision2D& collision);
    void HandleCollisionStay2D(const eng::Collision2D& collision);
    void HandleCollisionExit2D(const eng::Collision2D& collision);
    void HandleTriggerEnter2D(eng::Ref<eng::Collider2D> other);
    void HandleTriggerStay2D(eng::Ref<eng::Collider2D> other);
    void HandleTriggerExit2D(eng::Ref<eng::Collider2D> other);

    /// Whether a timer routine is running.
    bool TimerRunning() const { return _timer.IsRunning(); }

protected:
    void Awake() override;
    void OnEnable() override;

private:
    eng::Routine TimerRoutine(float seconds);
    void StopTimer();
    void DespawnSelf();
    void HandleEvent(DespawnMode mode, bool flag, const eng::Ref<eng::GameObject>& other);
    eng::Ref<eng::AudioSource> Audio();
    eng::Ref<eng::ParticleSystem> Particles();

    eng::Coroutine _timer;  // run-time state
};

}  // namespace game
