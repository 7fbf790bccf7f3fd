/*
 * Checks two zone triggers against a live rig: one that switches rails on or off when entered, and
 * one that changes the camera's zoom by the target's depth. The target starts far outside the
 * zones and is moved from place to place, with the world stepped until the trigger notices. Longer
 * runs of simulated seconds then let fades and smoothing settle before the result is read. Many
 * steps build on the state left by earlier ones, such as the size reached at a previous entering,
 * so their order matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "camera/CameraTexts.h"
#include "camera/Lensrig2D.h"
#include "camera/extensions/Rails.h"
#include "camera/triggers/TriggerRails.h"
#include "camera/triggers/TriggerZoom.h"
#include "engine/core/LogSink.h"
#include "tests/camera/RigTestSupport.h"

namespace camera::test {
namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector3;

/// A rig following one target, and triggers of 10 × 10 (rectangles, tested every frame).
class TriggerZoneTest : public RigTest {
protected:
    void SpawnFollowingRig(const std::function<void(GameObject&, Lensrig2D&)>& configure = {}) {
        // At x = -100 the target is outside the zones used here, so nothing is entered until a
        // test moves it.
        target = SpawnTarget({-100.0f, 0.0f, 0.0f});
        rig = SpawnRig(configure);
        rig->AddCameraTarget(target);
    }

    template <class Trigger>
    Ref<Trigger> SpawnTrigger(const Vector3& position, const std::function<void(Trigger&)>& configure = {}) {
        Ref<Trigger> trigger;
        world.Spawn("Trigger", [&](GameObject& go) {
            go.transform()->SetPosition(position);
            go.transform()->SetLocalScale({10.0f, 10.0f, 1.0f});
            trigger = go.AddComponent<Trigger>();
            trigger->Shape = TriggerBase::kRectangle;
            if (configure) configure(*trigger);
        });
        trigger->CheckInterval = 0.0f;
        return trigger;
    }

    /// Puts the target at `at` and steps until `trigger` reports it inside (or outside).
    template <class Trigger>
    void MoveTarget(const Ref<Trigger>& trigger, const Vector3& at, bool inside) {
        target->SetPosition(at);
        // The wait is capped at 20 frames. A failed assertion here leaves only this helper; the
        // calling test carries on.
        ASSERT_TRUE(world.StepUntil([&] { return trigger->IsInside() == inside; }, 20));
    }

    // Half the visible height, which for an orthographic camera is its size and for a perspective
    // one depends on field of view and distance.
    float Size() const { return rig->ScreenSizeInWorld().y * 0.5f; }

    Ref<Lensrig2D> rig;
    Ref<eng::Transform> target;
};

// ---- rails trigger ----

TEST_F(TriggerZoneTest, TheRailsTriggerSwitchesTheRailsAtEveryEntering) {
    SpawnFollowingRig();
    // The rails follow a second object; the triggers test the first.
    const Ref<eng::Transform> railed = SpawnTarget({3.0f, 3.0f, 0.0f});
    const Ref<Rails> rails = rig->gameObject()->AddComponent<Rails>();
    rails->AddRailTarget(railed);
    const auto tracking = [&](TriggerRails& t) {
        // The rig also follows the rails' proxy, so the midpoint of its targets need not be where
        // `target` stands. Tracking the transform directly lets the test choose the zone entered.
        t.UseTargetsMidPoint = false;
        t.TrackedTransform = target;
    };
    const Ref<TriggerRails> on = SpawnTrigger<TriggerRails>({0.0f, 0.0f, 0.0f}, [&](TriggerRails& t) {
        tracking(t);
        t.railsMode = TriggerRailsMode::EnableRails;
        t.transitionDuration = 0.5f;
    });
    // Keeps the default mode, which the checks below expect to switch the rails off.
    const Ref<TriggerRails> off = SpawnTrigger<TriggerRails>({30.0f, 0.0f, 0.0f}, tracking);
    world.Step();
    EXPECT_EQ(on->rails, rails);
    // The second round shows that both triggers act again on a later entering, not just on the
    // first.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        MoveTarget(off, {30.0f, 0.0f, 0.0f}, true);
        EXPECT_FALSE(rails->RailsOn());
        world.StepSeconds(1.1);  // the proxy's fade out ends
        MoveTarget(on, {0.0f, 0.0f, 0.0f}, true);
        EXPECT_TRUE(rails->RailsOn());
        // The proxy fades back in over the trigger's half second.
        const std::shared_ptr<CameraTarget> proxy =
            rig->FindCameraTarget(rails->ProxyOf(rails->GetRailTarget(railed)));
        ASSERT_NE(proxy, nullptr);
        EXPECT_LT(proxy->HorizontalInfluence, 1.0f);
        world.StepSeconds(0.6);
        EXPECT_EQ(proxy->HorizontalInfluence, 1.0f);
        // Leaving does nothing.
        MoveTarget(on, {-50.0f, 0.0f, 0.0f}, false);
        EXPECT_TRUE(rails->RailsOn());
    }
}

TEST_F(TriggerZoneTest, WithoutRailsTheRailsTriggerWarnsOnceAndDoesNothing) {
    SpawnFollowingRig();
    // Registered before the trigger exists, so the warning is counted at whatever point it is
    // logged. Two enterings follow, and still just one warning may appear.
    world.log().Expect(eng::LogType::Warning, texts::kTriggerRailsWithoutRails, 1);
    const Ref<TriggerRails> trigger = SpawnTrigger<TriggerRails>(Vector3::zero());
    MoveTarget(trigger, Vector3::zero(), true);
    MoveTarget(trigger, {50.0f, 0.0f, 0.0f}, false);
    MoveTarget(trigger, Vector3::zero(), true);
    EXPECT_EQ(trigger->rails, nullptr);
    EXPECT_TRUE(world.log().Verify());
}

// ---- zoom trigger ----

TEST_F(TriggerZoneTest, TheZoomTriggerAimsByDepthInTheZoneAndKeepsTheZoomOnLeaving) {
    SpawnFollowingRig();
    const Ref<TriggerZoom> zoom = SpawnTrigger<TriggerZoom>(Vector3::zero());
    world.Step();
    EXPECT_EQ(zoom->startCameraSize, 5.0f);
    // Fraction 0.5: (3.125 / 5 - 0.25) / 0.75.
    MoveTarget(zoom, {3.125f, 0.0f, 0.0f}, true);
    world.Step();
    EXPECT_EQ(rig->CurrentZoomTriggerId(), zoom->GetInstanceID());
    // Halfway between the starting 5 and the full zoom 5 / 1.5 = 3.33333: 2.5 + 1.66667 = 4.16667.
    EXPECT_NEAR(zoom->targetCameraSize, 4.16667f, kTolerance);
    world.StepSeconds(10.0);
    EXPECT_NEAR(Size(), 4.16667f, 1e-3f);

    MoveTarget(zoom, {40.0f, 0.0f, 0.0f}, false);
    world.StepSeconds(3.0);
    EXPECT_NEAR(Size(), 4.16667f, 1e-3f);

    // Re-entering starts from the size at entering: 4.16667 × 0.5 + 3.33333 × 0.5.
    MoveTarget(zoom, {3.125f, 0.0f, 0.0f}, true);
    world.StepSeconds(10.0);
    EXPECT_NEAR(zoom->targetCameraSize, 3.75f, 1e-3f);
    EXPECT_NEAR(Size(), 3.75f, 1e-3f);

    // Walking back toward the edge keeps the zoom; the exclusive part aims at 5 / 1.5.
    MoveTarget(zoom, {4.5f, 0.0f, 0.0f}, true);
    world.StepSeconds(3.0);
    EXPECT_NEAR(Size(), 3.75f, 1e-3f);
    MoveTarget(zoom, Vector3::zero(), true);
    world.StepSeconds(10.0);
    EXPECT_NEAR(zoom->targetCameraSize, 3.33333f, 1e-3f);
    EXPECT_NEAR(Size(), 3.33333f, 1e-3f);
}

TEST_F(TriggerZoneTest, AResetOnExitEasesBackUnlessAnotherZoomTriggerTookOver) {
    SpawnFollowingRig();
    const Ref<TriggerZoom> reset = SpawnTrigger<TriggerZoom>(Vector3::zero(), [](TriggerZoom& t) {
        t.resetSizeOnExit = true;
        t.resetSizeSmoothness = 0.5f;
    });
    // A multiplier of 2 aims at 5 / 2 = 2.5 in the exclusive part, a size distinct from both the
    // reset's 5 and the first trigger's 3.33333.
    const Ref<TriggerZoom> other =
        SpawnTrigger<TriggerZoom>({30.0f, 0.0f, 0.0f}, [](TriggerZoom& t) { t.targetZoom = 2.0f; });
    MoveTarget(reset, Vector3::zero(), true);
    world.StepSeconds(5.0);
    EXPECT_NEAR(Size(), 3.33333f, 1e-3f);
    MoveTarget(reset, {-40.0f, 0.0f, 0.0f}, false);
    world.StepSeconds(5.0);
    EXPECT_NEAR(Size(), 5.0f, 1e-3f);

    MoveTarget(reset, Vector3::zero(), true);
    world.StepSeconds(5.0);
    // Straight from one zone into the other.
    MoveTarget(other, {30.0f, 0.0f, 0.0f}, true);
    EXPECT_FALSE(reset->IsInside());
    // Ten seconds is ample for a reset to show: had the first trigger still eased back, the size
    // would not rest at 2.5.
    world.StepSeconds(10.0);
    EXPECT_EQ(rig->CurrentZoomTriggerId(), other->GetInstanceID());
    EXPECT_NEAR(Size(), 2.5f, 1e-3f);
}

TEST_F(TriggerZoneTest, OnAPerspectiveCameraTheZoomIsAFieldOfView) {
    SpawnFollowingRig([](GameObject& go, Lensrig2D&) {
        const Ref<eng::Camera> camera = go.GetComponent<eng::Camera>();
        camera->SetOrthographic(false);
        camera->SetFieldOfView(40.0f);
    });
    const Ref<TriggerZoom> zoom = SpawnTrigger<TriggerZoom>(Vector3::zero(), [](TriggerZoom& t) {
        // With the multiplier off, `targetZoom` is taken as an angle. The camera stands 10 units
        // from the target plane, so 60 degrees gives a half height of 10 × tan(30°) = 5.7735,
        // against 10 × tan(20°) = 3.6397 at the start.
        t.setSizeAsMultiplier = false;
        t.targetZoom = 60.0f;
    });
    world.Step();
    EXPECT_NEAR(zoom->startCameraSize, 10.0f * std::tan(20.0f * eng::Mathf::Deg2Rad), kTolerance);
    EXPECT_EQ(zoom->initialCameraDepth, -10.0f);
    MoveTarget(zoom, Vector3::zero(), true);
    world.Step();
    EXPECT_NEAR(zoom->targetCameraSize, 5.7735f, kTolerance);
    world.StepSeconds(10.0);
    EXPECT_NEAR(Size(), 5.7735f, 1e-3f);
}

}  // namespace
}  // namespace camera::test
