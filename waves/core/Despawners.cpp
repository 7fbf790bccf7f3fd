/*
 * Hands objects back through PoolManager::DespawnInstance when their particles are done, a timer
 * has run out or an enabled event arrives. Awake caches the transform that the later despawn
 * passes on. The timed and triggered kinds call their optional listener before despawning, and
 * their OnSpawned prepares another life by starting the automatic timer or clearing the despawn
 * flag. Contact callbacks go through OnContact, which applies the filters, while the invisible,
 * mouse and click events lead straight to DespawnFor.
 */
#include "waves/core/Despawners.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/runtime/Format.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Collision2D.h"
#include "engine/physics3d/Colliders.h"
#include "engine/physics3d/Physics.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/PoolManager.h"

namespace waves {

namespace {
constexpr char kParticleDespawnerWithoutSystem[] =
    "Particle despawner on '{0}': the object has no particle system; it will not despawn.";
}

void TimedDespawnerListener::LinkToDespawner() {
    const eng::Ref<TimedDespawner> despawner = GetComponent<TimedDespawner>();
    if (despawner == nullptr) return;
    // The despawner has a single listener slot, so linking a second listener replaces the first.
    despawner->listener = eng::Ref<TimedDespawnerListener>(this);
    sourceDespawnerName = gameObject()->name();
}

void TriggeredDespawnerListener::LinkToDespawner() {
    const eng::Ref<TriggeredDespawner> despawner = GetComponent<TriggeredDespawner>();
    if (despawner == nullptr) return;
    despawner->listener = eng::Ref<TriggeredDespawnerListener>(this);
    sourceDespawnerName = gameObject()->name();
}

// ---- ParticleDespawner ----

void ParticleDespawner::Awake() {
    cachedTransform = transform();
    particles = GetComponent<eng::ParticleSystem>();
    // Without a system there is nothing to wait for: say so once and stay idle rather than fail each frame.
    if (particles == nullptr)
        LevelSettings::LogThrottled(eng::Format(kParticleDespawnerWithoutSystem, gameObject()->name()));
}

void ParticleDespawner::Update() {
    if (particles == nullptr || particles->IsAlive(true)) return;
    PoolManager::DespawnInstance(cachedTransform, false);
}

// ---- TimedDespawner ----

void TimedDespawner::Awake() {
    cachedTransform = transform();
    // Has to be set before the automatic start below, because RunTimer waits on this value.
    _timerWait = eng::WaitForSeconds{lifeSeconds};
    StartTimerIfAutomatic();
}

// Uses the wait last set, not lifeSeconds: after SetTimerSeconds(2) on an object with lifeSeconds
// 5, the next life also lasts 2 seconds.
void TimedDespawner::OnSpawned() { StartTimerIfAutomatic(); }

void TimedDespawner::StartTimerIfAutomatic() {
    if (startTimerAutomatically) StartTimer();
}

void TimedDespawner::StartTimer() { StartCoroutine(RunTimer()); }

void TimedDespawner::SetTimerSeconds(float seconds) { _timerWait = eng::WaitForSeconds{seconds}; }

eng::Routine TimedDespawner::RunTimer() {
    co_yield _timerWait;
    // The listener is read after the wait, so one linked while the timer is running is still told.
    if (listener != nullptr) listener->Despawning(cachedTransform);
    PoolManager::DespawnInstance(cachedTransform, false);
}

// ---- TriggeredDespawner ----

bool DespawnEventSettings::Accepts(eng::Ref<eng::GameObject> other) const {
    // A missing object is refused even with both filters off. With both on, layer and tag must
    // each be listed, and an empty list refuses every object.
    if (other == nullptr) return false;
    if (useLayerFilter && std::find(layers.begin(), layers.end(), other->layer()) == layers.end())
        return false;
    if (useTagFilter && std::find(tags.begin(), tags.end(), other->tag()) == tags.end()) return false;
    return true;
}

void TriggeredDespawner::Awake() {
    cachedTransform = transform();
    ResetDespawnFlag();
}

// Without this reset a reused object would ignore all its events, as the flag is still set from
// its last despawn.
void TriggeredDespawner::OnSpawned() { ResetDespawnFlag(); }

void TriggeredDespawner::ResetDespawnFlag() { isDespawning = false; }

void TriggeredDespawner::DespawnFor(TriggeredEventType eventKind) {
    // Events arriving during shutdown are dropped here without setting the flag.
    if (LevelSettings::IsQuitting() || isDespawning) return;
    // Stays set until the next spawn or wake, so a refused despawn is not retried in this life.
    isDespawning = true;
    // The flag is already set, so a listener that causes another event on this object ends at the
    // check above instead of despawning twice.
    if (listener != nullptr) listener->Despawning(eventKind, cachedTransform);
    PoolManager::DespawnInstance(cachedTransform, false);
}

// Events without a second object test only the enabled switch; the layer and tag filters in their
// settings have no effect.
void TriggeredDespawner::OnBecameInvisible() {
    if (invisibleEvent.enabled) DespawnFor(TriggeredEventType::Invisible);
}
void TriggeredDespawner::OnMouseEnter() {
    if (mouseOverEvent.enabled) DespawnFor(TriggeredEventType::MouseOver);
}
void TriggeredDespawner::OnMouseDown() {
    if (mouseClickEvent.enabled) DespawnFor(TriggeredEventType::MouseClick);
}
void TriggeredDespawner::OnClick() {
    if (clickEvent.enabled) DespawnFor(TriggeredEventType::Click);
}

void TriggeredDespawner::OnContact(const DespawnEventSettings& settings, TriggeredEventType kind,
                                   eng::Ref<eng::GameObject> other) {
    if (settings.enabled && settings.Accepts(other)) DespawnFor(kind);
}

void TriggeredDespawner::OnCollisionEnter(const eng::Collision& collision) {
    OnContact(collisionEvent, TriggeredEventType::Collision, collision.gameObject());
}
void TriggeredDespawner::OnTriggerEnter(eng::Ref<eng::Collider> other) {
    // A null collider becomes a null object, which Accepts then refuses.
    OnContact(triggerEnterEvent, TriggeredEventType::TriggerEnter, other ? other->gameObject() : nullptr);
}
void TriggeredDespawner::OnTriggerExit(eng::Ref<eng::Collider> other) {
    OnContact(triggerExitEvent, TriggeredEventType::TriggerExit, other ? other->gameObject() : nullptr);
}
void TriggeredDespawner::OnCollisionEnter2D(const eng::Collision2D& collision) {
    OnContact(collision2DEvent, TriggeredEventType::Collision2D, collision.gameObject());
}
void TriggeredDespawner::OnTriggerEnter2D(eng::Ref<eng::Collider2D> other) {
    OnContact(triggerEnter2DEvent, TriggeredEventType::TriggerEnter2D, other ? other->gameObject() : nullptr);
}
void TriggeredDespawner::OnTriggerExit2D(eng::Ref<eng::Collider2D> other) {
    OnContact(triggerExit2DEvent, TriggeredEventType::TriggerExit2D, other ? other->gameObject() : nullptr);
}

}  // namespace waves
