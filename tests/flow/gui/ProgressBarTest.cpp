/*
 * Drives a linear bar and a radial bar through UpdateBar and Bump, then reads the result from the
 * transforms and images they control. The fixture starts a ProgressBar with two child bars, both
 * at scale 1. UpdateBar only sets a target there, which the following steps apply to the x scale
 * of the foreground and, after a delay, of the delayed bar. The exact expected numbers rest on the
 * world's fixed step of 1/64 second.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Image.h"
#include "flow/gui/ProgressBar.h"
#include "flow/gui/RadialProgressBar.h"

namespace {

using eng::Color;
using eng::GameObject;
using eng::Image;
using eng::Ref;
using eng::Transform;
using eng::test::TestWorld;
using flow::ProgressBar;

// A bar with a tinted foreground image and a delayed bar, started.
class ProgressBarTest : public ::testing::Test {
protected:
    // The bar's fields are filled after Spawn but before Step, because the first step is what
    // starts the bar.
    ProgressBarTest() {
        Ref<GameObject> root = world.Spawn("Bar", [](GameObject& go) { go.AddComponent<ProgressBar>(); });
        bar = root->GetComponent<ProgressBar>();
        foreground = Child("Foreground", root, true);
        delayed = Child("Delayed", root, false);
        bar->ForegroundBar = foreground;
        bar->DelayedBar = delayed;
        // A curve that stays at 1 keeps the bar's scale unchanged during a bump, so the tint can
        // be checked on its own.
        bar->BumpAnimationCurve = eng::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
        bar->BumpColor = Color::red();
        world.Step();
    }

    // Only a child made with an image can be tinted; the delayed bar gets none.
    static Ref<Transform> Child(const char* name, const Ref<GameObject>& parent, bool withImage) {
        Ref<GameObject> child = GameObject::Create(name);
        child->AddComponent<eng::RectTransform>()->SetParent(parent->transform());
        if (withImage) child->AddComponent<Image>();
        return child->transform();
    }

    // Declared first so that it exists before the references below are filled and is destroyed
    // after them.
    TestWorld world;
    Ref<ProgressBar> bar;
    Ref<Transform> foreground;
    Ref<Transform> delayed;
};

TEST_F(ProgressBarTest, TheForegroundEasesTowardsTheValueByDeltaTimeTimesSpeed) {
    bar->UpdateBar(5.0f, 0.0f, 10.0f);
    EXPECT_EQ(bar->BarProgress(), 0.5f);
    // Each step closes 0.234375 of the remaining gap, which is 1/64 s times a speed of 15. From 1
    // towards 0.5 the first step gives 1 - 0.5 * 0.234375 = 0.8828125.
    for (float expected : {0.8828125f, 0.79309082f, 0.72439766f}) {
        world.Step();
        EXPECT_FLOAT_EQ(foreground->localScale().x, expected);
        EXPECT_EQ(foreground->localScale().y, 1.0f);
    }

    // Without easing, one step lands exactly on 2/10.
    bar->LerpForegroundBar = false;
    bar->UpdateBar(2.0f, 0.0f, 10.0f);
    world.Step();
    EXPECT_FLOAT_EQ(foreground->localScale().x, 0.2f);
}

// A bar at its value leaves both bars' transforms unchanged, so the canvas need not redraw it.
TEST_F(ProgressBarTest, BarsAtTheirValueAreNotTouched) {
    bar->LerpForegroundBar = false;
    bar->LerpDelayedBar = false;
    bar->DelayedBarDelay = 0.0f;
    bar->UpdateBar(5.0f, 0.0f, 10.0f);
    world.Step(2);
    ASSERT_EQ(foreground->localScale().x, 0.5f);
    ASSERT_EQ(delayed->localScale().x, 0.5f);
    const auto front = foreground->changeCount();
    const auto back = delayed->changeCount();
    world.Step(8);
    EXPECT_EQ(foreground->changeCount(), front);
    EXPECT_EQ(delayed->changeCount(), back);
    // A changed value must move the counter again; otherwise the equalities above would also hold
    // for a counter that never counts.
    bar->UpdateBar(4.0f, 0.0f, 10.0f);
    world.Step();
    EXPECT_NE(foreground->changeCount(), front);
    EXPECT_FLOAT_EQ(foreground->localScale().x, 0.4f);
}

// At 1/64 s a step, 64 steps use up the one-second delay exactly and the bar still holds. Step 65
// makes the first move, by the same fraction as the foreground.
TEST_F(ProgressBarTest, TheDelayedBarHoldsForItsDelayThenFollows) {
    bar->DelayedBarDelay = 1.0f;
    bar->UpdateBar(5.0f, 0.0f, 10.0f);
    world.Step(64);
    EXPECT_EQ(delayed->localScale().x, 1.0f);
    world.Step();
    EXPECT_FLOAT_EQ(delayed->localScale().x, 0.8828125f);

    // A new update restarts the wait.
    bar->UpdateBar(10.0f, 0.0f, 10.0f);
    const float held = delayed->localScale().x;
    world.Step(64);
    EXPECT_EQ(delayed->localScale().x, held);
}

// The tint and scale are applied inside Bump itself, so they are checked before any step.
TEST_F(ProgressBarTest, ABumpTintsTheForegroundForItsDurationAtTheCurvesScale) {
    const Ref<Image> image = foreground->GetComponent<Image>();
    bar->Bump();
    EXPECT_TRUE(bar->Bumping());
    EXPECT_EQ(image->color(), Color::red());
    EXPECT_EQ(bar->transform()->localScale(), eng::Vector3::one());
    // Twelve steps are 0.1875 s, still inside the bump; the thirteenth reaches 0.203 s.
    world.Step(12);
    EXPECT_TRUE(bar->Bumping());
    world.Step();  // the bump's own clock passes 0.2 s
    EXPECT_FALSE(bar->Bumping());
    EXPECT_EQ(image->color(), Color::red()) << "the last step's colour stays";
}

TEST_F(ProgressBarTest, ABumpWithAnEmptyCurveFlattensTheBar) {
    // A curve without keys evaluates to 0, and that becomes the scale at once.
    bar->BumpAnimationCurve = eng::AnimationCurve();
    bar->Bump();
    EXPECT_EQ(bar->transform()->localScale(), eng::Vector3::zero());
}

TEST_F(ProgressBarTest, NoBumpStartsOnAnInactiveBarOrWithBumpsOff) {
    bar->gameObject()->SetActive(false);
    bar->Bump();
    EXPECT_FALSE(bar->Bumping());

    // Active again, so the flag alone must stop this second bump.
    bar->gameObject()->SetActive(true);
    bar->BumpScaleOnChange = false;
    bar->Bump();
    EXPECT_FALSE(bar->Bumping());
    EXPECT_TRUE(world.log().entries().empty());
}

TEST(RadialProgressBar, MapsTheValueOntoTheFillAndSnapsNearTheEnds) {
    TestWorld world;
    const Ref<GameObject> object = world.Spawn("Radial", [](GameObject& go) {
        go.AddComponent<eng::RectTransform>();
        go.AddComponent<Image>();
        go.AddComponent<flow::RadialProgressBar>();
    });
    world.Step();
    const Ref<flow::RadialProgressBar> radial = object->GetComponent<flow::RadialProgressBar>();
    const Ref<Image> image = object->GetComponent<Image>();
    struct Row {
        float value;
        float fill;
    };
    // The fill runs against the value: 25 of 100 gives 1 - 0.25 = 0.75. A fill of 0.005 or 0.995
    // snaps to the end, while 0.02 is kept.
    for (const Row& row : {Row{100.0f, 0.0f}, Row{0.0f, 1.0f}, Row{99.5f, 0.0f}, Row{0.5f, 1.0f},
                           Row{25.0f, 0.75f}, Row{98.0f, 0.02f}}) {
        // No step follows, so UpdateBar has to write the fill itself.
        radial->UpdateBar(row.value, 0.0f, 100.0f);
        EXPECT_NEAR(image->fillAmount(), row.fill, 1e-6f) << "value " << row.value;
    }
}

}  // namespace
