/*
 * Follows a Killable from the request to die through delay, effects and despawn to a possible
 * respawn. Pools builds a pooled "Grunt" prefab with a listener, plus "Spark" and "Puff" prefabs
 * whose live copies show which effects ran. Damage or DestroyKillable only requests a death; the
 * world must be stepped before it is carried out, so tests hit first, step next and check last.
 * The order of the steps is read from the listener's lines. Respawns with a delay pass through the
 * queue in LevelSettings, which the tests process by hand after moving the real time on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/scene/Prefab.h"
#include "engine/testing/TestWorld.h"
#include "tests/waves/core/EventFixture.h"
#include "tests/waves/core/KillableFixture.h"
#include "tests/waves/core/PoolFixture.h"
#include "tests/waves/core/VariableFixture.h"
#include "waves/core/FrameworkTexts.h"
#include "waves/core/Killable.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/PoolManager.h"
#include "waves/core/RuntimeWorldVariable.h"
#include "waves/core/WorldVariableTracker.h"

namespace {

using eng::GameObject;
using eng::LogType;
using eng::Quaternion;
using eng::Ref;
using eng::Transform;
using eng::Vector3;
using eng::test::TestWorld;
using waves::Killable;
using waves::KillableOutcome;
using waves::LevelSettings;
using waves::PoolManager;
using waves::RespawnMode;
using waves::TriggeredEventType;
using waves::test::LoggingKillableListener;

// Returned by reference so that a test can clear the list after the start and then compare only
// what its own action caused.
std::vector<std::string>& Heard(Ref<Killable> killable) {
    return killable->gameObject()->GetComponent<LoggingKillableListener>()->heard;
}

int Count(const std::vector<std::string>& heard, const std::string& what) {
    return static_cast<int>(std::count(heard.begin(), heard.end(), what));
}

// A test holds up to four grunts at once, so each item may grow beyond the single copy asked for
// here.
waves::PoolItem Growing(Ref<Transform> prefab) {
    waves::PoolItem item = waves::test::Item(prefab, 1);
    item.allowInstantiateMore = true;
    item.maxInstances = 100;
    return item;
}

/// Pools of a "Grunt" killable (set up by `configure`, with a logging listener) and of plain
/// "Spark" and "Puff" prefabs, ready after one frame.
struct Pools {
    // The order in this constructor matters. Spark and puff exist before configure runs, so the
    // callback may use p.spark and p.puff, but grunt is still empty at that point. The killable is
    // configured on the prefab before the manager is built, so that the copies the pool makes
    // carry the settings.
    Pools(TestWorld& world, const std::function<void(Killable&, const Pools&)>& configure = {}) {
        const Ref<GameObject> gruntObject = eng::CreatePrefabAsset("Grunt");
        spark = eng::CreatePrefabAsset("Spark")->transform();
        puff = eng::CreatePrefabAsset("Puff")->transform();
        Killable& k = *gruntObject->AddComponent<Killable>();
        gruntObject->AddComponent<LoggingKillableListener>()->LinkToKillable();
        if (configure) configure(k, *this);
        grunt = gruntObject->transform();
        waves::test::BuildManager({Growing(grunt), Growing(spark), Growing(puff)});
        world.Step();
    }
    // Returns an empty Ref when the pool hands out nothing. A new copy has not started yet, so
    // callers step the world before they hit it.
    Ref<Killable> Spawn(const Vector3& at) const {
        const Ref<Transform> instance = PoolManager::SpawnPrefabUnderPool(grunt, at, Quaternion::identity());
        return instance != nullptr ? instance->GetComponent<Killable>() : Ref<Killable>();
    }
    // Counts copies that are out of the pool; a despawned one no longer counts. It is static
    // because the count belongs to the item name and not to one Pools object.
    static int Live(std::string_view item) { return static_cast<int>(waves::test::Spawned(item).size()); }
    Ref<Transform> grunt, spark, puff;
};

TEST(KillableDeath, ASecondRequestBeforeTheDeathIsIgnored) {
    TestWorld world;
    const Pools pools(world);
    const Ref<Killable> grunt = pools.Spawn(Vector3::zero());
    world.Step();
    // Both requests fall into the same frame and differ in scenario and in the skip flag. Both
    // values must stay those of the first, so a later request cannot shorten a delay already asked
    // for.
    grunt->RequestDeath("Burned", false);
    grunt->RequestDeath("Frozen", true);
    EXPECT_EQ(grunt->deathScenarioName, "Burned");
    EXPECT_FALSE(grunt->skipDeathDelay);
}

TEST(KillableDeath, TheDeathRunsItsStepsInOrderAndAnUnknownScenarioChangesNoVariable) {
    TestWorld world;
    waves::test::SpawnLevelSettings(world);
    const auto receiver = waves::test::SpawnReceiver(world, "R", Vector3::zero(), {"Boom"});
    const auto gold = (waves::test::BuildTracker(world, {waves::test::IntVariable("Gold", 0)}),
                       waves::WorldVariableTracker::FindWorldVariable("Gold"));
    const Pools pools(world, [&](Killable& k, const Pools& p) {
        waves::WorldVariableModifier reward("Gold", waves::WorldVariableKind::Integer);
        reward.intAmount.literalValue = 10;
        k.deathModifiers.modifiers.push_back(reward);
        k.fireDeathCustomEvents = true;
        k.deathCustomEvents.resize(1);
        k.deathCustomEvents[0].customEventName = "Boom";
        k.deathPrefab = p.spark;
    });
    const Ref<Killable> grunt = pools.Spawn(Vector3::zero());
    world.Step();
    // Drops the lines from spawning and starting, so that the list below begins with the hit.
    Heard(grunt).clear();
    grunt->TakeDamage(1);
    world.Step();
    // The complete sequence is compared, so an extra, missing or swapped step fails. The effects
    // come before the despawn, while the object is still active, and "despawned" closes the list
    // once the pool has taken it back.
    EXPECT_EQ(Heard(grunt),
              (std::vector<std::string>{
                  "incoming 1", "killed", std::string("scenario ") + waves::texts::kDefaultScenario,
                  "death prefab", "death modifiers", "despawn starting Died", "despawned"}));
    EXPECT_EQ(receiver->heard.size(), 1u);
    EXPECT_EQ(gold->StoredInt(), 10);
    EXPECT_FALSE(grunt->gameObject()->activeSelf());

    const Ref<Killable> second = pools.Spawn(Vector3::zero());
    world.Step();
    Heard(second).clear();
    // No scenario is called "Drowned", so the death logs an error and applies no modifiers: gold
    // stays at the 10 earned by the first grunt. The remaining steps still run, and the grunt
    // leaves as usual.
    second->DestroyKillable("Drowned");
    world.Step();
    world.log().Expect(LogType::Error, "Killable 'Grunt [#1]' has no death scenario named 'Drowned'");
    EXPECT_EQ(gold->StoredInt(), 10);
    EXPECT_EQ(Count(Heard(second), "despawned"), 1) << "the death goes on";
}

TEST(KillableDeath, ANamedScenarioAppliesItsOwnModifiers) {
    TestWorld world;
    const auto gold = (waves::test::BuildTracker(world, {waves::test::IntVariable("Gold", 0)}),
                       waves::WorldVariableTracker::FindWorldVariable("Gold"));
    const Pools pools(world, [](Killable& k, const Pools&) {
        waves::WorldVariableModifierCollection burned;
        burned.scenarioName = "Burned";
        burned.modifiers.emplace_back("Gold", waves::WorldVariableKind::Integer);
        burned.modifiers.back().intAmount.literalValue = 3;
        k.deathScenarios.push_back(burned);
    });
    const Ref<Killable> grunt = pools.Spawn(Vector3::zero());
    world.Step();
    // The hit itself brings no scenario name. The listener answers "Burned" when the death asks
    // for one, and that answer selects the modifiers worth 3.
    grunt->gameObject()->GetComponent<LoggingKillableListener>()->scenario = "Burned";
    grunt->TakeDamage(1);
    world.Step();
    EXPECT_EQ(gold->StoredInt(), 3) << "the listener's choice counts";
}

TEST(KillableDeath, ADeathDelayKeepsTakingHitsAndAsksTheChildrenEveryFrame) {
    TestWorld world;
    const Pools pools(world, [](Killable& k, const Pools&) {
        k.deathDelay.literalValue = 0.5f;
        k.hitPoints.literalValue = 1;
    });
    const Ref<Killable> grunt = pools.Spawn(Vector3::zero());
    Ref<waves::test::RecordingKillable> follower;
    world.Spawn("Follower", [&](GameObject& go) {
        follower = go.AddComponent<waves::test::RecordingKillable>();
        // The link is set inside the spawn callback, before the follower starts, because a
        // follower registers with its parent at its first start.
        follower->parentKillable = grunt;
        follower->parentDestroyedAction = KillableOutcome::Die;
    });
    world.Step();
    Heard(grunt).clear();
    grunt->TakeDamage(1);
    world.Step();
    EXPECT_EQ(Heard(grunt), (std::vector<std::string>{"incoming 1", "death delay 0.5", "waiting"}));
    world.Step(10);
    // The heal of 3 arrives during the delay. It is reported like any other hit but does not call
    // off the death, which still happens further down.
    grunt->TakeDamage(-3);
    EXPECT_EQ(Count(Heard(grunt), "incoming -3"), 1) << "hits are still processed";
    // One request per frame of waiting: 1 from the first step and 10 from the following ones. The
    // parent repeats the request, so a follower has to cope with receiving it many times.
    EXPECT_EQ(follower->deathRequests.size(), 11u);
    world.Step(19);  // 30 frames: 0.47 s
    EXPECT_EQ(Count(Heard(grunt), "killed"), 0);
    world.Step(4);
    EXPECT_EQ(Count(Heard(grunt), "killed"), 1);
}

TEST(KillableDeath, DeathPrefabsLineUpUnderTheParentAndFollowTheirChance) {
    TestWorld world;
    const Pools pools(world);
    Ref<Killable> victim;
    const Ref<GameObject> group = world.Spawn("Group");
    world.Spawn("Victim", [&](GameObject& go) {
        // The parent is attached first and the position set afterwards, so (2, 3, 0) is where the
        // victim really stands, whatever the group's transform.
        go.transform()->SetParent(group->transform(), false);
        go.transform()->SetPosition(Vector3(2, 3, 0));
        victim = go.AddComponent<Killable>();
        victim->deathPrefab = pools.spark;
        victim->deathPrefabQuantity.literalValue = 3;
        victim->deathPrefabOffset = Vector3(1, 0, 0);
        victim->deathPrefabIncrementalOffset = Vector3(0, 1, 0);
    });
    world.Step();
    victim->PerformDeath(waves::texts::kDefaultScenario, true);
    std::vector<Ref<Transform>> sparks = waves::test::Spawned("Spark");
    ASSERT_EQ(sparks.size(), 3u);
    // Each spark lies at position + offset + i * incremental offset: (2, 3) + (1, 0) gives (3, 3),
    // and the next two are 1 higher each. They hang under the victim's parent and not under the
    // victim, so they do not go away together with it.
    const Vector3 expected[] = {Vector3(3, 3, 0), Vector3(3, 4, 0), Vector3(3, 5, 0)};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sparks[i]->position(), expected[i]) << i;
        EXPECT_EQ(sparks[i]->parent(), group->transform()) << i;
    }

    // The first draw of Range(0, 100) decides: below the percent spawns.
    const auto seedDrawing = [](int wanted) {
        // Tries seeds from 1 upwards until the first draw is the wanted one. The search has no
        // limit, so wanted must lie in 0 to 99, the values Range(0, 100) can give. The generator
        // has already moved past the draw on return, so the caller has to seed it again.
        for (int seed = 1;; ++seed) {
            eng::Random::InitState(seed);
            if (eng::Random::Range(0, 100) == wanted) return seed;
        }
    };
    struct Case {
        int percent;
        int draw;
        bool spawns;
    };
    // The cases sit on the edges: the highest draw, 99, still spawns at 100 percent, and the
    // lowest, 0, does not at 0 percent. At 30 percent, 29 spawns and 30 does not, which tells
    // "below" from "below or equal".
    for (const Case c : {Case{100, 99, true}, Case{0, 0, false}, Case{30, 29, true}, Case{30, 30, false}}) {
        const int seed = seedDrawing(c.draw);
        // Returns the sparks of the previous round, so that the live count afterwards is exactly
        // what this round spawned.
        for (const Ref<Transform>& spark : waves::test::Spawned("Spark")) PoolManager::DespawnInstance(spark);
        victim->deathPrefabQuantity.literalValue = 1;
        victim->deathPrefabSpawnPercent.literalValue = c.percent;
        victim->Initialize(false);  // a new life: the death's effects run once per life
        // Seeded right before the death and after Initialize, so that nothing drawn in between can
        // use up the number the seed was chosen for.
        eng::Random::InitState(seed);
        victim->PerformDeath(waves::texts::kDefaultScenario, true);
        EXPECT_EQ(Pools::Live("Spark"), c.spawns ? 1 : 0) << c.percent << "% with draw " << c.draw;
    }
}

TEST(KillableRespawn, ASetNumberOfImmediateRespawnsComesBackInPlaceThenReturnsToThePool) {
    TestWorld world;
    const Pools pools(world, [](Killable& k, const Pools&) {
        k.respawnMode = RespawnMode::SetNumber;
        k.maxRespawns = 1;
        k.hitPoints.literalValue = 3;
    });
    const Vector3 p0(1, 0, 0), p1(6, 0, 0);
    const Ref<Killable> grunt = pools.Spawn(p0);
    world.Step();
    // Moved away from its spawn point, so that the respawn position can be told apart from the
    // place of death.
    grunt->transform()->SetPosition(p1);
    Heard(grunt).clear();
    grunt->TakeDamage(3);
    world.Step();
    EXPECT_TRUE(grunt->gameObject()->activeSelf());
    EXPECT_EQ(grunt->transform()->position(), p0);
    EXPECT_EQ(grunt->CurrentHitPoints(), 3);
    EXPECT_EQ(grunt->RespawnCount(), 1);
    // An immediate respawn stops the despawn halfway: "despawn starting Died" is followed by a new
    // start, with neither "despawned" nor "spawned". Whoever relies on those two hooks for cleanup
    // does not hear them in this case.
    EXPECT_EQ(Heard(grunt),
              (std::vector<std::string>{"incoming 3", "killed",
                                        std::string("scenario ") + waves::texts::kDefaultScenario,
                                        "despawn starting Died", "started"}));
    EXPECT_EQ(Pools::Live("Grunt"), 1) << "the pool never saw it leave";

    // The one allowed respawn is used up, so this death goes to the pool. The count returns to 0
    // there, so the next life taken from the pool has its respawns again.
    grunt->TakeDamage(3);
    world.Step();
    EXPECT_FALSE(grunt->gameObject()->activeSelf());
    EXPECT_EQ(grunt->RespawnCount(), 0);
    EXPECT_EQ(Pools::Live("Grunt"), 0);
}

TEST(KillableRespawn, ADelayedRespawnReturnsToThePoolAndComesBackAtTheFirstLifesPlace) {
    TestWorld world;
    waves::test::SpawnLevelSettings(world);
    const auto receiver = waves::test::SpawnReceiver(world, "R", Vector3::zero(), {"Boom"});
    const Pools pools(world, [](Killable& k, const Pools&) {
        k.respawnMode = RespawnMode::Infinite;
        k.respawnDelay.literalValue = 2.0f;
        k.fireRespawnCustomEvents = true;
        k.respawnCustomEvents.resize(1);
        k.respawnCustomEvents[0].customEventName = "Boom";
    });
    const Vector3 p0(1, 0, 0);
    const Ref<Killable> grunt = pools.Spawn(p0);
    world.Step();
    // The grunt dies at x = 8 but has to come back at x = 1, the place of its first life.
    grunt->transform()->SetPosition(Vector3(8, 0, 0));
    grunt->TakeDamage(1);
    world.Step();
    EXPECT_FALSE(grunt->gameObject()->activeSelf());
    ASSERT_EQ(LevelSettings::RespawnQueue().size(), 1u);

    // Real time moves without a step, so these explicit calls do the work: at 1.9 of 2 seconds the
    // entry must wait, and at 2.1 it is due.
    world.AdvanceRealTime(1.9);
    LevelSettings::ProcessRespawnQueue();
    EXPECT_FALSE(grunt->gameObject()->activeSelf());
    world.AdvanceRealTime(0.2);
    LevelSettings::ProcessRespawnQueue();
    EXPECT_TRUE(grunt->gameObject()->activeSelf());
    EXPECT_EQ(grunt->transform()->position(), p0);
    EXPECT_TRUE(LevelSettings::RespawnQueue().empty());
    // The respawn event fired once, for the respawn. Neither the first spawn nor the death sent
    // it.
    EXPECT_EQ(receiver->heard.size(), 1u);
}

TEST(KillableRespawn, TheQueueSpawnsEveryDueEntryKeepsTheOthersAndDropsGoneObjects) {
    TestWorld world;
    const Pools pools(world);
    const Ref<Killable> first = pools.Spawn(Vector3::zero());
    const Ref<Killable> waiting = pools.Spawn(Vector3::zero());
    const Ref<Killable> second = pools.Spawn(Vector3::zero());
    const Ref<Killable> gone = pools.Spawn(Vector3::zero());
    world.Step();
    // All four go back first, because a queue entry stands for an object that waits in the pool.
    for (const Ref<Killable>& k : {first, waiting, second, gone})
        PoolManager::DespawnInstance(k->transform());
    // The entry that is not due sits between two that are, so removing those two while going
    // through the queue must neither skip an entry nor lose the waiting one.
    LevelSettings::QueueRespawn(first->transform(), false, 1.0f, Vector3(1, 0, 0));
    LevelSettings::QueueRespawn(waiting->transform(), false, 5.0f, Vector3(2, 0, 0));
    LevelSettings::QueueRespawn(second->transform(), false, 1.0f, Vector3(3, 0, 0));
    LevelSettings::QueueRespawn(gone->transform(), false, 1.0f, Vector3(4, 0, 0));
    // Destroyed after it was queued, so its entry refers to an object that no longer exists. The
    // processing has to drop it without spawning a replacement, hence 2 live grunts from 3 due
    // entries.
    eng::Object::Destroy(gone->gameObject());
    world.Step();
    world.log().Expect(LogType::Error, "were destroyed while pooled");
    world.AdvanceRealTime(1.0);
    LevelSettings::ProcessRespawnQueue();
    // The pool hands out any of its idle copies.
    EXPECT_EQ(Pools::Live("Grunt"), 2);
    ASSERT_EQ(LevelSettings::RespawnQueue().size(), 1u) << "the destroyed object's entry is dropped";
    EXPECT_EQ(LevelSettings::RespawnQueue()[0].prefab, waiting->transform());
    EXPECT_EQ(LevelSettings::RespawnQueue()[0].position, Vector3(2, 0, 0));
}

TEST(KillableDespawn, APlainDespawnLeavesTheDespawnPrefabAndADeathDoesNot) {
    TestWorld world;
    const Pools pools(world, [](Killable& k, const Pools& p) {
        k.despawnPrefabSource = waves::KillablePrefabSource::Specific;
        k.despawnPrefab = p.puff;
    });
    const Ref<Killable> plain = pools.Spawn(Vector3::zero());
    const Ref<Killable> dying = pools.Spawn(Vector3::zero());
    world.Step();
    // The puff appears within this call. The second call returns false and changes nothing, so one
    // life cannot leave two puffs or return to the pool twice.
    EXPECT_TRUE(plain->Despawn(TriggeredEventType::Invisible));
    EXPECT_EQ(Pools::Live("Puff"), 1);
    EXPECT_FALSE(plain->Despawn(TriggeredEventType::Invisible)) << "once per life";
    dying->TakeDamage(1);
    world.Step();
    EXPECT_FALSE(dying->gameObject()->activeSelf());
    // Still the single puff of the plain despawn: a grunt that dies adds none, although it has the
    // same prefab set.
    EXPECT_EQ(Pools::Live("Puff"), 1);
}

TEST(KillableDespawn, AParentsDeathTakesItsFollowersWithItByTheirAction) {
    TestWorld world;
    const Pools pools(world);
    const Ref<Killable> boss = pools.Spawn(Vector3::zero());
    const Ref<Killable> guard = pools.Spawn(Vector3::zero());
    const Ref<Killable> pet = pools.Spawn(Vector3::zero());
    // Set after spawning but before the step, which is the last moment at which the followers'
    // first start can still see it.
    guard->parentKillable = boss;
    guard->parentDestroyedAction = KillableOutcome::Die;
    pet->parentKillable = boss;
    pet->parentDestroyedAction = KillableOutcome::Despawn;
    world.Step();  // they register at their first Start
    boss->TakeDamage(1);
    world.Step(2);
    // Die puts the guard through a whole death of its own, ending with the reason Died. Despawn
    // takes the pet away without a death, so it hears no "killed" and its reason is
    // ParentDestroyed.
    EXPECT_EQ(Count(Heard(guard), "killed"), 1);
    EXPECT_EQ(Count(Heard(guard), "despawn starting Died"), 1);
    EXPECT_EQ(Count(Heard(pet), "killed"), 0);
    EXPECT_EQ(Count(Heard(pet), "despawn starting ParentDestroyed"), 1);
}

TEST(KillableDeath, AKillableTheSceneKeepsDiesOnlyOncePerLife) {
    TestWorld world;
    waves::test::SpawnLevelSettings(world);
    const auto receiver = waves::test::SpawnReceiver(world, "R", Vector3::zero(), {"Boom"});
    const auto gold = (waves::test::BuildTracker(world, {waves::test::IntVariable("Gold", 0)}),
                       waves::WorldVariableTracker::FindWorldVariable("Gold"));
    const Pools pools(world);
    Ref<Killable> placed;
    world.Spawn("Statue", [&](GameObject& go) {
        placed = go.AddComponent<Killable>();
        placed->deathPrefab = pools.spark;
        placed->deathModifiers.modifiers.emplace_back("Gold", waves::WorldVariableKind::Integer);
        placed->deathModifiers.modifiers.back().intAmount.literalValue = 10;
        placed->fireDeathCustomEvents = true;
        placed->deathCustomEvents.resize(1);
        placed->deathCustomEvents[0].customEventName = "Boom";
    });
    world.Step();
    // The statue is no pool copy, so it stays in the scene after its death and can be hit again.
    // The three rounds must leave one spark, one event and 10 gold instead of 30, and only one
    // error. The effects are tied to the life and not to the number of requests.
    for (int hit = 0; hit < 3; ++hit) {
        placed->TakeDamage(1);
        world.Step();
    }
    EXPECT_TRUE(placed->gameObject()->activeSelf()) << "the pool refuses an object it does not hold";
    EXPECT_FALSE(placed->isDying);
    EXPECT_EQ(Pools::Live("Spark"), 1);
    EXPECT_EQ(receiver->heard.size(), 1u);
    EXPECT_EQ(gold->StoredInt(), 10);
    world.log().Expect(LogType::Error, "Statue", 1);
}

}  // namespace

namespace {

TEST(KillableDespawn, AKillableWhoseRegisteredChildLeftIsOnlyDeactivated) {
    TestWorld world;
    const Pools pools(world);
    Ref<Killable> boss, arm;
    world.Spawn("Boss", [&](GameObject& go) {
        boss = go.AddComponent<Killable>();
        go.AddComponent<LoggingKillableListener>()->LinkToKillable();
        boss->despawnPrefabSource = waves::KillablePrefabSource::Specific;
        boss->despawnPrefab = pools.puff;
        boss->respawnMode = RespawnMode::Infinite;
        const Ref<GameObject> child = GameObject::Create("Arm");
        // The arm is attached within the callback, before either killable starts, so that it finds
        // the boss as its ancestor when it does. The assertion after the step confirms this, since
        // the rest of the test depends on it.
        child->transform()->SetParent(go.transform(), false);
        arm = child->AddComponent<Killable>();
    });
    world.Step();
    ASSERT_EQ(arm->ancestorKillable, boss);
    // The arm's despawn is what sets childKillableRemoved on the boss, even though the pool
    // refuses the arm itself.
    arm->Despawn(TriggeredEventType::Invisible);
    world.log().Expect(LogType::Error, "Arm");  // the pool does not hold the arm
    ASSERT_TRUE(boss->childKillableRemoved);
    const int puffs = Pools::Live("Puff");

    // The boss has a despawn prefab and infinite respawns configured, so the checks below would
    // notice if either were still used. The call reports success and switches the object off, and
    // the listener hears the start of the despawn but no "despawned".
    EXPECT_TRUE(boss->Despawn(TriggeredEventType::Invisible));
    EXPECT_FALSE(boss->gameObject()->activeSelf());
    EXPECT_EQ(Pools::Live("Puff"), puffs) << "no despawn prefab";
    EXPECT_EQ(boss->RespawnCount(), 0) << "no respawn";
    EXPECT_EQ(Heard(boss), (std::vector<std::string>{"started", "despawn starting Invisible"}));
}

// Three lives of one pooled killable, scripted so that its listener hears each of the seventeen hooks
// from the operation that owns it, in order and with its arguments.
TEST(KillableListenerLives, EveryHookIsHeardFromItsOperationInOrder) {
    using Heard = std::vector<std::string>;
    // Inside this test Heard names the list type and hides the helper function above, so the lists
    // are read through the listeners.
    TestWorld world;
    const auto gold = (waves::test::BuildTracker(world, {waves::test::IntVariable("Gold", 0)}),
                       waves::WorldVariableTracker::FindWorldVariable("Gold"));
    const Ref<Transform> ghost = eng::CreatePrefabAsset("Ghost")->transform();  // in no pool
    const Pools pools(world, [](Killable& k, const Pools& p) {
        k.hitPoints.literalValue = 3;
        k.damagePrefabSource = waves::KillablePrefabSource::Specific;
        k.damagePrefab = p.spark;
        k.damagePrefabSpawnMode = waves::DamagePrefabSpawnMode::PerHit;
        k.damageModifiers.modifiers.emplace_back("Gold", waves::WorldVariableKind::Integer);
        k.damageModifiers.modifiers.back().intAmount.literalValue = 1;
        k.deathDelay.literalValue = 0.5f;
        k.deathPrefab = p.puff;
        waves::WorldVariableModifierCollection burned;
        burned.scenarioName = "Burned";
        burned.modifiers.emplace_back("Gold", waves::WorldVariableKind::Integer);
        burned.modifiers.back().intAmount.literalValue = 100;
        k.deathScenarios.push_back(burned);
        k.spawnerDestroyedAction = KillableOutcome::Despawn;
    });
    Ref<Killable> attacker;
    // Has no listener of its own; it only supplies the name that appears in the "prevented" and
    // "incoming" lines.
    world.Spawn("Attacker", [&](GameObject& go) { attacker = go.AddComponent<Killable>(); });

    // First life: a hit on the invincible killable, two real hits (the second one's prefab fails)
    // and a delayed death, which the listener moves to its own scenario.
    const Ref<Killable> grunt = pools.Spawn(Vector3::zero());
    world.Step();
    const Ref<LoggingKillableListener> listener =
        grunt->gameObject()->GetComponent<LoggingKillableListener>();
    listener->scenario = "Burned";
    EXPECT_EQ(listener->heard, (Heard{"spawned", "started"})) << "a first pooled spawn starts twice";
    listener->heard.clear();
    grunt->isInvincible = true;
    grunt->TakeDamage(2, attacker);
    grunt->isInvincible = false;
    grunt->TakeDamage(1, attacker);
    // Ghost belongs to no pool, so spawning it fails. This turns the prefab line of the next hit
    // into "damage prefab failed", while the hit itself and its modifiers still count. The spark
    // is put back for the last hit.
    grunt->damagePrefab = ghost;
    grunt->TakeDamage(1);
    world.log().Expect(LogType::Error, "Ghost");
    grunt->damagePrefab = pools.spark;
    // The third real hit takes the points from 1 to 0 and so is the death hit.
    grunt->TakeDamage(1);
    // Invincibility keeps the hit points, not the modifiers or the per-hit prefab; the death hit
    // leaves no damage prefab.
    const Heard hits{"prevented 2 Attacker", "damage modifiers", "damage prefab",   "incoming 1 Attacker",
                     "damage modifiers",     "damage prefab",    "incoming 1",      "damage modifiers",
                     "damage prefab failed", "incoming 1",       "damage modifiers"};
    EXPECT_EQ(listener->heard, hits);
    listener->heard.clear();
    world.Step();
    EXPECT_EQ(listener->heard, (Heard{"death delay 0.5", "waiting"}));
    listener->heard.clear();
    world.Step(29);  // 30 frames: 0.47 s
    EXPECT_EQ(listener->heard, Heard{});
    world.Step(4);
    // The hook is called with the default scenario, and only then does the listener replace it
    // with "Burned". The line therefore shows the name from before the change, while the gold
    // below shows the one that was applied.
    EXPECT_EQ(listener->heard,
              (Heard{"killed", std::string("scenario ") + waves::texts::kDefaultScenario, "death prefab",
                     "death modifiers", "despawn starting Died", "despawned"}));
    // The prevented hit and the three real ones add 1 each, which makes 4, and "Burned" adds 100.
    EXPECT_EQ(gold->StoredInt(), 4 + 100) << "every hit's modifiers and the listener's scenario";
    EXPECT_FALSE(grunt->gameObject()->activeSelf());

    // Second life: its spawner goes away.
    const Ref<GameObject> spawner = world.Spawn("Spawner");
    const Ref<Killable> second = pools.Spawn(Vector3::zero());
    world.Step();
    const Ref<LoggingKillableListener> secondListener =
        second->gameObject()->GetComponent<LoggingKillableListener>();
    secondListener->heard.clear();
    second->SetSpawnedFrom(spawner);
    // Switching the spawner off is enough; it is not destroyed. The configured action is Despawn,
    // so the list holds no "killed" and no death effects.
    spawner->SetActive(false);
    world.Step(3);
    EXPECT_EQ(secondListener->heard,
              (Heard{"spawner destroyed", "despawn starting SpawnerDestroyed", "despawned"}));

    // Third life: a death without delay whose prefab fails.
    const Ref<Killable> third = pools.Spawn(Vector3::zero());
    world.Step();
    const Ref<LoggingKillableListener> thirdListener =
        third->gameObject()->GetComponent<LoggingKillableListener>();
    thirdListener->heard.clear();
    third->deathPrefab = ghost;
    // The copy still has its death delay of 0.5, yet one step completes the death, because
    // DestroyKillable skips the delay. The name passed here is what the scenario hook hears. The
    // failed prefab does not stop the modifiers or the despawn.
    third->DestroyKillable("Burned");
    world.Step();
    world.log().Expect(LogType::Error, "Ghost");
    EXPECT_EQ(thirdListener->heard, (Heard{"killed", "scenario Burned", "death prefab failed",
                                           "death modifiers", "despawn starting Died", "despawned"}));
}

}  // namespace
