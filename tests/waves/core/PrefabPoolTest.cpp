/*
 * Checks weighted prefab pools: how a bag is filled from its items, how draws empty and refill it,
 * and how pools under a holder object are found by name. The draw and fill tests go through
 * SpawnPool, which sets up a pool and links a recorder to it. A bag is filled as soon as its pool
 * is spawned, so the world variables used in conditions have to be built before that. A fill that
 * yields nothing and a faulty holder both end the game, a flag that is read through LevelSettings.
 * The numbers and names of the shared enumerations are checked too.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/testing/TestWorld.h"
#include "tests/waves/core/LevelFixture.h"
#include "tests/waves/core/VariableFixture.h"
#include "waves/core/Enumerations.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/PrefabPool.h"
#include "waves/core/PrefabPoolListener.h"
#include "waves/core/WorldVariableTracker.h"

namespace {

using eng::GameObject;
using eng::LogType;
using eng::Ref;
using eng::Transform;
using eng::test::TestWorld;
using waves::LevelSettings;
using waves::PoolDispersalMode;
using waves::PrefabPool;
using waves::PrefabPoolItem;
using waves::PrefabPoolListener;
using waves::SpawnerActiveMode;
using waves::WorldVariableKind;
using waves::WorldVariableRange;
using waves::WorldVariableTracker;
using waves::test::BuildTracker;
using waves::test::FloatVariable;
using waves::test::IntVariable;

/// Records draws and refills in order: "X", "refill", "Y" ...
class RecordingPoolListener : public PrefabPoolListener {
    ENG_COMPONENT(RecordingPoolListener, PrefabPoolListener)
public:
    std::vector<std::string> heard;
    void ItemChosen(Ref<Transform> prefab) override { heard.push_back(prefab->gameObject()->name()); }
    void BagRefilling() override { heard.push_back("refill"); }
};

// The weight decides how many copies of the item a fill puts into the bag: weight 3 gives three
// entries, and weight 0 gives none.
PrefabPoolItem Item(const std::string& prefab, int weight,
                    SpawnerActiveMode mode = SpawnerActiveMode::Always) {
    PrefabPoolItem item;
    item.prefab = eng::CreatePrefabAsset(prefab)->transform();
    item.weight.literalValue = weight;
    item.activeMode = mode;
    return item;
}

// The items and the mode are assigned inside the spawn callback because the first fill happens
// before this function returns. Callers read the bag straight away, and items assigned later would
// miss that fill.
Ref<PrefabPool> SpawnPool(TestWorld& world, std::vector<PrefabPoolItem> items, PoolDispersalMode mode,
                          const std::string& name = "Bag") {
    Ref<PrefabPool> pool;
    world.Spawn(name, [&](GameObject& go) {
        pool = go.AddComponent<PrefabPool>();
        pool->poolItems = std::move(items);
        pool->dispersalMode = mode;
        go.AddComponent<RecordingPoolListener>()->LinkToPool();
    });
    return pool;
}

// The reference points into the recorder component, so it must not be used after the pool's object
// is gone.
std::vector<std::string>& Heard(Ref<PrefabPool> pool) {
    return pool->gameObject()->GetComponent<RecordingPoolListener>()->heard;
}

// Turns a missing prefab into a readable entry, so that an empty draw appears as a difference in
// the compared names and no null is dereferenced.
std::string Draw(Ref<PrefabPool> pool) {
    const Ref<Transform> prefab = pool->GetNextItem();
    return prefab != nullptr ? prefab->gameObject()->name() : "(none)";
}

// Stored data refers to these enumerators by number, so an enumerator inserted in the middle would
// shift the later ones and change what saved values mean. The samples from the start, middle and
// end of the range catch such a shift.
TEST(SharedEnumerations, KeepTheirStoredNumbersAndShowNamesInLogs) {
    using waves::TriggeredEventType;
    EXPECT_EQ(static_cast<int>(TriggeredEventType::Enabled), 0);
    EXPECT_EQ(static_cast<int>(TriggeredEventType::Died), 13);
    EXPECT_EQ(static_cast<int>(TriggeredEventType::CustomEvent), 20);
    EXPECT_EQ(static_cast<int>(TriggeredEventType::ParentDestroyed), 39);
    EXPECT_EQ(static_cast<int>(TriggeredEventType::DistanceLimit), 40);
    EXPECT_EQ(static_cast<int>(TriggeredEventType::TriggerStay2D), 42);
    EXPECT_EQ(static_cast<int>(SpawnerActiveMode::WhileAllOutsideRange), 3);
    EXPECT_EQ(static_cast<int>(waves::WaveSpawnSource::FromPrefabPool), 1);

    EXPECT_EQ(waves::ToString(TriggeredEventType::Invisible), "Invisible");
    EXPECT_EQ(waves::ToString(TriggeredEventType::TriggerStay2D), "TriggerStay2D");
    // Neither 43 nor -1 belongs to an enumerator, so the text falls back to the plain number.
    EXPECT_EQ(waves::ToString(static_cast<TriggeredEventType>(43)), "43");
    EXPECT_EQ(waves::ToString(static_cast<SpawnerActiveMode>(-1)), "-1");
    EXPECT_EQ(waves::ToString(SpawnerActiveMode::WhileAllInRange), "WhileAllInRange");
    EXPECT_EQ(waves::ToString(waves::WaveSpawnSource::SpecificPrefab), "SpecificPrefab");
}

// Weights 2 and 1 fill the bag with X, X, Y. The refill takes place within the draw of the last
// entry and before that draw is reported, which is why it is heard ahead of Y.
TEST(PrefabPoolDraws, InOrderRepeatsEachItemByWeightAndRefillsDuringTheLastDraw) {
    TestWorld world;
    const auto pool = SpawnPool(world, {Item("X", 2), Item("Y", 1)}, PoolDispersalMode::InOrder);
    std::vector<std::string> draws;
    for (int i = 0; i < 6; ++i) draws.push_back(Draw(pool));
    EXPECT_EQ(draws, (std::vector<std::string>{"X", "X", "Y", "X", "X", "Y"}));
    EXPECT_EQ(Heard(pool), (std::vector<std::string>{"X", "X", "refill", "Y", "X", "X", "refill", "Y"}));
    // The sixth draw has already triggered the next refill, so X is back at its full two copies
    // instead of zero.
    EXPECT_EQ(pool->CountInBag(0), 2);
}

// Three items of weight 1 make a cycle of three draws, and three different names per cycle mean
// that nothing repeats until the bag is used up. The test does not set the exhaust option, so it
// depends on the pool's default.
TEST(PrefabPoolDraws, RandomWithExhaustBeforeRepeatNamesEveryItemOncePerCycle) {
    TestWorld world;
    const auto pool = SpawnPool(world, {Item("A", 1), Item("B", 1), Item("C", 1)}, PoolDispersalMode::Random);
    std::vector<std::string> all;
    for (int cycle = 0; cycle < 5; ++cycle) {
        std::set<std::string> names;
        for (int i = 0; i < 3; ++i) {
            all.push_back(Draw(pool));
            names.insert(all.back());
        }
        EXPECT_EQ(names.size(), 3u) << "cycle " << cycle;
    }
    // The sets above would also pass for draws in list order, so the order of the first two cycles
    // is compared as well. This leans on the fixed seed, since two random cycles can come out
    // alike.
    EXPECT_NE(std::vector<std::string>(all.begin(), all.begin() + 3),
              std::vector<std::string>(all.begin() + 3, all.begin() + 6))
        << "not simply in order (seed 1)";
}

// Reaches an empty bag in two ways: a weight of 0 at the first fill, and a condition that has
// stopped holding by the time of a refill.
TEST(PrefabPoolFill, APoolThatFillsToNothingEndsTheGameAtAwakeAndAtARefill) {
    TestWorld world;
    const auto empty = SpawnPool(world, {Item("Zero", 0)}, PoolDispersalMode::Random);
    world.log().Expect(LogType::Error, "'Bag' has no item");
    EXPECT_TRUE(LevelSettings::GameHasEnded());
    EXPECT_EQ(empty->GetNextItem(), nullptr);

    // Clears the flag left by the first pool; otherwise the later check would pass even if the
    // refill did not end the game.
    LevelSettings::SetGameHasEnded(false);
    BuildTracker(world, {IntVariable("Gold", 1)});
    PrefabPoolItem rich = Item("Rich", 1, SpawnerActiveMode::WhileAllInRange);
    WorldVariableRange range("Gold", WorldVariableKind::Integer);
    range.intMinimum = 1;
    range.intMaximum = 9;
    rich.conditions.ranges.push_back(range);
    const auto pool = SpawnPool(world, {rich}, PoolDispersalMode::InOrder, "Shop");
    // The value 10 lies above the range of 1 to 9, but Rich entered the bag while Gold was 1, so
    // the next draw still returns it. The refill within that same draw finds no item, and that
    // ends the game.
    WorldVariableTracker::FindWorldVariable("Gold")->SetIntValue(10);  // read only when the bag fills
    EXPECT_EQ(Draw(pool), "Rich");
    world.log().Expect(LogType::Error, "'Shop' has no item");
    EXPECT_TRUE(LevelSettings::GameHasEnded());
    EXPECT_EQ(pool->GetNextItem(), nullptr);
}

// Both ends belong to the range: 3 and 5 are inside 3 to 5, so the value 5 fails the outside mode.
// A minimum above its maximum keeps the item out in either mode, even at 0, which lies outside 6
// to 5 by any reading.
TEST(PrefabPoolFill, ConditionsIncludeAnItemOnlyWhenEveryRangeHolds) {
    struct Row {
        SpawnerActiveMode mode;
        int minimum;
        int maximum;
        int value;
        bool included;
    };
    const std::vector<Row> rows = {
        {SpawnerActiveMode::WhileAllInRange, 3, 5, 5, true},
        {SpawnerActiveMode::WhileAllInRange, 3, 5, 6, false},
        {SpawnerActiveMode::WhileAllInRange, 3, 5, 3, true},
        {SpawnerActiveMode::WhileAllOutsideRange, 3, 5, 4, false},
        {SpawnerActiveMode::WhileAllOutsideRange, 3, 5, 2, true},
        {SpawnerActiveMode::WhileAllOutsideRange, 3, 5, 5, false},
        {SpawnerActiveMode::WhileAllInRange, 6, 5, 5, false},
        {SpawnerActiveMode::WhileAllOutsideRange, 6, 5, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(waves::ToString(row.mode) + " [" + std::to_string(row.minimum) + ", " +
                     std::to_string(row.maximum) + "] at " + std::to_string(row.value));
        TestWorld world;
        BuildTracker(world, {IntVariable("Level", row.value)});
        PrefabPoolItem item = Item("Gated", 3, row.mode);
        WorldVariableRange range("Level", WorldVariableKind::Integer);
        range.intMinimum = row.minimum;
        range.intMaximum = row.maximum;
        item.conditions.ranges.push_back(range);
        // Plain has no condition and stays in the bag, which keeps the fill from coming up empty
        // and ending the game in the rows that exclude Gated.
        const auto pool = SpawnPool(world, {item, Item("Plain", 1)}, PoolDispersalMode::Random);
        EXPECT_EQ(pool->CountInBag(0), row.included ? 3 : 0);
        EXPECT_EQ(pool->CountInBag(1), 1);
        if (row.minimum > row.maximum) world.log().Expect(LogType::Error, "minimum above its maximum");
    }
}

// Only the first of the five items gets in. Heat at 0.5 lies within 0.25 to 0.75; Bare has a
// conditional mode but no range to meet; the two Mana items refer to a variable that does not
// exist; and Never stays out despite its weight of 5.
TEST(PrefabPoolFill, FloatRangesItemsWithoutRangesAndMissingVariables) {
    TestWorld world;
    BuildTracker(world, {FloatVariable("Heat", 0.5f)});
    PrefabPoolItem warm = Item("Warm", 1, SpawnerActiveMode::WhileAllInRange);
    WorldVariableRange range("Heat", WorldVariableKind::Float);
    range.floatMinimum = 0.25f;
    range.floatMaximum = 0.75f;
    warm.conditions.ranges.push_back(range);
    PrefabPoolItem bare = Item("Bare", 1, SpawnerActiveMode::WhileAllOutsideRange);
    PrefabPoolItem lost = Item("Lost", 1, SpawnerActiveMode::WhileAllInRange);
    lost.conditions.ranges.emplace_back("Mana", WorldVariableKind::Integer);
    PrefabPoolItem lostOutside = Item("LostOutside", 1, SpawnerActiveMode::WhileAllOutsideRange);
    lostOutside.conditions.ranges.emplace_back("Mana", WorldVariableKind::Integer);
    const auto pool =
        SpawnPool(world, {warm, bare, lost, lostOutside, Item("Never", 5, SpawnerActiveMode::Never)},
                  PoolDispersalMode::Random);
    // The bag stores indices into the item list, one for each copy, so a single 0 means one copy
    // of Warm.
    EXPECT_EQ(pool->bag, std::vector<int>{0});
    // The missing variable of an in-range condition is reported at every fill, unthrottled.
    pool->ResetBag();
    // The two errors come from Lost alone, one at the spawn and one at the reset. As the total is
    // also 2, the outside-range item with the same missing variable is left out without an error.
    world.log().Expect(LogType::Error, "'Mana' of a condition does not exist", 2);
    EXPECT_EQ(world.log().Count(LogType::Error), 2);
}

// Names are told apart by case, so enemies and Enemies are two valid pools and not duplicates.
// Looking up an empty or unknown name returns null without logging, as the empty log at the end
// confirms.
TEST(PrefabPoolContainer, LevelSettingsFindPoolsByName) {
    TestWorld world;
    Ref<PrefabPool> bonus;
    world.Spawn("Level", [&](GameObject& go) {
        waves::test::AddLevelSettings(go)->useWaves = false;
        const auto holder = GameObject::Create(waves::texts::kPrefabPoolsHolderName);
        holder->transform()->SetParent(go.transform(), false);
        holder->AddComponent<waves::PrefabPoolContainer>();
        for (const char* name : {"enemies", "Bonus", "Enemies"}) {
            const auto child = GameObject::Create(name);
            child->transform()->SetParent(holder->transform(), false);
            const auto pool = child->AddComponent<PrefabPool>();
            pool->poolItems.push_back(Item(std::string(name) + "Prefab", 1));
            if (std::string(name) == "Bonus") bonus = pool;
        }
    });
    world.Step();
    EXPECT_EQ(LevelSettings::GetPrefabPool("Bonus"), bonus);
    EXPECT_EQ(LevelSettings::GetPrefabPool(""), nullptr);
    EXPECT_EQ(LevelSettings::GetPrefabPool("Missing"), nullptr);
    // The list starts with the fixed entry for no pool and then goes by sorted name, not by the
    // order of the children, which was enemies, Bonus, Enemies.
    EXPECT_EQ(LevelSettings::GetPrefabPoolNames(),
              (std::vector<std::string>{waves::texts::kNoneName, "Bonus", "Enemies", "enemies"}));
    EXPECT_FALSE(LevelSettings::GameHasEnded());
    EXPECT_EQ(world.log().entries().size(), 0u);
}

// Each row breaks one rule of the holder: unique names, or a pool on every child. In the second
// row both Plain and Later lack a pool, but only one error is logged, so checking stops at the
// first fault.
TEST(PrefabPoolContainer, AHolderWithDuplicateOrPoolLessChildrenEndsTheGame) {
    struct Row {
        std::vector<std::pair<std::string, bool>> children;  // name, carries a pool
        const char* error;
    };
    const std::vector<Row> rows = {
        {{{"Twin", true}, {"Twin", true}}, "two pools are named 'Twin'"},
        {{{"Fine", true}, {"Plain", false}, {"Later", false}}, "child 'Plain' has no prefab pool"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.error);
        TestWorld world;
        world.Spawn("Holder", [&](GameObject& go) {
            go.AddComponent<waves::PrefabPoolContainer>();
            for (const auto& [name, hasPool] : row.children) {
                const auto child = GameObject::Create(name);
                child->transform()->SetParent(go.transform(), false);
                // Each pool gets an item of weight 1 because an empty bag would log its own error
                // and end the game as well, hiding whether the holder's check did so.
                if (hasPool) child->AddComponent<PrefabPool>()->poolItems.push_back(Item(name + "Prefab", 1));
            }
        });
        world.Step();
        world.log().Expect(LogType::Error, row.error);
        EXPECT_EQ(world.log().Count(LogType::Error), 1);
        EXPECT_TRUE(LevelSettings::GameHasEnded());
    }
}

}  // namespace
