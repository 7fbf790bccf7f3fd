/*
 * Checks the arena's score text and upgrade notice on the display that the fixture's Build
 * assembles. Score values go in through the world variable tracker and are read back as the text
 * on screen. Points go in through the game manager, and an UpgradeThresholds component, polled by
 * stepping the world, turns the notice on. Each test calls Build first, since the HUD members are
 * empty until then.
 */
#include <gtest/gtest.h>

#include <string>

#include "combat/upgrades/UpgradeThresholds.h"
#include "demo/prefabs/ArenaHud.h"
#include "engine/audio/AudioMixer.h"  // complete for the game manager
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "flow/GameManager.h"
#include "tests/demo/arena/ArenaHudFixture.h"
#include "waves/core/RuntimeWorldVariable.h"
#include "waves/core/WorldVariableTracker.h"

namespace demo::test {
namespace {

class ArenaHudTest : public ArenaHudFixture {};

TEST_F(ArenaHudTest, TheScoreTextFollowsTheWorldVariableScore) {
    Build(/*touchPlatform=*/false, /*withScore=*/true);
    // Build activates the tracker only after the text is linked, so the variable's start in this
    // step reaches the text as 0.
    world().Step();
    ASSERT_NE(arena.scoreText, nullptr);
    EXPECT_EQ(arena.scoreText->text(), "Score: 0") << "the start value, told as the variable starts";
    EXPECT_EQ(arena.scoreText->transform()->parent(), hud.canvas->transform());

    // SetIntValue replaces the value rather than adding to it: 10 then 270 shows 270. Only 1060 is
    // long enough to need the thousands separator.
    const struct {
        int value;
        const char* shown;
    } rows[] = {{10, "Score: 10"}, {270, "Score: 270"}, {1060, "Score: 1,060"}};
    for (const auto& row : rows) {
        waves::WorldVariableTracker::FindWorldVariable(ArenaHudLayout::kScoreVariable)
            ->SetIntValue(row.value);
        EXPECT_EQ(arena.scoreText->text(), row.shown) << "at once, without a frame";
        world().Step();
        EXPECT_EQ(arena.scoreText->text(), row.shown);
    }
    EXPECT_EQ(world().log().Count(eng::LogType::Error), 0);
}

TEST_F(ArenaHudTest, ScoreListeningNeedsTheTrackersScoreChild) {
    Build(false);
    // An empty tracker reference is refused with false, as is a tracker lacking the child.
    EXPECT_FALSE(ListenToScore(arena, {}));
    const eng::Ref<eng::GameObject> tracker = eng::GameObject::Create("OtherVariables");
    EXPECT_FALSE(ListenToScore(arena, tracker)) << "a tracker without a Score child";
}

// The notice waits hidden under the fader until the thresholds show it.
TEST_F(ArenaHudTest, TheUpgradeNoticeShowsWhenThePointsReachTheThreshold) {
    Build(false);
    ASSERT_NE(arena.upgradeNotice, nullptr);
    EXPECT_FALSE(arena.upgradeNotice->activeSelf());
    const eng::Ref<eng::Transform> fader = hud.canvas->transform()->Find("Fader");
    ASSERT_NE(fader, nullptr);
    EXPECT_EQ(fader->GetSiblingIndex(), hud.canvas->transform()->childCount() - 1) << "the fader covers all";
    EXPECT_LT(arena.upgradeNotice->transform()->GetSiblingIndex(), fader->GetSiblingIndex());
    EXPECT_EQ(arena.upgradeNotice->GetComponent<eng::Text>()->text(), ArenaHudLayout::kNoticeText);

    const eng::Ref<combat::UpgradeThresholds> thresholds =
        eng::GameObject::Create("Upgrades")->AddComponent<combat::UpgradeThresholds>();
    thresholds->PointThresholds = {0, 100, 100000};
    thresholds->Notice = arena.upgradeNotice;
    world().Step(4);
    // 90 passes the 0 entry but not 100, so the notice stays hidden; 170 passes 100.
    flow::GameManager::Instance()->Points = 90;
    world().Step(4);
    EXPECT_FALSE(arena.upgradeNotice->activeSelf());
    flow::GameManager::Instance()->Points = 170;
    world().Step();
    // Being active in the hierarchy also requires the notice's parents to be active.
    EXPECT_TRUE(arena.upgradeNotice->activeInHierarchy());
}

}  // namespace
}  // namespace demo::test
