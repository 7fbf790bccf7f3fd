/*
 * Drives Killable through damage, hit filtering and knockback in a small simulated world and
 * checks what comes out. A test places killables with PlaceKillable, whose callback sets them up
 * before they start, and steps the world so that they run. It then calls TakeDamage or HandleHit
 * directly, or lets a contact or a controller move cause the hit. Results are read from the hit
 * points, the live pooled sparks, the log and the text lines that the linked listener collected.
 * Those lines are compared as whole strings, so the wording of LoggingKillableListener is part of
 * what these tests depend on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics3d/CharacterController.h"
#include "engine/physics3d/Colliders.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/scene/Prefab.h"
#include "engine/testing/TestWorld.h"
#include "tests/waves/core/EventFixture.h"
#include "tests/waves/core/KillableFixture.h"
#include "tests/waves/core/PoolFixture.h"
#include "tests/waves/core/VariableFixture.h"
#include "waves/core/Killable.h"
#include "waves/core/KillableChildCollision.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/PoolManager.h"
#include "waves/core/RuntimeWorldVariable.h"
#include "waves/core/WorldVariableTracker.h"

namespace {

using eng::GameObject;
using eng::LogType;
using eng::Ref;
using eng::Transform;
using eng::Vector2;
using eng::Vector3;
using eng::test::TestWorld;
using waves::DamagePrefabSpawnMode;
using waves::Killable;
using waves::KillableDeathMode;
using waves::KillablePrefabSource;
using waves::LevelSettings;
using waves::test::LoggingKillableListener;

/// A scene killable (not pooled) with a linked logging listener; it starts in the next frame.
Ref<Killable> PlaceKillable(TestWorld& world, const std::string& name,
                            const std::function<void(GameObject&, Killable&)>& configure = {}) {
    // The configure callback runs last, so it can override the 1000 hit points set here. That
    // default leaves a killable alive after the small hits most tests deal, which lets them check
    // exact remainders such as 1000 - 7 = 993.
    Ref<Killable> killable;
    world.Spawn(name, [&](GameObject& go) {
        killable = go.AddComponent<Killable>();
        killable->hitPoints.literalValue = 1000;
        go.AddComponent<LoggingKillableListener>()->LinkToKillable();
        if (configure) configure(go, *killable);
    });
    return killable;
}

// Returns the listener's own list by reference, so entries from later hits show up in it. The
// object must carry a LoggingKillableListener, because the lookup is dereferenced without a check.
std::vector<std::string>& Heard(Ref<Killable> killable) {
    return killable->gameObject()->GetComponent<LoggingKillableListener>()->heard;
}

// Counts whole-string matches only: "incoming 5 B" is not counted when asked for "incoming 5".
int Count(const std::vector<std::string>& heard, const std::string& what) {
    return static_cast<int>(std::count(heard.begin(), heard.end(), what));
}

/// A pool manager holding a plain "Spark" prefab, ready after one frame.
struct SparkPool {
    // The item may grow to 100 copies so that the pool does not limit the counts under test: the
    // PerDamagePoint case alone leaves 4 + 8 = 12 sparks live at once. The step at the end must
    // come before any hit, as the pool is ready only after a frame.
    explicit SparkPool(TestWorld& world) {
        spark = eng::CreatePrefabAsset("Spark")->transform();
        waves::PoolItem item = waves::test::Item(spark, 2);
        item.allowInstantiateMore = true;
        item.maxInstances = 100;
        waves::test::BuildManager({item});
        world.Step();
    }
    int Live() const { return static_cast<int>(waves::test::Spawned("Spark").size()); }
    Ref<Transform> spark;
};

void UseSparks(Killable& k, Ref<Transform> spark, DamagePrefabSpawnMode mode, int quantity) {
    k.damagePrefabSource = KillablePrefabSource::Specific;
    k.damagePrefab = spark;
    k.damagePrefabSpawnMode = mode;
    k.damagePrefabQuantity.literalValue = quantity;
}

// PerDamageAmount carries damage over between hits. With one prefab per 10 damage, hits of 4, 4, 4
// add up to 4, 8, 12, and only the third passes 10. With quantity 2 the prefabs already spawned
// count against the damage: 10 damage is due 1 and spawns 2, 20 is due 2 and those exist, 30 is
// due 3 and spawns 2 more, 40 is due 4 and spawns none.
TEST(KillableDamage, DamagePrefabsFollowTheirModeAndCountPrefabsNotUnits) {
    struct Case {
        DamagePrefabSpawnMode mode;
        int hitPoints;
        int quantity;
        bool onDeathHit;
        std::vector<int> hits;
        std::vector<int> spawnedPerHit;
    };
    // In the PerDamagePoint row the hit of 4 leaves 6 of 10 points, and the hit of 8 is then the
    // death hit. It still spawns 8 and not 6, and it needs onDeathHit set to spawn at all. The
    // PerHit row gives 2 for damage 1 and for damage 7, since the size of the hit plays no part.
    const std::vector<Case> cases = {
        {DamagePrefabSpawnMode::PerDamageAmount, 1000, 1, false, {4, 4, 4}, {0, 0, 1}},
        {DamagePrefabSpawnMode::PerDamageAmount, 1000, 2, false, {10, 10, 10, 10}, {2, 0, 2, 0}},
        // The setting caps the count, not the points left.
        {DamagePrefabSpawnMode::PerDamagePoint, 10, 1, true, {4, 8}, {4, 8}},
        {DamagePrefabSpawnMode::PerHit, 1000, 2, false, {1, 7}, {2, 2}},
    };
    for (const Case& c : cases) {
        // A world per case keeps live sparks and accumulated damage from one row out of the next.
        TestWorld world;
        SparkPool sparks(world);
        const Ref<Killable> victim = PlaceKillable(world, "Victim", [&](GameObject&, Killable& k) {
            k.hitPoints.literalValue = c.hitPoints;
            UseSparks(k, sparks.spark, c.mode, c.quantity);
            // Only the PerDamageAmount rows depend on this divisor; the expected counts of the
            // other modes are the same whatever it is.
            k.damagePerDamagePrefab.literalValue = 10;
            k.damagePrefabOnDeathHit = c.onDeathHit;
        });
        world.Step();
        std::vector<int> spawned;
        for (const int hit : c.hits) {
            // Sparks of earlier hits stay live, so each hit is measured as a difference and not as
            // a total.
            const int before = sparks.Live();
            victim->TakeDamage(hit);
            spawned.push_back(sparks.Live() - before);
        }
        EXPECT_EQ(spawned, c.spawnedPerHit)
            << "mode " << static_cast<int>(c.mode) << " quantity " << c.quantity;
    }
}

TEST(KillableDamage, AZeroHitStillRunsModifiersEventsAndPerHitPrefabsButChangesNothingElse) {
    TestWorld world;
    waves::test::SpawnLevelSettings(world);
    const auto receiver = waves::test::SpawnReceiver(world, "R", Vector3::zero(), {"Boom"});
    SparkPool sparks(world);
    // The comma operator runs BuildTracker first and then yields the looked-up variable. The order
    // matters, because "Gold" can be found only once the tracker has been built.
    const auto gold = (waves::test::BuildTracker(world, {waves::test::IntVariable("Gold", 0)}),
                       waves::WorldVariableTracker::FindWorldVariable("Gold"));
    const Ref<Killable> victim = PlaceKillable(world, "Victim", [&](GameObject&, Killable& k) {
        k.hitPoints.literalValue = 10;
        k.logEvents = true;
        UseSparks(k, sparks.spark, DamagePrefabSpawnMode::PerHit, 1);
        waves::WorldVariableModifier reward("Gold", waves::WorldVariableKind::Integer);
        reward.intAmount.literalValue = 5;
        k.damageModifiers.modifiers.push_back(reward);
        k.fireDamageCustomEvents = true;
        k.damageCustomEvents.resize(1);
        k.damageCustomEvents[0].customEventName = "Boom";
    });
    world.Step();
    // Clears what setup and start logged, so that the count of "damage" lines below covers the
    // zero hit alone.
    world.log().Clear();

    // No step follows: the spark, the reward of 5 and the "Boom" event must all have happened by
    // the time TakeDamage returns. The list checked at the end is complete, so it also shows that
    // no death or other hook was reached.
    victim->TakeDamage(0);
    EXPECT_EQ(sparks.Live(), 1);
    EXPECT_EQ(gold->StoredInt(), 5);
    EXPECT_EQ(receiver->heard.size(), 1u);
    EXPECT_EQ(victim->CurrentHitPoints(), 10);
    EXPECT_FALSE(victim->isDying);
    EXPECT_EQ(world.log().Count(LogType::Log, "damage"), 0) << "no damage line for a zero hit";
    EXPECT_EQ(Heard(victim),
              (std::vector<std::string>{"started", "incoming 0", "damage modifiers", "damage prefab"}));
}

// Invincibility and the death mode are separate checks. The hit of 5 is reported as prevented and
// the 10 points stay, yet AnyCollision still asks for a death. TakeDamage only records that
// request, so "killed" is missing from the list until the following step carries it out.
TEST(KillableDamage, AnInvincibleAnyCollisionKillableKeepsItsPointsButDiesInTheNextFrame) {
    TestWorld world;
    const Ref<Killable> attacker = PlaceKillable(world, "Attacker");
    const Ref<Killable> victim = PlaceKillable(world, "Victim", [](GameObject&, Killable& k) {
        k.hitPoints.literalValue = 10;
        k.isInvincible = true;
        k.deathMode = KillableDeathMode::AnyCollision;
    });
    world.Step();
    victim->TakeDamage(5, attacker);
    EXPECT_EQ(victim->CurrentHitPoints(), 10);
    EXPECT_EQ(Heard(victim), (std::vector<std::string>{"started", "prevented 5 Attacker"}));
    world.Step();
    EXPECT_EQ(Count(Heard(victim), "killed"), 1);
    // Placed in a scene without pools, it stays there.
    world.log().Expect(LogType::Error, "the pools are not ready");
}

// The maximum of 100 leaves room for the heal, so 10 becomes 15. The hit of 1 then takes it to 14
// and requests a death although plenty of points are left. A check on the points alone would miss
// this mode.
TEST(KillableDamage, InAnyDamageModeOnlyAHitAboveZeroRequestsDeath) {
    TestWorld world;
    const Ref<Killable> victim = PlaceKillable(world, "Victim", [](GameObject&, Killable& k) {
        k.hitPoints.literalValue = 10;
        k.maxHitPoints.literalValue = 100;
        k.deathMode = KillableDeathMode::AnyDamage;
    });
    world.Step();
    victim->TakeDamage(-5);
    EXPECT_EQ(victim->CurrentHitPoints(), 15);
    EXPECT_FALSE(victim->isDying) << "a heal does not kill";
    victim->TakeDamage(1);
    EXPECT_TRUE(victim->isDying);
    EXPECT_EQ(victim->CurrentHitPoints(), 14);
}

// Healing is negative damage, so 10 + 5 = 15 is cut to 12. The lowest int is the hard case: its
// negation does not fit in an int, so plain int arithmetic would overflow instead of stopping at
// 12. The highest int takes 12 far below zero and must end at exactly 0. Never mode keeps the
// killable from dying there.
TEST(KillableDamage, HealingStopsAtMaxHitPointsAndHugeHitsDoNotOverflow) {
    TestWorld world;
    const Ref<Killable> victim = PlaceKillable(world, "Victim", [](GameObject&, Killable& k) {
        k.hitPoints.literalValue = 10;
        k.maxHitPoints.literalValue = 12;
        k.deathMode = KillableDeathMode::Never;
    });
    world.Step();
    victim->TakeDamage(-5);
    EXPECT_EQ(victim->CurrentHitPoints(), 12);
    victim->TakeDamage(std::numeric_limits<int>::min());
    EXPECT_EQ(victim->CurrentHitPoints(), 12) << "a heal past the int range stops at the maximum";
    victim->TakeDamage(std::numeric_limits<int>::max());
    EXPECT_EQ(victim->CurrentHitPoints(), 0);
    EXPECT_FALSE(victim->isDying) << "Never mode";
}

TEST(KillableDamage, SyncedHitPointsAreWrittenBackToTheirWorldVariable) {
    TestWorld world;
    // The tracker is built before the killable starts, since the killable takes its first hit
    // points from this variable.
    const auto health = (waves::test::BuildTracker(world, {waves::test::IntVariable("Health", 10)}),
                         waves::WorldVariableTracker::FindWorldVariable("Health"));
    const Ref<Killable> victim = PlaceKillable(world, "Victim", [](GameObject&, Killable& k) {
        k.hitPoints.variableSource = waves::VariableSource::FromWorldVariable;
        k.hitPoints.worldVariableName = "Health";
        k.syncHitPointsToWorldVariable = true;
    });
    world.Step();
    // Confirms that the 10 came from the variable. Without it, the 7 expected below would not show
    // that both directions work.
    ASSERT_EQ(victim->CurrentHitPoints(), 10);
    victim->TakeDamage(3);
    EXPECT_EQ(health->StoredInt(), 7);
}

// ---- Hits ----

Ref<Killable> PlaceTrigger2D(TestWorld& world, const std::string& name, const Vector3& at, int attack) {
    // The zero gravity scale keeps the body from falling, so the contact lasts for as long as the
    // test steps. Position, collider and body are set in the callback and are therefore in place
    // before the first frame.
    return PlaceKillable(world, name, [&](GameObject& go, Killable& k) {
        go.transform()->SetPosition(at);
        go.AddComponent<eng::BoxCollider2D>()->SetIsTrigger(true);
        go.AddComponent<eng::Rigidbody2D>()->SetGravityScale(0.0f);
        k.hitPoints.literalValue = 100;
        k.attackPoints.literalValue = attack;
    });
}

// Each side loses the attack points of the other: A ends at 100 - 5 = 95 and B at 100 - 3 = 97.
// The overlap lasts over the four steps, so the counts of 1 show that a contact hits when it
// begins and not in each frame.
TEST(KillableHits, TwoKillablesInTriggerContactDamageEachOtherOnceWithTheOthersAttack) {
    TestWorld world;
    const Ref<Killable> a = PlaceTrigger2D(world, "A", Vector3(0, 0, 0), 3);
    const Ref<Killable> b = PlaceTrigger2D(world, "B", Vector3(0.5f, 0, 0), 5);
    world.Step(4);
    EXPECT_EQ(a->CurrentHitPoints(), 95);
    EXPECT_EQ(b->CurrentHitPoints(), 97);
    EXPECT_EQ(Count(Heard(a), "incoming 5 B"), 1);
    EXPECT_EQ(Count(Heard(b), "incoming 3 A"), 1);
}

// CanBeHitBy must return false and log exactly one line naming the reason. The game-over case sets
// a static flag through LevelSettings, so the later rows rely on a new TestWorld starting without
// it; otherwise they would log the wrong reason.
TEST(KillableHits, EachFilterRefusesWithOneEventLine) {
    struct Case {
        const char* name;
        std::function<void(Killable&)> configure;
        int layer;
        const char* tag;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"game over", [](Killable&) { LevelSettings::SetGameHasEnded(true); }, 0, "Untagged", "game is over"},
        {"layer",
         [](Killable& k) {
             k.useLayerFilter = true;
             k.hitLayers = {0};
         },
         5, "Untagged", "layer"},
        {"tag",
         [](Killable& k) {
             k.useTagFilter = true;
             k.hitTags = {"Player"};
         },
         0, "Enemy", "tag 'Enemy'"},
        {"invisible", [](Killable& k) { k.ignoreHitsWhileInvisible = true; }, 0, "Untagged", "invisible"},
    };
    for (const Case& c : cases) {
        TestWorld world;
        const Ref<Killable> victim =
            PlaceKillable(world, "Victim", [&](GameObject&, Killable& k) { k.logEvents = true; });
        world.Step();
        // The filters are changed after the killable has started, so CanBeHitBy has to read them
        // at the time of the hit. The log is cleared afterwards to leave only the refusal.
        c.configure(*victim);
        world.log().Clear();
        EXPECT_FALSE(victim->CanBeHitBy(c.layer, c.tag)) << c.name;
        EXPECT_EQ(world.log().Count(LogType::Log), 1) << c.name;
        EXPECT_TRUE(world.log().Contains(LogType::Log, c.logged)) << c.name;
    }
}

TEST(KillableHits, NonKillablesAndOwnSpawnsAndChildCollidersAreTold) {
    TestWorld world;
    const Ref<Killable> victim = PlaceKillable(world, "Victim");
    const Ref<GameObject> rock = world.Spawn("Rock");
    const Ref<Killable> ownSpawn =
        PlaceKillable(world, "Missile", [](GameObject&, Killable& k) { k.attackPoints.literalValue = 7; });
    world.Step();
    // The empty first argument means that the other object has no Killable. Such a hit, once
    // allowed, carries 0 damage, which is why the victim still has its full 1000 points further
    // down.
    victim->HandleHit({}, rock);
    EXPECT_EQ(Count(Heard(victim), "incoming 0"), 0) << "hitByNonKillables is off";
    victim->hitByNonKillables = true;
    victim->HandleHit({}, rock);
    EXPECT_EQ(Count(Heard(victim), "incoming 0"), 1);

    // From here the missile counts as the victim's own spawn and its 7 points are ignored. With
    // ignoreHitsFromOwnSpawns off, the same hit goes through: 1000 - 7 = 993.
    ownSpawn->SetSpawnedFrom(victim->gameObject());
    victim->HandleHit(ownSpawn, ownSpawn->gameObject());
    EXPECT_EQ(victim->CurrentHitPoints(), 1000) << "its own spawn does nothing";
    victim->ignoreHitsFromOwnSpawns = false;
    victim->HandleHit(ownSpawn, ownSpawn->gameObject());
    EXPECT_EQ(victim->CurrentHitPoints(), 993);

    // A child collider counts for the killable it recorded.
    const Ref<GameObject> shield = world.Spawn("Shield");
    EXPECT_EQ(Killable::GetKillable(shield), nullptr);
    // Adding the component is not enough: GetKillable returns null until its killable field is
    // filled. The test fills that field by hand and then expects the lookup to lead from the
    // shield to the victim.
    const Ref<waves::KillableChildCollision> child = shield->AddComponent<waves::KillableChildCollision>();
    EXPECT_EQ(Killable::GetKillable(shield), nullptr) << "not resolved yet";
    child->killable = victim;
    EXPECT_EQ(Killable::GetKillable(shield), victim);
}

TEST(KillableHits, ASpawnerIdOnceTakenOutlivesTheSpawner) {
    TestWorld world;
    const Ref<Killable> missile = PlaceKillable(world, "Missile");
    const Ref<GameObject> launcher = world.Spawn("Launcher");
    world.Step();
    missile->SetSpawnedFrom(launcher);
    // This first call has to come before the destruction, because it is what takes the id from the
    // living launcher. The last check then compares the stored id and needs no object behind it.
    const std::optional<int> id = missile->SpawnerInstanceId();
    ASSERT_TRUE(id.has_value());
    EXPECT_EQ(*id, launcher->GetInstanceID());
    eng::Object::Destroy(launcher);
    world.Step();
    EXPECT_EQ(missile->SpawnerInstanceId(), id);
}

// ---- Knockback ----

struct KnockbackRig {
    Ref<Killable> attacker;
    Ref<Killable> victim;
};

// The attacker sends a push of 10 up and 3 back. The victim's own position is left alone, so
// attackerAt decides the direction. The victim callback is called without an emptiness check and
// must be set. Both killables have started when the rig is returned, so a test can hit at once.
KnockbackRig Rig(TestWorld& world, const Vector3& attackerAt,
                 const std::function<void(GameObject&, Killable&)>& victim, int attack = 1) {
    KnockbackRig rig;
    rig.attacker = PlaceKillable(world, "Attacker", [&](GameObject& go, Killable& k) {
        go.transform()->SetPosition(attackerAt);
        k.sendsKnockback = true;
        k.attackPoints.literalValue = attack;
        k.knockbackUpForce.literalValue = 10.0f;
        k.knockbackBackForce.literalValue = 3.0f;
    });
    rig.victim = PlaceKillable(world, "Victim", [&](GameObject& go, Killable& k) {
        k.knockbackWhenDamaged = true;
        victim(go, k);
    });
    world.Step();
    return rig;
}

// The direction is normalized in floating point, so each axis is compared within 1e-4 and not
// exactly.
void ExpectNear(const Vector3& actual, const Vector3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

TEST(KillableKnockback, BodiesAndControllersArePushedAwayFromTheAttacker) {
    // A 2D body takes the push as an impulse, so its mass divides it: with the attacker at +x,
    // mass 1 gives (-3, 10) and mass 2 gives (-1.5, 5). The velocity is read right after the hit,
    // before a step could change it.
    for (const float mass : {1.0f, 2.0f}) {
        TestWorld world;
        const KnockbackRig rig = Rig(world, Vector3(5, 0, 0), [&](GameObject& go, Killable&) {
            go.AddComponent<eng::Rigidbody2D>()->SetMass(mass);
        });
        rig.victim->TakeDamage(1, rig.attacker);
        const Vector2 v = rig.victim->GetComponent<eng::Rigidbody2D>()->velocity();
        EXPECT_NEAR(v.x, -3.0f / mass, 1e-4f) << "mass " << mass;
        EXPECT_NEAR(v.y, 10.0f / mass, 1e-4f) << "mass " << mass;
    }
    {
        TestWorld world;
        const KnockbackRig rig = Rig(world, Vector3(5, 0, 0), [](GameObject& go, Killable&) {
            // The 3D body gets the push as a change of velocity. Mass 4 therefore leaves (-3, 10,
            // 0) undivided, unlike the 2D case above.
            go.AddComponent<eng::Rigidbody>()->mass = 4.0f;
        });
        rig.victim->TakeDamage(1, rig.attacker);
        ExpectNear(rig.victim->GetComponent<eng::Rigidbody>()->velocity(), Vector3(-3, 10, 0),
                   "3D body, any mass");
    }
    {
        TestWorld world;
        // A controller has no velocity to set, so the push moves it directly. The attacker at (3,
        // 0, 4) is 5 away, the direction away from it is (-0.6, 0, -0.8), and 3 times that is
        // (-1.8, 0, -2.4), with 10 added upwards.
        const KnockbackRig rig = Rig(world, Vector3(3, 0, 4), [](GameObject& go, Killable&) {
            go.AddComponent<eng::CharacterController>();
        });
        const Vector3 before = rig.victim->transform()->position();
        rig.victim->TakeDamage(1, rig.attacker);
        ExpectNear(rig.victim->transform()->position() - before, Vector3(-1.8f, 10, -2.4f), "controller");
    }
}

TEST(KillableKnockback, NoPushWithoutAttackPointsAndAnInvincibleVictimOnlyWhenAllowed) {
    {
        TestWorld world;
        const KnockbackRig rig = Rig(
            world, Vector3(5, 0, 0), [](GameObject& go, Killable&) { go.AddComponent<eng::Rigidbody2D>(); },
            0);
        // Attack points and damage are both 0 here, and the velocity must stay exactly zero, so
        // the comparison needs no tolerance.
        rig.victim->TakeDamage(0, rig.attacker);
        EXPECT_EQ(rig.victim->GetComponent<eng::Rigidbody2D>()->velocity(), Vector2::zero());
    }
    for (const bool allowed : {false, true}) {
        TestWorld world;
        const KnockbackRig rig = Rig(world, Vector3(5, 0, 0), [&](GameObject& go, Killable& k) {
            go.AddComponent<eng::Rigidbody2D>();
            k.isInvincible = true;
            k.knockbackWhenInvincible = allowed;
        });
        // The hit is prevented in both rounds, so the points stay at 1000 either way. Only
        // knockbackWhenInvincible decides whether the body moves.
        rig.victim->TakeDamage(1, rig.attacker);
        EXPECT_EQ(rig.victim->GetComponent<eng::Rigidbody2D>()->velocity() != Vector2::zero(), allowed);
        EXPECT_EQ(rig.victim->CurrentHitPoints(), 1000);
    }
}

TEST(KillableHits, AControllerDrivenKillableAndTheOneItTouchesHitEachOtherOnce) {
    TestWorld world;
    const Ref<Killable> runner = PlaceKillable(world, "Runner", [](GameObject& go, Killable& k) {
        go.AddComponent<eng::CharacterController>();
        k.attackPoints.literalValue = 2;
    });
    const Ref<Killable> wall = PlaceKillable(world, "Wall", [](GameObject& go, Killable& k) {
        go.transform()->SetPosition(Vector3(2, 0, 0));
        go.AddComponent<eng::BoxCollider>();
        k.attackPoints.literalValue = 9;
    });
    world.Step();
    // The move of 2 along x runs the controller into the wall's box. Both hits have to happen
    // inside this call, as no step follows: the runner loses 9 (991) and the wall loses 2 (998). A
    // contact reported twice would show as a further loss.
    runner->GetComponent<eng::CharacterController>()->Move(Vector3(2, 0, 0));
    EXPECT_EQ(runner->CurrentHitPoints(), 991);
    EXPECT_EQ(wall->CurrentHitPoints(), 998);
}

}  // namespace
