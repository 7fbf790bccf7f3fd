/*
 * Runs the health bar component in a small simulated world and checks the bar it builds and how
 * updates show and hide it. A test spawns an owner, steps one frame so that the bar exists, and
 * then reaches it through progressBar(). From there UpdateBar drives it, and the world is stepped
 * frame by frame at 1/64 s, so frame counts stand for delays. Both ways of getting a bar are
 * covered: drawn from images as a separate object that follows its owner, and copied from a prefab
 * under the owner.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/services/IHealthBar.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "flow/gui/HealthBar.h"
#include "flow/gui/ProgressBar.h"
#include "foundation/FollowTarget.h"

namespace {

using eng::GameObject;
using eng::Image;
using eng::Ref;
using eng::Vector2;
using eng::Vector3;
using eng::test::TestWorld;
using flow::HealthBar;
using flow::ProgressBar;

// Goes through the transforms because a game object has exactly one, so each object found is
// counted once. The match is exact: counting "Spark(Clone)" leaves out the original "Spark".
int CountNamed(const std::string& name) {
    int count = 0;
    for (const Ref<eng::Transform>& t : eng::Object::FindObjectsOfType<eng::Transform>()) {
        if (t->gameObject()->name() == name) ++count;
    }
    return count;
}

// The callback is a plain function pointer, so only lambdas without captures fit. Tests that pass
// in a prefab or a death object spawn their owner themselves.
Ref<HealthBar> SpawnOwner(TestWorld& world, void (*configure)(HealthBar&)) {
    return world
        .Spawn("Enemy",
               [configure](GameObject& go) {
                   go.transform()->SetPosition(Vector3(2.0f, 3.0f, 0.0f));
                   // The settings are applied while the object is being built, before the first
                   // frame, in which the bar is created from them.
                   configure(*go.AddComponent<HealthBar>());
               })
        ->GetComponent<HealthBar>();
}

TEST(HealthBar, DrawsAWorldSpaceBarOfFourImagesThatFollowsItsOwner) {
    TestWorld world;
    const Ref<HealthBar> health = SpawnOwner(world, [](HealthBar&) {});
    world.Step();
    const Ref<ProgressBar> bar = health->progressBar();
    ASSERT_NE(bar, nullptr);
    const Ref<GameObject> root = bar->gameObject();
    EXPECT_EQ(root->name(), HealthBar::BarName);
    // The bar is a root object, so it does not move with its owner through the hierarchy; the
    // follower checked below does that.
    EXPECT_EQ(root->transform()->parent(), nullptr);
    const Ref<eng::Canvas> canvas = root->GetComponent<eng::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->renderMode(), eng::RenderMode::WorldSpace);
    EXPECT_EQ(root->GetComponent<eng::RectTransform>()->sizeDelta(), Vector2(1.0f, 0.2f));

    const std::vector<Ref<Image>> images = root->GetComponentsInChildren<Image>();
    ASSERT_EQ(images.size(), 4u);
    const char* names[] = {"Border", "Background", "Delayed", "Foreground"};
    // The order is part of the check: later siblings are drawn over earlier ones, so the border
    // lies at the back and the foreground on top.
    for (std::size_t i = 0; i < images.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const Ref<eng::RectTransform> rect = images[i]->rectTransform();
        EXPECT_EQ(images[i]->gameObject()->name(), names[i]);
        EXPECT_EQ(rect->localScale(), Vector3::one());
        if (i == 0) {
            EXPECT_EQ(rect->sizeDelta(), Vector2(1.0f, 0.2f));
            EXPECT_EQ(rect->anchoredPosition(), Vector2(0.0f, 0.0f));
        } else {
            // The inner images are 0.02 smaller than the border in both directions, which leaves a
            // rim of 0.01 on each side.
            EXPECT_EQ(rect->sizeDelta(), Vector2(0.98f, 0.18f));
            // With the pivot in the lower left corner, moving by minus half the size centres the
            // image: it spans -0.49 to 0.49. Scaling it along x then keeps its left edge in place.
            EXPECT_EQ(rect->anchoredPosition(), Vector2(-0.49f, -0.09f));
            EXPECT_EQ(rect->pivot(), Vector2(0.0f, 0.0f));
        }
    }
    EXPECT_EQ(bar->ForegroundBar, images[3]->transform());
    EXPECT_EQ(bar->DelayedBar, images[2]->transform());
    EXPECT_EQ(bar->DelayedBarDelay, 0.5f);

    const Ref<foundation::FollowTarget> follower = root->GetComponent<foundation::FollowTarget>();
    ASSERT_NE(follower, nullptr);
    EXPECT_EQ(follower->offset, Vector3(0.0f, 1.0f, 0.0f));
    // Following in the late update means that the owner's movement in the same frame is already
    // done.
    EXPECT_EQ(follower->updateMode, foundation::FollowUpdateMode::LateUpdate);
    world.Step();
    EXPECT_EQ(root->transform()->position(), Vector3(2.0f, 4.0f, 0.0f));
    health->transform()->SetPosition(Vector3(-1.0f, 0.0f, 0.0f));
    world.Step();
    // A single frame is enough to arrive exactly at the owner's position plus (0, 1, 0), so the
    // bar follows without smoothing.
    EXPECT_EQ(root->transform()->position(), Vector3(-1.0f, 1.0f, 0.0f));

    // Health finds it through the interface on its own object.
    EXPECT_EQ(health->gameObject()->GetComponent<character::IHealthBar>(), health);
}

TEST(HealthBar, NotAlwaysVisibleStartsHiddenAndFullAndShowsForItsDurationAfterAHit) {
    TestWorld world;
    const Ref<HealthBar> health = SpawnOwner(world, [](HealthBar& bar) { bar.AlwaysVisible = false; });
    world.Step(2);
    const Ref<ProgressBar> bar = health->progressBar();
    EXPECT_FALSE(bar->gameObject()->activeSelf());
    EXPECT_EQ(bar->BarProgress(), 1.0f);

    // The last argument asks for the bar to be shown. The value is passed on without it, but the
    // bar stays hidden.
    health->UpdateBar(50.0f, 0.0f, 100.0f, false);
    world.Step(3);
    EXPECT_FALSE(bar->gameObject()->activeSelf()) << "an update without show keeps it hidden";

    health->UpdateBar(40.0f, 0.0f, 100.0f, true);  // after frame n
    // The bar must be visible in each of the 65 frames after the call and gone in the next, so a
    // display time that is too short or too long fails.
    for (int frame = 1; frame <= 65; ++frame) {
        world.Step();
        ASSERT_TRUE(bar->gameObject()->activeSelf()) << "frame n + " << frame;
    }
    world.Step();
    EXPECT_FALSE(bar->gameObject()->activeSelf());
}

// Three updates at zero: the death object appears once and the bar hides HideBarAtZeroDelay later.
void ExpectOneFinalHide(bool deactivateOwner) {
    TestWorld world;
    const Ref<GameObject> spark = world.Spawn("Spark");
    const Ref<HealthBar> health =
        world
            .Spawn("Enemy",
                   [spark](GameObject& go) { go.AddComponent<HealthBar>()->InstantiatedOnDeath = spark; })
            ->GetComponent<HealthBar>();
    world.Step();
    const Ref<ProgressBar> bar = health->progressBar();

    health->UpdateBar(0.0f, 0.0f, 100.0f, true);
    // The owner goes inactive right after the first update, so the hide cannot depend on the owner
    // still being active.
    if (deactivateOwner) health->gameObject()->SetActive(false);
    world.Step();
    // These come one frame after the first update. They must neither spawn a second death object
    // nor restart the delay; a restart would move the hide to frame 65 and fail the check at frame
    // 64.
    health->UpdateBar(0.0f, 0.0f, 100.0f, true);
    health->UpdateBar(0.0f, 0.0f, 100.0f, true);
    EXPECT_EQ(CountNamed("Spark(Clone)"), 1);
    // 1 + 62 = 63 frames since the first update, one short of the delay.
    world.Step(62);
    EXPECT_TRUE(bar->gameObject()->activeSelf());
    world.Step();  // 64 frames: 1.0 s after the first update
    EXPECT_FALSE(bar->gameObject()->activeSelf());
    // Leaves time for a second hide or spawn caused by the later updates to show up.
    world.Step(10);
    EXPECT_FALSE(bar->gameObject()->activeSelf());
    EXPECT_EQ(CountNamed("Spark(Clone)"), 1);
}

TEST(HealthBar, AtZeroTheFinalHideRunsOnce) { ExpectOneFinalHide(false); }

TEST(HealthBar, TheFinalHideStillRunsWhenTheOwnerIsDeactivatedAsItDies) { ExpectOneFinalHide(true); }

TEST(HealthBar, AHiddenBarReachingZeroSpawnsItsDeathObjectWithoutAnError) {
    TestWorld world;
    const Ref<GameObject> spark = world.Spawn("Spark");
    const Ref<HealthBar> health = world
                                      .Spawn("Enemy",
                                             [spark](GameObject& go) {
                                                 auto bar = go.AddComponent<HealthBar>();
                                                 bar->AlwaysVisible = false;
                                                 bar->InstantiatedOnDeath = spark;
                                             })
                                      ->GetComponent<HealthBar>();
    world.Step();
    // Asks for the bar to be shown at zero while it is still hidden, so the death handling meets a
    // bar that is inactive.
    health->UpdateBar(0.0f, 0.0f, 100.0f, true);
    // 80 frames are 1.25 s, past the one-second delay of the final hide.
    world.Step(80);
    EXPECT_EQ(CountNamed("Spark(Clone)"), 1);
    EXPECT_FALSE(health->progressBar()->gameObject()->activeSelf()) << "hidden for good";
}

TEST(HealthBar, PrefabModeCopiesThePrefabUnderItsOwnerOrWarnsWithoutOne) {
    TestWorld world;
    const Ref<ProgressBar> prefab =
        world.Spawn("BarPrefab", [](GameObject& go) { go.AddComponent<ProgressBar>(); })
            ->GetComponent<ProgressBar>();
    const Ref<HealthBar> withPrefab = world
                                          .Spawn("Boss",
                                                 [prefab](GameObject& go) {
                                                     go.transform()->SetPosition(Vector3(1.0f, 1.0f, 0.0f));
                                                     auto bar = go.AddComponent<HealthBar>();
                                                     bar->HealthBarType = flow::HealthBarTypes::Prefab;
                                                     bar->HealthBarPrefab = prefab;
                                                 })
                                          ->GetComponent<HealthBar>();
    const Ref<HealthBar> without = world
                                       .Spawn("Crate",
                                              [](GameObject& go) {
                                                  go.AddComponent<HealthBar>()->HealthBarType =
                                                      flow::HealthBarTypes::Prefab;
                                              })
                                       ->GetComponent<HealthBar>();
    world.Step();

    const Ref<ProgressBar> copy = withPrefab->progressBar();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, prefab);
    // Unlike the drawn bar, the copy is a child of its owner and moves with it through the
    // hierarchy.
    EXPECT_EQ(copy->transform()->parent(), withPrefab->transform());
    EXPECT_EQ(copy->gameObject()->name(), HealthBar::BarName);
    // The owner's position (1, 1, 0) plus one unit upwards.
    EXPECT_EQ(copy->transform()->position(), Vector3(1.0f, 2.0f, 0.0f));
    EXPECT_EQ(copy->BarProgress(), 1.0f);

    EXPECT_EQ(without->progressBar(), nullptr);
    // The first count covers all warnings and the second those naming the owner, so together they
    // show that the owner with a prefab caused none.
    EXPECT_EQ(world.log().Count(eng::LogType::Warning), 1);
    EXPECT_EQ(world.log().Count(eng::LogType::Warning, "Crate"), 1);
    // Two owners but one bar: the owner without a prefab left no empty bar object behind.
    EXPECT_EQ(CountNamed(HealthBar::BarName), 1);
    // An update must also be accepted by an owner that has no bar.
    without->UpdateBar(0.0f, 0.0f, 10.0f, true);
    world.Step();
}

}  // namespace
