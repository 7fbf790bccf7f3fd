/*
 * Exercises the start-up, hit points, per-frame checks, invincibility, validation and respawn
 * events of Killable in a simulated TestWorld. The recording killable notes death requests and
 * despawns instead of carrying them out, so a test reads back what the real checks asked for.
 * Objects are configured first and initialise in the next world.Step, after which the frames are
 * counted exactly: 64 steps make one second. Validation tests match the logged errors and then
 * count them, which also catches a repeated or unexpected one. Each test builds its own world, so
 * no clock or log carries over.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Prefab.h"
#include "engine/testing/TestWorld.h"
#include "tests/waves/core/EventFixture.h"
#include "tests/waves/core/KillableFixture.h"
#include "tests/waves/core/PoolFixture.h"
#include "tests/waves/core/VariableFixture.h"
#include "waves/core/Killable.h"
#include "waves/core/PoolManager.h"
#include "waves/core/PooledItemInfo.h"
#include "waves/core/SpawnUtility.h"
#include "waves/core/WorldVariableModifier.h"

namespace {

using eng::GameObject;
using eng::LogType;
using eng::Ref;
using eng::Transform;
using eng::Vector3;
using eng::test::TestWorld;
using waves::Killable;
using waves::KillableOutcome;
using waves::PoolManager;
using waves::TriggeredEventType;
using waves::test::RecordingKillable;
using waves::test::RecordingKillableListener;

/// A killable on a new root object with a linked recording listener; it starts in the next frame.
Ref<RecordingKillable> SpawnKillable(TestWorld& world,
                                     const std::function<void(RecordingKillable&)>& configure = {},
                                     const std::string& name = "Enemy") {
    // Filled inside the callback, because the components are added there; the reference outlives
    // the callback and is what the caller gets back.
    Ref<RecordingKillable> killable;
    world.Spawn(name, [&](GameObject& go) {
        killable = go.AddComponent<RecordingKillable>();
        go.AddComponent<RecordingKillableListener>()->LinkToKillable();
        // Runs after both components exist but before the first frame, so start-up already sees
        // the changed settings.
        if (configure) configure(*killable);
    });
    return killable;
}

// The list is returned by reference from the live listener, so it keeps growing with later steps.
// The killable must carry a RecordingKillableListener, since the lookup result is dereferenced
// without a check.
std::vector<std::string>& Heard(Ref<Killable> killable) {
    return killable->gameObject()->GetComponent<RecordingKillableListener>()->heard;
}

// The listener's record stands in for the initialisations: "spawned" comes from the pool's spawn
// call and "started" from the instance's first frame. A reused instance has had its first frame
// already, so it only adds another "spawned".
TEST(KillableStartUp, AFirstPooledSpawnInitialisesTwiceAndLaterSpawnsOnce) {
    TestWorld world;
    const Ref<GameObject> prefab = eng::CreatePrefabAsset("Grunt");
    prefab->AddComponent<RecordingKillable>();
    prefab->AddComponent<RecordingKillableListener>()->LinkToKillable();
    // A pool of one item makes the second spawn reuse the first instance, which is why the same
    // killable's list can be checked at the end.
    waves::test::BuildManager({waves::test::Item(prefab->transform(), 1)});
    // The pools must be ready before anything is spawned from them; this frame lets the manager
    // build them.
    world.Step();
    ASSERT_TRUE(PoolManager::PoolsReady());

    const Ref<Transform> instance =
        PoolManager::SpawnPrefabUnderPool(prefab->transform(), Vector3(1, 2, 0), eng::Quaternion::identity());
    ASSERT_NE(instance, nullptr);
    const Ref<Killable> killable = instance->GetComponent<Killable>();
    EXPECT_EQ(Heard(killable), std::vector<std::string>{"spawned"}) << "inside the spawn call";
    world.Step();
    EXPECT_EQ(Heard(killable), (std::vector<std::string>{"spawned", "started"}));

    ASSERT_TRUE(PoolManager::DespawnInstance(instance));
    PoolManager::SpawnPrefabUnderPool(prefab->transform(), Vector3::zero(), eng::Quaternion::identity());
    // Two frames give a second "started" the time to arrive if the reused instance were wrongly
    // started again.
    world.Step(2);
    EXPECT_EQ(Heard(killable), (std::vector<std::string>{"spawned", "started", "spawned"}));
}

// Everything is checked straight after the despawn call with no step between, so the reset has to
// happen within that call. The instance can still be read afterwards because it goes back to its
// pool. This prefab has no listener, so Heard cannot be used on it.
TEST(KillableStartUp, TheDespawnNoticeStopsAGravityBodyAndForgetsTheSpawner) {
    TestWorld world;
    const Ref<GameObject> prefab = eng::CreatePrefabAsset("Faller");
    prefab->AddComponent<eng::Rigidbody2D>();
    prefab->AddComponent<RecordingKillable>();
    waves::test::BuildManager({waves::test::Item(prefab->transform(), 1)});
    world.Step();
    const Ref<GameObject> spawner = world.Spawn("Spawner");
    const Ref<Transform> instance =
        PoolManager::SpawnPrefabUnderPool(prefab->transform(), Vector3::zero(), eng::Quaternion::identity());
    waves::SpawnUtility::RecordSpawner(instance, spawner);
    const Ref<Killable> killable = instance->GetComponent<Killable>();
    EXPECT_EQ(killable->SpawnedFrom(), spawner);
    EXPECT_TRUE(killable->spawnedBySpawner);
    const Ref<eng::Rigidbody2D> body = instance->GetComponent<eng::Rigidbody2D>();
    // Both velocities are made non-zero first, otherwise the zero checks after the despawn would
    // prove nothing.
    body->SetVelocity(eng::Vector2(3, 4));
    body->SetAngularVelocity(90.0f);

    PoolManager::DespawnInstance(instance);
    EXPECT_EQ(body->velocity(), eng::Vector2::zero());
    EXPECT_EQ(body->angularVelocity(), 0.0f);
    EXPECT_EQ(killable->SpawnedFrom(), nullptr);
    EXPECT_FALSE(killable->spawnedBySpawner);

    // An object without a killable records nothing.
    waves::SpawnUtility::RecordSpawner(spawner->transform(), spawner);
    EXPECT_EQ(spawner->GetComponent<Killable>(), nullptr);
}

// Registered children make the boss invincible and, with disableCollidersWhileChildrenAlive,
// switch its collider off. Both last until the final child is unregistered: with two children,
// removing the left one changes nothing and removing the right one restores the collider and ends
// the invincibility.
TEST(KillableStartUp, APlacedRootKillableGetsItsItemInfoAndAChildRegistersWithItsAncestor) {
    TestWorld world;
    Ref<RecordingKillable> boss, left, right;
    world.Spawn("Boss", [&](GameObject& go) {
        go.AddComponent<eng::BoxCollider2D>();
        boss = go.AddComponent<RecordingKillable>();
        boss->disableCollidersWhileChildrenAlive = true;
        // A plain object between them: the nearest killable above counts.
        const Ref<GameObject> arm = GameObject::Create("Arm");
        arm->transform()->SetParent(go.transform(), false);
        // Each pass writes the new killable through the pointer into left or right. The order
        // matters, as the later check expects the children in the order left, right.
        for (const auto& [name, out] : {std::pair{"Left", &left}, std::pair{"Right", &right}}) {
            const Ref<GameObject> part = GameObject::Create(name);
            part->transform()->SetParent(arm->transform(), false);
            *out = part->AddComponent<RecordingKillable>();
        }
    });
    world.Step();
    EXPECT_NE(boss->GetComponent<waves::PooledItemInfo>(), nullptr);
    EXPECT_EQ(left->GetComponent<waves::PooledItemInfo>(), nullptr) << "only objects without a parent";
    EXPECT_EQ(left->ancestorKillable, boss);
    EXPECT_EQ(boss->InvincibilityChildren(), (std::vector<Ref<Killable>>{left, right}));
    EXPECT_TRUE(boss->IsInvincible());
    const Ref<eng::Collider2D> collider = boss->GetComponent<eng::BoxCollider2D>();
    EXPECT_FALSE(collider->enabled());

    boss->UnregisterChildKillable(left);
    EXPECT_FALSE(collider->enabled()) << "one child still lives";
    boss->UnregisterChildKillable(right);
    EXPECT_TRUE(collider->enabled());
    EXPECT_TRUE(boss->childKillableRemoved);
    EXPECT_FALSE(boss->IsInvincible());
}

// No world variable is created here, so 'Mana' cannot be found and the hit points fall back to 0.
TEST(KillableStartUp, HitPointsOnAMissingVariableStartAtZeroAndAreReportedOncePerSecond) {
    TestWorld world;
    const auto killable = SpawnKillable(world, [](RecordingKillable& k) {
        k.hitPoints.variableSource = waves::VariableSource::FromWorldVariable;
        k.hitPoints.worldVariableName = "Mana";
    });
    world.Step();
    EXPECT_EQ(killable->CurrentHitPoints(), 0);
    // Reads the missing variable again with no time passed since the first initialisation. The
    // total stays at two errors, one from each message, instead of doubling to four.
    killable->Initialize(false);
    world.log().Expect(LogType::Error, "there is no world variable named 'Mana'");
    world.log().Expect(LogType::Error, "'Hit Points' of 'Enemy' names world variable 'Mana'");
    EXPECT_EQ(world.log().Count(LogType::Error), 2);
}

// The amount is applied separately to the setting, which is kept between 1 and 100000 and
// returned, and to the current value, which only has a floor of 0.
TEST(KillableHitPoints, AddHitPointsMovesTheSettingWithinItsRangeAndFloorsTheCurrentValue) {
    struct Row {
        int setting;
        int current;
        int amount;
        int returned;
        int currentAfter;
    };
    // In the first row 10 - 5 gives 5, while 3 - 5 = -2 is raised to 0. In the last row 99990 +
    // 100 is cut to 100000, a change of only 10, yet the current value still moves by the full
    // 100, from 5 to 105.
    const std::vector<Row> rows = {
        {10, 3, -5, 5, 0},
        {10, 3, 4, 14, 7},
        {10, 3, -20, 1, 0},  // the setting's minimum is 1
        {99990, 5, 100, 100000, 105},
    };
    TestWorld world;
    const auto killable = SpawnKillable(world);
    world.Step();
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.setting) + " + " + std::to_string(row.amount));
        // Setting and current value are both overwritten for each row, so the rows do not depend
        // on each other although they share one killable.
        killable->hitPoints.literalValue = row.setting;
        killable->SetCurrentHitPoints(row.current);
        EXPECT_EQ(killable->AddHitPoints(row.amount), row.returned);
        EXPECT_EQ(killable->hitPoints.literalValue, row.returned);
        EXPECT_EQ(killable->CurrentHitPoints(), row.currentAfter);
    }
}

TEST(KillableChecks, TheLifeTimerEndsTheLifeOnlyOnceMoreThanItsSecondsHavePassed) {
    TestWorld world;
    const auto killable = SpawnKillable(world, [](RecordingKillable& k) { k.useLifeTimer = true; });
    world.Step();  // initialised at time T
    // 64 steps are exactly 1.0 second, the timer's length here. The comparison is strict, so the
    // request comes one frame later, at step 65.
    world.Step(64);
    EXPECT_TRUE(killable->deathRequests.empty()) << "T + 1.0 is not greater";
    world.Step();
    EXPECT_EQ(killable->deathRequests, std::vector<std::string>{waves::texts::kDefaultScenario});
    world.Step(3);
    EXPECT_EQ(killable->deathRequests.size(), 1u) << "dying: the checks stop";
}

// While the killable is beyond its limit, the distance check ends the frame's checks even with the
// action DoNothing, so the life timer behind it is not reached.
TEST(KillableChecks, ADistanceLimitEndsTheFramesChecksEvenWhenItDoesNothing) {
    TestWorld world;
    const auto killable = SpawnKillable(world, [](RecordingKillable& k) {
        k.useDistanceLimit = true;
        k.distanceLimitAction = KillableOutcome::DoNothing;
        k.useLifeTimer = true;
        k.lifeTimerSeconds.literalValue = 0.1f;
        k.lifeTimerAction = KillableOutcome::Despawn;
    });
    world.Step();
    killable->transform()->SetPosition(Vector3(2.5f, 0, 0));  // 1.5 beyond the limit
    // 20 steps are about 0.31 seconds, well past the 0.1 second life timer, yet nothing is
    // requested while the killable is out of range.
    world.Step(20);
    EXPECT_TRUE(killable->despawns.empty());
    EXPECT_TRUE(killable->deathRequests.empty());
    // Back inside the limit of 1, the overdue life timer is reached in the very next frame and
    // asks for the despawn.
    killable->transform()->SetPosition(Vector3(0.5f, 0, 0));
    world.Step();
    EXPECT_EQ(killable->despawns, std::vector<TriggeredEventType>{TriggeredEventType::TimeLimit});
}

// The limit is five seconds, or 320 steps, and like the life timer it must be exceeded: nothing
// happens at step 320 and the despawn comes at 321. One moment of visibility switches the check
// off for good, even though the sprite is hidden again.
TEST(KillableChecks, NeverVisibleKillablesDespawnAfterTheirSecondsUnlessSeenOnce) {
    for (const bool seen : {false, true}) {
        SCOPED_TRACE(seen ? "seen once" : "never seen");
        TestWorld world;
        const auto killable =
            SpawnKillable(world, [](RecordingKillable& k) { k.despawnIfNeverVisible = true; });
        const Ref<eng::SpriteRenderer> sprite = killable->gameObject()->AddComponent<eng::SpriteRenderer>();
        world.Step();
        if (seen) {
            world.ForceVisibility(sprite, true);
            world.Step();
            world.ForceVisibility(sprite, false);
            world.Step();
            EXPECT_FALSE(killable->isVisible);
            // With the two steps above this makes 320, so both cases reach the final step at the
            // same age.
            world.Step(318);
        } else {
            world.Step(320);
        }
        EXPECT_TRUE(killable->despawns.empty());
        world.Step();
        EXPECT_EQ(killable->despawns.size(), seen ? 0u : 1u);
        if (!seen) {
            EXPECT_EQ(killable->despawns[0], TriggeredEventType::Invisible);
        }
    }
}

// Deactivating the spawner is enough for it to count as gone; it need not be destroyed. Three
// further frames still give one notice and one death request.
TEST(KillableChecks, AGoneSpawnerIsReportedOnceAndEndsTheLifeByItsAction) {
    TestWorld world;
    const Ref<GameObject> spawner = world.Spawn("Spawner");
    const auto killable =
        SpawnKillable(world, [](RecordingKillable& k) { k.spawnerDestroyedAction = KillableOutcome::Die; });
    world.Step();
    killable->SetSpawnedFrom(spawner);
    world.Step(2);
    EXPECT_TRUE(killable->deathRequests.empty());
    spawner->SetActive(false);
    world.Step(3);
    EXPECT_EQ(Heard(killable), (std::vector<std::string>{"started", "spawner destroyed"}));
    EXPECT_EQ(killable->deathRequests.size(), 1u);
}

// When the two seconds end, the flag is cleared even if it was set to true beforehand, so both
// cases finish vulnerable. Unlike the life timer, this one ends on reaching its time: still
// invincible after 127 steps, over at 128, which is exactly 2.0 seconds.
TEST(KillableInvincibility, OnSpawnLastsItsSecondsAndThenClearsTheFlag) {
    for (const bool authored : {false, true}) {
        SCOPED_TRACE(authored ? "authored invincible" : "authored vulnerable");
        TestWorld world;
        const auto killable = SpawnKillable(world, [&](RecordingKillable& k) {
            k.invincibleOnSpawn = true;
            k.isInvincible = authored;
        });
        world.Step();
        EXPECT_TRUE(killable->IsInvincible());
        EXPECT_TRUE(killable->IsTemporarilyInvincible());
        world.Step(127);
        EXPECT_TRUE(killable->IsInvincible());
        world.Step();
        EXPECT_FALSE(killable->IsInvincible());
        EXPECT_FALSE(killable->IsTemporarilyInvincible());
    }
}

TEST(KillableInvincibility, AnInitialisationEndsARunningTemporaryInvincibilityCompletely) {
    TestWorld world;
    const auto plain = SpawnKillable(world, {}, "Plain");
    const auto onSpawn = SpawnKillable(
        world, [](RecordingKillable& k) { k.invincibleOnSpawn = true; }, "OnSpawn");
    world.Step();
    plain->StartTemporaryInvincibility(2.0f);
    // 60 of the 128 frames have passed, so the invincibility is still running when Initialize
    // interrupts it.
    world.Step(60);
    ASSERT_TRUE(plain->IsInvincible());
    plain->Initialize(false);
    EXPECT_FALSE(plain->IsInvincible()) << "would otherwise stay invincible for good";
    // Runs well past the 68 frames that were left, to show that the interrupted period does not
    // come back.
    world.Step(200);
    EXPECT_FALSE(plain->IsInvincible());

    // Re-initialised 60 frames in: a fresh two seconds from then.
    onSpawn->Initialize(false);
    world.Step(127);
    EXPECT_TRUE(onSpawn->IsInvincible());
    world.Step();
    EXPECT_FALSE(onSpawn->IsInvincible());
}

// Four modifiers give three errors: no variable chosen, a missing target, and a missing source for
// the amount. The plain "Gold" entry is not reported.
TEST(KillableValidation, DeathModifiersNamingNoOrAMissingVariableAreReported) {
    TestWorld world;
    waves::test::BuildTracker(world, {{"Gold"}});
    SpawnKillable(world, [](RecordingKillable& k) {
        k.deathModifiers.modifiers.emplace_back(waves::texts::kNoneName, waves::WorldVariableKind::Integer);
        k.deathModifiers.modifiers.emplace_back("Ghost", waves::WorldVariableKind::Integer);
        k.deathModifiers.modifiers.emplace_back("Gold", waves::WorldVariableKind::Float);
        // The target exists here; only the variable its amount is read from is missing, which
        // shows that both names are checked.
        waves::WorldVariableModifier byAmount("Gold", waves::WorldVariableKind::Integer);
        byAmount.intAmount.variableSource = waves::VariableSource::FromWorldVariable;
        byAmount.intAmount.worldVariableName = "Bonus";
        k.deathModifiers.modifiers.push_back(byAmount);
    });
    world.Step();
    world.log().Expect(LogType::Error, "Killable 'Enemy' has a modifier with no world variable chosen");
    world.log().Expect(LogType::Error, "modifies world variable 'Ghost', which does not exist");
    world.log().Expect(LogType::Error, "reads world variable 'Bonus', which does not exist");
    EXPECT_EQ(world.log().Count(LogType::Error), 3);
}

// Clicks act within SendMessage, so they are checked without a step. Visibility changes are picked
// up after a frame, and the killable has to be seen before it can leave view.
TEST(KillableChecks, ClicksAndLeavingTheCamerasEndTheLifeWhenAsked) {
    TestWorld world;
    const auto killable = SpawnKillable(world, [](RecordingKillable& k) { k.despawnWhenInvisible = true; });
    const Ref<eng::SpriteRenderer> sprite = killable->gameObject()->AddComponent<eng::SpriteRenderer>();
    world.Step();
    killable->gameObject()->SendMessage(waves::texts::kClickMessage);
    EXPECT_TRUE(killable->deathRequests.empty()) << "dieOnClick is off";
    killable->dieOnClick = true;
    killable->gameObject()->SendMessage(waves::texts::kClickMessage);
    EXPECT_EQ(killable->deathRequests.size(), 1u);

    world.ForceVisibility(sprite, true);
    world.Step();
    EXPECT_TRUE(killable->isVisible);
    // The click has already marked the killable as dying, yet leaving view still asks for the
    // despawn, so this reaction is not held back as the life timer is.
    world.ForceVisibility(sprite, false);
    world.Step();
    EXPECT_FALSE(killable->isVisible);
    EXPECT_EQ(killable->despawns, std::vector<TriggeredEventType>{TriggeredEventType::Invisible});
}

TEST(KillableValidation, PoolSourcesWithoutAPoolAndDamagePrefabsWithoutAPrefabAreReported) {
    TestWorld world;
    SpawnKillable(world, [](RecordingKillable& k) {
        k.deathPrefabSource = waves::DeathPrefabSource::PrefabPool;  // an empty name counts as given
        k.despawnPrefabSource = waves::KillablePrefabSource::PrefabPool;
        k.despawnPrefabPoolName = "Sparks";
        // The missing damage prefab is reported for a killable that spawns them, so a spawn mode
        // is set along with the source.
        k.damagePrefabSpawnMode = waves::DamagePrefabSpawnMode::PerHit;
        k.damagePrefabSource = waves::KillablePrefabSource::Specific;
    });
    world.Step();
    world.log().Expect(LogType::Error, "Killable 'Enemy': the death prefab pool '' was not found");
    world.log().Expect(LogType::Error, "Killable 'Enemy': the despawn prefab pool 'Sparks' was not found");
    world.log().Expect(LogType::Error, "Killable 'Enemy' spawns damage prefabs but has no damage prefab");
    EXPECT_EQ(world.log().Count(LogType::Error), 3);
}

TEST(KillableEvents, RespawnEventsFireFromTheKillableAndSkipPlaceholderEntries) {
    TestWorld world;
    waves::test::SpawnLevelSettings(world);
    const auto receiver = waves::test::SpawnReceiver(world, "R", Vector3::zero(), {"Boom"});
    const auto killable = SpawnKillable(world, [](RecordingKillable& k) {
        // Only the first entry gets a name. The second must be skipped silently, which the empty
        // log at the end confirms.
        k.respawnCustomEvents.resize(2);  // the second stays at the placeholder
        k.respawnCustomEvents[0].customEventName = "Boom";
        // Placed away from the receiver at zero, so the recorded origin shows that the event comes
        // from the killable's position.
        k.transform()->SetPosition(Vector3(4, 0, 0));
    });
    world.Step();
    killable->FireRespawnCustomEvents();
    EXPECT_TRUE(receiver->heard.empty()) << "off unless fireRespawnCustomEvents";
    killable->fireRespawnCustomEvents = true;
    killable->FireRespawnCustomEvents();
    ASSERT_EQ(receiver->heard.size(), 1u);
    EXPECT_EQ(receiver->heard[0].origin, Vector3(4, 0, 0));
    EXPECT_EQ(world.log().entries().size(), 0u);
}

}  // namespace
