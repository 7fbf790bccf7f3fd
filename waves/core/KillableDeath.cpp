// The killable's death, despawn and respawn: the death request and delay, the death's prefabs,
// events and modifiers, the despawn with its reason, respawns and the hand-over to the pool.

#include "engine/core/Time.h"
#include "engine/core/runtime/Format.h"
#include "engine/math/Random.h"
#include "waves/core/Killable.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/PoolManager.h"
#include "waves/core/SpawnUtility.h"

namespace waves {

using eng::Quaternion;
using eng::Ref;
using eng::Transform;
using eng::Vector3;

namespace {

// Same helper as in KillableDamage.cpp; each copy sits in an unnamed namespace, so the two do not
// clash when linking.
Quaternion RandomisedRotation(const Quaternion& rotation, bool randomX, bool randomY, bool randomZ) {
    if (!randomX && !randomY && !randomZ) return rotation;
    Vector3 euler = rotation.eulerAngles();
    if (randomX) euler.x = eng::Random::Range(0.0f, 360.0f);
    if (randomY) euler.y = eng::Random::Range(0.0f, 360.0f);
    if (randomZ) euler.z = eng::Random::Range(0.0f, 360.0f);
    return Quaternion::Euler(euler);
}

}  // namespace

// Only records the death; ContinueDying carries it out. The first request wins: while `isDying` is
// set, a later one changes neither the scenario nor the delay setting.
void Killable::RequestDeath(std::string_view scenarioName, bool skipDelay) {
    if (isDying) return;
    isDying = true;
    skipDeathDelay = skipDelay;
    deathScenarioName = scenarioName;
}

// Carries out a requested death, at once or after the delay. The registered children are dealt
// with first, so they do not wait for this killable's delay.
void Killable::ContinueDying() {
    KillRegisteredChildren();
    if (deathDelay.Value() <= 0.0f || skipDeathDelay) {
        // A refused despawn clears `isDying`, so that a later request can try again.
        if (!PerformDeath(deathScenarioName, false)) isDying = false;
        return;
    }
    // The flag keeps a second call during the wait from starting a second coroutine, which would
    // perform the death twice.
    if (!deathDelayRunning) StartCoroutine(DeathDelay(deathScenarioName));
}

// Takes the name by value because the coroutine goes on after its caller has returned; a view or
// reference could dangle by then.
eng::Routine Killable::DeathDelay(std::string scenarioName) {
    deathDelayRunning = true;
    if (KillableListener* notice = listener.Get()) notice->OnDeathDelayStarted(deathDelay.Value());
    if (const float seconds = deathDelay.Value(); seconds > 0.0f) {
        if (KillableListener* notice = listener.Get()) notice->OnWaitingToDie(Ref<Killable>(this));
        co_yield eng::WaitForSeconds{deathDelay.Value()};
    }
    // `deathDelayRunning` stays set until the death is done, so nothing called from it can start
    // another delay.
    if (!PerformDeath(scenarioName, false)) isDying = false;
    deathDelayRunning = false;
}

// Each child decides by its own `parentDestroyedAction`: Die files a request, with the child's own
// death delay still to come, Despawn acts at once, and other values leave it alone. Children
// already gone are skipped.
void Killable::KillRegisteredChildren() {
    // A child's death or despawn may change the list.
    const std::vector<Ref<Killable>> children = childrenToKill;
    for (const Ref<Killable>& child : children) {
        Killable* const follower = child.Get();
        if (follower == nullptr) continue;
        if (follower->parentDestroyedAction == KillableOutcome::Die) {
            follower->RequestDeath(texts::kDefaultScenario, false);
        } else if (follower->parentDestroyedAction == KillableOutcome::Despawn) {
            follower->Despawn(TriggeredEventType::ParentDestroyed);
        }
    }
}

// Returns true when the despawn went through or was not wanted, and false when it was refused; the
// callers then clear `isDying`.
bool Killable::PerformDeath(std::string_view scenarioName, bool skipDespawn) {
    // A death whose despawn was refused leaves the killable alive; its effects (points among them)
    // still happen once per life, and later deaths only try the despawn again.
    if (!_deathEffectsDone) {
        // Set before the effects run, so a listener that leads back into this method cannot set
        // them off again.
        _deathEffectsDone = true;
        std::string scenario = DetermineScenario(std::string(scenarioName));
        if (KillableListener* notice = listener.Get()) {
            const Ref<Killable> self(this);
            notice->OnKilled(self);
            // The listener has the last word: it receives the killable's own choice and may return
            // another name.
            scenario = notice->DetermineScenario(self, std::move(scenario));
        }
        // A pool needs no prefab set here, since it is asked for each instance; a specific source
        // without a prefab is skipped.
        if (deathPrefabSource == DeathPrefabSource::PrefabPool || deathPrefab != nullptr) SpawnDeathPrefabs();
        if (fireDeathCustomEvents) FireEvents(deathCustomEvents, transform());
        // The default scenario uses `deathModifiers`. Another name takes the first collection in
        // `deathScenarios` that matches, so a duplicate further down is not reached. A name
        // without a match is logged and applies no modifiers.
        if (scenario == texts::kDefaultScenario) {
            ApplyModifiers(deathModifiers, false, false);
        } else {
            WorldVariableModifierCollection* chosen = nullptr;
            for (WorldVariableModifierCollection& collection : deathScenarios) {
                if (collection.scenarioName == scenario) {
                    chosen = &collection;
                    break;
                }
            }
            if (chosen != nullptr) {
                ApplyModifiers(*chosen, false, false);
            } else {
                LevelSettings::LogThrottled(eng::Format("Killable '{0}' has no death scenario named '{1}'.",
                                                        gameObject()->name(), scenario));
            }
        }
    }
    if (skipDespawn) return true;
    return Despawn(TriggeredEventType::Died);
}

void Killable::SpawnDeathPrefabs() {
    // One roll decides for the whole batch, not for each prefab. At 30 percent a roll of 29 spawns
    // and a roll of 30 does not.
    if (eng::Random::Range(0, 100) >= deathPrefabSpawnPercent.Value()) return;
    Transform& own = *transform();
    Vector3 position =
        (deathPrefabPosition == DeathPrefabPosition::RespawnPosition ? respawnPosition : own.position()) +
        deathPrefabOffset;
    const int quantity = deathPrefabQuantity.Value();
    for (int i = 0; i < quantity; ++i) {
        const Ref<Transform> prefab =
            deathPrefabSource == DeathPrefabSource::Specific
                ? deathPrefab
                : (deathPrefabPool != nullptr ? deathPrefabPool->GetNextItem() : Ref<Transform>());
        // An empty pick uses up its turn in the loop but does not move the position on.
        if (prefab == nullptr) continue;
        if (i > 0) position += deathPrefabIncrementalOffset;
        // The base rotation is the prefab's unless the custom one or the killable's is chosen;
        // random axes are then applied on top of whichever it is.
        Quaternion rotation = prefab->rotation();
        if (deathPrefabRotation == DeathPrefabRotation::CustomRotation) {
            rotation = Quaternion::Euler(deathPrefabCustomRotation);
        } else if (deathPrefabRotation == DeathPrefabRotation::KillableRotation) {
            rotation = own.rotation();
        }
        rotation = RandomisedRotation(rotation, deathPrefabRandomX, deathPrefabRandomY, deathPrefabRandomZ);
        const Ref<Transform> parent = deathPrefabKeepsParent ? own.parent() : Ref<Transform>();
        const Ref<Transform> instance = SpawnPrefab(prefab, parent, position, rotation);
        if (instance == nullptr) {
            if (KillableListener* notice = listener.Get()) notice->OnDeathPrefabCreateFailed(prefab);
            continue;
        }
        if (KillableListener* notice = listener.Get()) notice->OnDeathPrefabCreated(instance);
        SpawnUtility::RecordSpawner(instance, gameObject());
        if (!deathPrefabKeepsVelocity) continue;
        eng::Rigidbody* const theirs = instance->GetComponent<eng::Rigidbody>().Get();
        eng::Rigidbody* const mine = Cached(_body);
        // Velocity is handed over only between two bodies of the same kind, neither of them
        // kinematic. If the 3D pair does not qualify, the 2D pair is tried.
        if (theirs != nullptr && !theirs->isKinematic && mine != nullptr && !mine->isKinematic) {
            theirs->SetVelocity(mine->velocity());
            continue;
        }
        eng::Rigidbody2D* const theirs2D = instance->GetComponent<eng::Rigidbody2D>().Get();
        eng::Rigidbody2D* const mine2D = Cached(_body2D);
        if (theirs2D != nullptr && !theirs2D->isKinematic() && mine2D != nullptr && !mine2D->isKinematic()) {
            theirs2D->SetVelocity(mine2D->velocity());
        }
    }
}

// The way into a despawn. It is refused while the application quits or when one is already under
// way. `isDespawning` is set before the notice, so a listener that calls Despawn again gets false
// instead of a second run.
bool Killable::Despawn(TriggeredEventType reason) {
    if (LevelSettings::IsQuitting() || isDespawning) return false;
    isDespawning = true;
    if (KillableListener* notice = listener.Get()) notice->OnDespawnStarting(reason);
    return PerformDespawn();
}

// Decides between putting away a broken composite, respawning on the spot, and leaving through
// FinishDespawn. Colliders are switched on again first, so the next life does not start with one
// left off.
bool Killable::PerformDespawn() {
    if (eng::Collider* collider = Cached(_collider)) collider->SetEnabled(true);
    if (eng::Collider2D* collider = Cached(_collider2D)) collider->SetEnabled(true);
    invincibilityChildren.clear();
    ForgetSpawner();

    if (childKillableRemoved) {
        // A broken composite is only put away: no respawn, no despawn prefab, no pool hand-over.
        if (Killable* ancestor = ancestorKillable.Get())
            ancestor->UnregisterChildKillable(Ref<Killable>(this));
        gameObject()->SetActive(false);
        return true;
    }
    if (respawnMode != RespawnMode::None && !IsDisabledByGameOver()) {
        // With `maxRespawns` at 2, counts 0 and 1 respawn; at 2 the count goes back to 0 for the
        // next use of the object and the killable leaves for good.
        if (respawnCount < maxRespawns || respawnMode == RespawnMode::Infinite) {
            ++respawnCount;
            ResetVelocity();
            const float delay = respawnDelay.Value();
            // Without a delay the same object starts its new life in place: no despawn prefab, no
            // pool hand-over and no OnDespawned.
            if (delay <= 0.0f) {
                FireRespawnCustomEvents();
                Initialize(false);
                return true;
            }
            // A delayed respawn is only queued here. The method goes on to FinishDespawn, so the
            // object is handed to the pool while the delay runs.
            LevelSettings::QueueRespawn(transform(), fireRespawnCustomEvents, delay, transform()->position());
        } else {
            respawnCount = 0;
            respawnPositionRecorded = false;
        }
    }
    return FinishDespawn();
}

// The order matters: the ancestor forgets this killable and the prefab is placed while it is still
// in the scene, and the listener hears of it only after the hand-over. The result is the pool
// manager's answer.
bool Killable::FinishDespawn() {
    if (Killable* ancestor = ancestorKillable.Get()) ancestor->UnregisterChildKillable(Ref<Killable>(this));
    // A dying killable has had its death prefabs instead.
    if (!isDying) SpawnDespawnPrefab();
    const bool result = DespawnThroughPool();
    if (KillableListener* notice = listener.Get()) notice->OnDespawned();
    return result;
}

bool Killable::DespawnThroughPool() { return PoolManager::DespawnInstance(transform(), false); }

// Leaves the rotation at identity; callers set the one they want on the instance.
Ref<Transform> Killable::SpawnPrefab(Ref<Transform> prefab, const Vector3& position) {
    return PoolManager::SpawnPrefabUnderPool(prefab, position, Quaternion::identity());
}

Ref<Transform> Killable::SpawnPrefab(Ref<Transform> prefab, Ref<Transform> parent, const Vector3& position,
                                     const Quaternion& rotation) {
    return PoolManager::SpawnPrefabWithParent(prefab, parent, position, rotation);
}

// Finding no prefab is a normal case, not an error: no source, no pool or an empty pick simply
// spawns nothing.
void Killable::SpawnDespawnPrefab() {
    const Ref<Transform> prefab =
        despawnPrefabSource == KillablePrefabSource::Specific
            ? despawnPrefab
            : (despawnPrefabSource == KillablePrefabSource::PrefabPool && despawnPrefabPool != nullptr
                   ? despawnPrefabPool->GetNextItem()
                   : Ref<Transform>());
    if (prefab == nullptr) return;
    if (const Ref<Transform> instance = SpawnPrefab(prefab, transform()->position())) {
        SpawnUtility::RecordSpawner(instance, gameObject());
        instance->SetRotation(RandomisedRotation(prefab->rotation(), despawnPrefabRandomX,
                                                 despawnPrefabRandomY, despawnPrefabRandomZ));
    }
}

}  // namespace waves
