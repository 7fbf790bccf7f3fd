/*
 * Decides when a pooled object gives itself back to ObjectPool. Awake prepares the chosen mode
 * once, and OnEnable starts the wait for each new use. Timers, playback and physics events all
 * meet in StartDespawnTimer, which either starts TimerRoutine or, for a zero wait, calls
 * DespawnSelf directly. They share the single handle _timer, so a newer request replaces the
 * pending one. Physics callbacks pass through HandleEvent, which applies mode, flag and tag before
 * it asks for a zero wait.
 */
#include "game/pools/PoolDespawner.h"

#include <string_view>

#include "engine/core/Debug.h"
#include "engine/core/runtime/Format.h"
#include "engine/math/Random.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Collision2D.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Physics.h"
#include "game/pools/DespawnEventProxies.h"
#include "game/pools/ObjectPool.h"

namespace game {

namespace {

namespace text {
constexpr char kNoAudioSource[] = "PoolDespawner: '{0}' has no audio source to wait for.";
constexpr char kNoClip[] = "PoolDespawner: the audio source of '{0}' has no clip.";
constexpr char kNoParticles[] = "PoolDespawner: '{0}' has no particle system to wait for.";
}  // namespace text

// Proxy must have a despawner member, which is the link its events use to get back here. An
// unwanted event gets no component, so switching its flag on after Awake has no effect.
template <class Proxy>
void AddProxy(eng::GameObject& object, PoolDespawner& despawner, bool wanted) {
    if (!wanted) return;
    object.AddComponent<Proxy>()->despawner = eng::Ref<PoolDespawner>(&despawner);
}

}  // namespace

// Only the proxies of the selected mode are added, so changing despawnMode later does not bring in
// the events of the new mode.
void PoolDespawner::Awake() {
    eng::GameObject& object = *gameObject();
    switch (despawnMode) {
        case DespawnMode::AudioEnd:
            SetupAudio();
            break;
        case DespawnMode::ParticlesEnd:
            SetupParticles();
            break;
        case DespawnMode::Collision:
            AddProxy<CollisionEnterProxy>(object, *this, collisionEnter);
            AddProxy<CollisionStayProxy>(object, *this, collisionStay);
            AddProxy<CollisionExitProxy>(object, *this, collisionExit);
            break;
        case DespawnMode::Trigger:
            AddProxy<TriggerEnterProxy>(object, *this, triggerEnter);
            AddProxy<TriggerStayProxy>(object, *this, triggerStay);
            AddProxy<TriggerExitProxy>(object, *this, triggerExit);
            break;
        case DespawnMode::Collision2D:
            AddProxy<CollisionEnter2DProxy>(object, *this, collisionEnter2D);
            AddProxy<CollisionStay2DProxy>(object, *this, collisionStay2D);
            AddProxy<CollisionExit2DProxy>(object, *this, collisionExit2D);
            break;
        case DespawnMode::Trigger2D:
            AddProxy<TriggerEnter2DProxy>(object, *this, triggerEnter2D);
            AddProxy<TriggerStay2DProxy>(object, *this, triggerStay2D);
            AddProxy<TriggerExit2DProxy>(object, *this, triggerExit2D);
            break;
        // Nothing to prepare: OnEnable or a caller starts the countdown.
        case DespawnMode::Timer:
            break;
    }
}

// With playOnEnable off, the audio and particle modes do nothing here and wait for a call to their
// play method.
void PoolDespawner::OnEnable() {
    switch (despawnMode) {
        case DespawnMode::Timer:
            if (!manualTimer) StartDespawnTimer(delay);
            break;
        case DespawnMode::AudioEnd:
            if (playOnEnable) PlayAudioAndDespawn();
            break;
        case DespawnMode::ParticlesEnd:
            if (playOnEnable) PlayParticlesAndDespawn();
            break;
        case DespawnMode::Collision:
        case DespawnMode::Trigger:
        case DespawnMode::Collision2D:
        case DespawnMode::Trigger2D:
            // A delay of 0 or less despawns on enable, before any physics event can count.
            if (timerWithEvents) StartDespawnTimer(delay);
            break;
    }
}

// The handle is reset even when the routine has already ended, so _timer never keeps a finished
// coroutine after this call.
void PoolDespawner::StopTimer() {
    if (_timer.IsRunning()) StopCoroutine(_timer);
    _timer = {};
}

void PoolDespawner::DespawnSelf() {
    // Listeners run first, while the object has not yet gone back to the pool.
    onDespawn.Invoke();
    ObjectPool::Despawn(transform());
}

void PoolDespawner::StartDespawnTimer(float seconds) {
    // Cancelling comes first on both paths; otherwise an older routine could despawn the object a
    // second time.
    StopTimer();
    if (seconds > 0.0f) {
        _timer = StartCoroutine(TimerRoutine(seconds));
    } else {
        DespawnSelf();
    }
}

// Negative bounds are raised to 0 before the comparison: (-2, 3) draws from 0 to 3, while (4, -1)
// becomes (4, 0), where min is above max, and despawns at once.
void PoolDespawner::DespawnAfterRandom(float min, float max) {
    StopTimer();
    if (min < 0.0f) min = 0.0f;
    if (max < 0.0f) max = 0.0f;
    if ((min == 0.0f && max == 0.0f) || min > max) {
        DespawnSelf();
        return;
    }
    // A draw of exactly 0 is handled there as an immediate despawn.
    StartDespawnTimer(eng::Random::Range(min, max));
}

void PoolDespawner::DespawnNow() {
    StopTimer();
    DespawnSelf();
}

// useUnscaledTime is read once, when the routine starts to wait; changing it during the wait
// affects only the next timer.
eng::Routine PoolDespawner::TimerRoutine(float seconds) {
    if (useUnscaledTime) {
        co_yield eng::WaitForSecondsRealtime{seconds};
    } else {
        co_yield eng::WaitForSeconds{seconds};
    }
    // Cleared before the despawn so that onDespawn listeners see no running timer, and a StopTimer
    // reached from there does not try to stop the routine that is executing.
    _timer = {};
    DespawnSelf();
}

// A source found is kept in the field, while a failed search is repeated on the next call, so a
// source added later can still be picked up.
eng::Ref<eng::AudioSource> PoolDespawner::Audio() {
    if (audioSource == nullptr) audioSource = GetComponentInChildren<eng::AudioSource>();
    return audioSource;
}

eng::Ref<eng::ParticleSystem> PoolDespawner::Particles() {
    if (particles == nullptr) particles = GetComponentInChildren<eng::ParticleSystem>();
    return particles;
}

// Problems only raise a warning here; it is PlayAudioAndDespawn that ends the object when there is
// nothing to play.
void PoolDespawner::SetupAudio() {
    const eng::Ref<eng::AudioSource> source = Audio();
    if (source == nullptr) {
        eng::Debug::LogWarning(eng::Format(text::kNoAudioSource, gameObject()->name()), this);
        return;
    }
    if (source->clip() == nullptr) {
        eng::Debug::LogWarning(eng::Format(text::kNoClip, gameObject()->name()), this);
        return;
    }
    source->SetPlayOnAwake(false);
    // Silences a sound that is already playing, leaving the start to PlayAudioAndDespawn.
    if (source->isPlaying()) source->Stop();
}

void PoolDespawner::SetupParticles() {
    const eng::Ref<eng::ParticleSystem> effect = Particles();
    if (effect == nullptr) {
        eng::Debug::LogWarning(eng::Format(text::kNoParticles, gameObject()->name()), this);
        return;
    }
    effect->main().playOnAwake = true;
    // Also removes particles already emitted, child systems included, so playback begins from an
    // empty effect.
    if (effect->isPlaying()) effect->Stop(true, eng::ParticleSystemStopBehavior::StopEmittingAndClear);
}

// Without a source or clip there is no length to wait for, so the object is despawned at once
// instead of staying live for good.
void PoolDespawner::PlayAudioAndDespawn() {
    const eng::Ref<eng::AudioSource> source = Audio();
    if (source == nullptr || source->clip() == nullptr) {
        if (source == nullptr) {
            eng::Debug::LogWarning(eng::Format(text::kNoAudioSource, gameObject()->name()), this);
        } else {
            eng::Debug::LogWarning(eng::Format(text::kNoClip, gameObject()->name()), this);
        }
        StartDespawnTimer(0.0f);
        return;
    }
    source->Play();
    // The end is timed from the clip's length, not observed: a 2.5 second clip gives a 2.5 second
    // timer, and stopping the sound early does not shorten it.
    StartDespawnTimer(source->clip()->length());
}

void PoolDespawner::PlayParticlesAndDespawn() {
    const eng::Ref<eng::ParticleSystem> effect = Particles();
    if (effect == nullptr) {
        eng::Debug::LogWarning(eng::Format(text::kNoParticles, gameObject()->name()), this);
        StartDespawnTimer(0.0f);
        return;
    }
    // Particles left from the previous use would otherwise show up in this one.
    effect->Clear(true);
    effect->Play();
    StartDespawnTimer(ParticleTime());
}

// With duration 2, largest start delay 0.5, largest lifetime 1.5 and extraTime 1, the result is 5
// seconds; with addStartLifetime off it is 3.5. A result of 0 or less makes the caller's timer
// despawn immediately.
float PoolDespawner::ParticleTime() {
    const eng::Ref<eng::ParticleSystem> effect = Particles();
    if (effect == nullptr) return 0.0f;
    const eng::ParticleSystem::MainModule& main = effect->main();
    float total = 0.0f;
    if (addDuration) total += main.duration;
    if (addStartDelay) total += main.startDelay.LargestValue();
    if (addStartLifetime) total += main.startLifetime.LargestValue();
    return total + extraTime;
}

// Mode and flag are checked again for each event, so a proxy added at Awake goes quiet once its
// flag is cleared or the mode changes. A null other fails the tag filter but is accepted when the
// filter is off.
void PoolDespawner::HandleEvent(DespawnMode mode, bool flag, const eng::Ref<eng::GameObject>& other) {
    if (despawnMode != mode || !flag) return;
    if (useTagFilter && (other == nullptr || other->tag() != std::string_view(tagFilter))) return;
    // Going through the timer call also cancels a fallback timer still counting from OnEnable.
    StartDespawnTimer(0.0f);
}

namespace {
// Turns a missing collider into a null object, leaving HandleEvent to decide whether that matters.
eng::Ref<eng::GameObject> ObjectOf(const eng::Ref<eng::Collider>& c) {
    return c != nullptr ? c->gameObject() : eng::Ref<eng::GameObject>();
}
eng::Ref<eng::GameObject> ObjectOf(const eng::Ref<eng::Collider2D>& c) {
    return c != nullptr ? c->gameObject() : eng::Ref<eng::GameObject>();
}
}  // namespace

// Each handler below pairs its event with the mode and flag that permit it; a wrong pairing would
// make HandleEvent drop the event silently.
void PoolDespawner::HandleCollisionEnter(const eng::Collision& c) {
    HandleEvent(DespawnMode::Collision, collisionEnter, c.gameObject());
}
void PoolDespawner::HandleCollisionStay(const eng::Collision& c) {
    HandleEvent(DespawnMode::Collision, collisionStay, c.gameObject());
}
void PoolDespawner::HandleCollisionExit(const eng::Collision& c) {
    HandleEvent(DespawnMode::Collision, collisionExit, c.gameObject());
}
void PoolDespawner::HandleTriggerEnter(eng::Ref<eng::Collider> other) {
    HandleEvent(DespawnMode::Trigger, triggerEnter, ObjectOf(other));
}
void PoolDespawner::HandleTriggerStay(eng::Ref<eng::Collider> other) {
    HandleEvent(DespawnMode::Trigger, triggerStay, ObjectOf(other));
}
void PoolDespawner::HandleTriggerExit(eng::Ref<eng::Collider> other) {
    HandleEvent(DespawnMode::Trigger, triggerExit, ObjectOf(other));
}
void PoolDespawner::HandleCollisionEnter2D(const eng::Collision2D& c) {
    HandleEvent(DespawnMode::Collision2D, collisionEnter2D, c.gameObject());
}
void PoolDespawner::HandleCollisionStay2D(const eng::Collision2D& c) {
    HandleEvent(DespawnMode::Collision2D, collisionStay2D, c.gameObject());
}
void PoolDespawner::HandleCollisionExit2D(const eng::Collision2D& c) {
    HandleEvent(DespawnMode::Collision2D, collisionExit2D, c.gameObject());
}
void PoolDespawner::HandleTriggerEnter2D(eng::Ref<eng::Collider2D> other) {
    HandleEvent(DespawnMode::Trigger2D, triggerEnter2D, ObjectOf(other));
}
void PoolDespawner::HandleTriggerStay2D(eng::Ref<eng::Collider2D> other) {
    HandleEvent(DespawnMode::Trigger2D, triggerStay2D, ObjectOf(other));
}
void PoolDespawner::HandleTriggerExit2D(eng::Ref<eng::Collider2D> other) {
    HandleEvent(DespawnMode::Trigger2D, triggerExit2D, ObjectOf(other));
}

}  // namespace game
