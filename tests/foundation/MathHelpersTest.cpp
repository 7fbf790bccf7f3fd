/*
 * Pins down the results of the maths, angle, layer, rectangle, shuffle and movement helpers, with
 * the weight on their edge cases. Pure functions are called directly on small tables of inputs.
 * The random helpers and the movement routine run inside a test world, where random state can be
 * replayed and frames stepped one at a time.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/testing/TestWorld.h"
#include "foundation/CollectionHelpers.h"
#include "foundation/ExtensionHelpers.h"
#include "foundation/MathHelpers.h"

namespace {

using eng::GameObject;
using eng::Random;
using eng::Rect;
using eng::Ref;
using eng::Vector2;
using eng::Vector3;
using eng::test::TestWorld;
using foundation::CollectionHelpers;
using foundation::ExtensionHelpers;
using foundation::MathHelpers;

TEST(MathHelpers, AnglesAndWrapping) {
    struct AngleRow {
        Vector2 b;
        float clockwise;
    };
    // Angles are measured clockwise from the first vector: (0, 1) lies a quarter turn
    // counter-clockwise from (1, 0), so it reads as 360 - 90 = 270. The row with (2, 0) shows that
    // length plays no part.
    for (const AngleRow& row : {AngleRow{{0, 1}, 270.0f}, AngleRow{{0, -1}, 90.0f}, AngleRow{{-1, 0}, 180.0f},
                                AngleRow{{2, 0}, 0.0f}}) {
        EXPECT_FLOAT_EQ(MathHelpers::AngleBetween({1, 0}, row.b), row.clockwise) << row.b.x << "," << row.b.y;
    }
    struct WrapRow {
        float angle;
        float wrapped;
    };
    // Results lie from 0 up to but not including 360: -30 becomes 330, and whole turns in either
    // direction become 0, not 360.
    for (const WrapRow& row : {WrapRow{-30, 330}, WrapRow{720, 0}, WrapRow{360.5f, 0.5f}, WrapRow{-720, 0}}) {
        EXPECT_FLOAT_EQ(ExtensionHelpers::WrapAngle(row.angle), row.wrapped) << row.angle;
    }
    // Counter-clockwise, and an angle of exactly 0 returns the vector untouched.
    const Vector2 turned = MathHelpers::RotateVector2({1, 0}, 90.0f);
    EXPECT_NEAR(turned.x, 0.0f, 1e-6f);
    EXPECT_NEAR(turned.y, 1.0f, 1e-6f);
    const Vector2 odd{0.1f, 0.7f};
    EXPECT_EQ(MathHelpers::RotateVector2(odd, 0.0f).x, odd.x);
    // The offset from the pivot is (1, 0) in the plane and turns into (0, 1), which gives (1, 2).
    // The result takes its z from the pivot's 0, not from the point's 5.
    const Vector3 around = MathHelpers::RotatePointAroundPivot({2, 1, 5}, {1, 1, 0}, 90.0f);
    EXPECT_NEAR(around.x, 1.0f, 1e-6f);
    EXPECT_NEAR(around.y, 2.0f, 1e-6f);
    EXPECT_EQ(around.z, 0.0f);
}

TEST(MathHelpers, ScalarRules) {
    // 0.9 + 0.3 would pass the goal, so the result stops at 1; the last step is cut short, never
    // overshot.
    EXPECT_FLOAT_EQ(MathHelpers::Approach(0.9f, 1.0f, 0.3f), 1.0f);
    EXPECT_FLOAT_EQ(MathHelpers::Approach(0.0f, 1.0f, 0.3f), 0.3f);
    EXPECT_FLOAT_EQ(MathHelpers::Approach(1.0f, 1.0f, 0.3f), 1.0f);
    EXPECT_FLOAT_EQ(MathHelpers::Approach(1.0f, 0.0f, 0.3f), 0.7f);
    EXPECT_FLOAT_EQ(MathHelpers::Remap(5, 0, 10, 0, 100), 50.0f);
    EXPECT_FALSE(std::isfinite(MathHelpers::Remap(5, 1, 1, 0, 100)));  // a = b: no trap, no clamp

    const std::array<float, 2> oneThree{1, 3};
    EXPECT_EQ(MathHelpers::RoundToClosest(oneThree, 2), 1.0f);  // a tie keeps the earlier element
    const std::array<float, 3> values{5, -1, 2.5f};
    EXPECT_EQ(MathHelpers::RoundToClosest(values, 2), 2.5f);
    // An empty list has no closest element, and the answer is then 0.
    EXPECT_EQ(MathHelpers::RoundToClosest(std::span<const float>(), 2), 0.0f);

    const std::array<int, 2> overflow{INT_MAX, 1};
    // INT_MAX + 1 must wrap round to INT_MIN. Plain signed addition leaves that overflow undefined
    // in C++, so the helper has to keep the wrapping explicit.
    EXPECT_EQ(MathHelpers::Sum(overflow), INT_MIN);
    EXPECT_EQ(MathHelpers::Sum(std::span<const int>()), 0);
}

TEST(MathHelpers, PointsSegmentsAndRounding) {
    // The point lies beyond the end (2, 0), so the distance goes to that end: sqrt(3 * 3 + 1 * 1).
    // An endless line would give 1.
    EXPECT_FLOAT_EQ(MathHelpers::DistanceBetweenPointAndLine({5, 1, 0}, {0, 0, 0}, {2, 0, 0}),
                    std::sqrt(10.0f));
    EXPECT_FLOAT_EQ(MathHelpers::DistanceBetweenPointAndLine({1, 3, 0}, {0, 0, 0}, {2, 0, 0}), 3.0f);
    const Vector3 start{1, 2, 3};
    // Start and end coincide, so there is no direction to project on; the result must be the start
    // and not a division by zero length.
    const Vector3 projected = MathHelpers::ProjectPointOnLine({7, 7, 7}, start, start);
    EXPECT_EQ(projected.x, 1.0f);
    EXPECT_EQ(projected.y, 2.0f);
    EXPECT_EQ(projected.z, 3.0f);
    // Halves go to the even neighbour: 0.5 to 0, 1.5 to 2 and -2.5 to -2.
    const Vector3 rounded = MathHelpers::RoundVector3({0.5f, 1.5f, -2.5f});
    EXPECT_EQ(rounded.x, 0.0f);
    EXPECT_EQ(rounded.y, 2.0f);
    EXPECT_EQ(rounded.z, -2.0f);
}

TEST(ExtensionHelpers, LayerMasksAndRectangles) {
    struct MaskRow {
        int layer;
        int mask;
        bool in;
    };
    // Layer n is bit n of the mask, so layer 5 is not in 1 << 4. Layer 31 is the sign bit, the
    // only one set in INT_MIN, and has to work on negative masks.
    for (const MaskRow& row : {MaskRow{0, 1, true}, MaskRow{31, -1, true}, MaskRow{5, 1 << 4, false},
                               MaskRow{31, INT_MIN, true}, MaskRow{30, INT_MIN, false}}) {
        EXPECT_EQ(ExtensionHelpers::LayerInLayerMask(row.layer, row.mask), row.in)
            << row.layer << " " << row.mask;
    }
    const Rect a(0, 0, 2, 2);
    EXPECT_TRUE(ExtensionHelpers::Intersects(a, Rect(2, 0, 1, 1)));   // edges touch
    EXPECT_TRUE(ExtensionHelpers::Intersects(a, Rect(0, -1, 1, 1)));  // edges touch below
    EXPECT_TRUE(ExtensionHelpers::Intersects(a, Rect(1, 1, 5, 5)));
    EXPECT_FALSE(ExtensionHelpers::Intersects(a, Rect(2.01f, 0, 1, 1)));
    // The far edge lies at -3 + 2.9 = -0.1, just short of the edge at 0.
    EXPECT_FALSE(ExtensionHelpers::Intersects(a, Rect(0, -3, 1, 2.9f)));
}

// Every draw of Range(0, 100) is seen; the helpers' answers follow the draw exactly.
TEST(MathHelpers, ChanceAndDiceOverEveryDraw) {
    TestWorld world;
    std::set<int> draws;
    std::set<int> faces;
    for (int i = 0; i < 5000; ++i) {
        // The state is put back before each helper call, so the helper sees the very draw taken
        // here. Draws run from 0 to 99, so 0 percent never succeeds and 100 percent always does.
        const Random::State state = Random::state();
        const int draw = Random::Range(0, 100);
        draws.insert(draw);
        for (int percent : {0, 1, 50, 99, 100}) {
            Random::SetState(state);
            ASSERT_EQ(MathHelpers::Chance(percent), draw < percent)
                << "draw " << draw << " percent " << percent;
        }
        Random::SetState(state);
        faces.insert(MathHelpers::RollADice(6));
    }
    EXPECT_EQ(draws.size(), 100u);
    EXPECT_EQ(faces, (std::set<int>{1, 2, 3, 4, 5, 6}));
}

TEST(CollectionHelpers, ShuffleReachesEveryOrder) {
    TestWorld world;
    std::set<std::vector<int>> orders;
    for (int i = 0; i < 600; ++i) {
        std::vector<int> items{1, 2, 3};
        CollectionHelpers::Shuffle(items);
        orders.insert(items);
    }
    // Three items have 3 * 2 * 1 = 6 orders, about 100 shuffles for each, so a missing order
    // points to the shuffle and not to chance.
    EXPECT_EQ(orders.size(), 6u);
    std::vector<int> one{7};
    CollectionHelpers::Shuffle(one);
    EXPECT_EQ(one, std::vector<int>{7});
}

// Ends the inner routine's run by setting a flag, so the test sees the frame it ends.
eng::Routine RunAndFlag(eng::Routine inner, std::shared_ptr<int> endedAtFrame) {
    // Yielding the inner routine suspends this one until the inner one ends. The shared pointer
    // keeps the counter alive for as long as either the routine or the test holds it.
    co_yield std::move(inner);
    *endedAtFrame = eng::Time::frameCount();
}

class Mover : public eng::MonoBehaviour {
    ENG_COMPONENT(Mover, eng::MonoBehaviour)
};

TEST(MathHelpers, MoveFromToEndsAfterArrivalOrHoldsTheDestination) {
    TestWorld world;
    Ref<GameObject> mover = world.Spawn("Mover", [](GameObject& go) { go.AddComponent<Mover>(); });
    world.Step();
    const Vector3 destination{1, 0, 0};

    // 0 stands for "not ended yet", which works because the routine ends on a later frame than 0.
    auto ended = std::make_shared<int>(0);
    mover->GetComponent<Mover>()->StartCoroutine(
        RunAndFlag(MathHelpers::MoveFromTo(mover, Vector3::zero(), destination, 1.0f, 0.01f), ended));
    int arrived = 0;
    while (*ended == 0) {
        world.Step();
        ASSERT_LT(eng::Time::frameCount(), 200);
        if (arrived == 0 && Vector3::Distance(mover->transform()->position(), destination) < 0.01f) {
            arrived = eng::Time::frameCount();
        }
    }
    // The distance is measured before each move: the frame after arrival measures the mover within
    // reach, and the routine ends on the first frame after that measurement.
    EXPECT_GT(arrived, 0);
    EXPECT_EQ(*ended, arrived + 2);
    EXPECT_EQ(mover->transform()->position(), destination);

    // No distance is below 0, so this routine never ends and keeps writing the destination. The
    // 0.25 s move takes 16 frames, well within the 40, and a mover pushed away is back one frame
    // later.
    auto never = std::make_shared<int>(0);
    mover->GetComponent<Mover>()->StartCoroutine(
        RunAndFlag(MathHelpers::MoveFromTo(mover, Vector3::zero(), destination, 0.25f, 0.0f), never));
    world.Step(40);
    mover->transform()->SetPosition({5, 5, 5});
    world.Step();
    EXPECT_EQ(mover->transform()->position(), destination);
    EXPECT_EQ(*never, 0);
}

}  // namespace
