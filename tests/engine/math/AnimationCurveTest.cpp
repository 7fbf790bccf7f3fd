#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <vector>

#include "engine/math/AnimationCurve.h"

namespace eng {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

struct Sample {
    float t, expected;
};

void ExpectSamples(const AnimationCurve& curve, std::initializer_list<Sample> samples) {
    for (const Sample& s : samples) EXPECT_NEAR(curve.Evaluate(s.t), s.expected, 1e-5f) << "t = " << s.t;
}

std::vector<float> Times(const AnimationCurve& curve) {
    std::vector<float> times;
    for (const Keyframe& k : curve.keys()) times.push_back(k.time);
    return times;
}

TEST(AnimationCurveTest, FlatTangentsGiveTheSmoothCubicAndClampOutside) {
    const AnimationCurve curve{Keyframe(0.0f, 1.0f), Keyframe(1.0f, 0.0f)};
    ExpectSamples(curve,
                  {{-1.0f, 1.0f}, {0.0f, 1.0f}, {0.25f, 0.84375f}, {0.5f, 0.5f}, {1.0f, 0.0f}, {2.0f, 0.0f}});
}

TEST(AnimationCurveTest, FewKeysGiveZeroOrTheConstantValue) {
    ExpectSamples(AnimationCurve(), {{-5.0f, 0.0f}, {0.0f, 0.0f}, {5.0f, 0.0f}});
    ExpectSamples(AnimationCurve{Keyframe(2.0f, 7.0f, 3.0f, 3.0f)},
                  {{-5.0f, 7.0f}, {2.0f, 7.0f}, {5.0f, 7.0f}});
}

// Tangents are slopes per unit time, so they must be scaled by the segment length; only the left
// key's out-tangent and the right key's in-tangent shape a segment.
TEST(AnimationCurveTest, SegmentUsesTheFacingTangentsScaledByItsLength) {
    // out0 = 1 and in1 = -1 over dt = 2: h(0.5) = 0.125 * 2 + (-0.125) * (-2) = 0.5.
    const AnimationCurve bump{Keyframe(0.0f, 0.0f, 50.0f, 1.0f), Keyframe(2.0f, 0.0f, -1.0f, 50.0f)};
    ExpectSamples(bump, {{1.0f, 0.5f}, {0.5f, 0.375f}, {1.5f, 0.375f}});

    // The tangents facing away from the segment do not matter.
    const AnimationCurve flat{Keyframe(0.0f, 0.0f, 9.0f, 0.0f), Keyframe(2.0f, 0.0f, 0.0f, -9.0f)};
    ExpectSamples(flat, {{0.5f, 0.0f}, {1.0f, 0.0f}});
}

TEST(AnimationCurveTest, InfiniteTangentHoldsTheLeftValue) {
    const AnimationCurve outStep{Keyframe(0.0f, 1.0f, 0.0f, kInf), Keyframe(1.0f, 5.0f)};
    ExpectSamples(outStep, {{0.5f, 1.0f}, {0.999f, 1.0f}, {1.0f, 5.0f}});
    const AnimationCurve inStep{Keyframe(0.0f, 1.0f), Keyframe(1.0f, 5.0f, -kInf, 0.0f)};
    ExpectSamples(inStep, {{0.5f, 1.0f}, {1.0f, 5.0f}});
}

TEST(AnimationCurveTest, FactoriesBuildLineConstantAndEase) {
    // A line over a non-unit interval: the slope tangents must reproduce it exactly.
    const AnimationCurve line = AnimationCurve::Linear(2.0f, 10.0f, 6.0f, 30.0f);
    ASSERT_EQ(line.length(), 2);
    EXPECT_EQ(line[0].outTangent, 5.0f);
    EXPECT_EQ(line[1].inTangent, 5.0f);
    ExpectSamples(line, {{0.0f, 10.0f}, {3.0f, 15.0f}, {4.5f, 22.5f}, {6.0f, 30.0f}, {9.0f, 30.0f}});

    ExpectSamples(AnimationCurve::Constant(0.0f, 3.0f, 4.0f), {{-1.0f, 4.0f}, {1.3f, 4.0f}, {4.0f, 4.0f}});

    const AnimationCurve ease = AnimationCurve::EaseInOut(0.0f, 0.0f, 2.0f, 10.0f);
    ExpectSamples(ease, {{1.0f, 5.0f}, {0.5f, 1.5625f}, {1.5f, 8.4375f}});

    // Equal times give one key.
    EXPECT_EQ(AnimationCurve::Linear(1.0f, 2.0f, 1.0f, 9.0f).length(), 1);
    EXPECT_EQ(AnimationCurve::EaseInOut(1.0f, 2.0f, 1.0f, 9.0f).Evaluate(5.0f), 2.0f);
}

TEST(AnimationCurveTest, AddKeyKeepsOrderAndRejectsATakenTime) {
    AnimationCurve curve;
    struct Row {
        float time;
        int index;
    };
    const Row rows[] = {{2.0f, 0},
                        {0.0f, 0},
                        {1.0f, 1},
                        {3.0f, 3},
                        {1.0f, -1},
                        {0.0f, -1},
                        {std::numeric_limits<float>::quiet_NaN(), -1}};
    for (const Row& row : rows) EXPECT_EQ(curve.AddKey(row.time, 1.0f), row.index) << "time " << row.time;
    EXPECT_EQ(Times(curve), (std::vector<float>{0.0f, 1.0f, 2.0f, 3.0f}));

    // A rejected key leaves the existing one alone.
    EXPECT_EQ(curve.AddKey(Keyframe(2.0f, 9.0f)), -1);
    EXPECT_EQ(curve[2].value, 1.0f);
}

TEST(AnimationCurveTest, MoveKeyReordersAndReturnsTheNewIndex) {
    AnimationCurve curve{Keyframe(0.0f, 0.0f), Keyframe(1.0f, 1.0f), Keyframe(2.0f, 2.0f),
                         Keyframe(3.0f, 3.0f)};
    EXPECT_EQ(curve.MoveKey(0, Keyframe(2.5f, 7.0f)), 2);
    EXPECT_EQ(Times(curve), (std::vector<float>{1.0f, 2.0f, 2.5f, 3.0f}));
    EXPECT_EQ(curve[2].value, 7.0f);

    EXPECT_EQ(curve.MoveKey(3, Keyframe(-1.0f, 8.0f)), 0);
    EXPECT_EQ(Times(curve), (std::vector<float>{-1.0f, 1.0f, 2.0f, 2.5f}));

    // Onto another key's time: the moved key keeps its own time but takes the new value.
    EXPECT_EQ(curve.MoveKey(1, Keyframe(2.0f, 9.0f)), 1);
    EXPECT_EQ(Times(curve), (std::vector<float>{-1.0f, 1.0f, 2.0f, 2.5f}));
    EXPECT_EQ(curve[1].value, 9.0f);
    EXPECT_EQ(curve[2].value, 2.0f);

    // Onto its own time is a plain edit.
    EXPECT_EQ(curve.MoveKey(2, Keyframe(2.0f, 4.0f, 1.0f, 1.0f)), 2);
    EXPECT_EQ(curve[2], Keyframe(2.0f, 4.0f, 1.0f, 1.0f));
}

TEST(AnimationCurveTest, RemoveKeyAndIndexingCheckTheIndex) {
    AnimationCurve curve{Keyframe(0.0f, 0.0f), Keyframe(1.0f, 1.0f), Keyframe(2.0f, 4.0f)};
    curve.RemoveKey(1);
    EXPECT_EQ(Times(curve), (std::vector<float>{0.0f, 2.0f}));
    ExpectSamples(curve, {{1.0f, 2.0f}});

    EXPECT_THROW(curve.RemoveKey(2), std::out_of_range);
    EXPECT_THROW(curve.RemoveKey(-1), std::out_of_range);
    EXPECT_THROW(curve.MoveKey(5, Keyframe()), std::out_of_range);
    EXPECT_THROW(curve[2], std::out_of_range);
    EXPECT_EQ(curve.length(), 2);
}

TEST(AnimationCurveTest, SetKeysSortsAndEqualTimesMakeAJump) {
    AnimationCurve curve;
    curve.SetKeys({Keyframe(2.0f, 0.0f), Keyframe(1.0f, 10.0f), Keyframe(0.0f, 0.0f), Keyframe(1.0f, 20.0f)});
    EXPECT_EQ(Times(curve), (std::vector<float>{0.0f, 1.0f, 1.0f, 2.0f}));
    EXPECT_EQ(curve[1].value, 10.0f);  // stable: equal times keep their order
    ExpectSamples(curve, {{0.5f, 5.0f}, {1.0f, 20.0f}, {1.5f, 10.0f}});
}

TEST(AnimationCurveTest, NanInputsStayInsideTheKeys) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const AnimationCurve curve{Keyframe(0.0f, 3.0f), Keyframe(1.0f, 4.0f)};
    EXPECT_EQ(curve.Evaluate(nan), 3.0f);

    // A NaN key time sorts last instead of breaking the order of the others.
    AnimationCurve withNan;
    withNan.SetKeys({Keyframe(nan, 1.0f), Keyframe(1.0f, 2.0f), Keyframe(0.0f, 3.0f)});
    EXPECT_EQ(withNan[0].time, 0.0f);
    EXPECT_EQ(withNan[1].time, 1.0f);
}

}  // namespace
}  // namespace eng
