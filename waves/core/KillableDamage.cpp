// The killable's hits and damage: the physics messages, the hit filter, the damage pipeline,
// knockback, the damage, dealt-damage and prevented-hit prefabs and the modifiers.

#include <algorithm>
#include <cstdint>

#include "engine/core/Debug.h"
#include "engine/core/LayerMask.h"
#include "engine/core/runtime/Format.h"
#include "engine/math/Numeric.h"
#include "engine/math/Random.h"
#include "engine/physics2d/Collision2D.h"
#include "engine/physics3d/Physics.h"
#include "waves/core/Killable.h"
#include "waves/core/KillableChildCollision.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/RuntimeWorldVariable.h"
#include "waves/core/SpawnUtility.h"
#include "waves/core/SpawnerPreviewMarker.h"
#include "waves/core/WorldVariableTracker.h"

namespace waves {

using eng::GameObject;
using eng::Quaternion;
using eng::Ref;
using eng::Transform;
using eng::Vector3;

namespace {

// Both texts frame the line that LogKillableEvent puts together around the object's name.
constexpr const char* kEventLogPrefix = "Killable event on '";
constexpr const char* kEventLogSeparator = "': ";

/// The prefab's rotation with each flagged axis replaced by a random angle.
Quaternion RandomisedRotation(const Quaternion& rotation, bool randomX, bool randomY, bool randomZ) {
    // With no axis flagged the rotation comes back unchanged, without a round trip through Euler
    // angles.
    if (!randomX && !randomY && !randomZ) return rotation;
    Vector3 euler = rotation.eulerAngles();
    if (randomX) euler.x = eng::Random::Range(0.0f, 360.0f);
    if (randomY) euler.y = eng::Random::Range(0.0f, 360.0f);
    if (randomZ) euler.z = eng::Random::Range(0.0f, 360.0f);
    return Quaternion::Euler(euler);
}

// An empty result means there is nothing to spawn: the source is None, or it is PrefabPool and no
// pool is set. The pool is asked again on each call, so a caller that spawns several instances
// gets a new pick for each one and has to test each for null.
Ref<Transform> PrefabOf(KillablePrefabSource source, const Ref<Transform>& specific, PrefabPool* pool) {
    switch (source) {
        case KillablePrefabSource::Specific:
            return specific;
        case KillablePrefabSource::PrefabPool:
            return pool != nullptr ? pool->GetNextItem() : Ref<Transform>();
        case KillablePrefabSource::None:
            break;
    }
    return {};
}

}  // namespace

// A Killable on the object itself wins over a child collision component. The child's `killable` is
// handed back as it stands and is not resolved here, so a child that has not found its killable
// yet yields an empty result, and HandleHit then treats the contact as one with a non-killable.
Ref<Killable> Killable::GetKillable(Ref<GameObject> object) {
    if (object == nullptr) return {};
    if (const Ref<Killable> own = object->GetComponent<Killable>()) return own;
    if (const Ref<KillableChildCollision> child = object->GetComponent<KillableChildCollision>()) {
        return child->killable;
    }
    return {};
}

// The component lookup runs once and its answer is kept in `_isPreview`, so a marker added after
// the first call goes unnoticed.
bool Killable::IsPreviewObject() {
    if (!_isPreview) _isPreview = GetComponent<SpawnerPreviewMarker>() != nullptr;
    return *_isPreview;
}

bool Killable::IsDisabledByGameOver() const {
    return LevelSettings::GameHasEnded() && gameOverBehavior == KillableGameOverBehavior::Disable;
}

// Callers that format their message test `logEvents` first, which saves building the text when
// logging is off; plain literals rely on the test here.
void Killable::LogKillableEvent(std::string_view message) const {
    if (!logEvents) return;
    std::string line = kEventLogPrefix;
    line += gameObject()->name();
    line += kEventLogSeparator;
    line += message;
    eng::Debug::Log(line, this);
}

// The tests run in order and the first that fails rejects the hit. A filter that is switched off
// lets everything through, while one that is on with an empty list rejects everything. With
// hitLayers {8}, a contact on layer 9 is not found and is refused before its tag is looked at.
bool Killable::CanBeHitBy(int layer, std::string_view tag) {
    if (IsDisabledByGameOver()) {
        LogKillableEvent("hit ignored, the game is over.");
        return false;
    }
    if (useLayerFilter && std::find(hitLayers.begin(), hitLayers.end(), layer) == hitLayers.end()) {
        if (logEvents) {
            LogKillableEvent(eng::Format("hit ignored, layer '{0}' is not a hit layer.",
                                         eng::LayerMask::LayerToName(layer)));
        }
        return false;
    }
    if (useTagFilter && std::find(hitTags.begin(), hitTags.end(), tag) == hitTags.end()) {
        if (logEvents) LogKillableEvent(eng::Format("hit ignored, tag '{0}' is not a hit tag.", tag));
        return false;
    }
    if (ignoreHitsWhileInvisible && !isVisible) {
        LogKillableEvent("hit ignored while invisible.");
        return false;
    }
    return true;
}

// Common path of the collision and trigger handlers, 2D and 3D. The filter judges the object that
// was touched, not the killable it belongs to, so a child collider's own layer and tag decide.
void Killable::HandleContact(Ref<GameObject> other) {
    if (other == nullptr || !CanBeHitBy(other->layer(), other->tag())) return;
    HandleHit(GetKillable(other), other);
}

// Collisions leave the null test to HandleContact; the trigger handlers need one of their own
// because they dereference the collider to reach its object.
void Killable::HandleCollision2D(const eng::Collision2D& collision) { HandleContact(collision.gameObject()); }
void Killable::HandleTrigger2D(Ref<eng::Collider2D> other) {
    if (other != nullptr) HandleContact(other->gameObject());
}
void Killable::HandleCollision(const eng::Collision& collision) { HandleContact(collision.gameObject()); }
void Killable::HandleTrigger(Ref<eng::Collider> other) {
    if (other != nullptr) HandleContact(other->gameObject());
}

// Handles a character controller contact for both sides. The first call comes with
// `fromOtherController` false and passes the contact on to the other killable with the flag true,
// which stops it from being sent back again. When A walks into B, B handles A's hit first and then
// A handles B's.
void Killable::HandleControllerHit(Ref<GameObject> other, bool fromOtherController) {
    if (other == nullptr) return;
    // A killable with its own controller drops a passed-on contact, so that it does not count
    // twice when its own controller reports the same one.
    if (fromOtherController && Cached(_controller) != nullptr) return;
    const Ref<Killable> otherKillable = GetKillable(other);
    // Passed on before this killable's own filter runs, so the other side can be hit even when
    // this one refuses the contact.
    if (otherKillable != nullptr && !fromOtherController) {
        otherKillable->HandleControllerHit(gameObject(), true);
    }
    if (!CanBeHitBy(other->layer(), other->tag())) return;
    HandleHit(otherKillable, other);
}

// The id is kept from the first call made while the spawner still exists, so it can be compared
// after `spawnedFrom` has become null. The result is empty when no spawner was ever seen.
std::optional<int> Killable::SpawnerInstanceId() {
    if (!spawnedFromId && spawnedFrom != nullptr) spawnedFromId = spawnedFrom->GetInstanceID();
    return spawnedFromId;
}

// Turns a contact that passed the filter into damage: the attacker's attack points, or 0 for an
// object that is not a killable. A hit of 0 still goes through TakeDamage and can set off damage
// modifiers, custom events and per-hit prefabs.
void Killable::HandleHit(Ref<Killable> attacker, Ref<GameObject> other) {
    if (attacker == nullptr) {
        if (hitByNonKillables) {
            TakeDamage(0, {});
        } else if (logEvents) {
            LogKillableEvent(eng::Format("hit by '{0}', which is not a killable: ignored.", other->name()));
        }
        return;
    }
    if (ignoreHitsFromOwnSpawns) {
        const std::optional<int> spawner = attacker->SpawnerInstanceId();
        // Compares instance ids, so the check also works once the spawner reference is gone. An
        // attacker without a known spawner is let through.
        if (spawner && *spawner == OwnInstanceId()) {
            if (logEvents) {
                LogKillableEvent(eng::Format("hit by '{0}', which it spawned: ignored.", other->name()));
            }
            return;
        }
    }
    TakeDamage(attacker->attackPoints.Value(), attacker);
}

void Killable::TakeDamage(int damage) { TakeDamage(damage, {}); }

// Runs one hit from start to end; negative damage heals. An invincible killable goes through the
// first block and stops there, unless the hit is a heal, which carries on into the normal path.
// The four flags remember what the first block already did, so a heal does not apply modifiers,
// fire events, spawn prefabs or push twice.
void Killable::TakeDamage(int damage, Ref<Killable> attacker) {
    Killable* const pusher = attacker.Get();
    const bool attackerPushes = pusher != nullptr && pusher->sendsKnockback;
    bool modifiersApplied = false;
    bool eventsFired = false;
    bool damagePrefabsSpawned_ = false;
    bool knockbackDone = false;

    if (IsInvincible()) {
        SpawnPreventedHitPrefab();
        if (damage >= 0 && logEvents) LogKillableEvent(eng::Format("{0} damage prevented.", damage));
        if (KillableListener* notice = listener.Get()) notice->OnDamagePrevented(damage, attacker);
        // In this mode even a prevented hit kills. RequestDeath only marks the killable as dying,
        // so the rest of the block still runs.
        if (deathMode == KillableDeathMode::AnyCollision) {
            LogKillableEvent("dies on any collision.");
            RequestDeath(texts::kDefaultScenario, false);
        }
        ApplyModifiers(damageModifiers, true, false);
        modifiersApplied = true;
        if (fireDamageCustomEvents) {
            FireEvents(damageCustomEvents, transform());
            eventsFired = true;
        }
        if (damagePrefabSpawnMode == DamagePrefabSpawnMode::PerHit) {
            SpawnDamagePrefabs(damage);
            damagePrefabsSpawned_ = true;
        }
        if (attackerPushes) {
            Knockback(attacker);
            knockbackDone = true;
        }
        // Damage of 0 or more ends here with the hit points untouched; a heal of -5 goes on and is
        // added below.
        if (damage >= 0) return;
    }

    if (KillableListener* notice = listener.Get()) notice->OnDamageIncoming(damage, attacker);
    if (!knockbackDone && attackerPushes) Knockback(attacker);

    // In 64 bits: any int damage on any hit points.
    const std::int64_t newHitPoints = static_cast<std::int64_t>(currentHitPoints) - damage;
    // Three ways to kill: no hit points left (3 minus 5 gives -2), positive damage of any size in
    // AnyDamage mode (3 minus 1 gives 2 and still kills), or DiesOnAnyCollision. Whether death is
    // really requested is decided at the end.
    const bool kills =
        newHitPoints < 1 || (damage > 0 && deathMode == KillableDeathMode::AnyDamage) || DiesOnAnyCollision();

    if (!modifiersApplied) ApplyModifiers(damageModifiers, true, false);
    if (!eventsFired && fireDamageCustomEvents) FireEvents(damageCustomEvents, transform());

    // A hit that kills shows its prefabs only if the matching flag allows it. The flag for damage
    // prefabs is this killable's, the one for the dealt-damage prefab is the attacker's.
    const bool wantDamagePrefabs = !kills || damagePrefabOnDeathHit;
    const bool wantDealtPrefab = !kills || (pusher != nullptr && pusher->dealtDamagePrefabOnDeathHit);
    // Only PerHit mode spawns at this point, so a hit of 0 damage gets its prefab before the
    // return below. The modes that count damage have their turn after the hit points are set.
    if (wantDamagePrefabs && !damagePrefabsSpawned_ && SpawnDamagePrefabsPerHit(damage)) {
        damagePrefabsSpawned_ = true;
    }
    const bool dealtSpawned = wantDealtPrefab && SpawnDealtDamagePrefab(damage, attacker);

    // A hit of 0 that does not kill ends here: no clamping, no invincibility period and no write
    // to the world variable.
    if (!kills && damage == 0) return;
    if (logEvents) LogKillableEvent(eng::Format("took {0} damage.", damage));

    // Keeps the hit points between 0 and the maximum, which also makes the cast back to int fit.
    // With 8 of 10 points, a heal of -5 gives 13 and is cut to 10.
    if (newHitPoints < 0) {
        currentHitPoints = 0;
    } else if (newHitPoints > maxHitPoints.Value()) {
        currentHitPoints = maxHitPoints.Value();
    } else {
        currentHitPoints = static_cast<int>(newHitPoints);
    }

    if (kills && !dealtSpawned && pusher != nullptr && pusher->dealtDamagePrefabOnDeathHit) {
        SpawnDealtDamagePrefab(damage, attacker);
    }
    if (invincibleAfterDamage && currentHitPoints >= 1) {
        StartTemporaryInvincibility(invincibleAfterDamageSeconds.Value());
    }
    // Writes back the clamped value, and only when the hit points are read from a world variable;
    // a name that is not found is skipped.
    if (syncHitPointsToWorldVariable && hitPoints.variableSource == VariableSource::FromWorldVariable) {
        if (const auto variable = WorldVariableTracker::FindWorldVariable(hitPoints.worldVariableName)) {
            variable->SetIntValue(currentHitPoints);
        }
    }
    if (wantDamagePrefabs && !damagePrefabsSpawned_) SpawnDamagePrefabs(damage);

    // Only a hit that kills requests death (a heal never does), and never in Never mode.
    if (deathMode == KillableDeathMode::Never || !kills) return;
    // In this mode the points must really be used up, whatever else set `kills`.
    if (deathMode == KillableDeathMode::ZeroHitPoints && currentHitPoints >= 1) return;
    lastAttacker = attacker;
    RequestDeath(texts::kDefaultScenario, false);
}

// Needs an attacker that sends knockback and has attack points above 0. Which of this killable's
// two settings applies depends on whether it is invincible at this moment.
void Killable::Knockback(Ref<Killable> attacker) {
    Killable* const pusher = attacker.Get();
    if (pusher == nullptr || !pusher->sendsKnockback || pusher->attackPoints.Value() <= 0) return;
    const bool accepts = IsInvincible() ? knockbackWhenInvincible : knockbackWhenDamaged;
    if (!accepts || !CanBeKnockedBack()) return;

    const float up = pusher->knockbackUpForce.Value();
    const float back = pusher->knockbackBackForce.Value();
    const Vector3 own = transform()->position();
    const Vector3 from = pusher->transform()->position();
    // Points away from the attacker with the height removed, so only the up force lifts. From
    // (0,0,4) to (3,2,0) gives (3,0,-4), normalized (0.6,0,-0.8); a back force of 10 pushes by
    // (6,0,-8).
    Vector3 direction = own - from;
    direction.y = 0.0f;

    // The first body found takes the whole push, in the order 3D body, 2D body, controller. A
    // body's velocity is set to zero first, so the result does not depend on how it was moving.
    if (eng::Rigidbody* body = Cached(_body)) {
        body->SetVelocity(Vector3::zero());
        body->AddForce(direction.normalized() * back, eng::ForceMode::VelocityChange);
        body->AddForce(Vector3::up() * up, eng::ForceMode::VelocityChange);
    } else if (eng::Rigidbody2D* body2D = Cached(_body2D)) {
        body2D->SetVelocity(eng::Vector2::zero());
        // In 2D only the side counts, not the distance: an attacker at x 5 pushes a killable at x
        // 2 to the left. With equal x the push goes right.
        const float side = from.x > own.x ? -back : back;
        body2D->AddForce(eng::Vector2(side, 0.0f), eng::ForceMode2D::Impulse);
        body2D->AddForce(eng::Vector2(0.0f, up), eng::ForceMode2D::Impulse);
    } else if (eng::CharacterController* controller = Cached(_controller)) {
        // A controller takes no forces, so back and up become one displacement in a single Move.
        Vector3 motion = direction.normalized() * back;
        motion.y = up;
        controller->Move(motion);
    }
}

// The result says that PerHit mode has handled this hit, not that an instance was created;
// TakeDamage uses it to skip the later spawn.
bool Killable::SpawnDamagePrefabsPerHit(int damage) {
    if (damagePrefabSpawnMode != DamagePrefabSpawnMode::PerHit) return false;
    SpawnDamagePrefabs(damage);
    return true;
}

// Works out a count from the spawn mode, multiplies it by the quantity and spawns that many. While
// invincible only PerHit mode yields a count.
void Killable::SpawnDamagePrefabs(int damage) {
    int count = 0;
    if (IsInvincible()) {
        if (damagePrefabSpawnMode == DamagePrefabSpawnMode::PerHit) count = 1;
    } else {
        switch (damagePrefabSpawnMode) {
            case DamagePrefabSpawnMode::PerHit:
                count = 1;
                break;
            case DamagePrefabSpawnMode::PerDamagePoint:
                // With 5 hit points, damage of 8 gives 5. A heal gives a negative count and spawns
                // nothing.
                count = std::min(hitPoints.Value(), damage);
                break;
            case DamagePrefabSpawnMode::PerDamageAmount: {
                // The running sum wraps instead of overflowing, which would be undefined for a
                // signed int.
                accumulatedDamage = eng::WrapAdd(accumulatedDamage, damage);
                // The lower limit of 1 keeps the division below from dividing by zero.
                const int per = std::max(1, damagePerDamagePrefab.Value());
                // Spawns only what is newly due. With one prefab per 10 damage, a quantity of 1
                // and 1 already spawned, a sum of 25 gives 25 / 10 - 1 = 1.
                count = accumulatedDamage / per - damagePrefabsSpawned;
                break;
            }
            case DamagePrefabSpawnMode::None:
                break;
        }
    }
    if (count <= 0) return;
    const int total = count * damagePrefabQuantity.Value();
    Vector3 position = transform()->position() + damagePrefabOffset;
    for (int i = 0; i < total; ++i) {
        const Ref<Transform> prefab = PrefabOf(damagePrefabSource, damagePrefab, damagePrefabPool.Get());
        if (prefab == nullptr) continue;
        // The first pass stays at the base position and later ones move on step by step: with an
        // offset of 1 on x, three prefabs stand at 0, 1 and 2.
        if (i > 0) position += damagePrefabIncrementalOffset;
        const Ref<Transform> instance = SpawnPrefab(prefab, position);
        if (instance == nullptr) {
            if (KillableListener* notice = listener.Get()) notice->OnDamagePrefabCreateFailed(prefab);
            continue;
        }
        SpawnUtility::RecordSpawner(instance, gameObject());
        // SpawnPrefab places instances with the identity rotation, so the prefab's own rotation
        // has to be set afterwards.
        instance->SetRotation(RandomisedRotation(prefab->rotation(), damagePrefabRandomX, damagePrefabRandomY,
                                                 damagePrefabRandomZ));
        if (KillableListener* notice = listener.Get()) notice->OnDamagePrefabCreated(instance);
    }
    if (total > 0) damagePrefabsSpawned += total;
}

// Takes its settings from the attacker but spawns at this killable, which is also recorded as the
// spawner. The attacker's custom events fire even when it has no prefab to show. True means a
// prefab was chosen, even if creating the instance failed.
bool Killable::SpawnDealtDamagePrefab(int damage, Ref<Killable> attacker) {
    Killable* const dealer = attacker.Get();
    if (damage < 1 || IsInvincible() || dealer == nullptr) return false;
    if (dealer->fireDealtDamageCustomEvents) FireEvents(dealer->dealtDamageCustomEvents, transform());
    const Ref<Transform> prefab = PrefabOf(dealer->dealtDamagePrefabSource, dealer->dealtDamagePrefab,
                                           dealer->dealtDamagePrefabPool.Get());
    if (prefab == nullptr) return false;
    if (const Ref<Transform> instance = SpawnPrefab(prefab, transform()->position())) {
        SpawnUtility::RecordSpawner(instance, gameObject());
        instance->SetRotation(RandomisedRotation(prefab->rotation(), dealer->dealtDamagePrefabRandomX,
                                                 dealer->dealtDamagePrefabRandomY,
                                                 dealer->dealtDamagePrefabRandomZ));
    }
    return true;
}

// Runs for each hit on an invincible killable, heals and hits of 0 included.
void Killable::SpawnPreventedHitPrefab() {
    const Ref<Transform> prefab =
        PrefabOf(preventedHitPrefabSource, preventedHitPrefab, preventedHitPrefabPool.Get());
    if (prefab == nullptr) return;
    if (const Ref<Transform> instance = SpawnPrefab(prefab, transform()->position())) {
        SpawnUtility::RecordSpawner(instance, gameObject());
        instance->SetRotation(RandomisedRotation(prefab->rotation(), preventedHitPrefabRandomX,
                                                 preventedHitPrefabRandomY, preventedHitPrefabRandomZ));
    }
}

// `isDamage` picks both the permission check and the listener notice, and `force` skips the check.
// The listener is told before the first modifier changes anything. An empty list passes through
// with no check and no notice.
void Killable::ApplyModifiers(WorldVariableModifierCollection& collection, bool isDamage, bool force) {
    if (!collection.modifiers.empty()) {
        if (!force && !(isDamage ? CanApplyDamageModifiers(isDamage) : CanApplyDeathModifiers(isDamage)))
            return;
        if (KillableListener* notice = listener.Get()) {
            if (isDamage) {
                notice->OnDamageModifiersApplied(collection.modifiers);
            } else {
                notice->OnDeathModifiersApplied(collection.modifiers);
            }
        }
    }
    for (const WorldVariableModifier& modifier : collection.modifiers) {
        WorldVariableTracker::ApplyModifier(modifier, gameObject().Get());
    }
}

// Fires in list order. The callers here test the flag that switches each set of events on.
void Killable::FireEvents(const std::vector<CustomEventEntry>& events, Ref<Transform> origin) {
    for (const CustomEventEntry& entry : events)
        LevelSettings::FireNamedCustomEvent(entry.customEventName, origin);
}

}  // namespace waves
