/*
 * Checks the exact and the case-insensitive string comparers, and the ordering built from both. A
 * table of string pairs gives the expected sign for each comparer, and one loop derives the
 * reversed comparison, equality and hash checks from it. The remaining tests use the comparers as
 * template arguments of standard containers and algorithms, where hash, equality and order must
 * agree.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/runtime/Comparers.h"

namespace eng {
namespace {

// Reduces a comparison result to -1, 0 or 1, so the tests depend on its sign and not on its
// magnitude.
int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

TEST(StringComparers, EqualsCompareAndHashAgree) {
    struct Case {
        std::string_view a;
        std::string_view b;
        int ordinal;     // sign of Ordinal::Compare
        int ignoreCase;  // sign of OrdinalIgnoreCase::Compare
    };
    // For example, 'a' (0x61) is above 'B' (0x42) by byte value, but folds to 'A' (0x41) and then
    // sorts below it. The literal ending in \x1C is split because the digits 567 would otherwise
    // be read as part of the hex escape.
    const Case cases[] = {
        {"abc", "abc", 0, 0},
        {"abc", "ABC", 1, 0},
        {"Level1", "level1", -1, 0},
        {"a", "B", 1, -1},
        {"ab", "a", 1, 1},
        {"", "a", -1, -1},
        {"", "", 0, 0},
        {"_", "a", -1, 1},  // letters fold up, so '_' sorts after them ignoring case
        {"[", "Z", 1, 1},
        {"\xC3\xA9", "\xC3\x89", 1, 1},  // é vs É: bytes >= 0x80 are not folded
        {"\xFF", "a", 1, 1},             // bytes compare unsigned
        {"zebra@", "ZEBRA`", 1, -1},
        // Longer than a word, with pairs that differ only in bit 0x20 outside the letters.
        {"Enemy_Spawner_Left_01", "ENEMY_spawner_LEFT_01", 1, 0},
        {"@bcdefgh", "`BCDEFGH", -1, -1},
        {"ABCDEFG@ijk", "abcdefg`ijk", -1, -1},
        {"abc[efgh+", "abc{efgh+", -1, -1},
        {"abcdefgh[", "abcdefgh{", -1, -1},
        {"01:;<567",
         "01\x1A\x1B\x1C"
         "567",
         1, 1},
        {"\xE1\xE2\xE3\xE4\xE5\xE6\xE7\xE8", "\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8", 1, 1},
        {"pickup/heart-container", "PICKUP/HEART-CONTAINEr", 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sign(Ordinal::Compare(c.a, c.b)), c.ordinal) << c.a << " vs " << c.b;
        // Swapping the arguments must flip the sign, otherwise sorting with the comparer would be
        // inconsistent.
        EXPECT_EQ(Sign(Ordinal::Compare(c.b, c.a)), -c.ordinal) << c.a << " vs " << c.b;
        EXPECT_EQ(Ordinal::Equals(c.a, c.b), c.ordinal == 0);
        EXPECT_EQ(Sign(OrdinalIgnoreCase::Compare(c.a, c.b)), c.ignoreCase) << c.a << " vs " << c.b;
        EXPECT_EQ(Sign(OrdinalIgnoreCase::Compare(c.b, c.a)), -c.ignoreCase) << c.a << " vs " << c.b;
        EXPECT_EQ(OrdinalIgnoreCase::Equals(c.a, c.b), c.ignoreCase == 0) << c.a << " vs " << c.b;
        // Hashes must match only for strings that compare equal. Unequal strings may collide, so
        // nothing is asserted about them.
        if (c.ignoreCase == 0) {
            EXPECT_EQ(OrdinalIgnoreCase::Hash(c.a), OrdinalIgnoreCase::Hash(c.b)) << c.a;
        }
    }
}

TEST(StringComparers, WorkAsHashAndEqualityOfStandardContainers) {
    std::unordered_map<std::string, int, OrdinalIgnoreCase, OrdinalIgnoreCase> byName;
    byName["Jump"] = 1;
    // Finds the existing "Jump" entry and overwrites its value, so the map ends with two entries.
    byName["JUMP"] = 2;
    byName["Fire1"] = 3;
    EXPECT_EQ(byName.size(), 2u);
    EXPECT_EQ(byName.at("jump"), 2);
    // Looking up by string_view compiles only if both hash and equality are transparent, because a
    // string_view does not convert implicitly to std::string.
    EXPECT_NE(byName.find(std::string_view("FIRE1")), byName.end());

    std::unordered_map<std::string, int, Ordinal, Ordinal> exact{{"Jump", 1}, {"jump", 2}};
    EXPECT_EQ(exact.size(), 2u);
}

TEST(DefaultStringLess, SortsIgnoringCaseWithTiesBrokenOrdinally) {
    std::vector<std::string> names = {"b", "_x",    "B",  "apple", "Apple", "a",
                                      "A", "APPLE", "ab", "",      "Z1",    "z0"};
    std::sort(names.begin(), names.end(), DefaultStringLess{});
    // Case variants tie and fall back to byte order, giving "APPLE", "Apple", "apple". "z0"
    // precedes "Z1" because the digits differ before any tie-break is needed, and "_x" comes last
    // because '_' (0x5F) is above 'Z' (0x5A).
    EXPECT_EQ(names, (std::vector<std::string>{"", "A", "a", "ab", "APPLE", "Apple", "apple", "B", "b", "z0",
                                               "Z1", "_x"}));

    const std::set<std::string, DefaultStringLess> set{"b", "B", "a"};
    EXPECT_EQ(set.size(), 3u);  // a tie-broken order keeps case variants distinct
    EXPECT_EQ(*set.begin(), "a");
}

}  // namespace
}  // namespace eng
