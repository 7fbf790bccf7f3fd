/*
 * Checks the look-ahead that shifts a camera towards the side its target is travelling to. The
 * fixture builds a rig with the focus on it, moves the target by hand one frame at a time and
 * reads the result as the rig's total influence, the sum that the focus adds to. Direction mode
 * goes to the full offset whatever the speed, while speed mode scales the offset with the speed up
 * to the same limit.
 */
#include <gtest/gtest.h>

#include "camera/Lensrig2D.h"
#include "camera/extensions/ForwardFocus.h"
#include "tests/camera/RigTestSupport.h"

namespace camera::test {
namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector3;

/// A rig on a 16 × 9 view following one target, with the forward focus on its object.
class ForwardFocusTest : public RigTest {
protected:
    void Spawn(bool speedBased, bool hold) {
        rig = SpawnRig([&](GameObject& go, Lensrig2D&) {
            // Size 4.5 makes the view 9 high and, on a 16:9 screen, 16 wide. The full horizontal
            // focus of 4 that the tests expect is a quarter of that width.
            go.GetComponent<eng::Camera>()->SetOrthographicSize(4.5f);
            focus = go.AddComponent<ForwardFocus>();
            focus->speedBased = speedBased;
            focus->holdFocusWhenStopped = hold;
        });
        target = SpawnTarget(Vector3::zero());
        rig->AddCameraTarget(target);
        world.Step(2);
    }

    /// Moves the target at (h, v) units a second for that long.
    void Run(float h, float v, float seconds) {
        // Adding a half rounds to the nearest frame, since the float division may land just under
        // a whole number and the cast would then drop a frame. A run of 0.02 seconds is exactly
        // one step.
        const int frames = static_cast<int>(seconds / 0.02f + 0.5f);
        for (int i = 0; i < frames; ++i) {
            target->SetPosition(target->position() + Vector3(h * 0.02f, v * 0.02f, 0.0f));
            world.Step();
        }
    }

    float Influence() const { return rig->InfluenceTotal().x; }

    Ref<Lensrig2D> rig;
    Ref<ForwardFocus> focus;
    Ref<eng::Transform> target;
};

TEST_F(ForwardFocusTest, DirectionModeAimsAtTheFullFocusOnTheSideOfTravel) {
    struct Row {
        const char* label;
        bool hold;
        float afterStop;
    };
    for (const Row row : {Row{"held", true, 4.0f}, Row{"not held", false, 0.0f}}) {
        SCOPED_TRACE(row.label);
        Spawn(false, row.hold);
        Run(3.0f, 0.0f, 5.0f);
        EXPECT_NEAR(Influence(), 4.0f, 0.01f);
        Run(0.0f, 0.0f, 5.0f);
        EXPECT_NEAR(Influence(), row.afterStop, 0.01f);
        // A sixth of the earlier speed still reaches the full offset on the other side, as
        // direction mode looks at the sign of the movement and not at its size.
        Run(-0.5f, 0.0f, 5.0f);
        EXPECT_NEAR(Influence(), -4.0f, 0.01f);
        EXPECT_NEAR(rig->InfluenceTotal().y, 0.0f, kTolerance);
        eng::Object::DestroyImmediate(rig->gameObject());
    }
}

TEST_F(ForwardFocusTest, SpeedModeWithHoldOnlyGrowsInTheDirectionOfTravel) {
    Spawn(true, true);
    struct Leg {
        float speed;
        float goal;
    };
    // Slowing down keeps the larger offset; 10 units a second is capped at 0.25 × 16; turning takes the
    // new goal at once.
    for (const Leg leg :
         {Leg{2.0f, 2.0f}, Leg{1.0f, 2.0f}, Leg{10.0f, 4.0f}, Leg{0.0f, 4.0f}, Leg{-1.0f, -1.0f}}) {
        SCOPED_TRACE(leg.speed);
        Run(leg.speed, 0.0f, 5.0f);
        EXPECT_NEAR(Influence(), leg.goal, 0.01f);
        EXPECT_NEAR(focus->CurrentOffset().x, leg.goal, 0.01f);
    }
}

TEST_F(ForwardFocusTest, MovesBelowTheThresholdCountAsStill) {
    for (const float threshold : {0.1f, 0.0f}) {
        SCOPED_TRACE(threshold);
        Spawn(false, true);
        focus->moveThreshold = {0.0f, threshold};
        // 0.05 a move upward.
        Run(0.0f, 2.5f, 1.0f);
        if (threshold > 0.0f) {
            EXPECT_EQ(rig->InfluenceTotal().y, 0.0f);
        } else {
            EXPECT_GT(rig->InfluenceTotal().y, 0.5f);
        }
        eng::Object::DestroyImmediate(rig->gameObject());
    }
}

TEST_F(ForwardFocusTest, AfterARigResetNothingIsAddedUntilTheEndOfThatFrame) {
    Spawn(false, true);
    Run(3.0f, 0.0f, 1.0f);
    ASSERT_GT(Influence(), 1.0f);
    rig->ResetRig(false, false, true);
    EXPECT_FALSE(focus->IsReady());
    Run(3.0f, 0.0f, 0.02f);
    // The focus becomes ready again only at the end of the first frame after the reset, so that
    // frame's movement adds nothing. The next frame starts from zero: an influence under 0.1 shows
    // that the old offset of more than 1 is gone.
    EXPECT_EQ(Influence(), 0.0f);
    EXPECT_TRUE(focus->IsReady());
    Run(3.0f, 0.0f, 0.02f);
    EXPECT_GT(Influence(), 0.0f);
    EXPECT_LT(Influence(), 0.1f);
}

TEST_F(ForwardFocusTest, DisabledItStopsAddingAndKeepsItsOffset) {
    Spawn(false, true);
    Run(3.0f, 0.0f, 1.0f);
    const float offset = focus->CurrentOffset().x;
    focus->SetEnabled(false);
    // The target now moves the other way, so an offset that was still being updated would change
    // and fail the exact comparison below.
    Run(-3.0f, 0.0f, 0.5f);
    EXPECT_EQ(Influence(), 0.0f);
    EXPECT_EQ(focus->CurrentOffset().x, offset);
}

}  // namespace
}  // namespace camera::test
