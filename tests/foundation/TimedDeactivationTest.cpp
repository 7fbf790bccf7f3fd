/*
 * Steps a simulated world frame by frame to pin down the exact frame on which a timed object is
 * destroyed or switched off. The fixture fixes the frame length and spawns objects carrying the
 * timer component; each test then steps to one frame short of the delay, checks that nothing has
 * happened, and steps once more. Further tests stop scaled time and restart the timer part way
 * through.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "foundation/TimedDeactivation.h"

namespace {

using eng::GameObject;
using eng::Ref;
using eng::test::TestWorld;
using foundation::DeactivationModes;
using foundation::TimedDeactivation;

// Four frames a second: the default 2 s delay is 8 frames.
class TimedDeactivationTest : public ::testing::Test {
protected:
    TimedDeactivationTest() { world.SetDeltaTime(0.25); }

    Ref<GameObject> SpawnTimed(DeactivationModes mode) {
        return world.Spawn("Timed", [mode](GameObject& go) {
            go.AddComponent<TimedDeactivation>()->DeactivationMode = mode;
        });
    }

    TestWorld world;
};

TEST_F(TimedDeactivationTest, ActsTwoScaledSecondsAfterItIsEnabled) {
    struct Row {
        DeactivationModes mode;
        bool destroyed;
    };
    for (const Row& row : {Row{DeactivationModes::Destroy, true}, Row{DeactivationModes::Disable, false}}) {
        SCOPED_TRACE(static_cast<int>(row.mode));
        const Ref<GameObject> timed = SpawnTimed(row.mode);
        // Seven frames make 1.75 s, one short of the delay, so the object must still be there and
        // active; the eighth reaches 2 s.
        world.Step(7);
        ASSERT_NE(timed, nullptr);
        EXPECT_TRUE(timed->activeSelf());

        world.Step();
        if (row.destroyed) {
            // The reference compares equal to null once its object is destroyed, so the Disable
            // row checks for null before reading the active flag.
            EXPECT_EQ(timed, nullptr);
        } else {
            ASSERT_NE(timed, nullptr);
            EXPECT_FALSE(timed->activeSelf());
        }
    }
}

TEST_F(TimedDeactivationTest, NeverActsAtTimeScaleZero) {
    const Ref<GameObject> timed = SpawnTimed(DeactivationModes::Disable);
    world.SetTimeScale(0.0f);
    world.Step(40);
    EXPECT_TRUE(timed->activeSelf());

    // The 40 frozen frames must add nothing: a full 8 frames are still needed after time resumes.
    world.SetTimeScale(1.0f);
    world.Step(8);
    EXPECT_FALSE(timed->activeSelf());
}

TEST_F(TimedDeactivationTest, EveryEnableStartsTheTimerAgain) {
    struct Row {
        const char* label;
        int framesBefore;
        void (*restart)(GameObject&);
    };
    // In the half-way rows 1 s has passed at the restart. A timer that merely carried on would
    // fire 4 frames later, inside the 7 frames stepped below, and fail the check.
    const Row rows[] = {
        {"reactivated after it went", 8, [](GameObject& go) { go.SetActive(true); }},
        {"object toggled half way", 4,
         [](GameObject& go) {
             go.SetActive(false);
             go.SetActive(true);
         }},
        {"component toggled half way", 4,
         [](GameObject& go) {
             go.GetComponent<TimedDeactivation>()->SetEnabled(false);
             go.GetComponent<TimedDeactivation>()->SetEnabled(true);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const Ref<GameObject> timed = SpawnTimed(DeactivationModes::Disable);
        world.Step(row.framesBefore);
        row.restart(*timed);
        ASSERT_TRUE(timed->activeSelf());
        world.Step(7);
        EXPECT_TRUE(timed->activeSelf()) << "a full delay after the restart, not before";
        world.Step();
        EXPECT_FALSE(timed->activeSelf());
    }
}

}  // namespace
