/*
 * Checks the limits that keep the edges of a rig's view inside fixed world coordinates. The
 * fixture makes the rig follow its target without smoothing, so any gap between the two comes from
 * the boundaries. A step passes the camera's movement and its size through the boundaries, which
 * cut them down and record on the rig which side was hit; two tests also call those methods
 * directly. Elastic limits slow the camera before the edge, hard ones stop it there, and limits
 * closer together than the view make the view smaller.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "camera/Lensrig2D.h"
#include "camera/extensions/NumericBoundaries.h"
#include "tests/camera/RigTestSupport.h"

namespace camera::test {
namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector3;

class NumericBoundariesTest : public RigTest {
protected:
    /// A rig that follows at once, with the boundaries on its object; `configure` sets them up.
    Ref<Lensrig2D> SpawnBounded(const std::function<void(NumericBoundaries&)>& configure) {
        return SpawnRig([&](GameObject& go, Lensrig2D& rig) {
            rig.HorizontalSmoothness = 0.0f;
            rig.VerticalSmoothness = 0.0f;
            boundaries = go.AddComponent<NumericBoundaries>();
            configure(*boundaries);
        });
    }

    Ref<NumericBoundaries> boundaries;
};

// An elastic limit with a margin of zero has to behave as a hard one, so both rows share the same
// expectations.
TEST_F(NumericBoundariesTest, HardLimitStopsTheViewEdgeExactly) {
    struct Row {
        const char* label;
        bool elastic;
        float elasticitySize;
    };
    const Row rows[] = {{"elastic off", false, 0.1f}, {"elastic without a margin", true, 0.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const Ref<Lensrig2D> rig = SpawnBounded([&](NumericBoundaries& b) {
            b.useElasticBoundaries = row.elastic;
            b.elasticitySize = row.elasticitySize;
            // The bottom limit is on by default, at -10, so tests about the horizontal sides
            // switch it off to keep verticallyBounded false.
            b.useBottomBoundary = false;
            b.useLeftBoundary = true;
            b.leftBoundary = -10.0f;
        });
        const float halfW = rig->ScreenSizeInWorld().x * 0.5f;
        // The target is one unit too far left: following it would put the left edge of the view at
        // -11. The camera has to stop where that edge is exactly at -10.
        const Ref<eng::Transform> target = SpawnTarget({-11.0f + halfW, 0.0f, 0.0f});
        rig->AddCameraTarget(target);
        for (int frame = 0; frame < 3; ++frame) {
            world.Step();
            // Dividing by a margin of zero could give NaN, so this is checked first and ends the
            // test before the comparisons below it.
            ASSERT_FALSE(std::isnan(rig->LocalPosition().x));
            EXPECT_EQ(rig->LocalPosition().x - halfW, -10.0f);
            EXPECT_TRUE(boundaries->horizontallyBounded);
            EXPECT_TRUE(rig->leftBounded);
            EXPECT_FALSE(rig->rightBounded);
            EXPECT_FALSE(boundaries->verticallyBounded);
        }
        eng::Object::DestroyImmediate(rig->gameObject());
        eng::Object::DestroyImmediate(target->gameObject());
    }
}

TEST_F(NumericBoundariesTest, LimitsCloserThanTheViewShrinkItAndHoldTheCentre) {
    // The screen becomes 2:1, so a view of size 3 is 12 units wide while the limits are 8 apart.
    // The size has to drop to 8 / 2 / 2 = 2, and then the centre at 0 is the only position that
    // fits, wherever the target is.
    world.SetScreen(720, 360);
    world.Step();
    for (const float targetX : {-50.0f, 0.5f, 50.0f}) {
        SCOPED_TRACE(targetX);
        const Ref<Lensrig2D> rig = SpawnBounded([](NumericBoundaries& b) {
            b.useElasticBoundaries = false;
            b.useBottomBoundary = false;
            b.useLeftBoundary = true;
            b.leftBoundary = -4.0f;
            b.useRightBoundary = true;
            b.rightBoundary = 4.0f;
        });
        rig->TargetCamera()->SetOrthographicSize(3.0f);
        EXPECT_NEAR(boundaries->OverrideSize(0.02f, 3.0f), 2.0f, kTolerance);
        const Ref<eng::Transform> target = SpawnTarget({targetX, 0.0f, 0.0f});
        rig->AddCameraTarget(target);
        world.Step();
        EXPECT_NEAR(rig->TargetCamera()->orthographicSize(), 2.0f, kTolerance);
        EXPECT_NEAR(rig->LocalPosition().x, 0.0f, kTolerance);
        eng::Object::DestroyImmediate(rig->gameObject());
        eng::Object::DestroyImmediate(target->gameObject());
    }
}

TEST_F(NumericBoundariesTest, VerticalLimitsCloserThanTheViewShrinkIt) {
    SpawnBounded([](NumericBoundaries& b) {
        b.useTopBoundary = true;
        b.topBoundary = 1.0f;
        b.bottomBoundary = -3.0f;
    });
    // The limits 1 and -3 are 4 apart, so the half height can be at most 2. A size of 1.5 already
    // fits and comes back unchanged.
    EXPECT_NEAR(boundaries->OverrideSize(0.02f, 3.0f), 2.0f, kTolerance);
    EXPECT_NEAR(boundaries->OverrideSize(0.02f, 1.5f), 1.5f, kTolerance);
}

TEST_F(NumericBoundariesTest, ElasticBottomSlowsAFallAndNeverLetsThroughAndRisingIsFree) {
    const Ref<Lensrig2D> rig = SpawnBounded([](NumericBoundaries&) {});
    const Ref<eng::Transform> target = SpawnTarget(Vector3::zero());
    rig->AddCameraTarget(target);
    bool slowed = false;
    for (int frame = 0; frame < 200; ++frame) {
        target->SetPosition(target->position() + Vector3(0.0f, -0.1f, 0.0f));
        world.Step();
        const float y = rig->LocalPosition().y;
        // With the bottom limit at -10 and a view 10 high, the hard stop for the camera centre is
        // y = -5. Down to -4 the camera still follows exactly; below that the limit may hold it
        // back but must never let it past -5.
        if (target->position().y >= -4.0f) {
            EXPECT_NEAR(y, target->position().y, kTolerance) << "frame " << frame;
        } else {
            slowed = slowed || y > target->position().y + 0.01f;
            EXPECT_GE(y, -5.0f) << "frame " << frame;
            EXPECT_TRUE(rig->bottomBounded);
        }
    }
    EXPECT_TRUE(slowed);
    EXPECT_NEAR(rig->LocalPosition().y, -5.0f, 0.01f);

    for (int frame = 0; frame < 3; ++frame) {
        // Each frame puts the target 0.3 above the camera, so it climbs from -5 through about -4.7
        // and -4.4 to -4.1. All of these lie in the zone where a fall is slowed, yet the way up is
        // followed in full.
        target->SetPosition({0.0f, rig->LocalPosition().y + 0.3f, 0.0f});
        world.Step();
        EXPECT_NEAR(rig->LocalPosition().y, target->position().y, kTolerance);
    }
}

TEST_F(NumericBoundariesTest, OffPassesInputThroughAndKeepsTheFlags) {
    struct Row {
        const char* label;
        bool disable;
    };
    for (const Row row : {Row{"disabled", true}, Row{"switched off", false}}) {
        SCOPED_TRACE(row.label);
        const Ref<Lensrig2D> rig = SpawnBounded([](NumericBoundaries& b) { b.useElasticBoundaries = false; });
        const Ref<eng::Transform> target = SpawnTarget({0.0f, -50.0f, 0.0f});
        rig->AddCameraTarget(target);
        world.Step();
        ASSERT_TRUE(rig->bottomBounded);
        if (row.disable) {
            boundaries->SetEnabled(false);
        } else {
            boundaries->useNumericBoundaries = false;
        }
        const Vector3 delta(-30.0f, -30.0f, 0.0f);
        // While off, the methods return what they were given, even a movement far past the limit
        // or a tiny size. They don't clear the flags either, so code reading them sees the state
        // of the last active step.
        ExpectNear(boundaries->AdjustPositionDelta(0.02f, delta), delta);
        EXPECT_EQ(boundaries->OverrideSize(0.02f, 0.01f), 0.01f);
        EXPECT_TRUE(rig->bottomBounded);
        EXPECT_TRUE(boundaries->verticallyBounded);
        world.Step();
        EXPECT_NEAR(rig->LocalPosition().y, -50.0f, kTolerance);
        eng::Object::DestroyImmediate(rig->gameObject());
        eng::Object::DestroyImmediate(target->gameObject());
    }
}

TEST_F(NumericBoundariesTest, SettingsCopyTheNineLimitValuesOnly) {
    SpawnBounded([](NumericBoundaries& b) { b.targetTopBoundary = 7.0f; });
    NumericBoundariesSettings settings = boundaries->Settings();
    EXPECT_TRUE(settings.useBottomBoundary);
    EXPECT_EQ(settings.bottomBoundary, -10.0f);
    settings.useLeftBoundary = true;
    settings.leftBoundary = -3.0f;
    settings.topBoundary = 2.0f;
    // Settings hands out a copy, so the edits above take effect only through this call. The target
    // boundary isn't part of the copied values and keeps its 7.
    boundaries->SetSettings(settings);
    EXPECT_TRUE(boundaries->useLeftBoundary);
    EXPECT_EQ(boundaries->leftBoundary, -3.0f);
    EXPECT_EQ(boundaries->topBoundary, 2.0f);
    EXPECT_EQ(boundaries->targetTopBoundary, 7.0f);
}

}  // namespace
}  // namespace camera::test
