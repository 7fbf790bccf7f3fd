/*
 * Checks that a record of an optional string and three floats keeps equality and hashing in
 * agreement, and that its hash spreads well. The first test compares hand-picked pairs, the second
 * counts collisions over generated records.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <unordered_set>

#include "engine/math/Random.h"
#include "foundation/pools/AnonymousRecord4.h"

namespace {

using foundation::AnonymousRecord4;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(AnonymousRecord4, EqualRecordsHashEqualUnderTheRuntimesFloatEquality) {
    struct Row {
        AnonymousRecord4 a, b;
        bool equal;
    };
    // A NaN with another sign, and so other bits, than kNaN. Hashing raw float bits would give
    // equal records different hashes here, just as it would for -0.0 and 0.0.
    const float otherNaN = -std::nanf("7");
    const Row rows[] = {
        {{"Spawn", -0.0f, kNaN, 1.0f}, {"Spawn", 0.0f, kNaN, 1.0f}, true},
        {{"Spawn", 1.0f, 2.0f, 3.0f}, {"Spawn", 1.0f, 2.0f, 3.0f}, true},
        {{"Spawn", kNaN, 0.0f, 0.0f}, {"Spawn", otherNaN, 0.0f, 0.0f}, true},
        {{std::nullopt, 1.0f, 2.0f, 3.0f}, {std::nullopt, 1.0f, 2.0f, 3.0f}, true},
        {{"Spawn", 1.0f, 2.0f, 3.0f}, {"Spawn", 1.0f, 3.0f, 2.0f}, false},
        {{"Spawn", 1.0f, 2.0f, 3.0f}, {"spawn", 1.0f, 2.0f, 3.0f}, false},
        {{std::nullopt, 1.0f, 2.0f, 3.0f}, {"", 1.0f, 2.0f, 3.0f}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.a.Item1().value_or("(null)") + " / " + row.b.Item1().value_or("(null)"));
        EXPECT_EQ(row.a == row.b, row.equal);
        if (row.equal) {
            EXPECT_EQ(row.a.GetHashCode(), row.b.GetHashCode());
        } else {
            // Unequal records may share a hash in general. These fixed pairs are expected not to,
            // which shows that field order, letter case and a null string all count.
            EXPECT_NE(row.a.GetHashCode(), row.b.GetHashCode());
        }
    }
    EXPECT_EQ(AnonymousRecord4("Spawn", 1.0f, 2.0f, 3.0f).Item3(), 2.0f);
    EXPECT_EQ(AnonymousRecord4::HashOf("Spawn", -0.0f, 2.0f, 3.0f),
              AnonymousRecord4("Spawn", 0.0f, 2.0f, 3.0f).GetHashCode());
}

TEST(AnonymousRecord4, DistinctRecordsRarelyCollide) {
    // A fixed seed makes the collision count repeatable.
    eng::Random::InitState(12345);
    std::unordered_set<std::int32_t> hashes;
    int collisions = 0;
    // The two grid values together identify i, so the records are all distinct: i = 1234 gives
    // "Wave2", 12 and 17.0. A repeated hash is therefore a true collision.
    for (int i = 0; i < 10000; ++i) {
        // Event names and positions as a wave listener would build them: few names, grid-like origins.
        const AnonymousRecord4 record("Wave" + std::to_string(i % 7), static_cast<float>(i / 100),
                                      static_cast<float>(i % 100) * 0.5f, eng::Random::Range(-10.0f, 10.0f));
        if (!hashes.insert(record.GetHashCode()).second) ++collisions;
    }
    EXPECT_LT(collisions, 10);
}

}  // namespace
