/*
 * Plays cinematics, in which the camera leaves the rig's targets to visit points, holds there and
 * then returns, and checks position, zoom and the events raised. SpawnCinematicRig records those
 * events in order as strings; a test then adds points, calls Play and steps the world. Times are
 * counted in steps of 0.02 s, so 50 steps are one second, and the return takes 1 s unless a test
 * changes it. The rig follows without smoothing, so after the return the camera stands exactly
 * where its target puts it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "camera/Lensrig2D.h"
#include "camera/effects/CameraEffectNames.h"
#include "camera/effects/Letterbox.h"
#include "camera/extensions/Cinematics.h"
#include "camera/extensions/NumericBoundaries.h"
#include "tests/camera/RigTestSupport.h"

namespace camera::test {
namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector3;

// Answers the "Announce" message by name.
class Announcer : public eng::MonoBehaviour {
    // Only a listed name can reach the component as a message, and Announce is the one listed.
    ENG_COMPONENT(Announcer, eng::MonoBehaviour)
    ENG_MESSAGES(Announce)
public:
    std::vector<std::string> heard;
    void Announce(std::string text) { heard.push_back(std::move(text)); }
};

class CinematicsTest : public RigTest {
protected:
    /// A rig that follows at once, one target at the origin, the cinematics on its object.
    Ref<Lensrig2D> SpawnCinematicRig(const std::function<void(GameObject&, Cinematics&)>& configure = {},
                                     bool withTarget = true) {
        const Ref<Lensrig2D> rig = SpawnRig([&](GameObject& go, Lensrig2D& r) {
            r.HorizontalSmoothness = 0.0f;
            r.VerticalSmoothness = 0.0f;
            cinematics = go.AddComponent<Cinematics>();
            cinematics->returnDuration = 1.0f;
            if (configure) configure(go, *cinematics);
        });
        if (withTarget) rig->AddCameraTarget(SpawnTarget({0.0f, 0.0f, 0.0f}));
        // Hooked up before any Play, because Started and the first point can be raised inside Play
        // itself.
        cinematics->Started.AddListener([this] { events.push_back("started"); });
        cinematics->PointReached.AddListener(
            [this](int i) { events.push_back("point " + std::to_string(i)); });
        cinematics->Finished.AddListener([this] { events.push_back("finished"); });
        world.Step();
        return rig;
    }

    // A point is a plain object in the world: it does not pull the camera, as it is not passed to
    // AddCameraTarget.
    Ref<eng::Transform> Point(const Vector3& position) { return SpawnTarget(position); }

    float Size(const Ref<Lensrig2D>& rig) const { return rig->TargetCamera()->orthographicSize(); }

    Ref<Cinematics> cinematics;
    std::vector<std::string> events;
};

TEST_F(CinematicsTest, OnePointJumpHoldAndEaseBack) {
    Ref<NumericBoundaries> boundaries;
    const Ref<Lensrig2D> rig = SpawnCinematicRig([&](GameObject& go, Cinematics&) {
        boundaries = go.AddComponent<NumericBoundaries>();
        boundaries->useBottomBoundary = false;
    });
    // The numbers are travel time, hold and zoom. No travel time means a jump, and a zoom of 2
    // halves the view size from 5 to 2.5.
    cinematics->AddPoint(Point({20.0f, 0.0f, 0.0f}), 0.0f, 2.0f, 2.0f, EaseType::EaseOut, "", "");
    cinematics->Play();
    // No step has run yet: with no travel time the point is reported from within Play.
    EXPECT_EQ((std::vector<std::string>{"started", "point 0"}), events);
    EXPECT_TRUE(cinematics->IsPlaying());
    EXPECT_FALSE(boundaries->enabled()) << "off for the cinematic";

    world.Step();
    ExpectNear(rig->LocalPosition(), {20.0f, 0.0f, -10.0f});
    EXPECT_NEAR(Size(rig), 2.5f, kTolerance);
    world.Step(97);  // just short of 2 s of holding
    ExpectNear(rig->LocalPosition(), {20.0f, 0.0f, -10.0f});

    // The way back: 1 s, eased, toward where the rig wants the camera.
    world.Step(28);
    // 126 steps or 2.52 s have passed, so the return is about half done. The bounds are wide
    // because the easing curve sets the exact place; 30 more steps make 3.12 s, past the end at 3
    // s.
    const float halfway = rig->LocalPosition().x;
    EXPECT_GT(halfway, 0.5f);
    EXPECT_LT(halfway, 19.5f);
    EXPECT_GT(Size(rig), 2.5f);
    EXPECT_LT(Size(rig), 5.0f);
    EXPECT_TRUE(cinematics->IsPlaying());
    world.Step(30);
    ExpectNear(rig->LocalPosition(), {0.0f, 0.0f, -10.0f});
    EXPECT_NEAR(Size(rig), 5.0f, kTolerance);
    EXPECT_FALSE(cinematics->IsPlaying());
    EXPECT_TRUE(boundaries->enabled());
    EXPECT_EQ((std::vector<std::string>{"started", "point 0", "finished"}), events);
}

TEST_F(CinematicsTest, ANegativeHoldWaitsForSkipOrStop) {
    const Ref<Lensrig2D> rig = SpawnCinematicRig();
    // A hold below zero has no end: after 300 steps, or 6 s, the camera is still at the point.
    cinematics->AddPoint(Point({10.0f, 0.0f, 0.0f}), 0.0f, -1.0f, 1.0f, EaseType::Linear, "", "");
    cinematics->AddPoint(Point({-10.0f, 0.0f, 0.0f}), 0.0f, -1.0f, 1.0f, EaseType::Linear, "", "");
    cinematics->Play();
    world.Step(300);
    ExpectNear(rig->LocalPosition(), {10.0f, 0.0f, -10.0f});
    // The second point has no travel time either, so two steps are enough to arrive.
    cinematics->SkipToNextPoint();
    world.Step(2);
    ExpectNear(rig->LocalPosition(), {-10.0f, 0.0f, -10.0f});
    EXPECT_EQ((std::vector<std::string>{"started", "point 0", "point 1"}), events);
    world.Step(300);
    ExpectNear(rig->LocalPosition(), {-10.0f, 0.0f, -10.0f});
    // After Stop the 1 s return has 60 steps, or 1.2 s, to complete, and this ending raises
    // Finished as well.
    cinematics->Stop();
    world.Step(60);
    ExpectNear(rig->LocalPosition(), {0.0f, 0.0f, -10.0f});
    EXPECT_FALSE(cinematics->IsPlaying());
    EXPECT_EQ(events.back(), "finished");
}

TEST_F(CinematicsTest, PauseFreezesTheMoveAndResumeContinues) {
    const Ref<Lensrig2D> rig = SpawnCinematicRig();
    cinematics->AddPoint(Point({10.0f, 0.0f, 0.0f}), 1.0f, 1.0f, 1.0f, EaseType::Linear, "", "");
    cinematics->Play();
    // 10 units in 1 s make 0.2 a step, about 4 after 20 steps. The bounds only make sure that the
    // pause falls in the middle of the move.
    world.Step(20);
    const float before = rig->LocalPosition().x;
    ASSERT_GT(before, 2.0f);
    ASSERT_LT(before, 6.0f);
    cinematics->Pause();
    world.Step(30);
    EXPECT_NEAR(rig->LocalPosition().x, before, kTolerance);
    cinematics->Resume();
    // The 30 paused steps must not count: had the clock run on, another 0.6 s of travel, 6 units,
    // would come on top of the 0.2.
    world.Step();
    EXPECT_NEAR(rig->LocalPosition().x, before + 0.2f, 1e-3f) << "one more step of the same linear move";
}

TEST_F(CinematicsTest, WithoutTargetsTheCameraReturnsToItsStartAndTheRigResets) {
    const Ref<Lensrig2D> rig = SpawnCinematicRig({}, false);
    // A start away from the origin tells a return to it from a reset to zero.
    rig->JumpToPosition({3.0f, 1.0f});
    world.Step();
    int resets = 0;
    rig->ExtensionsReset.Add([&] { ++resets; });
    cinematics->AddPoint(Point({10.0f, 0.0f, 0.0f}), 0.0f, 0.1f, 2.0f, EaseType::Linear, "", "");
    cinematics->Play();
    // 1.4 s, more than the 0.1 s hold and the 1 s return together.
    world.Step(70);
    EXPECT_FALSE(cinematics->IsPlaying());
    ExpectNear(rig->LocalPosition(), {3.0f, 1.0f, -10.0f});
    EXPECT_NEAR(Size(rig), 5.0f, kTolerance);
    // Counted rather than flagged: the ending resets the extensions once, not on each frame of the
    // return.
    EXPECT_EQ(resets, 1);
}

TEST_F(CinematicsTest, AddPointInsertsOrAppendsAndRemovePointTakesEveryRecord) {
    SpawnCinematicRig();
    const Ref<eng::Transform> a = Point({}), b = Point({}), c = Point({}), d = Point({});
    cinematics->AddPoint(a, 1, 1, 1, EaseType::Linear, "", "");
    // The list starts as [a], and b at 0 makes it [b, a]. Index 5 is past the end, so c is
    // appended; 3 equals the size, so d goes last; -1 appends too, giving [b, a, c, d, a].
    cinematics->AddPoint(b, 1, 1, 1, EaseType::Linear, "", "", 0);
    cinematics->AddPoint(c, 1, 1, 1, EaseType::Linear, "", "", 5);
    cinematics->AddPoint(d, 1, 1, 1, EaseType::Linear, "", "", 3);
    cinematics->AddPoint(a, 1, 1, 1, EaseType::Linear, "", "", -1);
    std::vector<Ref<eng::Transform>> order;
    for (const CinematicPoint& p : cinematics->points) order.push_back(p.pointTransform);
    EXPECT_EQ(order, (std::vector<Ref<eng::Transform>>{b, a, c, d, a}));
    // The list holds a twice; one call takes both and keeps the order of the rest.
    cinematics->RemovePoint(a);
    order.clear();
    for (const CinematicPoint& p : cinematics->points) order.push_back(p.pointTransform);
    EXPECT_EQ(order, (std::vector<Ref<eng::Transform>>{b, c, d}));
}

TEST_F(CinematicsTest, APointsMessageReachesOnlyAListedHandler) {
    SpawnCinematicRig();
    const Ref<eng::Transform> point = Point({5.0f, 0.0f, 0.0f});
    const Ref<Announcer> announcer = point->gameObject()->AddComponent<Announcer>();
    cinematics->AddPoint(point, 0.0f, 0.0f, 1.0f, EaseType::Linear, "Announce", "boss");
    // The object lists no message of this name, so sending it must do nothing, least of all remove
    // the object.
    cinematics->AddPoint(point, 0.0f, 0.0f, 1.0f, EaseType::Linear, "Destroy", "x");
    cinematics->Play();
    // Neither point takes any time, so 1.6 s covers both and the 1 s return.
    world.Step(80);
    EXPECT_EQ(announcer->heard, (std::vector<std::string>{"boss"}));
    EXPECT_TRUE(point->gameObject() != nullptr) << "an unlisted name reaches nothing";
    EXPECT_FALSE(cinematics->IsPlaying());
}

TEST_F(CinematicsTest, RespectingTheBoundariesKeepsTheViewInsideTheLimits) {
    Ref<NumericBoundaries> boundaries;
    const Ref<Lensrig2D> rig = SpawnCinematicRig([&](GameObject& go, Cinematics& c) {
        c.respectNumericBoundaries = true;
        boundaries = go.AddComponent<NumericBoundaries>();
        boundaries->useBottomBoundary = false;
        boundaries->useRightBoundary = true;
        boundaries->rightBoundary = 15.0f;
    });
    // With a size of 5 on a 16:9 screen this is 8.8889, so the camera may go to 15 - 8.8889 =
    // 6.1111 and no farther, though the point is at 30. The zoom of 1 keeps this width valid
    // throughout.
    const float halfW = rig->ScreenSizeInWorld().x * 0.5f;
    cinematics->AddPoint(Point({30.0f, 0.0f, 0.0f}), 0.5f, 0.5f, 1.0f, EaseType::Linear, "", "");
    cinematics->Play();
    // 45 frames are 0.9 s: the 0.5 s of travel and most of the hold, ending before the return
    // starts at 1 s. Each frame is checked because the view could cross the limit on the way.
    for (int frame = 0; frame < 45; ++frame) {
        world.Step();
        ASSERT_LE(rig->LocalPosition().x + halfW, 15.0f + kTolerance) << frame;
    }
    EXPECT_NEAR(rig->LocalPosition().x, 15.0f - halfW, kTolerance) << "held at the limit";
}

TEST_F(CinematicsTest, PlayWithoutPointsWarnsAndChangesNothing) {
    SpawnCinematicRig();
    // The warning has to be expected before the call that logs it.
    world.log().Expect(eng::LogType::Warning, names::kCinematicWithoutPoints);
    cinematics->Play();
    EXPECT_FALSE(cinematics->IsPlaying());
    EXPECT_TRUE(events.empty());
}

TEST_F(CinematicsTest, AZeroReturnWhilePausedLandsWithoutNaN) {
    const Ref<Lensrig2D> rig = SpawnCinematicRig();
    // A return of 0 s with the clock stopped makes elapsed time and duration both 0; dividing one
    // by the other would give NaN, which could spread to the camera's position.
    cinematics->returnDuration = 0.0f;
    cinematics->AddPoint(Point({10.0f, 0.0f, 0.0f}), 0.0f, -1.0f, 2.0f, EaseType::Linear, "", "");
    cinematics->Play();
    world.Step(2);
    world.SetTimeScale(0.0f);
    world.Step();
    cinematics->Stop();
    // The cinematic has to end although these steps add no time.
    world.Step(3);
    EXPECT_FALSE(cinematics->IsPlaying());
    // The paused rig applies nothing; the next real step shows the rig's own view.
    world.SetTimeScale(1.0f);
    world.Step();
    ASSERT_FALSE(std::isnan(rig->LocalPosition().x));
    ExpectNear(rig->LocalPosition(), {0.0f, 0.0f, -10.0f});
    EXPECT_NEAR(Size(rig), 5.0f, kTolerance);
}

TEST_F(CinematicsTest, TheLetterboxFadesInAndOutOnTheHighestCamera) {
    Ref<eng::Camera> overlay;
    SpawnCinematicRig([&](GameObject& go, Cinematics& c) {
        // The overlay is added in the spawn callback, and its depth of 5 puts it above the rig's
        // own camera, which makes it the one that carries the letterbox.
        const Ref<GameObject> child = GameObject::Create("Overlay");
        child->transform()->SetParent(go.transform(), false);
        overlay = child->AddComponent<eng::Camera>();
        overlay->SetDepth(5.0f);
        c.letterboxSize = 0.2f;
        c.letterboxDuration = 0.5f;
    });
    const Ref<Letterbox> letterbox = cinematics->LetterboxInUse();
    ASSERT_NE(letterbox, nullptr);
    EXPECT_EQ(letterbox->gameObject(), overlay->gameObject());
    cinematics->AddPoint(Point({10.0f, 0.0f, 0.0f}), 0.0f, 1.0f, 1.0f, EaseType::Linear, "", "");
    cinematics->Play();
    // 0.2 s into the 0.5 s fade, so the bars are only partly in.
    world.Step(10);
    EXPECT_GT(letterbox->amount, 0.0f);
    EXPECT_LT(letterbox->amount, 0.2f);
    // At 0.8 s the fade is done and the point still holds. The amount must equal 0.2 exactly, with
    // no rounding left over from the fade.
    world.Step(30);
    EXPECT_EQ(letterbox->amount, 0.2f);
    EXPECT_EQ(letterbox->color, eng::Color::black());
    world.Step(20);  // the way back has started
    EXPECT_LT(letterbox->amount, 0.2f);
    // 2 s in all: the return began at 1 s, so its 0.5 s fade is over and the amount is exactly 0.
    world.Step(40);
    EXPECT_EQ(letterbox->amount, 0.0f);
}

}  // namespace
}  // namespace camera::test
