/*
 * Puts a range of ease ids, known and unknown, through the same checks on end points, clamping and
 * monotonic rise, then pins single values for the quadratic in-out curve and for linear.
 */
#include <gtest/gtest.h>

#include "engine/services/tween/Ease.h"

namespace eng {
namespace {

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndNeverRunsBackward) {
    // Runs from below zero to past Count, so ids that name no curve are held to the same rules.
    for (int ease = -2; ease <= Ease::Count + 2; ++ease) {
        SCOPED_TRACE(ease);
        EXPECT_EQ(Ease::Evaluate(ease, 0.0f), 0.0f);
        EXPECT_EQ(Ease::Evaluate(ease, 1.0f), 1.0f);
        // Progress outside [0, 1] is clamped.
        EXPECT_EQ(Ease::Evaluate(ease, -0.5f), 0.0f);
        EXPECT_EQ(Ease::Evaluate(ease, 1.5f), 1.0f);
        float previous = 0.0f;
        for (int i = 1; i <= 256; ++i) {
            const float value = Ease::Evaluate(ease, static_cast<float>(i) / 256.0f);
            EXPECT_GE(value, previous) << "at " << i;
            EXPECT_LE(value, 1.0f);
            previous = value;
        }
    }
}

TEST(Ease, InOutQuadAndLinearValues) {
    const struct {
        int ease;
        float t;
        float expected;
    } rows[] = {
        {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutQuad, 0.5f, 0.5f},
        {Ease::InOutQuad, 0.75f, 0.875f}, {0, 0.3f, 0.3f},
        {Ease::Linear, 0.3f, 0.3f},       {999, 0.3f, 0.3f},
    };
    // For InOutQuad, 0.25 gives 2 * 0.25² = 0.125 and 0.75 mirrors it as 1 - 0.125 = 0.875. Ids 0
    // and 999 must give the linear value.
    for (const auto& row : rows) {
        EXPECT_FLOAT_EQ(Ease::Evaluate(row.ease, row.t), row.expected) << row.ease << " at " << row.t;
    }
}

}  // namespace
}  // namespace eng
