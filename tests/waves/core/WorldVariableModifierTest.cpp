/*
 * Applies modifiers to variables through the tracker and checks both the stored value and the
 * notices a recording listener collected. A modifier carries a name, a kind and an amount for each
 * kind; the tracker finds the variable, picks the amount and runs it through the variable's own
 * limits. Building a tracker notifies listeners too, so tests that compare notices clear the list
 * first. The last tests cover the modifier and range collections, and range checks against a
 * variable's current value.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "tests/waves/core/VariableFixture.h"
#include "waves/core/FrameworkTexts.h"
#include "waves/core/RuntimeWorldVariable.h"
#include "waves/core/WorldVariable.h"
#include "waves/core/WorldVariableModifier.h"
#include "waves/core/WorldVariableTracker.h"

namespace {

using eng::LogType;
using eng::test::TestWorld;
using waves::ModifierMode;
using waves::WorldVariable;
using waves::WorldVariableChangeDirection;
using waves::WorldVariableKind;
using waves::WorldVariableModifier;
using waves::WorldVariableTracker;
using waves::test::BuildTracker;
using waves::test::RecordingVariableListener;
using Strings = std::vector<std::string>;

// Returns the live list, so a test can clear it as well as read it. The lookup result is
// dereferenced unchecked, so the name must belong to a variable the current tracker has built.
std::vector<std::string>& Heard(std::string_view name) {
    return WorldVariableTracker::FindWorldVariable(name)
        ->Definition()
        ->listener->gameObject()
        ->GetComponent<RecordingVariableListener>()
        ->heard;
}

WorldVariableModifier IntModifier(std::string name, ModifierMode mode, int amount) {
    WorldVariableModifier modifier(std::move(name), WorldVariableKind::Integer);
    modifier.intAmount.literalValue = amount;
    modifier.intAmount.modifierMode = mode;
    return modifier;
}

TEST(WorldVariableModifiers, ApplyEachModeThroughTheVariablesRules) {
    struct Case {
        const char* name;
        ModifierMode mode;
        int amount;
        WorldVariableChangeDirection direction;
        bool allowNegative;
        int start;
        int expected;
        // Expected notices as (new, old), in order; they show the path taken as well as the
        // result. Set is a set followed by an addition of 0: going from 3 to 7 gives (7, 3), then
        // (7, 7) twice. When DecreaseOnly refuses 9 the set is silent, but the addition still
        // sends (3, 3) twice.
        Strings heard;
    };
    // An allowed addition or subtraction notifies twice, a refused change once. Subtracting 5 from
    // 3 gives -2, raised to 0 and heard twice as (0, 3). Multiplying 10 by 0 would lower the
    // value, so IncreaseOnly keeps 10 and sends a single (10, 10).
    const std::vector<Case> cases = {
        {"subtract below zero without negatives",
         ModifierMode::Subtract,
         5,
         WorldVariableChangeDirection::Any,
         false,
         3,
         0,
         {"(0, 3)", "(0, 3)"}},
        {"multiply refused by IncreaseOnly",
         ModifierMode::Multiply,
         0,
         WorldVariableChangeDirection::IncreaseOnly,
         false,
         10,
         10,
         {"(10, 10)"}},
        {"set, then the zero addition",
         ModifierMode::Set,
         7,
         WorldVariableChangeDirection::Any,
         false,
         3,
         7,
         {"(7, 3)", "(7, 7)", "(7, 7)"}},
        {"add", ModifierMode::Add, 4, WorldVariableChangeDirection::Any, false, 3, 7, {"(7, 3)", "(7, 3)"}},
        {"set refused by DecreaseOnly still adds zero",
         ModifierMode::Set,
         9,
         WorldVariableChangeDirection::DecreaseOnly,
         false,
         3,
         3,
         {"(3, 3)", "(3, 3)"}},
    };
    for (const Case& c : cases) {
        TestWorld world;
        BuildTracker(world, {{"Gold", [&](WorldVariable& v) {
                                  v.startIntValue = c.start;
                                  v.changeDirection = c.direction;
                                  v.allowNegative = c.allowNegative;
                              }}});
        Heard("Gold").clear();
        // The lower-case name still reaches Gold, because the tracker's lookup ignores case.
        WorldVariableTracker::ApplyModifier(IntModifier("gold", c.mode, c.amount), nullptr);
        EXPECT_EQ(WorldVariableTracker::FindWorldVariable("Gold")->StoredInt(), c.expected) << c.name;
        EXPECT_EQ(Heard("Gold"), c.heard) << c.name;
    }
}

TEST(WorldVariableModifiers, FloatModifiersUseTheFloatAmountAndItsMode) {
    TestWorld world;
    BuildTracker(world, {waves::test::FloatVariable("Speed", 2.0f)});
    WorldVariableModifier modifier("Speed", WorldVariableKind::Float);
    modifier.intAmount.literalValue = 100;  // not the amount of this kind
    modifier.floatAmount.literalValue = 1.5f;
    modifier.floatAmount.modifierMode = ModifierMode::Multiply;
    // 2.0 * 1.5 = 3.0; the same modifier switched to Subtract then gives 3.0 - 1.5 = 1.5.
    WorldVariableTracker::ApplyModifier(modifier, nullptr);
    EXPECT_FLOAT_EQ(WorldVariableTracker::FindWorldVariable("Speed")->StoredFloat(), 3.0f);
    modifier.floatAmount.modifierMode = ModifierMode::Subtract;
    WorldVariableTracker::ApplyModifier(modifier, nullptr);
    EXPECT_FLOAT_EQ(WorldVariableTracker::FindWorldVariable("Speed")->StoredFloat(), 1.5f);
}

TEST(WorldVariableModifiers, AnAmountReadFromAnotherVariableIsCappedAtItsMaximum) {
    TestWorld world;
    BuildTracker(world, {waves::test::IntVariable("Gold", 1), waves::test::IntVariable("Bonus", 250)});
    WorldVariableModifier modifier = IntModifier("Gold", ModifierMode::Add, 0);
    modifier.intAmount.variableSource = waves::VariableSource::FromWorldVariable;
    modifier.intAmount.worldVariableName = "bonus";
    // The cap limits the amount read from Bonus, not the result in Gold: 250 is cut to 100, and 1
    // + 100 = 101. The literal 0 is not used with this source.
    modifier.intAmount.maximum = 100;
    WorldVariableTracker::ApplyModifier(modifier, nullptr);
    EXPECT_EQ(WorldVariableTracker::FindWorldVariable("Gold")->StoredInt(), 101);
}

TEST(WorldVariableModifiers, UnknownVariableKindOrModeIsOneErrorAndNoChange) {
    TestWorld world;
    BuildTracker(world, {waves::test::IntVariable("Gold", 3)});
    const auto gold = WorldVariableTracker::FindWorldVariable("Gold");
    Heard("Gold").clear();

    // With a null owner the message falls back to a fixed name; the next case passes an object and
    // expects that object's name.
    world.log().Expect(LogType::Error, std::string("of '") + waves::texts::kUnnamedOwner + "'", 1);
    WorldVariableTracker::ApplyModifier(IntModifier("Mana", ModifierMode::Add, 1), nullptr);

    const auto owner = world.Spawn("Orc");
    world.log().Expect(LogType::Error, "of 'Orc': there is no world variable named 'Mana'", 1);
    WorldVariableTracker::ApplyModifier(IntModifier("Mana", ModifierMode::Add, 1), owner.Get());

    WorldVariableModifier badKind = IntModifier("Gold", ModifierMode::Add, 1);
    badKind.kind = static_cast<WorldVariableKind>(5);
    world.log().Expect(LogType::Error, "unknown variable kind 5", 1);
    WorldVariableTracker::ApplyModifier(badKind, nullptr);

    world.log().Expect(LogType::Error, "unknown modifier mode 9", 1);
    WorldVariableTracker::ApplyModifier(IntModifier("Gold", static_cast<ModifierMode>(9), 1), nullptr);

    // One check covers all four failed calls. The empty list is the stricter half, since even a
    // set to the same value would have sent a notice.
    EXPECT_EQ(gold->StoredInt(), 3);
    EXPECT_TRUE(Heard("Gold").empty());
}

TEST(WorldVariableCollections, NamesCompareExactlyAndRemovalChecksTheIndex) {
    waves::WorldVariableModifierCollection modifiers;
    modifiers.modifiers = {WorldVariableModifier("Gold", WorldVariableKind::Integer),
                           WorldVariableModifier("Speed", WorldVariableKind::Float)};
    EXPECT_TRUE(modifiers.HasModifier("Gold"));
    EXPECT_FALSE(modifiers.HasModifier("gold"));
    // 2 is the first index past the end of two entries, and -1 the first below the start. The
    // failed removals leave the list alone, so index 0 is still Gold afterwards.
    EXPECT_THROW(modifiers.RemoveModifier(2), eng::ArgumentOutOfRangeError);
    EXPECT_THROW(modifiers.RemoveModifier(-1), eng::ArgumentOutOfRangeError);
    modifiers.RemoveModifier(0);
    ASSERT_EQ(modifiers.modifiers.size(), 1u);
    EXPECT_EQ(modifiers.modifiers[0].variableName, "Speed");

    waves::WorldVariableRangeCollection ranges;
    ranges.ranges = {waves::WorldVariableRange("Gold", WorldVariableKind::Integer)};
    EXPECT_TRUE(ranges.HasRange("Gold"));
    EXPECT_FALSE(ranges.HasRange("GOLD"));
    EXPECT_THROW(ranges.RemoveRange(1), eng::ArgumentOutOfRangeError);
    ranges.RemoveRange(0);
    EXPECT_TRUE(ranges.ranges.empty());
}

TEST(WorldVariableRanges, BothBoundsAreInclusiveForTheRangesKind) {
    TestWorld world;
    BuildTracker(world, {waves::test::IntVariable("Gold", 5), waves::test::FloatVariable("Speed", 2.5f)});
    waves::WorldVariableRange gold("gold", WorldVariableKind::Integer);
    gold.floatMinimum = 100.0f;  // the other kind's bounds are not read
    // With Gold at 5, the row 5..5 passes only if both ends count, while 0..4 and 6..9 miss by one
    // on either side.
    for (const auto& [minimum, maximum, inside] : std::vector<std::tuple<int, int, bool>>{
             {5, 5, true}, {0, 4, false}, {6, 9, false}, {-3, 10, true}}) {
        gold.intMinimum = minimum;
        gold.intMaximum = maximum;
        EXPECT_EQ(gold.Contains(), inside) << minimum << ".." << maximum;
    }
    waves::WorldVariableRange speed("Speed", WorldVariableKind::Float);
    speed.floatMinimum = 2.5f;
    speed.floatMaximum = 2.5f;
    // Contains returns an optional, so it is compared with true by value; a plain truth test would
    // also pass for an optional that holds false.
    EXPECT_EQ(speed.Contains(), true);
    speed.floatMaximum = 2.4f;
    EXPECT_EQ(speed.Contains(), false);

    world.log().Expect(LogType::Error, "no world variable named 'Mana'", 1);
    // An unknown variable gives an empty result rather than false, so a caller can tell a missing
    // variable from a value out of range.
    EXPECT_EQ(waves::WorldVariableRange("Mana", WorldVariableKind::Integer).Contains(), std::nullopt);
}

}  // namespace
