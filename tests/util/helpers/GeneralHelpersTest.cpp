/*
 * Exercises small general helpers: joining values into text, two kinds of shuffle, choosing
 * between two values, and a call with a fallback. The shuffles are random, so their tests check
 * properties that hold for any outcome, or counts over many runs with wide limits.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <numeric>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/testing/TestWorld.h"
#include "util/helpers/GeneralHelpers.h"

namespace {

using eng::test::TestWorld;
using util::GeneralHelpers;

TEST(GeneralHelpers, JoinPutsTheSeparatorOnlyBetweenElements) {
    const std::vector<int> numbers{1, 2, 3};
    EXPECT_EQ(GeneralHelpers::Join(numbers, ','), "1,2,3");
    EXPECT_EQ(GeneralHelpers::Join(numbers, std::string_view(", ")), "1, 2, 3");
    EXPECT_EQ(GeneralHelpers::Join(std::vector<std::string>{"only"}, ','), "only");
    EXPECT_EQ(GeneralHelpers::Join(std::vector<int>{}, ','), "");
    // The cast gives the template a type to deduce, which a bare nullptr would not. A null list
    // joins to the same empty text as an empty one.
    EXPECT_EQ(GeneralHelpers::Join(static_cast<const std::vector<int>*>(nullptr), ','), "");
    // Both halves are exact in binary, and the expected text has no trailing zeros, unlike what
    // std::to_string would give.
    const std::array<float, 2> halves{0.5f, 1.5f};
    EXPECT_EQ(GeneralHelpers::Join(std::span<const float, 2>(halves), ';'), "0.5;1.5");
}

// Shuffle leaves no element in its old place when there are at least two. A pair can therefore
// only be swapped, and its result is fixed although the helper draws random numbers.
TEST(GeneralHelpers, ShuffleMovesEveryElement) {
    TestWorld world;  // seeds the global source
    for (int run = 0; run < 50; ++run) {
        std::array<int, 2> pair{1, 2};
        GeneralHelpers::Shuffle(std::span<int, 2>(pair));
        EXPECT_EQ(pair, (std::array<int, 2>{2, 1}));

        // Each value equals its starting index, so finding i at index i would mean that the
        // element had not moved.
        std::vector<int> five{0, 1, 2, 3, 4};
        GeneralHelpers::Shuffle(five);
        for (int i = 0; i < 5; ++i) EXPECT_NE(five[static_cast<std::size_t>(i)], i) << "run " << run;
    }
    // A single element has nowhere to go: the list must come back unchanged instead of being
    // searched for another place.
    std::vector<int> one{9};
    GeneralHelpers::Shuffle(one);
    EXPECT_EQ(one, std::vector<int>{9});
}

// No TestWorld is created here, so this shuffle is tested without a freshly seeded global source.
TEST(GeneralHelpers, SecureShuffleIsUniformAndHandlesLongLists) {
    std::map<std::vector<int>, int> counts;
    for (int run = 0; run < 6000; ++run) {
        std::vector<int> items{1, 2, 3};
        GeneralHelpers::SecureShuffle(items);
        ++counts[items];
    }
    // Three items have 6 orders, so 6000 runs give about 1000 each. The standard deviation is
    // about 29, which puts the limits 800 and 1200 roughly seven deviations out. Unlike Shuffle,
    // this one may also return the starting order.
    EXPECT_EQ(counts.size(), 6u);
    for (const auto& [order, count] : counts) {
        EXPECT_GE(count, 800);
        EXPECT_LE(count, 1200);
    }

    std::vector<int> many(1000);
    std::iota(many.begin(), many.end(), 0);
    GeneralHelpers::SecureShuffle(many);
    // A set drops duplicates, so a size of 1000 proves that no element was lost or repeated. The
    // indices of such a list no longer fit in one byte.
    EXPECT_EQ(std::set<int>(many.begin(), many.end()).size(), 1000u);
    std::vector<int> sorted(1000);
    std::iota(sorted.begin(), sorted.end(), 0);
    EXPECT_NE(many, sorted);
}

struct Parser {
    int Strict(const std::string& text, int base) { return std::stoi(text, nullptr, base); }
    // Returns the negated base, so the result shows both that the fallback ran and that it
    // received the same base.
    int Lenient(const std::string& /*text*/, int base) { return -base; }
};

TEST(GeneralHelpers, ChooseAndCallWithFallback) {
    EXPECT_EQ(GeneralHelpers::Choose(false, std::string("a"), std::string("b")), "b");
    EXPECT_EQ(GeneralHelpers::Choose(true, 1, 2), 1);
    Parser parser;
    EXPECT_EQ(
        GeneralHelpers::CallWithFallback(parser, std::string("ff"), 16, &Parser::Strict, &Parser::Lenient),
        255);
    // 'z' is no digit in base 10, so std::stoi throws std::invalid_argument and the fallback
    // answers with -10. The case before parses "ff" in base 16 to 255 and never needs it.
    EXPECT_EQ(
        GeneralHelpers::CallWithFallback(parser, std::string("zz"), 10, &Parser::Strict, &Parser::Lenient),
        -10);
}

}  // namespace
