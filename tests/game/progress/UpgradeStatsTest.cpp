/*
 * Checks how upgrade choices change the stats of a scene and how the labels print them. The stats
 * component resets itself on waking, so the tests author odd values, spawn it and compare with the
 * defaults. Later changes arrive through ApplyUpgrade, on the component or through the static
 * UpgradeValues, or by writing a field directly. Label texts are read after a world step that
 * follows the change. The last tests cover the two ends of the registration: it must be in place
 * before early readers wake, and gone once the scene is.
 */
#include <gtest/gtest.h>

#include <string>

#include "character/services/IUpgradeValues.h"
#include "character/services/UpgradeValues.h"
#include "engine/core/GameObject.h"
#include "engine/scene/SceneRegistry.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Text.h"
#include "game/progress/UpgradeStatLabels.h"
#include "game/progress/UpgradeStats.h"

namespace {

using character::UpgradeChoice;
using character::UpgradeValues;
using eng::GameObject;
using eng::Ref;
using game::UpgradeStats;

// Reads and writes the values from its own Awake, at the order of the earliest readers.
class EarlyUpgradeReader : public eng::MonoBehaviour {
    // Lower orders wake first, so stats registered at an order below -100 are already there when
    // this component asks for them.
    ENG_COMPONENT(EarlyUpgradeReader, eng::MonoBehaviour, eng::ExecOrder(-100))
public:
    // Stays false if the values are registered too late, so a wrong wake order fails an
    // expectation instead of passing unnoticed.
    bool sawValues = false;

protected:
    void Awake() override {
        sawValues = UpgradeValues::Current() != nullptr;
        UpgradeChoice choice;
        // The factor leaves a trace of the order: the stats read 2 only if their reset to 1 came
        // before this write, and a reset after it would give 1.
        choice.movementSpeedFactor = 2.0f;
        UpgradeValues::ApplyUpgrade(choice);
    }
};

class UpgradeStatsTest : public ::testing::Test {
protected:
    // Stats authored with non-default values (all but the stomp bonus are reset on waking), and the
    // seven labels.
    Ref<UpgradeStats> SpawnStats(int extraStompDamage = 0) {
        // The fields are written inside the build callback, and the component wakes after the
        // callback has run. That is why the reset overwrites these values and not the other way
        // round.
        return world
            .Spawn("Upgrades",
                   [extraStompDamage](GameObject& go) {
                       auto stats = go.AddComponent<UpgradeStats>();
                       stats->movementSpeedMultiplier = 3.0f;
                       stats->reloadTimeMultiplier = 3.0f;
                       stats->timeBetweenUsesMultiplier = 3.0f;
                       stats->healOnKillAmount = 4;
                       stats->healOnKillChance = 0.5f;
                       stats->dodgeChance = 0.5f;
                       stats->armor = 2;
                       stats->glideUnlocked = true;
                       // The one field the reset leaves alone. It is a parameter so that a test
                       // can tell a kept value from a default one.
                       stats->extraStompDamage = extraStompDamage;
                   })
            ->GetComponent<UpgradeStats>();
    }

    // The label gets no reference to the text, so it has to find the one on its own object.
    template <class Label>
    Ref<eng::Text> SpawnLabel() {
        // The lambda names Label, which makes the whole call depend on the template argument, so
        // GetComponent needs the template keyword after the arrow to parse.
        return world
            .Spawn("Label",
                   [](GameObject& go) {
                       go.AddComponent<eng::Text>();
                       go.AddComponent<Label>();
                   })
            ->template GetComponent<eng::Text>();
    }

    // Takes the prefix and the suffixes from the label classes, so a test fixes only the number.
    // Labels of whole numbers, armor and heal amount, need percent set to false.
    template <class Label>
    static std::string Shows(const std::string& number, bool percent = true) {
        return Label::Prefix + number +
               (percent ? game::UpgradeStatLabel::PercentSuffix : game::UpgradeStatLabel::IntegerSuffix);
    }

    eng::test::TestWorld world;
};

// Multipliers come back as 1 and print as 100, bonuses and chances come back as 0, and only the
// authored stomp bonus of 2 survives.
TEST_F(UpgradeStatsTest, AFreshSceneStartsFromTheDefaultsButKeepsItsStompBonus) {
    const Ref<UpgradeStats> stats = SpawnStats(/*extraStompDamage=*/2);
    const Ref<eng::Text> fireRate = SpawnLabel<game::FireRateLabel>();
    const Ref<eng::Text> speed = SpawnLabel<game::MovementSpeedLabel>();
    const Ref<eng::Text> dodge = SpawnLabel<game::DodgeChanceLabel>();
    const Ref<eng::Text> reload = SpawnLabel<game::ReloadTimeLabel>();
    const Ref<eng::Text> armor = SpawnLabel<game::ArmorLabel>();
    const Ref<eng::Text> healAmount = SpawnLabel<game::HealOnKillAmountLabel>();
    const Ref<eng::Text> healChance = SpawnLabel<game::HealOnKillChanceLabel>();
    world.Step();

    EXPECT_TRUE(UpgradeStats::Instance() == stats);
    EXPECT_EQ(stats->movementSpeedMultiplier, 1.0f);
    EXPECT_EQ(stats->reloadTimeMultiplier, 1.0f);
    EXPECT_EQ(stats->timeBetweenUsesMultiplier, 1.0f);
    EXPECT_EQ(stats->healOnKillAmount, 0);
    EXPECT_EQ(stats->healOnKillChance, 0.0f);
    EXPECT_EQ(stats->dodgeChance, 0.0f);
    EXPECT_EQ(stats->armor, 0);
    EXPECT_FALSE(stats->glideUnlocked);
    EXPECT_EQ(stats->extraStompDamage, 2);

    EXPECT_EQ(fireRate->text(), Shows<game::FireRateLabel>("100"));
    EXPECT_EQ(speed->text(), Shows<game::MovementSpeedLabel>("100"));
    EXPECT_EQ(dodge->text(), Shows<game::DodgeChanceLabel>("0"));
    EXPECT_EQ(reload->text(), Shows<game::ReloadTimeLabel>("100"));
    EXPECT_EQ(armor->text(), Shows<game::ArmorLabel>("0", false));
    EXPECT_EQ(healAmount->text(), Shows<game::HealOnKillAmountLabel>("0", false));
    EXPECT_EQ(healChance->text(), Shows<game::HealOnKillChanceLabel>("0"));
}

// Factors multiply, bonuses add and the glide flag is overwritten. A field left alone in a choice
// is neutral, factor 1 or bonus 0, so the second choice keeps the reload time at 0.5 and the heal
// amount at 3.
TEST_F(UpgradeStatsTest, ChoicesMultiplyAddAndReplaceTheGlideFlag) {
    const Ref<UpgradeStats> stats = SpawnStats();
    const Ref<eng::Text> speed = SpawnLabel<game::MovementSpeedLabel>();
    const Ref<eng::Text> armor = SpawnLabel<game::ArmorLabel>();
    world.Step();

    UpgradeChoice first;
    first.movementSpeedFactor = 1.1f;
    first.reloadTimeFactor = 0.5f;
    first.healOnKillAmount = 3;
    first.healOnKillChance = 0.25f;
    first.dodgeChance = 0.1f;
    first.armor = 1;
    first.extraStompDamage = 2;
    first.glideUnlocked = true;
    stats->ApplyUpgrade(first);
    EXPECT_TRUE(stats->glideUnlocked);

    UpgradeChoice second;
    second.movementSpeedFactor = 1.2f;
    second.armor = 1;
    stats->ApplyUpgrade(second);
    world.Step();

    // 1 x 1.1 x 1.2 = 1.32. The comparison has a tolerance because neither factor is exact in
    // binary; the label still has to print a whole 132.
    EXPECT_NEAR(stats->movementSpeedMultiplier, 1.32f, 1e-6f);
    EXPECT_EQ(stats->reloadTimeMultiplier, 0.5f);
    EXPECT_EQ(stats->timeBetweenUsesMultiplier, 1.0f);
    EXPECT_EQ(stats->healOnKillAmount, 3);
    EXPECT_EQ(stats->healOnKillChance, 0.25f);
    EXPECT_EQ(stats->dodgeChance, 0.1f);
    EXPECT_EQ(stats->armor, 2);
    EXPECT_EQ(stats->extraStompDamage, 2);
    EXPECT_FALSE(stats->glideUnlocked);  // a choice without the flag locks the glide again
    EXPECT_EQ(speed->text(), Shows<game::MovementSpeedLabel>("132"));
    EXPECT_EQ(armor->text(), Shows<game::ArmorLabel>("2", false));
}

TEST_F(UpgradeStatsTest, LabelsShowTheirFormulaOfTheLiveValue) {
    const Ref<UpgradeStats> stats = SpawnStats();
    const Ref<eng::Text> fireRate = SpawnLabel<game::FireRateLabel>();
    const Ref<eng::Text> dodge = SpawnLabel<game::DodgeChanceLabel>();
    const Ref<eng::Text> speed = SpawnLabel<game::MovementSpeedLabel>();
    world.Step();

    // Written straight to the fields, without ApplyUpgrade: the labels must follow the live values
    // and not only the applied choices.
    stats->timeBetweenUsesMultiplier = 0.8f;
    stats->dodgeChance = 0.25f;
    stats->movementSpeedMultiplier = 1.1f;
    world.Step();
    // The fire rate runs against the time between uses in a straight line: 1 shows 100 and 0.8
    // shows 120, as (2 - value) x 100 gives. The reciprocal, 1 / 0.8, would show 125.
    EXPECT_EQ(fireRate->text(), Shows<game::FireRateLabel>("120"));
    EXPECT_EQ(dodge->text(), Shows<game::DodgeChanceLabel>("25"));
    EXPECT_EQ(speed->text(), Shows<game::MovementSpeedLabel>("110"));

    // The upgrade panel dodges every hit while it is open.
    stats->dodgeChance += 1.0f;
    world.Step();
    // The display is not capped at 100: 0.25 + 1 prints as 125.
    EXPECT_EQ(dodge->text(), Shows<game::DodgeChanceLabel>("125"));
    stats->dodgeChance -= 1.0f;
    world.Step();
    // Exact equality is fine here, since 0.25 and 1.25 are both exact in binary and adding and
    // removing 1 loses nothing.
    EXPECT_EQ(stats->dodgeChance, 0.25f);
    EXPECT_EQ(dodge->text(), Shows<game::DodgeChanceLabel>("25"));
}

TEST_F(UpgradeStatsTest, ALabelWithoutATextShowsNothingAndLogsNothing) {
    SpawnStats();
    const Ref<game::FireRateLabel> label =
        world.Spawn("Bare", [](GameObject& go) { go.AddComponent<game::FireRateLabel>(); })
            ->GetComponent<game::FireRateLabel>();
    world.Step(2);
    EXPECT_TRUE(label->label == nullptr);
    // This is the raw multiplier, 1 for fresh stats, not the 100 that a text would show.
    EXPECT_EQ(label->shownValue, 1.0f);
    EXPECT_TRUE(world.log().entries().empty());
}

TEST_F(UpgradeStatsTest, RegistersAndResetsBeforeTheEarliestReaderWakes) {
    // The reader is created first on the same object, yet the stats wake before it.
    const Ref<GameObject> go = world.Spawn("Scene", [](GameObject& object) {
        object.AddComponent<EarlyUpgradeReader>();
        object.AddComponent<UpgradeStats>();
    });
    // Both components have woken by the time Spawn returns, so no step is needed.
    EXPECT_TRUE(go->GetComponent<EarlyUpgradeReader>()->sawValues);
    EXPECT_EQ(go->GetComponent<UpgradeStats>()->movementSpeedMultiplier, 2.0f);  // not reset afterwards
    // Guards the constant itself: at -100 the two would tie, and the wake order would no longer
    // follow from the numbers.
    EXPECT_LT(game::kUpgradeStatsExecOrder, -100);
}

TEST_F(UpgradeStatsTest, ASceneWithoutStatsReadsNoneAndTheDefaults) {
    eng::SceneRegistry::Add("WithStats", [](eng::Scene) {
        // The 4 has to be gone before the choice is applied: the 1.5 expected below is 1 x 1.5,
        // while a kept 4 would give 6.
        eng::GameObject::Create("Upgrades")->AddComponent<UpgradeStats>()->movementSpeedMultiplier = 4.0f;
    });
    eng::SceneRegistry::Add("Menu", [](eng::Scene) { eng::GameObject::Create("Nothing"); });
    world.LoadScene("WithStats");
    const Ref<UpgradeStats> first = UpgradeStats::Instance();
    ASSERT_TRUE(first != nullptr);
    UpgradeChoice faster;
    faster.movementSpeedFactor = 1.5f;
    faster.glideUnlocked = true;
    UpgradeValues::ApplyUpgrade(faster);
    EXPECT_EQ(UpgradeValues::MovementSpeedMultiplier(), 1.5f);
    EXPECT_TRUE(UpgradeValues::GlideUnlocked());

    // The stats go with their scene and must take their registration along, or the static readers
    // would still reach a destroyed component.
    world.LoadScene("Menu");
    EXPECT_TRUE(UpgradeStats::Instance() == nullptr);
    EXPECT_TRUE(UpgradeValues::Current() == nullptr);
    // With no stats registered the static getters answer with neutral values: 1 for multipliers, 0
    // for the stomp bonus and false for the glide.
    EXPECT_EQ(UpgradeValues::MovementSpeedMultiplier(), 1.0f);
    EXPECT_EQ(UpgradeValues::ReloadTimeMultiplier(), 1.0f);
    EXPECT_EQ(UpgradeValues::TimeBetweenUsesMultiplier(), 1.0f);
    EXPECT_EQ(UpgradeValues::ExtraStompDamage(), 0);
    EXPECT_FALSE(UpgradeValues::GlideUnlocked());
    UpgradeValues::ApplyUpgrade(faster);  // nothing to change, nothing touched
    EXPECT_EQ(UpgradeValues::MovementSpeedMultiplier(), 1.0f);
}

}  // namespace
