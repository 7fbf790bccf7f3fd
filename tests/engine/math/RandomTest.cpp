/*
 * Tests the global random stream and the separate RandomGenerator, from raw 32-bit words up to
 * ranges, colours and points on a sphere. Draws are tied down in three ways: reference sequences
 * for given seeds, chosen words fed in through a scoped source, and statistics over many seeded
 * draws. The global stream is shared state, so the fixture saves it before each test and puts it
 * back afterwards. Every seed is fixed, so results repeat from run to run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <vector>

#include "engine/math/Random.h"
#include "engine/math/RandomGenerator.h"

namespace eng {
namespace {

constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr int kIntMax = std::numeric_limits<int>::max();

// The global generator is shared: every test leaves it as it found it.
class RandomTest : public ::testing::Test {
protected:
    void SetUp() override { _saved = Random::state(); }
    void TearDown() override { Random::SetState(_saved); }

private:
    Random::State _saved;
};

TEST_F(RandomTest, SeedOneGivesTheReferenceSequence) {
    Random::InitState(1);
    EXPECT_EQ(Random::NextUInt(), 3690984874u);
    EXPECT_EQ(Random::NextUInt(), 2346916618u);
    EXPECT_EQ(Random::NextUInt(), 2899782266u);

    Random::InitState(1);
    std::vector<int> draws;
    for (int i = 0; i < 5; ++i) draws.push_back(Random::Range(0, 100));
    // The results fit word * span / 2^32: 3690984874 * 100 / 2^32 is 85.9, giving 85. Taking a
    // remainder would give 74.
    EXPECT_EQ(draws, (std::vector<int>{85, 54, 67, 53, 67}));
}

TEST_F(RandomTest, StateFollowsTheSeedChainAndTheSteps) {
    Random::InitState(1);
    // Each state word is the one before times the multiplier plus 1. Unsigned arithmetic wraps
    // modulo 2^32, which the chain relies on.
    const std::uint32_t s1 = 1u * 1812433253u + 1u;
    const std::uint32_t s2 = s1 * 1812433253u + 1u;
    const std::uint32_t s3 = s2 * 1812433253u + 1u;
    EXPECT_EQ(Random::state(), (Random::State{1u, s1, s2, s3}));
    // Each step shifts the words down and appends the new w.
    for (int i = 0; i < 3; ++i) Random::NextUInt();
    // After three steps only s3 is left of the four seed words, and the other three are the words
    // just returned.
    EXPECT_EQ(Random::state(), (Random::State{s3, 3690984874u, 2346916618u, 2899782266u}));

    // A negative seed is taken as its 32-bit pattern.
    Random::InitState(-1);
    EXPECT_EQ(Random::state().s0, 0xFFFFFFFFu);
}

TEST_F(RandomTest, RestoringASavedStateRepeatsTheDraws) {
    Random::InitState(42);
    // Drawing first moves the state away from its freshly seeded form, so the restore cannot pass
    // merely by seeding again.
    for (int i = 0; i < 17; ++i) Random::NextUInt();
    const Random::State saved = Random::state();
    std::vector<std::uint32_t> first;
    for (int i = 0; i < 1000; ++i) first.push_back(Random::NextUInt());

    Random::SetState(saved);
    std::vector<std::uint32_t> again;
    for (int i = 0; i < 1000; ++i) again.push_back(Random::NextUInt());
    EXPECT_EQ(first, again);
}

// Bounds seen over many draws of Range(int, int).
TEST_F(RandomTest, IntRangeStaysWithinItsBounds) {
    struct Row {
        int min, max, lowest, highest;
    };
    // The first bound is included and the second excluded in both directions, so Range(1, 0) can
    // return only 1. Equal bounds return that value.
    const Row rows[] = {
        {0, 3, 0, 2},      // max excluded
        {1, 0, 1, 1},      // reversed: (max, min]
        {-3, -8, -7, -3},  // reversed, negative
        {-2, 2, -2, 1},   {5, 5, 5, 5},
    };
    for (const Row& row : rows) {
        Random::InitState(9);
        // Starting from the opposite extremes lets the first draw set both.
        int lowest = kIntMax, highest = kIntMin;
        for (int i = 0; i < 2000; ++i) {
            const int v = Random::Range(row.min, row.max);
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
        }
        EXPECT_EQ(lowest, row.lowest) << "Range(" << row.min << ", " << row.max << ")";
        EXPECT_EQ(highest, row.highest) << "Range(" << row.min << ", " << row.max << ")";
    }
}

TEST_F(RandomTest, IntRangeIsUniformOverSmallSpans) {
    Random::InitState(3);
    std::map<int, int> counts;
    for (int i = 0; i < 10000; ++i) ++counts[Random::Range(0, 3)];
    ASSERT_EQ(counts.size(), 3u);
    // About 3333 draws are expected for each value, so 3000 leaves room for chance but not for a
    // clear bias.
    for (const auto& [v, n] : counts) EXPECT_GE(n, 3000) << "value " << v;
}

TEST_F(RandomTest, IntRangeCoversTheFullSpanWithoutReachingMax) {
    Random::InitState(5);
    int negatives = 0, positives = 0;
    for (int i = 0; i < 10000; ++i) {
        // The span is 2^32 - 1, which overflows an int, so the width has to be computed as
        // unsigned.
        const int v = Random::Range(kIntMin, kIntMax);
        ASSERT_NE(v, kIntMax);
        (v < 0 ? negatives : positives) += 1;
    }
    EXPECT_GT(negatives, 4000);
    EXPECT_GT(positives, 4000);
}

TEST_F(RandomTest, EqualBoundsConsumeNoDraw) {
    Random::InitState(11);
    const Random::State before = Random::state();
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(kIntMin, kIntMin), kIntMin);
    // Code that replays a seed depends on this: a draw spent on equal bounds would shift all later
    // values.
    EXPECT_EQ(Random::state(), before);
}

// Exact mapping of chosen raw words, including the extreme ones.
TEST_F(RandomTest, RawWordsMapExactlyOntoRanges) {
    struct Row {
        std::uint32_t word;
        int min, max, expected;
    };
    // The offset is the high half of word * span. For 0xFFFFFFFF and span 3 it is 2; for the full
    // span it is 2^32 - 2, which lands on kIntMax - 1. Reversed bounds subtract the offset: span 5
    // gives 4, and -3 - 4 = -7.
    const Row rows[] = {
        {0u, 0, 3, 0},
        {0xFFFFFFFFu, 0, 3, 2},
        {0x80000000u, 0, 100, 50},
        {0u, kIntMin, kIntMax, kIntMin},
        {0xFFFFFFFFu, kIntMin, kIntMax, kIntMax - 1},
        {0u, kIntMax, kIntMin, kIntMax},
        {0xFFFFFFFFu, kIntMax, kIntMin, kIntMin + 1},
        {0u, -3, -8, -3},
        {0xFFFFFFFFu, -3, -8, -7},
        {0xFFFFFFFFu, 1, 0, 1},
    };
    for (const Row& row : rows) {
        Random::ScopedRawSource source(std::vector<std::uint32_t>{row.word});
        EXPECT_EQ(Random::Range(row.min, row.max), row.expected)
            << "word " << row.word << ", Range(" << row.min << ", " << row.max << ")";
    }
}

TEST_F(RandomTest, FloatDrawsIncludeBothEnds) {
    struct Row {
        std::uint32_t word;
        float value, range;  // value() and Range(2, 3)
    };
    // The low 23 bits are divided by their largest value, 0x7FFFFF, so 1 is reachable and the
    // upper bound is included, unlike for integers.
    const Row rows[] = {
        {0u, 0.0f, 2.0f},
        {0x7FFFFFu, 1.0f, 3.0f},
        {0xFF800000u, 0.0f, 2.0f},  // only the low 23 bits count
        {0xFFFFFFFFu, 1.0f, 3.0f},
    };
    for (const Row& row : rows) {
        Random::ScopedRawSource source(std::vector<std::uint32_t>{row.word});
        EXPECT_EQ(Random::value(), row.value) << "word " << row.word;
        // This is a second draw, and the one-word list repeats, so it sees the same word as
        // value().
        EXPECT_EQ(Random::Range(2.0f, 3.0f), row.range) << "word " << row.word;
    }
}

TEST_F(RandomTest, RawSourceLeavesTheStateAloneAndRestoresIt) {
    Random::InitState(7);
    const Random::State before = Random::state();
    // The expected word comes from a separate generator, because drawing it from the global stream
    // would advance the state under test.
    const std::uint32_t expectedNext = RandomGenerator(7).NextUInt();
    {
        Random::ScopedRawSource outer(std::vector<std::uint32_t>{10u, 20u});
        EXPECT_EQ(Random::NextUInt(), 10u);
        {
            // The lambda holds a reference to calls, so calls is declared before inner and
            // outlives it.
            int calls = 0;
            Random::ScopedRawSource inner([&calls] { return static_cast<std::uint32_t>(100 + calls++); });
            EXPECT_EQ(Random::NextUInt(), 100u);
            EXPECT_EQ(Random::NextUInt(), 101u);
        }
        // The outer list resumes where it was and repeats.
        EXPECT_EQ(Random::NextUInt(), 20u);
        EXPECT_EQ(Random::NextUInt(), 10u);
        EXPECT_EQ(Random::state(), before);
    }
    // The real stream goes on from the seed as if the five replaced draws had not happened.
    EXPECT_EQ(Random::NextUInt(), expectedNext);
}

TEST_F(RandomTest, GeneratorMatchesTheGlobalStreamForEqualSeeds) {
    Random::InitState(1234);
    RandomGenerator a(1234);
    RandomGenerator b;
    b.InitState(1234);
    for (int i = 0; i < 200; ++i) {
        const int expected = Random::Range(-50, 50);
        EXPECT_EQ(a.Range(-50, 50), expected);
        EXPECT_EQ(b.Range(-50, 50), expected);
    }
    Random::InitState(99);
    RandomGenerator g(99);
    EXPECT_EQ(g.value(), Random::value());
    EXPECT_EQ(g.Range(-4.0f, 9.0f), Random::Range(-4.0f, 9.0f));
    // Equal bounds take no draw here either. A draw would make the states differ in the next
    // check.
    EXPECT_EQ(g.Range(8, 8), 8);
    EXPECT_EQ(g.state(), Random::state());
}

TEST_F(RandomTest, GeneratorIsIndependentOfTheGlobalOne) {
    RandomGenerator g(1);
    const RandomGenerator::State start = g.state();
    // Both start from the same seed, so if they shared state, these ten draws would change what g
    // returns next.
    Random::InitState(1);
    for (int i = 0; i < 10; ++i) Random::NextUInt();
    {
        Random::ScopedRawSource source(std::vector<std::uint32_t>{0u});
        EXPECT_EQ(g.NextUInt(), 3690984874u);  // the raw source only replaces the global stream
    }
    g.SetState(start);
    EXPECT_EQ(g.next(), 3690984874u);
    EXPECT_EQ(g.next(), 2346916618u);
}

TEST_F(RandomTest, GeometricDrawsAreUniform) {
    Random::InitState(2024);
    // With 20000 draws the standard error of a fraction near one half is about 0.0035, so the
    // tolerances of 0.02 below are wide enough for chance.
    constexpr int kDraws = 20000;
    int innerDisc = 0, equatorBand = 0, innerBall = 0, rotatedBand = 0;
    Vector3 sphereSum;
    for (int i = 0; i < kDraws; ++i) {
        const Vector2 c = Random::insideUnitCircle();
        ASSERT_LE(c.magnitude(), 1.0f + 1e-6f);
        if (c.magnitude() < 0.5f) ++innerDisc;

        const Vector3 s = Random::onUnitSphere();
        ASSERT_NEAR(s.magnitude(), 1.0f, 1e-5f);
        sphereSum = sphereSum + s;
        // Height is evenly spread on a uniform sphere, so half the points fall in this band.
        // Picking the latitude evenly would put just a third there.
        if (std::fabs(s.z) < 0.5f) ++equatorBand;

        const Vector3 b = Random::insideUnitSphere();
        ASSERT_LE(b.magnitude(), 1.0f + 1e-6f);
        if (b.magnitude() < 0.5f) ++innerBall;

        const Quaternion q = Random::rotation();
        const float norm = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        ASSERT_NEAR(norm, 1.0f, 1e-5f);
        // Turning a fixed axis by uniform rotations must spread it evenly over the sphere, so the
        // same band test applies.
        if (std::fabs((q * Vector3(0.0f, 0.0f, 1.0f)).z) < 0.5f) ++rotatedBand;
    }
    // Area and volume fractions: r < 0.5 holds a quarter of the disc and an eighth of the ball; the
    // band |z| < 0.5 holds half of the sphere's surface.
    EXPECT_NEAR(innerDisc / static_cast<float>(kDraws), 0.25f, 0.02f);
    EXPECT_NEAR(equatorBand / static_cast<float>(kDraws), 0.5f, 0.02f);
    EXPECT_NEAR(innerBall / static_cast<float>(kDraws), 0.125f, 0.015f);
    EXPECT_NEAR(rotatedBand / static_cast<float>(kDraws), 0.5f, 0.02f);
    // Points spread evenly in all directions cancel out, so their mean lies close to the origin.
    // This catches a lean to one side that the band count would miss.
    EXPECT_LT((sphereSum / static_cast<float>(kDraws)).magnitude(), 0.03f);
}

TEST_F(RandomTest, ColorHsvStaysWithinItsBounds) {
    Random::InitState(8);
    for (int i = 0; i < 500; ++i) {
        const Color c = Random::ColorHSV(0.0f, 1.0f, 0.25f, 0.5f, 0.5f, 0.75f, 0.2f, 0.4f);
        float h, s, v;
        Color::RGBToHSV(c, h, s, v);
        // Saturation and value go through RGB and back, which adds rounding, hence the margin.
        // Alpha is not converted and must meet its bounds exactly.
        ASSERT_GE(s, 0.25f - 1e-5f);
        ASSERT_LE(s, 0.5f + 1e-5f);
        ASSERT_GE(v, 0.5f - 1e-5f);
        ASSERT_LE(v, 0.75f + 1e-5f);
        ASSERT_GE(c.a, 0.2f);
        ASSERT_LE(c.a, 0.4f);
    }
    EXPECT_EQ(Random::ColorHSV().a, 1.0f);
}

}  // namespace
}  // namespace eng
