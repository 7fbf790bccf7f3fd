// What the waves framework relies on of the foundation tools: the four-member record whose hash
// identifies an event at an origin.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "foundation/pools/AnonymousRecord4.h"

namespace {

using foundation::AnonymousRecord4;

TEST(WavesContract, RecordKeepsItsMembersInConstructorOrderAndEqualRecordsHashEqual) {
    const AnonymousRecord4 record(std::string("WaveCleared"), 1.5f, -2.0f, 0.0f);
    EXPECT_EQ(record.Item1(), "WaveCleared");
    EXPECT_EQ(record.Item2(), 1.5f);
    EXPECT_EQ(record.Item3(), -2.0f);
    EXPECT_EQ(record.Item4(), 0.0f);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const AnonymousRecord4 negativeZero(std::string("WaveCleared"), -0.0f, nan, 1.0f);
    const AnonymousRecord4 positiveZero(std::string("WaveCleared"), 0.0f, nan, 1.0f);
    EXPECT_EQ(negativeZero, positiveZero);
    EXPECT_EQ(negativeZero.GetHashCode(), positiveZero.GetHashCode());

    // Same event at the same origin, built twice: the same hash.
    EXPECT_EQ(AnonymousRecord4(std::string("Spawn"), 3, 4, 5).GetHashCode(),
              AnonymousRecord4(std::string("Spawn"), 3, 4, 5).GetHashCode());
    EXPECT_EQ(AnonymousRecord4(std::nullopt, 0, 0, 0), AnonymousRecord4(std::nullopt, 0, 0, 0));
}

}  // namespace
