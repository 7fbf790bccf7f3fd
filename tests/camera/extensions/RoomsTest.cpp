/*
 * Moves a rig's target in and out of two overlapping rooms and checks which room is entered, how
 * the camera gets there and what is left afterwards. A periodic check finds the target's room and
 * starts a transition. Size and position then glide to the room's fit with the numeric boundaries
 * off, and at the end the room's edges become those boundaries. The fixture's listeners write into
 * one list, so tests compare the order of events as well as their number, and clear it before the
 * part they look at.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camera/Lensrig2D.h"
#include "camera/extensions/NumericBoundaries.h"
#include "camera/extensions/Rooms.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "tests/camera/RigTestSupport.h"

namespace camera::test {
namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector3;

class RoomsTest : public RigTest {
protected:
    /// A 16 × 9 view (size 4.5) that follows at once one target at `targetAt`; rooms (0, 0, 20, 10)
    /// "wide" and (5, 0, 10, 10) "square", tested every 0.1 s, not entered at start.
    Ref<Lensrig2D> SpawnRoomsRig(const Vector3& targetAt, const std::function<void(Rooms&)>& configure = {},
                                 bool withBoundaries = true) {
        const Ref<Lensrig2D> rig = SpawnRig([&](GameObject& go, Lensrig2D& r) {
            go.GetComponent<eng::Camera>()->SetOrthographicSize(4.5f);
            r.HorizontalSmoothness = 0.0f;
            r.VerticalSmoothness = 0.0f;
            if (withBoundaries) go.AddComponent<NumericBoundaries>();
            rooms = go.AddComponent<Rooms>();
            rooms->transitionInstantlyOnStart = false;
            // The first two numbers are the centre. "wide" spans -10 to 10 and "square" 0 to 10
            // horizontally, both -5 to 5 vertically, so the right half of the first is covered by
            // both.
            rooms->AddRoom(0.0f, 0.0f, 20.0f, 10.0f, 0.0f, EaseType::EaseInOut, false, false, 0.0f, "wide");
            rooms->AddRoom(5.0f, 0.0f, 10.0f, 10.0f, 0.0f, EaseType::EaseInOut, false, false, 0.0f, "square");
            // Runs after the defaults so that a test can override them or change a room before the
            // components wake.
            if (configure) configure(*rooms);
        });
        target = SpawnTarget(targetAt);
        rig->AddCameraTarget(target);
        // The first number is the room entered, the second the one left; -1 stands for no room.
        rooms->OnStartedTransition.AddListener([this](int a, int b) {
            events.push_back("started " + std::to_string(a) + " " + std::to_string(b));
        });
        rooms->OnFinishedTransition.AddListener([this](int a, int b) {
            events.push_back("finished " + std::to_string(a) + " " + std::to_string(b));
        });
        rooms->OnExitedAllRooms.AddListener([this] { events.push_back("exited"); });
        return rig;
    }

    static float Size(const Ref<Lensrig2D>& rig) { return rig->TargetCamera()->orthographicSize(); }

    Ref<Rooms> rooms;
    Ref<eng::Transform> target;
    std::vector<std::string> events;
};

TEST_F(RoomsTest, LaterRoomWinsEdgesAreInsideAndFitSizes) {
    SpawnRoomsRig({0.0f, 0.0f, 0.0f});
    world.Step();
    struct Case {
        Vector3 point;
        int room;
    };
    // (6, 0) and the corner (10, 5) belong to both rooms and go to the later index 1. (-10, 0) is
    // on the edge of the wide room alone, and a hundredth further out gives -1.
    for (const Case& c :
         {Case{{6.0f, 0.0f, 0.0f}, 1}, Case{{-10.0f, 0.0f, 0.0f}, 0}, Case{{10.0f, 5.0f, 0.0f}, 1},
          Case{{-10.01f, 0.0f, 0.0f}, -1}, Case{{0.0f, 5.01f, 0.0f}, -1}}) {
        EXPECT_EQ(c.room, rooms->GetRoomIndex(c.point)) << c.point.x << ", " << c.point.y;
    }
    // The fit is the smaller of half the height and half the width divided by the 16:9 aspect.
    // Wide: 5 against 10 / 1.778 = 5.625, so 5. Square: 5 against 5 / 1.778 = 2.8125, so its width
    // decides.
    EXPECT_NEAR(5.0f, rooms->GetCameraSizeForRoom(eng::Rect(0.0f, 0.0f, 20.0f, 10.0f)), kTolerance);
    EXPECT_NEAR(2.8125f, rooms->GetCameraSizeForRoom(eng::Rect(5.0f, 0.0f, 10.0f, 10.0f)), kTolerance);
}

TEST_F(RoomsTest, InstantTransitionLandsAtOnceFinishesNextPassAndHandsOverTheRoom) {
    const Ref<Lensrig2D> rig = SpawnRoomsRig({-8.0f, 0.0f, 0.0f});
    world.Step(10);
    ASSERT_EQ(0, rooms->CurrentRoomIndex());
    const Ref<NumericBoundaries> boundaries = rooms->numericBoundaries();
    events.clear();
    target->SetPosition({3.0f, 1.0f, 0.0f});  // the square room, of duration 0
    // The move is noticed at the next check, not in the next frame, hence the bounded wait. It
    // stops in the frame where the transition starts: size and position have arrived, but the
    // finish is still pending.
    ASSERT_TRUE(world.StepUntil([&] { return rooms->IsTransitioning(); }, 10));
    EXPECT_EQ((std::vector<std::string>{"started 1 0"}), events);
    EXPECT_FALSE(boundaries->useNumericBoundaries) << "off while the camera glides";
    // Size: the square room's fit, smaller than 4.5. Position: the target, pushed right until the view
    // (half width 5) starts at the room's left edge.
    EXPECT_NEAR(2.8125f, Size(rig), kTolerance);
    // The vertical 1 is left alone: a half height of 2.8125 allows -2.1875 to 2.1875 inside the
    // room.
    ExpectNear(rig->LocalPosition(), {5.0f, 1.0f, -10.0f});

    world.Step();
    EXPECT_FALSE(rooms->IsTransitioning());
    EXPECT_EQ((std::vector<std::string>{"started 1 0", "finished 1 0"}), events);
    EXPECT_EQ(1, rooms->CurrentRoomIndex());
    EXPECT_EQ(1, rooms->PreviousRoomIndex());
    // Handed over at the finish. The centre (5, 0) with half extents of 5 gives left 0, right 10,
    // bottom -5 and top 5.
    const NumericBoundariesSettings s = boundaries->Settings();
    EXPECT_TRUE(s.useNumericBoundaries && s.useTopBoundary && s.useBottomBoundary && s.useLeftBoundary &&
                s.useRightBoundary);
    EXPECT_FLOAT_EQ(5.0f, s.topBoundary);
    EXPECT_FLOAT_EQ(-5.0f, s.bottomBoundary);
    EXPECT_FLOAT_EQ(0.0f, s.leftBoundary);
    EXPECT_FLOAT_EQ(10.0f, s.rightBoundary);
    ASSERT_NE(nullptr, rooms->CurrentRoom());
    EXPECT_EQ("square", rooms->CurrentRoom()->id);
}

TEST_F(RoomsTest, TimedGlideIsEasedAndTheCheckFindsTheRoom) {
    const Ref<Lensrig2D> rig = SpawnRoomsRig({-8.0f, 0.0f, 0.0f}, [](Rooms& r) {
        // A glide takes the duration and ease of the room being entered, so changing the square
        // room is enough.
        r.rooms[1].transitionDuration = 0.5f;
        r.rooms[1].transitionEaseType = EaseType::Linear;
    });
    world.Step(10);
    EXPECT_EQ(0, rooms->CurrentRoomIndex()) << "the check entered the room of the target";
    world.Step(2);
    target->SetPosition({8.0f, 0.0f, 0.0f});
    events.clear();
    ASSERT_TRUE(world.StepUntil([&] { return rooms->IsTransitioning(); }, 10));
    EXPECT_EQ((std::vector<std::string>{"started 1 0"}), events);
    const float startX = rig->LocalPosition().x;
    world.Step(13);  // about half of 0.5 s
    const float midX = rig->LocalPosition().x;
    EXPECT_GT(midX, startX + 0.5f);
    EXPECT_LT(midX, 8.0f - 0.5f);
    ASSERT_TRUE(world.StepUntil([&] { return !rooms->IsTransitioning(); }, 20));
    // The target at 8, held where the view (half width 5) ends at the room's right edge.
    ExpectNear(rig->LocalPosition(), {5.0f, 0.0f, -10.0f});
    EXPECT_NEAR(2.8125f, Size(rig), kTolerance);
}

TEST_F(RoomsTest, BadRequestsChangeNothing) {
    // With the automatic check off, room changes here come from the EnterRoom calls alone.
    SpawnRoomsRig({3.0f, 1.0f, 0.0f}, [](Rooms& r) { r.automaticRoomActivation = false; });
    world.Step(2);
    rooms->EnterRoom(0, false);
    world.Step(2);
    events.clear();

    rooms->EnterRoom(0, true);
    rooms->EnterRoom("wide", true);
    EXPECT_TRUE(events.empty()) << "the current room again raises nothing";
    EXPECT_FALSE(rooms->IsTransitioning());

    // An unknown index and an unknown name end in the same error, which is why it is expected
    // twice.
    world.log().Expect(eng::LogType::Error, Rooms::kNoRoomAtIndex, 2);
    rooms->EnterRoom(2, true);
    rooms->EnterRoom("attic", true);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(0, rooms->CurrentRoomIndex());

    world.log().Expect(eng::LogType::Warning, Rooms::kNoRoomNamed, 1);
    rooms->RemoveRoom("attic");
    EXPECT_EQ(2u, rooms->rooms.size());
    // Removal closes the gap: "square" moves from index 1 to 0, so an index kept from before no
    // longer means the same room.
    rooms->RemoveRoom("wide");
    ASSERT_EQ(1u, rooms->rooms.size());
    EXPECT_EQ("square", rooms->rooms[0].id);
    EXPECT_TRUE(world.log().Verify());
}

TEST_F(RoomsTest, RestoreOnExitGlidesBackToTheDefaults) {
    const Ref<Lensrig2D> rig = SpawnRoomsRig({8.0f, 0.0f, 0.0f}, [](Rooms& r) {
        r.restoreOnRoomExit = true;
        r.restoreDuration = 0.5f;
    });
    // Taken before the first step, because entering the square room overwrites these settings.
    const NumericBoundariesSettings defaults = rooms->numericBoundaries()->Settings();
    world.Step(12);
    ASSERT_EQ(1, rooms->CurrentRoomIndex());
    ASSERT_FALSE(rooms->IsTransitioning());
    events.clear();

    target->SetPosition({-30.0f, 0.0f, 0.0f});
    ASSERT_TRUE(world.StepUntil([&] { return rooms->IsTransitioning(); }, 10));
    // The restore runs as a transition to room -1 and is announced before the exit event. The
    // current index is already -1 while the camera still glides.
    EXPECT_EQ((std::vector<std::string>{"started -1 1", "exited"}), events);
    EXPECT_EQ(-1, rooms->CurrentRoomIndex());
    // A few frames into the 0.5 s glide the size lies strictly between the square room's fit and
    // the original 4.5; a jump to either end would fail here.
    world.Step(5);
    EXPECT_GT(Size(rig), 2.8125f + 0.01f);
    EXPECT_LT(Size(rig), 4.5f - 0.01f);
    ASSERT_TRUE(world.StepUntil([&] { return !rooms->IsTransitioning(); }, 30));
    world.Step();
    EXPECT_NEAR(4.5f, Size(rig), kTolerance);
    // Reaching x = -30 shows that the room's left boundary at 0 no longer holds the rig.
    ExpectNear(rig->LocalPosition(), {-30.0f, 0.0f, -10.0f});
    const NumericBoundariesSettings s = rooms->numericBoundaries()->Settings();
    EXPECT_EQ(defaults.useLeftBoundary, s.useLeftBoundary);
    EXPECT_EQ(defaults.useBottomBoundary, s.useBottomBoundary);
    EXPECT_FLOAT_EQ(defaults.bottomBoundary, s.bottomBoundary);
    EXPECT_EQ(-1, rooms->PreviousRoomIndex());
}

TEST_F(RoomsTest, WithoutRestoreEveryCheckOutsideRaisesExitAndTheSameRoomIsNotReentered) {
    SpawnRoomsRig({8.0f, 0.0f, 0.0f});
    world.Step(12);
    ASSERT_EQ(1, rooms->CurrentRoomIndex());
    std::vector<float> exits;
    rooms->OnExitedAllRooms.AddListener([&] { exits.push_back(eng::Time::time()); });
    events.clear();
    target->SetPosition({-30.0f, 0.0f, 0.0f});
    world.Step(40);
    ASSERT_GE(exits.size(), 5u) << "one at every check";
    for (std::size_t i = 1; i < exits.size(); ++i) {
        // A check falls on a frame, so a gap can run past the 0.1 s interval by part of one; the
        // upper bound leaves room for that.
        EXPECT_GE(exits[i] - exits[i - 1], 0.1f - kTolerance);
        EXPECT_LE(exits[i] - exits[i - 1], 0.12f + kTolerance);
    }
    // As many entries as exits means that no transition started in between. Index 1 is kept, so on
    // the way back the room found equals the current one and nothing is raised.
    EXPECT_EQ(std::vector<std::string>(exits.size(), "exited"), events);
    EXPECT_EQ(1, rooms->CurrentRoomIndex()) << "the last room is kept";
    events.clear();
    target->SetPosition({8.0f, 0.0f, 0.0f});
    world.Step(15);
    EXPECT_TRUE(events.empty()) << "back in the same room: no transition";
}

TEST_F(RoomsTest, RigWithoutNumericBoundariesGetsOne) {
    // Rooms has to add the missing component to the rig's own object, and the added one must take
    // over the room's edges as usual: right is 5 + 10 / 2 = 10.
    const Ref<Lensrig2D> rig = SpawnRoomsRig({8.0f, 0.0f, 0.0f}, {}, false);
    ASSERT_NE(nullptr, rooms->numericBoundaries());
    EXPECT_EQ(rig->GetComponent<NumericBoundaries>(), rooms->numericBoundaries());
    world.Step(12);
    EXPECT_EQ(1, rooms->CurrentRoomIndex());
    EXPECT_FLOAT_EQ(10.0f, rooms->numericBoundaries()->Settings().rightBoundary);
}

TEST_F(RoomsTest, EnteredAtStartWithoutTransition) {
    const Ref<Lensrig2D> rig = SpawnRoomsRig({-8.0f, 0.0f, 0.0f}, [](Rooms& r) {
        r.transitionInstantlyOnStart = true;
        // Long enough that a glide would still be running after three steps if the start used this
        // duration.
        r.rooms[0].transitionDuration = 3.0f;
    });
    world.Step(3);
    EXPECT_EQ(0, rooms->CurrentRoomIndex());
    EXPECT_FALSE(rooms->IsTransitioning()) << "no glide at start, whatever the room's duration";
    (void)rig;
}

TEST(RoomRecord, SettingsOfLeavesTheIdEmpty) {
    Room room;
    room.id = "hall";
    room.dimensions = eng::Rect(1.0f, 2.0f, 3.0f, 4.0f);
    room.transitionDuration = 2.0f;
    room.zoom = true;
    room.zoomScale = 0.5f;
    // The source has an id, so an empty one in the copy shows that SettingsOf left it out.
    const Room copy = Room::SettingsOf(room);
    EXPECT_TRUE(copy.id.empty());
    EXPECT_FLOAT_EQ(4.0f, copy.dimensions.height);
    EXPECT_FLOAT_EQ(2.0f, copy.transitionDuration);
    EXPECT_TRUE(copy.zoom);
    EXPECT_FLOAT_EQ(0.5f, copy.zoomScale);
}

}  // namespace
}  // namespace camera::test
