/*
 * Checks Perlin noise by its properties rather than by stored samples: the midpoint at integer
 * coordinates, repeatability, range, spread and continuity. A fixed grid of samples serves the
 * repeatability and range checks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/math/Mathf.h"

namespace eng {
namespace {

TEST(PerlinNoiseTest, LatticePointsGiveOneHalf) {
    struct Point {
        float x, y;
    };
    for (const Point& p : {Point{3, 7}, Point{0, 0}, Point{-2, 5}, Point{100, -40}}) {
        EXPECT_EQ(Mathf::PerlinNoise(p.x, p.y), 0.5f) << p.x << ", " << p.y;
    }
}

std::vector<float> SampleGrid() {
    std::vector<float> samples;
    // The fractional steps put most samples between lattice points, where the noise varies;
    // integer steps would give 0.5 everywhere.
    for (int i = 0; i < 40; ++i) {
        for (int j = 0; j < 40; ++j)
            samples.push_back(Mathf::PerlinNoise(i * 0.37f - 5.0f, j * 0.53f + 2.0f));
    }
    return samples;
}

TEST(PerlinNoiseTest, GridRepeatsExactlyAndStaysInRange) {
    const std::vector<float> first = SampleGrid();
    EXPECT_EQ(SampleGrid(), first);
    float lowest = 1.0f, highest = 0.0f;
    for (float v : first) {
        // The bounds allow a slight overshoot of 0 to 1, so callers cannot rely on a strict range.
        ASSERT_GE(v, -0.1f);
        ASSERT_LE(v, 1.1f);
        lowest = std::fmin(lowest, v);
        highest = std::fmax(highest, v);
    }
    // Real noise, not a constant: the grid spans a good part of the range.
    EXPECT_LT(lowest, 0.3f);
    EXPECT_GT(highest, 0.7f);
}

TEST(PerlinNoiseTest, IsContinuous) {
    // x takes the fractions 0.05, 0.3, 0.55 and 0.8, so each pair of samples stays inside one
    // lattice cell.
    for (float x = 0.05f; x < 4.0f; x += 0.25f) {
        const float here = Mathf::PerlinNoise(x, 1.3f);
        EXPECT_NEAR(Mathf::PerlinNoise(x + 1e-3f, 1.3f), here, 0.01f) << x;
        EXPECT_NEAR(Mathf::PerlinNoise(x, 1.3f + 1e-3f), here, 0.01f) << x;
    }
}

}  // namespace
}  // namespace eng
