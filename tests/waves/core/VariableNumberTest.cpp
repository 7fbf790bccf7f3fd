/*
 * Checks numbers that hold either a literal or the name of a world variable to read. IntFrom makes
 * the second kind, and BuildTracker registers the variables, so it has to run before a read that
 * should find one. A failed read gives 0 and clears lastReadValid; LogIfInvalid then adds an error
 * that names the owner and the place. Expected errors are announced to the world's log before the
 * call that raises them.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "tests/waves/core/VariableFixture.h"
#include "waves/core/VariableNumber.h"
#include "waves/core/WorldVariableTracker.h"

namespace {

using eng::LogType;
using eng::test::TestWorld;
using waves::VariableFloat;
using waves::VariableInt;
using waves::VariableSource;

// The literal stays 0 and the minimum is the lowest int, so just the given maximum can alter the
// value that is read from the variable.
VariableInt IntFrom(std::string name, int maximum = std::numeric_limits<int>::max()) {
    VariableInt number(0, std::numeric_limits<int>::lowest(), maximum);
    number.variableSource = VariableSource::FromWorldVariable;
    number.worldVariableName = std::move(name);
    return number;
}

TEST(VariableNumbers, LiteralsCapOnReadAndClampOnSet) {
    TestWorld world;
    // The arguments are literal, minimum and maximum. The literal 5 reads as 3, while setting 0
    // stores 1 and setting 10 stores 3.
    VariableInt capped(5, 1, 3);
    EXPECT_EQ(capped.Value(), 3);
    capped.SetValue(0);
    EXPECT_EQ(capped.literalValue, 1);
    capped.SetValue(10);
    EXPECT_EQ(capped.literalValue, 3);
    EXPECT_EQ(VariableInt(-50, 0, 100).Value(), -50) << "the minimum is not applied on read";
    VariableFloat wide(2.5f);
    // For floats, lowest() is the most negative value, whereas min() would be the smallest
    // positive one and would shut out zero and negative numbers.
    EXPECT_EQ(wide.minimum, std::numeric_limits<float>::lowest());
    EXPECT_EQ(wide.maximum, std::numeric_limits<float>::max());
    EXPECT_EQ(wide.Value(), 2.5f);
    EXPECT_EQ(wide.ZeroValue(), 0.0f);
}

TEST(VariableNumbers, WorldVariablesAreReadIgnoringCaseAndCapped) {
    TestWorld world;
    waves::test::BuildTracker(
        world, {waves::test::IntVariable("Gold", 250), waves::test::FloatVariable("Speed", 2.5f)});
    VariableInt gold = IntFrom("gold", 100);
    EXPECT_EQ(gold.Value(), 100);
    EXPECT_TRUE(gold.lastReadValid);
    EXPECT_EQ(IntFrom("GOLD").Value(), 250);

    // The other kind's getter converts: a float entry of 2.5 is no integer text and reads 0.
    EXPECT_EQ(IntFrom("Speed").Value(), 0);
    VariableFloat gold2(0.0f);
    gold2.variableSource = VariableSource::FromWorldVariable;
    gold2.worldVariableName = "Gold";
    EXPECT_EQ(gold2.Value(), 250.0f);
}

TEST(VariableNumbers, AnUnchosenVariableIsSilentUntilReportedWithItsContext) {
    TestWorld world;
    const auto owner = world.Spawn("Orc");
    // An empty name means that no variable was chosen. Reading it gives 0 and marks the read
    // invalid without an error.
    VariableInt hp = IntFrom("");
    EXPECT_EQ(hp.Value(), 0);
    EXPECT_FALSE(hp.lastReadValid);

    world.log().Expect(LogType::Error,
                       "'Hit points' of 'Orc' has no world variable chosen (level 1, wave 3).", 1);
    // Level and wave are passed as indices from 0 and printed from 1, so 0 and 2 become "level 1,
    // wave 3".
    EXPECT_EQ(hp.LogIfInvalid(owner.Get(), "Hit points", 0, 2, ""), 0);

    world.log().Expect(LogType::Error,
                       "'Hit points' of 'Orc' has no world variable chosen (trigger 'Enter').", 1);
    // A trigger name takes the place of level and wave in the message, even though both are
    // passed.
    hp.LogIfInvalid(owner.Get(), "Hit points", 0, 2, "Enter");

    world.log().Expect(LogType::Error, "'Hit points' of 'Orc' has no world variable chosen.", 1);
    // Without a wave index and a trigger name, the message ends with no place at all.
    hp.LogIfInvalid(owner.Get(), "Hit points", 0, std::nullopt, "");
}

TEST(VariableNumbers, AnUnregisteredVariableIsReportedByTheLookupAndTheOwner) {
    TestWorld world;
    waves::test::BuildTracker(world, {waves::test::IntVariable("Gold", 1)});
    const auto owner = world.Spawn("Orc");
    VariableInt mana = IntFrom("Mana");

    world.log().Expect(LogType::Error, "no world variable named 'Mana'", 2);  // once per read
    world.log().Expect(LogType::Error,
                       "'Cost' of 'Orc' names world variable 'Mana', which does not exist (level 2, wave 1).",
                       1);
    EXPECT_EQ(mana.LogIfInvalid(owner.Get(), "Cost", 1, 0, ""), 0);
    EXPECT_FALSE(mana.lastReadValid);

    // Both reports raise the same lookup error, so the clock must move on for the second one to be
    // counted.
    world.AdvanceRealTime(2.0);  // past the throttle
    world.log().Expect(LogType::Error, "names world variable 'Mana', which does not exist (trigger 'Click').",
                       1);
    mana.LogIfInvalid(owner.Get(), "Cost", 1, 0, "Click");
}

TEST(VariableNumbers, OnlyLiteralsCanBeSetAndAnUnknownSourceReadsZero) {
    TestWorld world;
    waves::test::BuildTracker(world, {waves::test::IntVariable("Gold", 4)});
    VariableInt gold = IntFrom("Gold");
    world.log().Expect(LogType::Error, "source is FromWorldVariable", 1);
    // The refused call changes nothing: the literal remains 0 and reads still give the variable's
    // 4.
    gold.SetValue(9);
    EXPECT_EQ(gold.literalValue, 0);
    EXPECT_EQ(gold.Value(), 4);

    VariableInt odd(6);
    // The cast makes a source that is neither literal nor variable. The read then gives 0 and not
    // the literal 6, yet lastReadValid stays true.
    odd.variableSource = static_cast<VariableSource>(7);
    world.log().Expect(LogType::Error, "unknown source 7", 1);
    EXPECT_EQ(odd.Value(), 0);
    EXPECT_TRUE(odd.lastReadValid);
}

}  // namespace
