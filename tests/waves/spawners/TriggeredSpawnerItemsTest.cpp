/*
 * Exercises a triggered spawner at its edges: the check that decides whether it is active, the
 * errors it reports on waking and starting, the finishing of spawned items, and its own return to
 * the pool. Each test builds a world, fills in the spawner's settings, and then asks for its
 * state, calls the code trigger by hand or steps the world. Results are read from the recording
 * listener, the count of spawned bats and the log. Settings must be in place before the spawner is
 * added or the prefab pooled, because waking and copying both work from them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Prefab.h"
#include "tests/waves/spawners/TriggeredFixture.h"
#include "waves/core/Enumerations.h"
#include "waves/core/PoolManager.h"
#include "waves/core/VariableNumber.h"
#include "waves/core/WorldVariableModifier.h"
#include "waves/spawners/TriggeredSpawner.h"

namespace {

using eng::GameObject;
using eng::LogType;
using eng::Quaternion;
using eng::Ref;
using eng::Transform;
using eng::Vector3;
using waves::PoolManager;
using waves::SpawnerActiveMode;
using waves::SpawnLayerTagMode;
using waves::TriggeredEventType;
using waves::TriggeredSpawner;
using waves::WorldVariableKind;
using waves::WorldVariableRange;
using namespace waves::test;
using Kind = TriggeredEventType;

// The bounds are stored exactly as given, with no swap or check, so a test can also build a
// crossed range such as 5 to 1.
WorldVariableRange IntRange(const std::string& name, int minimum, int maximum) {
    WorldVariableRange range(name, WorldVariableKind::Integer);
    range.intMinimum = minimum;
    range.intMaximum = maximum;
    return range;
}

// Bounds count as inside: Score 0 is in range for [0, 5] and even for [0, 0], and so is not
// outside [0, 5]. An empty list of ranges gives inactive, although "all of none" would hold
// logically, and a variable that cannot be found gives inactive too.
TEST(TriggeredSpawnerActivity, TheActiveModeTestsEveryRangeAndFailsSafe) {
    struct Case {
        const char* name;
        SpawnerActiveMode mode;
        std::vector<WorldVariableRange> ranges;
        bool active;
    };
    // Paired with an integer range in one of the cases, so that both kinds of variable have to
    // pass together for the spawner to be active.
    WorldVariableRange speed("Speed", WorldVariableKind::Float);
    speed.floatMinimum = 1.0f;
    speed.floatMaximum = 2.0f;
    const std::vector<Case> cases = {
        {"always", SpawnerActiveMode::Always, {}, true},
        {"never", SpawnerActiveMode::Never, {}, false},
        {"in range without ranges", SpawnerActiveMode::WhileAllInRange, {}, false},
        {"score 0 in [0, 5]", SpawnerActiveMode::WhileAllInRange, {IntRange("Score", 0, 5)}, true},
        {"score 0 in [1, 5]", SpawnerActiveMode::WhileAllInRange, {IntRange("Score", 1, 5)}, false},
        {"speed 1.5 in [1, 2] and score",
         SpawnerActiveMode::WhileAllInRange,
         {speed, IntRange("Score", 0, 0)},
         true},
        {"score 0 outside [1, 5]", SpawnerActiveMode::WhileAllOutsideRange, {IntRange("Score", 1, 5)}, true},
        {"score 0 outside [0, 5]", SpawnerActiveMode::WhileAllOutsideRange, {IntRange("Score", 0, 5)}, false},
        {"a missing variable", SpawnerActiveMode::WhileAllInRange, {IntRange("Lives", 0, 5)}, false},
    };
    // A new world for each case keeps the bats and logged errors of one case from being counted in
    // the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TriggeredWorld w;
        const Ref<TriggeredSpawner> s = w.AddSpawner("Spawner", [&](TriggeredSpawner& spawner) {
            Enable(spawner.codeTriggered1Wave, w.prefab);
            spawner.activeMode = c.mode;
            spawner.activeConditions.ranges = c.ranges;
        });
        // The state is queried first and then the event is sent, which shows that the trigger
        // obeys the same answer: one bat when active, none when not.
        EXPECT_EQ(s->IsActiveNow(), c.active);
        s->HandleCodeTriggered1();
        EXPECT_EQ(TriggeredWorld::SpawnedBats(), c.active ? 1 : 0);
        w.world.Step();  // Start reports a condition naming no existing variable
        if (std::string(c.name) == "a missing variable") {
            w.world.log().Expect(LogType::Error,
                                 "'Spawner': an active condition names world variable 'Lives'");
            // How often the failed lookup is logged depends on how often the condition is
            // evaluated. The test therefore asks for at least one entry and then expects exactly
            // the number it counted.
            const int lookups = w.world.log().Count(LogType::Error, "no world variable named 'Lives'");
            EXPECT_GE(lookups, 1);
            w.world.log().Expect(LogType::Error, "no world variable named 'Lives'", lookups);
        }
    }
}

// With a minimum of 5 and a maximum of 1 no score can be in range. The result is inactive, and the
// error names the variable. No step is taken, so the report does not depend on a later frame.
TEST(TriggeredSpawnerActivity, ARangeWithItsBoundsCrossedIsInactiveWithAnError) {
    TriggeredWorld w;
    const Ref<TriggeredSpawner> s = w.AddSpawner("Spawner", [&](TriggeredSpawner& spawner) {
        spawner.activeMode = SpawnerActiveMode::WhileAllInRange;
        spawner.activeConditions.ranges = {IntRange("Score", 5, 1)};
    });
    EXPECT_FALSE(s->IsActiveNow());
    w.world.log().Expect(LogType::Error,
                         "'Spawner': the active range of 'Score' has a minimum above its maximum");
}

TEST(TriggeredSpawnerValidation, AwakeNamesTheSpawnerAndStartReportsUnreadableNumbersOfEnabledWaves) {
    TriggeredWorld w;
    w.AddSpawner("Lonely", [&](TriggeredSpawner& spawner) {
        // Both waves get the same unreadable minimum but only the first is enabled, so a missing
        // report for the second can only come from its being disabled.
        for (waves::TriggeredWaveSettings* wave :
             {&spawner.codeTriggered1Wave, &spawner.codeTriggered2Wave}) {
            wave->minimumQuantity.variableSource = waves::VariableSource::FromWorldVariable;
            wave->minimumQuantity.worldVariableName = "Missing";
        }
        spawner.codeTriggered1Wave.isEnabled = true;
    });
    // This error is expected before the world has stepped, as it comes from waking. The errors
    // about the variable are expected after the step, because they come from Start.
    w.world.log().Expect(LogType::Error, "Triggered spawner 'Lonely' is of the first generation");
    w.world.Step();
    w.world.log().Expect(LogType::Error, "'Missing', which does not exist (trigger 'CodeTriggered1')");
    w.world.log().Expect(LogType::Error, "no world variable named 'Missing'");
    EXPECT_EQ(w.world.log().Count(LogType::Error, "CodeTriggered2"), 0) << "a disabled wave is not checked";
}

// The layer comes from the spawner itself and the tag from a custom value, so one run covers two
// different modes. The recursive flag is the only setting that differs between the passes.
TEST(TriggeredSpawnerItems, FinishingSetsLayerAndTagByTheSpawnersModesAndNudgesAlongTheItem) {
    for (const bool recursive : {false, true}) {
        SCOPED_TRACE(recursive ? "whole hierarchy" : "item only");
        TriggeredWorld w;
        const Ref<TriggeredSpawner> s = w.AddSpawner("Spawner", [&](TriggeredSpawner& spawner) {
            spawner.gameObject()->SetLayer(5);
            spawner.spawnLayerMode = SpawnLayerTagMode::UseSpawnerSetting;
            spawner.applyLayerRecursively = recursive;
            spawner.spawnTagMode = SpawnLayerTagMode::Custom;
            spawner.spawnCustomTag = "Enemy";
            Enable(spawner.codeTriggered1Wave, w.prefab);
            spawner.codeTriggered1Wave.nudgeEnabled = true;
            spawner.codeTriggered1Wave.nudgeForward.literalValue = 2.0f;
            spawner.codeTriggered1Wave.nudgeDown.literalValue = 1.0f;
        });
        s->HandleCodeTriggered1();
        ASSERT_EQ(TriggeredWorld::Heard(s).items.size(), 1u);
        const Ref<Transform> item = TriggeredWorld::Heard(s).items[0];
        EXPECT_EQ(item->gameObject()->layer(), 5);
        // Without recursion the child keeps layer 0 while its parent gets 5; with it both end on
        // 5.
        EXPECT_EQ(item->GetChild(0)->gameObject()->layer(), recursive ? 5 : 0);
        EXPECT_EQ(item->gameObject()->tag(), "Enemy");
        // Nothing is rotated here, so the item's axes match the world's: 2 forward gives z = 2,
        // and 1 down gives y = -1.
        EXPECT_NEAR(item->position().z, 2.0f, 1e-4f);
        EXPECT_NEAR(item->position().y, -1.0f, 1e-4f);
    }
}

TEST(TriggeredSpawnerItems, APooledSpawnerDespawnsItselfAfterTheStepItsWaveAsksFor) {
    // The pool manager is built further down by the test itself, because the nest prefab must be
    // among its items and has to be fully configured first.
    TriggeredWorld w(false);
    const Ref<GameObject> nestPrefab = eng::CreatePrefabAsset("Nest");
    const Ref<TriggeredSpawner> prefabSpawner = nestPrefab->AddComponent<TriggeredSpawner>();
    Enable(prefabSpawner->codeTriggered1Wave, w.prefab);
    prefabSpawner->codeTriggered1Wave.despawnSpawnerAfterStep = true;
    // The listener sits on the same prefab as the spawner. A copy must point to its own listener,
    // or its events would be recorded on the prefab.
    prefabSpawner->listener = nestPrefab->AddComponent<RecordingTriggeredListener>();
    BuildManager({Item(w.prefab, 4), Item(nestPrefab->transform(), 1)});

    const Ref<Transform> nest =
        PoolManager::SpawnPrefabUnderPool(nestPrefab->transform(), Vector3::zero(), Quaternion::identity());
    ASSERT_NE(nest, nullptr);
    const Ref<TriggeredSpawner> s = nest->GetComponent<TriggeredSpawner>();
    RecordingTriggeredListener& heard = TriggeredWorld::Heard(s);
    EXPECT_EQ(s->listener.Get(), &heard) << "the copy's listener is the copy's own";
    // Read from the instance while it is still spawned, since the despawn messages carry the
    // instance's name.
    const std::string name = nest->gameObject()->name();
    // Drops whatever was recorded while the nest was being spawned, so the comparison below covers
    // the trigger call alone.
    heard.heard.clear();
    s->HandleCodeTriggered1();
    // The whole list is compared to fix the order: the spawner leaves only after its wave has
    // finished spawning. All of it happens inside the trigger call, with no step in between.
    EXPECT_EQ(heard.heard,
              (std::vector<std::string>{"WaveStart CodeTriggered1", "ItemSpawned CodeTriggered1",
                                        "WaveFinishedSpawning CodeTriggered1", "SpawnerDespawning " + name,
                                        "SpawnerDespawned " + name}));
    // Despawning deactivates the nest instead of destroying it, so the reference is still usable
    // here.
    EXPECT_FALSE(nest->gameObject()->activeSelf());
}

}  // namespace
