/*
 * Drives a swipe zone with scripted mouse gestures and checks how a release is classed by its
 * distance and angle from the press. A swipe is observed twice, by the zone's own listener and by
 * the fixture's recorder on the event manager, and both must carry the same data. Presses are
 * counted apart, since a release that barely moved raises a press instead. The angle and sector
 * functions are also called directly, without a zone.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "flow/touch/SwipeZone.h"
#include "foundation/EventRecords.h"
#include "tests/flow/touch/TouchFixture.h"

namespace flowtest {
namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector2;
using flow::SwipeZone;
using foundation::SwipeDirections;
using foundation::SWSwipeEvent;

// A swipe zone over the whole screen.
class SwipeZoneTest : public TouchFixture {
protected:
    Ref<SwipeZone> SpawnZone(bool mouseMode = true) {
        return AddControl<SwipeZone>("Swipe Zone", {0, 0, 640, 360}, [&](GameObject&, SwipeZone& zone) {
            zone.MouseMode = mouseMode;
            zone.ZoneSwiped.AddListener([this](SWSwipeEvent swipe) { swiped.push_back(swipe); });
            zone.ZonePressed.AddListener([this] { ++presses; });
        });
    }

    // Pressed at `from`, dragged and released at `from + delta`.
    void Gesture(Vector2 from, Vector2 delta) {
        // Four frames in this order: the pointer arrives, presses, travels with the button held,
        // then releases where it stopped.
        MoveTo(from);
        PressAt(from);
        MoveTo(from + delta);
        ReleaseAt(from + delta);
    }

    std::vector<SWSwipeEvent> swiped;
    int presses = 0;
};

TEST_F(SwipeZoneTest, ALongReleaseIsASwipeWithItsCounterClockwiseAngle) {
    SpawnZone();
    world.Step();
    struct Row {
        Vector2 from, delta;
        SwipeDirections direction;
        float angle;
    };
    // Angles are in degrees, counter-clockwise from the right. For (100, 200) that is atan(200 /
    // 100) = 63.43; for (30, -200) it is 360 - 81.47 = 278.53, which falls in the Down sector.
    const Row rows[] = {
        {{100, 100}, {100, 200}, SwipeDirections::Up, 63.43f},
        {{400, 150}, {-300, 100}, SwipeDirections::Left, 161.57f},
        {{300, 300}, {30, -200}, SwipeDirections::Down, 278.53f},
        {{100, 200}, {200, -100}, SwipeDirections::Right, 333.43f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.direction));
        // One zone serves all rows, so both records are emptied to let the size checks count this
        // row's swipe alone.
        swiped.clear();
        recorder.swipes.clear();
        Gesture(row.from, row.delta);
        ASSERT_EQ(swiped.size(), 1u);
        ASSERT_EQ(recorder.swipes.size(), 1u);
        const SWSwipeEvent& swipe = swiped[0];
        EXPECT_EQ(swipe.SwipeDirection, row.direction);
        EXPECT_NEAR(swipe.SwipeAngle, row.angle, 0.01f);
        EXPECT_FLOAT_EQ(swipe.SwipeLength, row.delta.magnitude());
        EXPECT_EQ(swipe.SwipeOrigin, row.from);
        EXPECT_EQ(swipe.SwipeDestination, row.from + row.delta);
        const SWSwipeEvent& raised = recorder.swipes[0];
        EXPECT_EQ(raised.SwipeDirection, swipe.SwipeDirection);
        EXPECT_EQ(raised.SwipeAngle, swipe.SwipeAngle);
        EXPECT_EQ(raised.SwipeLength, swipe.SwipeLength);
        EXPECT_EQ(raised.SwipeOrigin, swipe.SwipeOrigin);
        EXPECT_EQ(raised.SwipeDestination, swipe.SwipeDestination);
    }
    EXPECT_EQ(presses, 0);
}

TEST_F(SwipeZoneTest, ShortReleasesAreNothingOrAPress) {
    SpawnZone();
    world.Step();
    struct Row {
        Vector2 delta;
        int presses;
    };
    // A release 30 or 50 pixels away is neither a swipe nor a press, while (3, 4) is 5 pixels long
    // and counts as a press.
    for (const Row& row : {Row{{30, 0}, 0}, Row{{50, 0}, 0}, Row{{3, 4}, 1}}) {
        SCOPED_TRACE(row.delta.x);
        presses = 0;
        Gesture({200, 200}, row.delta);
        EXPECT_TRUE(swiped.empty());
        EXPECT_TRUE(recorder.swipes.empty());
        EXPECT_EQ(presses, row.presses);
    }
}

TEST_F(SwipeZoneTest, TheSectorsMeetAtTheDiagonals) {
    struct Row {
        float angle;
        SwipeDirections direction;
    };
    // A boundary belongs to the sector that starts there: 44.99 is Right but 45 is Up. Right wraps
    // around zero, taking 315 upwards as well as the angles below 45.
    for (const Row& row : {Row{0.0f, SwipeDirections::Right}, Row{44.99f, SwipeDirections::Right},
                           Row{45.0f, SwipeDirections::Up}, Row{135.0f, SwipeDirections::Left},
                           Row{225.0f, SwipeDirections::Down}, Row{314.99f, SwipeDirections::Down},
                           Row{315.0f, SwipeDirections::Right}}) {
        EXPECT_EQ(SwipeZone::SwipeDirection(row.angle), row.direction) << row.angle;
    }
    EXPECT_EQ(SwipeZone::SwipeAngle({1.0f, 0.0f}), 0.0f);
    EXPECT_FLOAT_EQ(SwipeZone::SwipeAngle({0.0f, 1.0f}), 90.0f);
    EXPECT_FLOAT_EQ(SwipeZone::SwipeAngle({-1.0f, 0.0f}), 180.0f);
    EXPECT_FLOAT_EQ(SwipeZone::SwipeAngle({0.0f, -1.0f}), 270.0f);
}

TEST_F(SwipeZoneTest, WithoutMouseModeEnteringAndLeavingActAsPressAndRelease) {
    // Half the screen, so the pointer can leave it.
    AddControl<SwipeZone>("Swipe Zone", {0, 0, 320, 360}, [&](GameObject&, SwipeZone& zone) {
        zone.ZoneSwiped.AddListener([this](SWSwipeEvent swipe) { swiped.push_back(swipe); });
    });
    // Starts outside the zone, which ends at x = 320, so that the next move is a real entry. No
    // button is pressed in this test.
    MoveTo({500, 100});
    MoveTo({300, 100});  // enters: the origin
    MoveTo({500, 100});  // leaves 200 pixels to the right
    ASSERT_EQ(swiped.size(), 1u);
    EXPECT_EQ(swiped[0].SwipeDirection, SwipeDirections::Right);
    EXPECT_EQ(swiped[0].SwipeOrigin, Vector2(300, 100));
}

}  // namespace
}  // namespace flowtest
