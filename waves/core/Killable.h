#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Declare.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics3d/CharacterController.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Rigidbody.h"
#include "waves/core/CustomEventEntry.h"
#include "waves/core/Enumerations.h"
#include "waves/core/FrameworkTexts.h"
#include "waves/core/KillableListener.h"
#include "waves/core/PrefabPool.h"
#include "waves/core/VariableNumber.h"
#include "waves/core/WorldVariableModifier.h"

namespace waves {

enum class KillableGameOverBehavior : std::int32_t { BehaveAsNormal = 0, Disable = 1 };
enum class KillableDeathMode : std::int32_t {
    Never = -1,
    ZeroHitPoints = 0,
    AnyDamage = 1,
    AnyCollision = 2
};
enum class KillableOutcome : std::int32_t { DoNothing = 0, Despawn = 1, Die = 2 };
enum class KillablePrefabSource : std::int32_t { None = 0, Specific = 1, PrefabPool = 2 };
enum class DeathPrefabSource : std::int32_t { Specific = 0, PrefabPool = 1 };
enum class DeathPrefabPosition : std::int32_t { DeathPosition = 0, RespawnPosition = 1 };
enum class DeathPrefabRotation : std::int32_t {
    CustomRotation = 0,
    KillableRotation = 1,
    PrefabRotation = 2
};
enum class RespawnMode : std::int32_t { None = 0, Infinite = 1, SetNumber = 2 };
enum class DamagePrefabSpawnMode : std::int32_t {
    None = 0,
    PerHit = 1,
    PerDamagePoint = 2,
    PerDamageAmount = 3
};

/// The waves framework's damageable object: hit points and attack points, invincibility, death under
/// named scenarios, prefabs left behind, world-variable changes, custom events, respawns and the
/// return to the pool manager. Spawners record themselves in what they spawn; a killable may be the
/// child of another and follow it into death, or keep it invincible while it lives.
///
/// A life starts with Initialize: at Start, and again at every pool spawn (a first pooled spawn so
/// initialises twice). Update runs the per-frame checks of spawner, distance, life time and
/// visibility.
class Killable : public eng::MonoBehaviour {
    ENG_COMPONENT(Killable, eng::MonoBehaviour)
public:
    // What every Update reads comes first, beside the component's own state, so an idle killable's
    // frame touches one cache line; the serialised order is the field list below, not this one.
    bool isDying = false;
    bool spawnedBySpawner = false;
    bool useDistanceLimit = false;
    bool useLifeTimer = false;
    bool despawnIfNeverVisible = false;
    bool hasBeenVisible = false;
    float lifeTimerStart = 0.0f;
    eng::Vector3 spawnPosition = eng::Vector3::zero();

    KillableGameOverBehavior gameOverBehavior = KillableGameOverBehavior::Disable;
    bool syncHitPointsToWorldVariable = false;
    VariableInt hitPoints{1, 1, 100000};
    VariableInt maxHitPoints{100000, -100000, 100000};
    VariableInt attackPoints{1, -100000, 100000};
    eng::Ref<KillableListener> listener;
    bool isInvincible = false;
    bool invincibleWhileChildrenAlive = true;
    bool disableCollidersWhileChildrenAlive = false;
    bool invincibleOnSpawn = false;
    VariableFloat invincibleOnSpawnSeconds{2.0f, 0.0f, std::numeric_limits<float>::max()};
    bool invincibleAfterDamage = false;
    VariableFloat invincibleAfterDamageSeconds{1.0f, 0.0f, std::numeric_limits<float>::max()};
    KillablePrefabSource preventedHitPrefabSource = KillablePrefabSource::None;
    std::string preventedHitPrefabPoolName;
    eng::Ref<eng::Transform> preventedHitPrefab;
    bool preventedHitPrefabRandomX = false;
    bool preventedHitPrefabRandomY = false;
    bool preventedHitPrefabRandomZ = false;
    bool logEvents = false;
    bool ignoreHitsFromOwnSpawns = true;
    bool useLayerFilter = false;
    bool useTagFilter = false;
    bool despawnWhenInvisible = false;
    bool dieOnMouseDown = false;
    bool dieOnClick = false;
    VariableFloat neverVisibleSeconds{5.0f, 0.1f, std::numeric_limits<float>::max()};
    KillablePrefabSource despawnPrefabSource = KillablePrefabSource::None;
    std::string despawnPrefabPoolName;
    eng::Ref<eng::Transform> despawnPrefab;
    bool despawnPrefabRandomX = false;
    bool despawnPrefabRandomY = false;
    bool despawnPrefabRandomZ = false;
    bool ignoreHitsWhileInvisible = false;
    std::vector<std::string> hitTags{texts::kDefaultTag};
    std::vector<int> hitLayers{0};
    KillableDeathMode deathMode = KillableDeathMode::ZeroHitPoints;
    bool hitByNonKillables = false;
    bool fireDamageCustomEvents = false;
    std::vector<CustomEventEntry> damageCustomEvents;
    bool fireDealtDamageCustomEvents = false;
    std::vector<CustomEventEntry> dealtDamageCustomEvents;
    bool fireDeathCustomEvents = false;
    std::vector<CustomEventEntry> deathCustomEvents;
    WorldVariableModifierCollection deathModifiers;
    std::vector<WorldVariableModifierCollection> deathScenarios;
    KillablePrefabSource dealtDamagePrefabSource = KillablePrefabSource::None;
    std::string dealtDamagePrefabPoolName;
    eng::Ref<eng::Transform> dealtDamagePrefab;
    bool dealtDamagePrefabOnDeathHit = false;
    bool dealtDamagePrefabRandomX = false;
    bool dealtDamagePrefabRandomY = false;
    bool dealtDamagePrefabRandomZ = false;
    KillablePrefabSource damagePrefabSource = KillablePrefabSource::None;
    std::string damagePrefabPoolName;
    eng::Ref<eng::Transform> damagePrefab;
    DamagePrefabSpawnMode damagePrefabSpawnMode = DamagePrefabSpawnMode::None;
    VariableInt damagePrefabQuantity{1, 1, 100};
    VariableInt damagePerDamagePrefab{1, 1, 100000};
    eng::Vector3 damagePrefabOffset = eng::Vector3::zero();
    eng::Vector3 damagePrefabIncrementalOffset = eng::Vector3::zero();
    bool damagePrefabRandomX = false;
    bool damagePrefabRandomY = false;
    bool damagePrefabRandomZ = false;
    bool damagePrefabOnDeathHit = false;
    WorldVariableModifierCollection damageModifiers;
    bool sendsKnockback = false;
    bool knockbackWhenDamaged = false;
    bool knockbackWhenInvincible = false;
    VariableFloat knockbackUpForce{10.0f, std::numeric_limits<float>::lowest(),
                                   std::numeric_limits<float>::max()};
    VariableFloat knockbackBackForce{3.0f, std::numeric_limits<float>::lowest(),
                                     std::numeric_limits<float>::max()};
    DeathPrefabSource deathPrefabSource = DeathPrefabSource::Specific;
    std::string deathPrefabPoolName;
    eng::Ref<eng::Transform> deathPrefab;
    bool deathPrefabKeepsParent = true;
    VariableInt deathPrefabSpawnPercent{100, 0, 100};
    DeathPrefabPosition deathPrefabPosition = DeathPrefabPosition::DeathPosition;
    VariableInt deathPrefabQuantity{1, 0, 100};
    eng::Vector3 deathPrefabOffset = eng::Vector3::zero();
    eng::Vector3 deathPrefabIncrementalOffset = eng::Vector3::zero();
    DeathPrefabRotation deathPrefabRotation = DeathPrefabRotation::PrefabRotation;
    bool deathPrefabRandomX = false;
    bool deathPrefabRandomY = false;
    bool deathPrefabRandomZ = false;
    bool deathPrefabKeepsVelocity = true;
    eng::Vector3 deathPrefabCustomRotation = eng::Vector3::zero();
    VariableFloat deathDelay{0.0f, 0.0f, 100.0f};
    KillableOutcome spawnerDestroyedAction = KillableOutcome::DoNothing;
    eng::Ref<Killable> parentKillable;
    KillableOutcome parentDestroyedAction = KillableOutcome::DoNothing;
    VariableFloat lifeTimerSeconds{1.0f, 0.1f, std::numeric_limits<float>::max()};
    KillableOutcome lifeTimerAction = KillableOutcome::Die;
    VariableFloat distanceLimit{1.0f, 0.1f, std::numeric_limits<float>::max()};
    KillableOutcome distanceLimitAction = KillableOutcome::Die;
    RespawnMode respawnMode = RespawnMode::None;
    int maxRespawns = 1;
    VariableFloat respawnDelay{0.0f, 0.0f, 100.0f};
    bool fireRespawnCustomEvents = false;
    std::vector<CustomEventEntry> respawnCustomEvents;
    // The list is longer than one field macro takes, so it is written out in two halves.
#define WAVES_KILLABLE_FIELDS_A                                                                              \
    gameOverBehavior, syncHitPointsToWorldVariable, hitPoints, maxHitPoints, attackPoints, listener,         \
        isInvincible, invincibleWhileChildrenAlive, disableCollidersWhileChildrenAlive, invincibleOnSpawn,   \
        invincibleOnSpawnSeconds, invincibleAfterDamage, invincibleAfterDamageSeconds,                       \
        preventedHitPrefabSource, preventedHitPrefabPoolName, preventedHitPrefab, preventedHitPrefabRandomX, \
        preventedHitPrefabRandomY, preventedHitPrefabRandomZ, logEvents, ignoreHitsFromOwnSpawns,            \
        useLayerFilter, useTagFilter, despawnWhenInvisible, dieOnMouseDown, dieOnClick,                      \
        despawnIfNeverVisible, neverVisibleSeconds, despawnPrefabSource, despawnPrefabPoolName,              \
        despawnPrefab, despawnPrefabRandomX, despawnPrefabRandomY, despawnPrefabRandomZ,                     \
        ignoreHitsWhileInvisible, hitTags, hitLayers, deathMode, hitByNonKillables, fireDamageCustomEvents,  \
        damageCustomEvents, fireDealtDamageCustomEvents, dealtDamageCustomEvents, fireDeathCustomEvents,     \
        deathCustomEvents, deathModifiers, deathScenarios, dealtDamagePrefabSource,                          \
        dealtDamagePrefabPoolName, dealtDamagePrefab, dealtDamagePrefabOnDeathHit
#define WAVES_KILLABLE_FIELDS_B                                                                            \
    dealtDamagePrefabRandomX, dealtDamagePrefabRandomY, dealtDamagePrefabRandomZ, damagePrefabSource,      \
        damagePrefabPoolName, damagePrefab, damagePrefabSpawnMode, damagePrefabQuantity,                   \
        damagePerDamagePrefab, damagePrefabOffset, damagePrefabIncrementalOffset, damagePrefabRandomX,     \
        damagePrefabRandomY, damagePrefabRandomZ, damagePrefabOnDeathHit, damageModifiers, sendsKnockback, \
        knockbackWhenDamaged, knockbackWhenInvincible, knockbackUpForce, knockbackBackForce,               \
        deathPrefabSource, deathPrefabPoolName, deathPrefab, deathPrefabKeepsParent,                       \
        deathPrefabSpawnPercent, deathPrefabPosition, deathPrefabQuantity, deathPrefabOffset,              \
        deathPrefabIncrementalOffset, deathPrefabRotation, deathPrefabRandomX, deathPrefabRandomY,         \
        deathPrefabRandomZ, deathPrefabKeepsVelocity, deathPrefabCustomRotation, deathDelay,               \
        spawnerDestroyedAction, parentKillable, parentDestroyedAction, useLifeTimer, lifeTimerSeconds,     \
        lifeTimerAction, useDistanceLimit, distanceLimit, distanceLimitAction, respawnMode, maxRespawns,   \
        respawnDelay, fireRespawnCustomEvents, respawnCustomEvents
    template <class V>
    void VisitFields(V& visitor) {
        Super::VisitFields(visitor);
        ENG_PP_FOR_EACH(ENG_DETAIL_VISIT_FIELD, WAVES_KILLABLE_FIELDS_A)
        ENG_PP_FOR_EACH(ENG_DETAIL_VISIT_FIELD, WAVES_KILLABLE_FIELDS_B)
    }
    template <class V>
    void VisitFields(V& visitor) const {
        Super::VisitFields(visitor);
        ENG_PP_FOR_EACH(ENG_DETAIL_VISIT_FIELD, WAVES_KILLABLE_FIELDS_A)
        ENG_PP_FOR_EACH(ENG_DETAIL_VISIT_FIELD, WAVES_KILLABLE_FIELDS_B)
    }
    static void EngCopyFields(Self& d, const Self& s, ::eng::FieldCopier& c) {
        Super::EngCopyFields(d, s, c);
        ENG_PP_FOR_EACH(ENG_DETAIL_COPY_FIELD, WAVES_KILLABLE_FIELDS_A)
        ENG_PP_FOR_EACH(ENG_DETAIL_COPY_FIELD, WAVES_KILLABLE_FIELDS_B)
    }
#undef WAVES_KILLABLE_FIELDS_A
#undef WAVES_KILLABLE_FIELDS_B
    ENG_MESSAGES(OnSpawned, OnDespawned, OnClick);

    // The rest of the run-time state, never authored (not listed above, so copies start from these
    // defaults).
    bool childKillableRemoved = false;
    int currentHitPoints = 0;
    bool isVisible = false;
    eng::Vector3 respawnPosition = eng::Vector3::zero();
    int respawnCount = 0;
    eng::Ref<eng::GameObject> spawnedFrom;
    std::optional<int> spawnedFromId;
    eng::Ref<PrefabPool> deathPrefabPool;
    eng::Ref<Killable> ancestorKillable;
    bool skipDeathDelay = false;
    std::string deathScenarioName;
    int accumulatedDamage = 0;
    int damagePrefabsSpawned = 0;
    eng::Ref<PrefabPool> damagePrefabPool;
    eng::Ref<PrefabPool> dealtDamagePrefabPool;
    eng::Ref<PrefabPool> despawnPrefabPool;
    eng::Ref<PrefabPool> preventedHitPrefabPool;
    bool isDespawning = false;
    bool temporaryInvincibilityRunning = false;
    bool respawnPositionRecorded = false;
    bool deathDelayRunning = false;
    std::vector<eng::Ref<Killable>> childrenToKill;
    std::vector<eng::Ref<Killable>> invincibilityChildren;
    eng::Ref<Killable> lastAttacker;

    // Engine messages by name: the pool manager's notices and the click message.
    void OnSpawned();
    void OnDespawned();
    void OnClick();

    /// Starts a life; `spawnedFromPool` tells a pool spawn from a start or an immediate respawn.
    virtual void Initialize(bool spawnedFromPool);
    /// Adds to the hit-point setting (literal numbers only, within its range) and to the current
    /// hit points (floored at 0); returns the setting as read back, 0 when negative.
    int AddHitPoints(int amount);
    void AddAttackPoints(int amount);
    void StartLifeTimer();
    void StopLifeTimer();
    void SetSpawnedFrom(eng::Ref<eng::GameObject> spawner);
    void ForgetSpawner();
    void RegisterChildKillable(eng::Ref<Killable> child);
    virtual void UnregisterChildKillable(eng::Ref<Killable> child);
    void AddChildToKillOnDeath(eng::Ref<Killable> child);
    virtual bool IsInvincible();
    virtual bool IsTemporarilyInvincible();
    virtual bool DiesOnAnyCollision();
    /// Unless one runs, invincible for that many seconds of game time.
    void StartTemporaryInvincibility(float seconds);
    bool UsesPrefabPool(eng::Ref<eng::Transform> pool) const;
    bool CanBeKnockedBack();
    bool IsGravityAffected();
    /// Zeroes the bodies' velocities when gravity moves the object (a kinematic 2D body keeps its own).
    void ResetVelocity();
    /// Reports unusable numbers and modifiers through the throttled logger.
    void ValidateSettings();

    bool IsDying() const { return isDying; }
    eng::Ref<eng::GameObject> SpawnedFrom() const { return spawnedFrom; }
    const std::vector<eng::Ref<Killable>>& InvincibilityChildren() const { return invincibilityChildren; }
    int CurrentHitPoints() const { return currentHitPoints; }
    void SetCurrentHitPoints(int value) { currentHitPoints = value; }
    eng::Ref<Killable> LastAttacker() const { return lastAttacker; }
    void SetLastAttacker(eng::Ref<Killable> value) { lastAttacker = value; }
    eng::Vector3 RespawnPosition() const { return respawnPosition; }
    void SetRespawnPosition(const eng::Vector3& value) { respawnPosition = value; }
    int RespawnCount() const { return respawnCount; }

    // ---- Hits and damage ----

    /// The object's own Killable, else the one its KillableChildCollision has recorded, else none.
    static eng::Ref<Killable> GetKillable(eng::Ref<eng::GameObject> object);
    /// True when the object is a spawner's preview copy (looked up once).
    bool IsPreviewObject();
    /// The hit filter: game over, layer, tag and visibility, in that order; a refusal is logged.
    bool CanBeHitBy(int layer, std::string_view tag);
    /// Turns an accepted contact with `other` (whose killable is `attacker`, or none) into damage.
    void HandleHit(eng::Ref<Killable> attacker, eng::Ref<eng::GameObject> other);
    virtual void TakeDamage(int damage);
    /// The damage pipeline: invincibility, knockback, modifiers, events, prefabs, hit points and
    /// the death request. The attacker may be none.
    virtual void TakeDamage(int damage, eng::Ref<Killable> attacker);
    /// Pushes this killable away from the attacker when both sides allow it.
    virtual void Knockback(eng::Ref<Killable> attacker);
    /// Applies the collection's modifiers (unless vetoed, when not forced), telling the listener first.
    virtual void ApplyModifiers(WorldVariableModifierCollection& collection, bool isDamage, bool force);
    virtual bool CanApplyDamageModifiers(bool /*isDamage*/) { return true; }
    virtual bool CanApplyDeathModifiers(bool /*isDamage*/) { return true; }
    /// The instance id of the spawner, taken on first use and kept after the spawner is gone.
    std::optional<int> SpawnerInstanceId();
    int OwnInstanceId() const { return gameObject()->GetInstanceID(); }
    /// The game is over and this killable stops with it.
    bool IsDisabledByGameOver() const;
    /// One information line when `logEvents` is on.
    void LogKillableEvent(std::string_view message) const;

    // ---- Death, despawn and respawn ----

    /// Marks the killable dying with the scenario; the death runs from Update. Repeats are ignored.
    virtual void RequestDeath(std::string_view scenarioName, bool skipDeathDelay);
    void DestroyKillable(std::string_view scenarioName) { RequestDeath(scenarioName, true); }
    virtual std::string DetermineScenario(std::string scenarioName) { return scenarioName; }
    /// The death's prefabs, events and modifiers (once per life), then the despawn unless skipped.
    bool PerformDeath(std::string_view scenarioName, bool skipDespawn);
    void KillRegisteredChildren();
    /// Starts the despawn, once per life; false while quitting or when one is under way.
    virtual bool Despawn(TriggeredEventType reason);
    virtual bool PerformDespawn();
    virtual bool FinishDespawn();
    virtual bool DespawnThroughPool();
    virtual eng::Ref<eng::Transform> SpawnPrefab(eng::Ref<eng::Transform> prefab,
                                                 const eng::Vector3& position);
    virtual eng::Ref<eng::Transform> SpawnPrefab(eng::Ref<eng::Transform> prefab,
                                                 eng::Ref<eng::Transform> parent,
                                                 const eng::Vector3& position,
                                                 const eng::Quaternion& rotation);
    /// When `fireRespawnCustomEvents`: fires each of `respawnCustomEvents` from this object.
    void FireRespawnCustomEvents();

    // The child forwarders pass their hits and visibility changes to the handlers below.
    friend class KillableChildCollision;
    friend class KillableChildVisibility;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnMouseDown() override;
    void OnBecameVisible() override;
    void OnBecameInvisible() override;
    void OnCollisionEnter2D(const eng::Collision2D& collision) override;
    void OnTriggerEnter2D(eng::Ref<eng::Collider2D> other) override;
    void OnCollisionEnter(const eng::Collision& collision) override;
    void OnTriggerEnter(eng::Ref<eng::Collider> other) override;
    void OnControllerColliderHit(const eng::ControllerColliderHit& hit) override;

    virtual void PoolDespawnHook() {}
    virtual void HandleMouseDown();
    virtual void HandleClick();
    virtual void BecameVisible();
    virtual void BecameInvisible();
    virtual void HandleCollision2D(const eng::Collision2D& collision);
    virtual void HandleTrigger2D(eng::Ref<eng::Collider2D> other);
    virtual void HandleCollision(const eng::Collision& collision);
    virtual void HandleTrigger(eng::Ref<eng::Collider> other);
    /// The controller-hit message reaches only the moving side, so that side tells the other.
    virtual void HandleControllerHit(eng::Ref<eng::GameObject> other, bool fromOtherController);
    /// The pending death's step at the top of each Update.
    virtual void ContinueDying();
    virtual void NotifySpawnerDestroyed();

private:
    eng::Routine TemporaryInvincibility(float seconds);
    void ResolvePool(KillablePrefabSource source, const std::string& poolName, eng::Ref<PrefabPool>& pool,
                     std::string_view what);
    void ValidateModifiers(WorldVariableModifierCollection& collection);
    void Act(KillableOutcome outcome, TriggeredEventType despawnReason);
    void HandleContact(eng::Ref<eng::GameObject> other);
    void SpawnDamagePrefabs(int damage);
    bool SpawnDamagePrefabsPerHit(int damage);
    bool SpawnDealtDamagePrefab(int damage, eng::Ref<Killable> attacker);
    void SpawnPreventedHitPrefab();
    void SpawnDeathPrefabs();
    void SpawnDespawnPrefab();
    void FireEvents(const std::vector<CustomEventEntry>& events, eng::Ref<eng::Transform> origin);
    eng::Routine DeathDelay(std::string scenarioName);
    // Cached components, fetched again whenever the cached one is gone.
    template <class T>
    T* Cached(eng::Ref<T>& cache) {
        if (T* found = cache.Get()) return found;
        cache = GetComponent<T>();
        return cache.Get();
    }

    eng::Ref<eng::CharacterController> _controller;
    eng::Ref<eng::Rigidbody> _body;
    eng::Ref<eng::Collider> _collider;
    eng::Ref<eng::Rigidbody2D> _body2D;
    eng::Ref<eng::Collider2D> _collider2D;
    // The object carries a SpawnerPreviewMarker: looked up at the first contact.
    std::optional<bool> _isPreview;
    // The death's effects ran in this life (they run once between two initialisations).
    bool _deathEffectsDone = false;
    // isInvincible as it was when the running temporary invincibility started.
    bool _invincibleBeforeTemporary = false;
};

}  // namespace waves
