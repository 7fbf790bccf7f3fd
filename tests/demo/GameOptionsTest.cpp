/*
 * Pins down how command-line arguments become GameOptions, both the fields read directly and the
 * values derived from them: frame limit, fixed step, first scene and whether the run stops after
 * the return. Most tests go through Parse, which expects success; the rejection test calls
 * ParseGameOptions itself to look at the error text and at the options left behind. Where one rule
 * has several cases, a table holds one row of arguments per case with its expected results.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "demo/GameOptions.h"

namespace demo {
namespace {

using Args = std::vector<std::string_view>;

// EXPECT_TRUE does not stop the test, so after an unexpected failure the caller goes on with the
// options as they are, and the parser's reason is printed with the failure.
GameOptions Parse(const Args& args) {
    GameOptions options;
    std::string error;
    EXPECT_TRUE(ParseGameOptions(args, options, error)) << error;
    return options;
}

// The default limit of 15360 frames at 1/64 s each is 240 s of game time. Calls without an
// argument give the headless answer; passing false asks for the windowed one, where neither the
// limit nor the stop after the return applies.
TEST(GameOptions, DefaultsPlayTheReplayFromTheStartScreenAtOneSixtyFourth) {
    const GameOptions options = Parse({});
    EXPECT_EQ(options.mode, GameOptions::Mode::Auto);
    EXPECT_EQ(options.frameLimit(), 15360);
    EXPECT_EQ(options.frameLimit(/*headless=*/false), std::nullopt) << "a player stops a windowed game";
    EXPECT_TRUE(options.stopsAfterReturn());
    EXPECT_FALSE(options.stopsAfterReturn(/*headless=*/false));
    EXPECT_EQ(options.firstScene(), "StartScreen");
    EXPECT_TRUE(options.input.empty());
    EXPECT_EQ(options.seconds, std::nullopt);
    EXPECT_EQ(options.fixedDeltaTime(), 1.0 / 64.0);
    EXPECT_EQ(options.seed, std::nullopt);
    EXPECT_TRUE(options.dataDir.empty());
    EXPECT_EQ(options.scale, 2);
    EXPECT_TRUE(options.screenshot.empty());
    EXPECT_FALSE(options.touch) << "a desktop platform";
}

// Covers both spellings of a value, as the next argument ("--frames", "120") and joined with an
// equals sign ("--seconds=2.5"). The "-42" after "--seed" must be taken as its value although it
// starts with a dash. The expected 1/64 can be compared exactly because it is a power of two.
TEST(GameOptions, ReadsEveryOption) {
    const GameOptions options = Parse(
        {"--headless", "--frames", "120", "--seconds=2.5", "--dt", "1/64", "--seed", "-42", "--data-dir",
         "/tmp/x", "--scale", "3", "--screenshot", "shot.png", "--input", "run.txt", "--scene", "Level1"});
    EXPECT_EQ(options.mode, GameOptions::Mode::Headless);
    EXPECT_EQ(options.frameLimit(), 120);
    EXPECT_EQ(options.seconds, 2.5);
    EXPECT_EQ(options.fixedDeltaTime(), 1.0 / 64.0);
    EXPECT_EQ(options.seed, -42);
    EXPECT_EQ(options.dataDir, "/tmp/x");
    EXPECT_EQ(options.scale, 3);
    EXPECT_EQ(options.screenshot, "shot.png");
    EXPECT_EQ(options.input, "run.txt");
    EXPECT_EQ(options.firstScene(), "Level1");
    EXPECT_EQ(Parse({"--windowed"}).mode, GameOptions::Mode::Windowed);
    EXPECT_TRUE(Parse({"--help"}).help);
    EXPECT_TRUE(Parse({"--touch"}).touch);
    EXPECT_EQ(Parse({"--seed", "1", "--seed", "2"}).seed, 2) << "the last one wins";
}

// The default limit holds only when neither option is given. "--seconds 3" alone removes it and
// sets no frame limit in its place, while "--seconds 3 --frames 5" yields 5, in a window as well
// as headless. Either option also turns off stopping after the return.
TEST(GameOptions, FrameLimitFollowsFramesThenSeconds) {
    const struct {
        Args args;
        std::optional<int> limit;
        std::optional<int> windowedLimit;
        bool stopsAfterReturn;
    } rows[] = {
        {{}, 15360, std::nullopt, true},
        {{"--frames", "5"}, 5, 5, false},
        {{"--seconds", "3"}, std::nullopt, std::nullopt, false},
        {{"--seconds", "3", "--frames", "5"}, 5, 5, false},
    };
    for (const auto& row : rows) {
        const GameOptions options = Parse(row.args);
        EXPECT_EQ(options.frameLimit(), row.limit) << row.args.size();
        EXPECT_EQ(options.frameLimit(false), row.windowedLimit) << row.args.size();
        EXPECT_EQ(options.stopsAfterReturn(), row.stopsAfterReturn) << row.args.size();
    }
}

// Headless runs have a fixed step in every row, 1/64 unless "--dt" changes it. A window gets one
// only from "--input" or "--dt"; "--frames" and "--seconds" leave it on the wall clock. With both
// "--input" and "--dt 0.02", the chosen 0.02 wins over 1/64.
TEST(GameOptions, ScriptedInputAndChosenStepsStepFixedFramesInAWindowToo) {
    const struct {
        Args args;
        std::optional<double> headless;
        std::optional<double> windowed;  // none: the window follows the wall clock
    } rows[] = {
        {{}, 1.0 / 64.0, std::nullopt},
        {{"--input", "run.txt"}, 1.0 / 64.0, 1.0 / 64.0},
        {{"--input", "run.txt", "--dt", "0.02"}, 0.02, 0.02},
        {{"--dt", "0.02"}, 0.02, 0.02},
        {{"--frames", "10", "--seconds", "2"}, 1.0 / 64.0, std::nullopt},
    };
    for (const auto& row : rows) {
        const GameOptions options = Parse(row.args);
        EXPECT_EQ(options.fixedStep(/*headless=*/true), row.headless) << row.args.size();
        EXPECT_EQ(options.fixedStep(/*headless=*/false), row.windowed) << row.args.size();
    }
}

// A fraction divides two decimals, so "0.5/4" is 0.125. The comparison is exact, so a parser that
// rounded its result would fail on "1/3", which is also the largest step accepted.
TEST(GameOptions, StepsAreDecimalsOrFractions) {
    const struct {
        const char* text;
        double seconds;
    } rows[] = {{"0.25", 0.25}, {"1/64", 1.0 / 64.0}, {"0.5/4", 0.125}, {"1e-3", 0.001}, {"1/3", 1.0 / 3.0}};
    for (const auto& row : rows) EXPECT_EQ(Parse({"--dt", row.text}).dt, row.seconds) << row.text;
}

// Each row's reason need only occur somewhere in the error, so the wording around it may change. A
// missing value and an empty one are told apart: "--scene" alone "needs a value", while "--scene="
// is refused for lacking a scene name. The step limit applies to the quotient: "2/0.5" is 4 s and
// is refused, and 0.34 lies just above 1/3. "99999999999" is a whole number but does not fit a
// 32-bit int.
TEST(GameOptions, RejectsBadOptionsWithAReason) {
    const struct {
        Args args;
        const char* reason;
    } rows[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--scale"}, "--scale needs a value"},
        {{"--scale", "0"}, "positive whole number"},
        {{"--scale", "1.5"}, "positive whole number"},
        {{"--screenshot"}, "--screenshot needs a value"},
        {{"--input"}, "--input needs a value"},
        {{"headless"}, "unknown option"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "0"}, "positive whole number"},
        {{"--frames", "-3"}, "positive whole number"},
        {{"--frames", "2.5"}, "positive whole number"},
        {{"--frames", "99999999999"}, "positive whole number"},
        {{"--seconds", "0"}, "positive number of seconds"},
        {{"--seconds", "Infinity"}, "positive number of seconds"},
        {{"--dt", "-0.1"}, "positive number of seconds"},
        {{"--dt", "1/0"}, "positive number of seconds"},
        {{"--dt", "1/"}, "positive number of seconds"},
        {{"--dt", "NaN"}, "positive number of seconds"},
        // A step the engine's clock would cut short (and the audio would render whole) is refused.
        {{"--dt", "0.34"}, "--dt needs a step of at most 1/3 s"},
        {{"--dt", "2/0.5"}, "at most 1/3 s"},
        {{"--dt", "10000"}, "at most 1/3 s"},
        {{"--seed", "x12"}, "whole number"},
        {{"--seed"}, "needs a value"},
        {{"--data-dir", ""}, "a folder"},
        {{"--scene"}, "--scene needs a value"},
        {{"--scene="}, "a scene name"},
        {{"--data-dir="}, "a folder"},
        {{"--headless=yes"}, "takes no value"},
        {{"--touch=on"}, "takes no value"},
        {{"--headless", "--windowed"}, "exclude each other"},
    };
    for (const auto& row : rows) {
        GameOptions options;
        // A value set beforehand shows whether a failed parse writes to the caller's options; a
        // new object per row keeps one case from affecting the next.
        options.seed = 7;
        std::string error;
        EXPECT_FALSE(ParseGameOptions(row.args, options, error)) << row.reason;
        EXPECT_NE(error.find(row.reason), std::string::npos)
            << "'" << error << "' lacks '" << row.reason << "'";
        EXPECT_EQ(options.seed, 7) << "a failed parse leaves the options alone";
    }
}

TEST(GameOptions, UsageNamesEveryOption) {
    const std::string_view usage = GameUsage();
    EXPECT_TRUE(usage.starts_with("usage: platformer"));
    for (const char* option :
         {"--headless", "--windowed", "--scale", "--frames", "--seconds", "--dt", "--seed", "--data-dir",
          "--screenshot", "--input", "--scene", "--touch", "--help"}) {
        EXPECT_NE(usage.find(option), std::string_view::npos) << option;
    }
}

// The count includes the program name, so 3 covers "platformer" and two arguments. If the name
// were not skipped, the parse would fail, since a bare word such as "headless" is an unknown
// option.
TEST(GameOptions, ReadsArgvAfterTheProgramName) {
    const char* argv[] = {"platformer", "--frames", "3"};
    GameOptions options;
    std::string error;
    ASSERT_TRUE(ParseGameOptions(3, argv, options, error)) << error;
    EXPECT_EQ(options.frameLimit(), 3);
}

}  // namespace
}  // namespace demo
