/*
 * Runs the life cycle of an object that can be hit, die, despawn and respawn. Start and OnSpawned
 * both lead to Initialize, which resets the state of the previous life, finds the prefab pools and
 * checks the settings. Update then either continues a death in progress or tests the lost spawner,
 * distance, lifetime and visibility limits, which end in RequestDeath or Despawn. Engine callbacks
 * for clicks and contacts pass through thin forwarders to the handlers. Parents and children are
 * linked through two lists: one keeps a parent invincible while children live, the other names
 * children to kill on its death.
 */
#include "waves/core/Killable.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/runtime/Format.h"
#include "engine/math/Numeric.h"
#include "engine/physics2d/Collision2D.h"
#include "engine/physics3d/Physics.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/PooledItemInfo.h"
#include "waves/core/SpawnUtility.h"
#include "waves/core/WorldVariableTracker.h"

namespace waves {

using eng::Ref;
using eng::Transform;

namespace {

// Compares handles by equality in a linear search; the child lists use it to stay free of
// duplicates.
template <class T>
bool Contains(const std::vector<Ref<T>>& list, const Ref<T>& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

void Killable::Awake() {
    // Initialize reads this count to tell a first life from a respawn, so it has to be zero before
    // Start or OnSpawned runs.
    respawnCount = 0;
    ForgetSpawner();
}

void Killable::Start() { Initialize(false); }

void Killable::OnSpawned() { Initialize(true); }

void Killable::OnDespawned() {
    spawnedBySpawner = false;
    // Motion is cleared here so that a pooled copy does not begin its next life with the speed it
    // had at the end of this one.
    ResetVelocity();
    spawnedFrom = {};
    spawnedFromId.reset();
    PoolDespawnHook();
}

void Killable::OnClick() { HandleClick(); }
void Killable::OnMouseDown() { HandleMouseDown(); }
void Killable::OnBecameVisible() { BecameVisible(); }
void Killable::OnBecameInvisible() { BecameInvisible(); }
void Killable::OnCollisionEnter2D(const eng::Collision2D& collision) {
    // Preview objects take no part in contacts; the same guard stands before each collision and
    // trigger handler.
    if (!IsPreviewObject()) HandleCollision2D(collision);
}
void Killable::OnTriggerEnter2D(Ref<eng::Collider2D> other) {
    if (!IsPreviewObject()) HandleTrigger2D(other);
}
void Killable::OnCollisionEnter(const eng::Collision& collision) {
    if (!IsPreviewObject()) HandleCollision(collision);
}
void Killable::OnTriggerEnter(Ref<eng::Collider> other) {
    if (!IsPreviewObject()) HandleTrigger(other);
}
void Killable::OnControllerColliderHit(const eng::ControllerColliderHit& hit) {
    if (!IsPreviewObject()) HandleControllerHit(hit.gameObject(), false);
}

void Killable::HandleMouseDown() {
    if (dieOnMouseDown) RequestDeath(texts::kDefaultScenario, false);
}

void Killable::HandleClick() {
    if (dieOnClick) RequestDeath(texts::kDefaultScenario, false);
}

void Killable::BecameVisible() {
    // A repeated callback changes nothing. The first one also sets hasBeenVisible, which stays set
    // when the object leaves view and so switches off the never-visible check in Update.
    if (isVisible) return;
    isVisible = true;
    hasBeenVisible = true;
}

void Killable::BecameInvisible() {
    isVisible = false;
    if (despawnWhenInvisible) Despawn(TriggeredEventType::Invisible);
}

void Killable::Initialize(bool spawnedFromPool) {
    const Ref<Killable> self(this);
    // Remembered now because the flag is cleared further down, while the invincibility it stands
    // for is only given back after the coroutines have been stopped.
    const bool temporaryWasRunning = temporaryInvincibilityRunning;
    // The listener is told before the reset, so during this call hit points, timers and flags
    // still hold their earlier values.
    if (KillableListener* notice = listener.Get()) {
        if (spawnedFromPool) {
            notice->OnSpawned(self);
        } else {
            notice->OnStarted(self);
        }
    }
    Transform& own = *transform();
    if (!spawnedFromPool && own.parent() == nullptr) {
        // Makes sure the object knows its item name, so the pool manager can adopt it.
        Ref<PooledItemInfo> info = GetComponent<PooledItemInfo>();
        if (info == nullptr) info = gameObject()->AddComponent<PooledItemInfo>();
        info->ItemName();
    }

    lastAttacker = {};
    isDying = false;
    deathDelayRunning = false;
    childrenToKill.clear();
    // The parent's list ignores a child it already holds, so registering again on a later life
    // adds no second entry.
    if (parentDestroyedAction != KillableOutcome::DoNothing && parentKillable != nullptr) {
        parentKillable->AddChildToKillOnDeath(self);
    }
    // A respawn keeps the visibility state, since the object may have stayed in view and no new
    // visibility callback need arrive.
    if (respawnCount == 0) {
        isVisible = false;
        hasBeenVisible = false;
    }
    isDespawning = false;
    _deathEffectsDone = false;
    lifeTimerStart = eng::Time::time();
    // Must be cleared before the end of this method, or StartTemporaryInvincibility would take the
    // old run for a live one and return without starting.
    temporaryInvincibilityRunning = false;
    spawnPosition = own.position();
    // Recorded once, so that later initialisations do not replace the respawn point with wherever
    // the object happens to be.
    if (!respawnPositionRecorded) {
        respawnPosition = own.position();
        respawnPositionRecorded = true;
    }
    // On a first life the walk goes up the hierarchy and registers with the nearest killable
    // ancestor only; one further up is not told. On a respawn the link is not made again, and the
    // object is moved back to its recorded position instead.
    if (respawnCount < 1) {
        for (Ref<Transform> up = own.parent(); up != nullptr; up = up->parent()) {
            if (const Ref<Killable> ancestor = up->GetComponent<Killable>()) {
                ancestorKillable = ancestor;
                ancestor->RegisterChildKillable(self);
                break;
            }
        }
    } else {
        own.SetPosition(respawnPosition);
    }

    // The setting is copied into the running value, so damage to currentHitPoints leaves the
    // configured hit points as they are for the next life.
    currentHitPoints = hitPoints.Value();
    accumulatedDamage = 0;
    damagePrefabsSpawned = 0;

    if (deathPrefabSource == DeathPrefabSource::PrefabPool) {
        // The death source has an enumeration of its own, tested just above, so the matching value
        // of the shared one is passed to get past the check inside ResolvePool.
        ResolvePool(KillablePrefabSource::PrefabPool, deathPrefabPoolName, deathPrefabPool, "death");
    }
    if (damagePrefabSpawnMode != DamagePrefabSpawnMode::None) {
        ResolvePool(damagePrefabSource, damagePrefabPoolName, damagePrefabPool, "damage");
    }
    ResolvePool(dealtDamagePrefabSource, dealtDamagePrefabPoolName, dealtDamagePrefabPool, "dealt-damage");
    ResolvePool(despawnPrefabSource, despawnPrefabPoolName, despawnPrefabPool, "despawn");
    ResolvePool(preventedHitPrefabSource, preventedHitPrefabPoolName, preventedHitPrefabPool,
                "prevented-hit");
    if (damagePrefabSpawnMode != DamagePrefabSpawnMode::None &&
        damagePrefabSource == KillablePrefabSource::Specific && damagePrefab == nullptr) {
        LevelSettings::LogThrottled(eng::Format(
            "Killable '{0}' spawns damage prefabs but has no damage prefab.", gameObject()->name()));
    }

    ValidateSettings();

    // Has to come before the invincibility on spawn is started below, or it would stop that new
    // coroutine too.
    StopAllCoroutines();
    // A stopped temporary invincibility gives back the flag it found, or a pooled enemy re-initialised
    // while invincible would stay invincible for good.
    if (temporaryWasRunning) isInvincible = _invincibleBeforeTemporary;
    childKillableRemoved = false;
    if (invincibleOnSpawn) StartTemporaryInvincibility(invincibleOnSpawnSeconds.Value());
}

// Looks up a pool by name and stores the handle in the caller's field. A setting with another
// source leaves the field untouched; a failed lookup stores a null handle and logs which pool was
// wanted.
void Killable::ResolvePool(KillablePrefabSource source, const std::string& poolName, Ref<PrefabPool>& pool,
                           std::string_view what) {
    if (source != KillablePrefabSource::PrefabPool) return;
    pool = LevelSettings::GetPrefabPool(poolName);
    if (pool == nullptr) {
        LevelSettings::LogThrottled(eng::Format("Killable '{0}': the {1} prefab pool '{2}' was not found.",
                                                gameObject()->name(), what, poolName));
    }
}

void Killable::Update() {
    // A dying object only moves its death forward; none of the limits below can start a second
    // outcome.
    if (isDying) {
        ContinueDying();
        return;
    }
    // The flag is needed beside the handle: an object that never had a spawner also holds an empty
    // handle and must not count as having lost one.
    if (spawnedBySpawner && SpawnUtility::IsInactive(spawnedFrom)) {
        if (spawnerDestroyedAction == KillableOutcome::Die) {
            // The listener hears of the lost spawner before the death or despawn is requested, and
            // hears nothing when the action is DoNothing.
            NotifySpawnerDestroyed();
            RequestDeath(texts::kDefaultScenario, false);
        } else if (spawnerDestroyedAction == KillableOutcome::Despawn) {
            NotifySpawnerDestroyed();
            Despawn(TriggeredEventType::SpawnerDestroyed);
        }
    }
    if (useDistanceLimit) {
        const float limit = distanceLimit.Value();
        // Squared lengths are compared, which saves a square root. With a limit of 3, an offset of
        // (3, 1, 0) gives 10, more than 9, and the action is taken; exactly 9 is still within the
        // limit.
        if ((transform()->position() - spawnPosition).sqrMagnitude() > limit * limit) {
            Act(distanceLimitAction, TriggeredEventType::DistanceLimit);
            return;
        }
    }
    // The comparison is strict: a timer started at 10 s with 5 s to run acts in the first update
    // after 15 s.
    if (useLifeTimer && eng::Time::time() - lifeTimerStart > lifeTimerSeconds.Value()) {
        Act(lifeTimerAction, TriggeredEventType::TimeLimit);
        return;
    }
    if (despawnIfNeverVisible && !hasBeenVisible &&
        eng::Time::time() - lifeTimerStart > neverVisibleSeconds.Value()) {
        Despawn(TriggeredEventType::Invisible);
    }
}

// Shared by the distance and lifetime limits. The reason travels only with a despawn, a death uses
// the default scenario, and DoNothing falls through both branches.
void Killable::Act(KillableOutcome outcome, TriggeredEventType despawnReason) {
    if (outcome == KillableOutcome::Die) {
        RequestDeath(texts::kDefaultScenario, false);
    } else if (outcome == KillableOutcome::Despawn) {
        Despawn(despawnReason);
    }
}

void Killable::FireRespawnCustomEvents() {
    if (!fireRespawnCustomEvents) return;
    for (const CustomEventEntry& entry : respawnCustomEvents) {
        LevelSettings::FireNamedCustomEvent(entry.customEventName, transform());
    }
}

void Killable::NotifySpawnerDestroyed() {
    if (KillableListener* notice = listener.Get()) notice->OnSpawnerDestroyed();
}

// Changes the configured and the current hit points by the same amount and keeps both at zero or
// above. With 5 configured, 3 current and an amount of -4, they become 1 and 0, and 1 is returned.
// An overflowing sum wraps to a negative number and so also ends at 0.
int Killable::AddHitPoints(int amount) {
    hitPoints.SetValue(eng::WrapAdd(hitPoints.Value(), amount));
    // Read back instead of reusing the sum, so the check and the returned value follow what the
    // setting really holds.
    int readBack = hitPoints.Value();
    if (readBack < 0) {
        hitPoints.SetValue(0);
        readBack = 0;
    }
    currentHitPoints = std::max(0, eng::WrapAdd(currentHitPoints, amount));
    return readBack;
}

// The sum is floored at zero: 3 points and an amount of -5 give -2, which is then replaced by 0.
// Wrapping on overflow ends the same way.
void Killable::AddAttackPoints(int amount) {
    attackPoints.SetValue(eng::WrapAdd(attackPoints.Value(), amount));
    if (attackPoints.Value() < 0) attackPoints.SetValue(0);
}

void Killable::StartLifeTimer() {
    // The never-visible check in Update measures from this same moment, so starting the timer
    // restarts that wait as well.
    lifeTimerStart = eng::Time::time();
    useLifeTimer = true;
}

void Killable::StopLifeTimer() {
    lifeTimerStart = -1.0f;
    useLifeTimer = false;
}

void Killable::SetSpawnedFrom(Ref<eng::GameObject> spawner) {
    spawnedFrom = spawner;
    // Flag and handle belong together: Update looks at the spawner only while the flag is set, and
    // ForgetSpawner clears both.
    spawnedBySpawner = true;
}

void Killable::ForgetSpawner() {
    spawnedBySpawner = false;
    spawnedFrom = {};
    spawnedFromId.reset();
}

void Killable::RegisterChildKillable(Ref<Killable> child) {
    if (!Contains(invincibilityChildren, child)) invincibilityChildren.push_back(child);
    // Colliders are switched off only when both options are set; UnregisterChildKillable tests the
    // same pair before switching them on again, so the two conditions must stay alike.
    if (invincibleWhileChildrenAlive && disableCollidersWhileChildrenAlive) {
        if (eng::Collider* collider = Cached(_collider)) collider->SetEnabled(false);
        if (eng::Collider2D* collider = Cached(_collider2D)) collider->SetEnabled(false);
    }
}

void Killable::UnregisterChildKillable(Ref<Killable> child) {
    const auto it = std::find(invincibilityChildren.begin(), invincibilityChildren.end(), child);
    // One erase is enough, because registration never stores a child twice.
    if (it != invincibilityChildren.end()) invincibilityChildren.erase(it);
    childKillableRemoved = true;
    // The colliders come back only when the last child is gone; with two children, removing the
    // first leaves them off.
    if (invincibilityChildren.empty() && invincibleWhileChildrenAlive && disableCollidersWhileChildrenAlive) {
        if (eng::Collider* collider = Cached(_collider)) collider->SetEnabled(true);
        if (eng::Collider2D* collider = Cached(_collider2D)) collider->SetEnabled(true);
    }
}

void Killable::AddChildToKillOnDeath(Ref<Killable> child) {
    if (!Contains(childrenToKill, child)) childrenToKill.push_back(child);
}

// Either the object's own flag or a living registered child is enough, but children count only
// while the option for them is on.
bool Killable::IsInvincible() {
    return isInvincible || (invincibleWhileChildrenAlive && !invincibilityChildren.empty());
}

bool Killable::IsTemporarilyInvincible() { return temporaryInvincibilityRunning; }

bool Killable::DiesOnAnyCollision() { return deathMode == KillableDeathMode::AnyCollision; }

void Killable::StartTemporaryInvincibility(float seconds) {
    // A request during a running period is dropped and does not extend it: with 2 s running,
    // asking for 5 s after 1 s still ends at 2 s.
    if (temporaryInvincibilityRunning) return;
    StartCoroutine(TemporaryInvincibility(seconds));
}

eng::Routine Killable::TemporaryInvincibility(float seconds) {
    // Saved for Initialize, which puts it back when it stops this coroutine before the wait is
    // over.
    _invincibleBeforeTemporary = isInvincible;
    temporaryInvincibilityRunning = true;
    isInvincible = true;
    co_yield eng::WaitForSeconds{seconds};
    // If the running flag was cleared during the wait, someone else has ended the period and
    // isInvincible is left as it is.
    if (temporaryInvincibilityRunning) {
        // Also clears an authored invincibility: the temporary one owned the flag meanwhile.
        isInvincible = false;
        temporaryInvincibilityRunning = false;
    }
}

// Compares the configured name with the name of the pool's object, not the resolved handle, so the
// answer does not depend on Initialize having found the pool.
bool Killable::UsesPrefabPool(Ref<Transform> pool) const {
    return damagePrefabSource == KillablePrefabSource::PrefabPool && pool != nullptr &&
           damagePrefabPoolName == pool->gameObject()->name();
}

// A character controller qualifies by itself, without a body under gravity.
bool Killable::CanBeKnockedBack() { return IsGravityAffected() || Cached(_controller) != nullptr; }

bool Killable::IsGravityAffected() {
    if (const eng::Rigidbody* body = Cached(_body)) {
        // A 3D body without gravity does not settle the answer; the 2D body is still asked, and
        // there a gravity scale of zero or below counts as unaffected.
        if (body->useGravity) return true;
    }
    const eng::Rigidbody2D* body2D = Cached(_body2D);
    return body2D != nullptr && body2D->gravityScale() > 0.0f;
}

void Killable::ResetVelocity() {
    if (!IsGravityAffected()) return;
    if (eng::Rigidbody* body = Cached(_body)) {
        body->SetVelocity(eng::Vector3::zero());
        body->SetAngularVelocity(eng::Vector3::zero());
    }
    // Kinematic 2D bodies are skipped and keep their velocities.
    if (eng::Rigidbody2D* body2D = Cached(_body2D); body2D != nullptr && !body2D->isKinematic()) {
        body2D->SetVelocity(eng::Vector2::zero());
        body2D->SetAngularVelocity(0.0f);
    }
}

// Settings that belong to an optional feature are checked only while it is on, so an unused field
// causes no report. The labels passed here tell the reader of the log which field is meant.
void Killable::ValidateSettings() {
    hitPoints.LogIfInvalid(this, "Hit Points");
    maxHitPoints.LogIfInvalid(this, "Max Hit Points");
    attackPoints.LogIfInvalid(this, "Attack Points");
    if (damagePrefabSpawnMode != DamagePrefabSpawnMode::None) {
        damagePrefabQuantity.LogIfInvalid(this, "Damage Prefab Quantity");
        if (damagePrefabSpawnMode == DamagePrefabSpawnMode::PerDamageAmount) {
            damagePerDamagePrefab.LogIfInvalid(this, "Damage Per Damage Prefab");
        }
    }
    deathPrefabSpawnPercent.LogIfInvalid(this, "Death Prefab Spawn Percent");
    deathPrefabQuantity.LogIfInvalid(this, "Death Prefab Quantity");
    deathDelay.LogIfInvalid(this, "Death Delay");
    respawnDelay.LogIfInvalid(this, "Respawn Delay");
    knockbackUpForce.LogIfInvalid(this, "Knockback Up Force");
    knockbackBackForce.LogIfInvalid(this, "Knockback Back Force");
    neverVisibleSeconds.LogIfInvalid(this, "Never Visible Seconds");
    if (useLifeTimer) lifeTimerSeconds.LogIfInvalid(this, "Life Timer Seconds");
    if (invincibleOnSpawn) invincibleOnSpawnSeconds.LogIfInvalid(this, "Invincible On Spawn Seconds");
    if (invincibleAfterDamage)
        invincibleAfterDamageSeconds.LogIfInvalid(this, "Invincible After Damage Seconds");

    ValidateModifiers(damageModifiers);
    ValidateModifiers(deathModifiers);
    for (WorldVariableModifierCollection& scenario : deathScenarios) ValidateModifiers(scenario);
}

// The tests form one chain, so a modifier gets at most one message, for the first problem found.
// The variable's name comes first, then the kind, and last the variable an integer amount is read
// from.
void Killable::ValidateModifiers(WorldVariableModifierCollection& collection) {
    const std::string& own = gameObject()->name();
    for (const WorldVariableModifier& modifier : collection.modifiers) {
        if (WorldVariableTracker::IsIgnoredVariableName(modifier.variableName)) {
            LevelSettings::LogThrottled(
                eng::Format("Killable '{0}' has a modifier with no world variable chosen.", own));
        } else if (!WorldVariableTracker::HasWorldVariable(modifier.variableName)) {
            LevelSettings::LogThrottled(
                eng::Format("Killable '{0}' modifies world variable '{1}', which does not exist.", own,
                            modifier.variableName));
        } else if (modifier.kind == WorldVariableKind::Float) {
            continue;
        } else if (modifier.kind != WorldVariableKind::Integer) {
            LevelSettings::LogThrottled(
                eng::Format("Killable '{0}': modifier of '{1}' has the unsupported kind {2}.", own,
                            modifier.variableName, static_cast<int>(modifier.kind)));
        } else if (modifier.intAmount.variableSource == VariableSource::FromWorldVariable &&
                   !WorldVariableTracker::HasWorldVariable(modifier.intAmount.worldVariableName)) {
            // Separates an amount whose variable was never chosen from one that names a variable
            // which does not exist, so that the log points at the right correction.
            if (WorldVariableTracker::IsIgnoredVariableName(modifier.intAmount.worldVariableName)) {
                LevelSettings::LogThrottled(eng::Format(
                    "Killable '{0}': the amount of the modifier of '{1}' has no world variable chosen.", own,
                    modifier.variableName));
            } else {
                LevelSettings::LogThrottled(
                    eng::Format("Killable '{0}': the amount of the modifier of '{1}' reads world variable "
                                "'{2}', which does not "
                                "exist.",
                                own, modifier.variableName, modifier.intAmount.worldVariableName));
            }
        }
    }
}

}  // namespace waves
