/*
 * Follows the upgrade panel from opening to a chosen card or an early close. Opening shows the
 * view, adds 1 to the dodge chance, fades a mixer parameter up and pauses the game half a second
 * later. Choosing a card applies it to the stats and closes the panel, which takes these effects
 * back. The tests reach the panel directly or through the slot in the combat code, and step time
 * past the delays.
 */
#include <gtest/gtest.h>

#include "combat/services/IUpgradePanel.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/services/tween/Tweens.h"
#include "flow/GameManager.h"
#include "foundation/TimeManager.h"
#include "game/pools/ObjectPool.h"
#include "game/progress/UpgradeStats.h"
#include "game/upgrades/MixerTweens.h"
#include "game/upgrades/UpgradeCard.h"
#include "game/upgrades/UpgradePanel.h"
#include "tests/game/pools/PoolFixture.h"
#include "tests/game/progress/ProgressFixture.h"

namespace {

using eng::GameObject;
using eng::Ref;
using game::UpgradeCard;
using game::UpgradePanel;

// The game manager with a mixer exposing the muffle parameter, the upgrade values, the tween engine, a
// pool with a live instance in the panel's category, and the panel (its object hidden).
class UpgradePanelTest : public gametest::ProgressTest {
protected:
    UpgradePanelTest() {
        // 1/64 s is exact in binary, so stepped times add up without drift; half a second is 32
        // steps.
        world.SetDeltaTime(1.0 / 64.0);
        world.engine().Install<eng::Tweens>();
        world.Spawn("Time", [](GameObject& go) { go.AddComponent<foundation::TimeManager>(); });
        mixer = manager->TargetMixer;
        const Ref<eng::AudioMixerGroup> master = mixer->masterGroup();
        // The parameter starts at 10, the value the unmuffle has to bring back; the muffled value
        // is 1500.
        const int effect = master->AddEffect(eng::AudioMixerEffectType::Stored, "Muffle", 10.0f);
        mixer->ExposeParameter(game::mixertexts::kMuffleParameter, master, eng::AudioMixerSetting::Value,
                               effect);
        stats = world.Spawn("Upgrades", [](GameObject& go) { go.AddComponent<game::UpgradeStats>(); })
                    ->GetComponent<game::UpgradeStats>();
        coin = gametest::MakePrefab("Coin");
        gametest::BuildPool({gametest::Item(coin, 2, game::upgradetexts::kPanelPoolCategory)});
        // The view is an object apart from the one that carries the panel component, so hiding it
        // does not deactivate the panel itself.
        panelObject = GameObject::Create("PanelView");
        panelObject->SetActive(false);
        const Ref<GameObject> view = panelObject;
        panel =
            world.Spawn("Panel", [view](GameObject& go) { go.AddComponent<UpgradePanel>()->panel = view; })
                ->GetComponent<UpgradePanel>();
        world.Step();
        // One live coin in the panel's category, so a spawned count of 0 later shows that the
        // category was cleared.
        game::ObjectPool::Spawn(coin, eng::Vector3::zero(), eng::Quaternion::identity());
    }

    float Muffle() const {
        // Neither fade uses -1, so a value left unwritten cannot pass for a real reading.
        float value = -1.0f;
        EXPECT_TRUE(mixer->GetFloat(game::mixertexts::kMuffleParameter, value));
        return value;
    }
    bool Paused() const { return manager->Paused; }

    Ref<UpgradeCard> SpawnCard(const std::function<void(UpgradeCard&)>& build) {
        return world.Spawn("Card", [&](GameObject& go) { build(*go.AddComponent<UpgradeCard>()); })
            ->GetComponent<UpgradeCard>();
    }

    Ref<eng::AudioMixer> mixer;
    Ref<game::UpgradeStats> stats;
    Ref<eng::Transform> coin;
    Ref<GameObject> panelObject;
    Ref<UpgradePanel> panel;
};

TEST_F(UpgradePanelTest, OpenShowsMufflesProtectsAndPausesHalfASecondLater) {
    EXPECT_EQ(combat::UpgradePanelSlot::Instance(), Ref<combat::IUpgradePanel>(panel.Get()));
    panel->Open();
    EXPECT_TRUE(panelObject->activeSelf());
    EXPECT_FLOAT_EQ(stats->dodgeChance, 1.0f);
    // 0.45 s lies just before the pause at 0.5 s, and the next 0.1 s crosses it.
    world.StepSeconds(0.45);
    EXPECT_FALSE(Paused());
    world.StepSeconds(0.1);
    EXPECT_TRUE(Paused());
    EXPECT_FLOAT_EQ(Muffle(), 1500.0f);
}

TEST_F(UpgradePanelTest, ChoosingACardAppliesItResumesUnmufflesClearsTheCategoryAndRemovesTheCard) {
    const Ref<UpgradeCard> card = SpawnCard([](UpgradeCard& c) {
        c.movementSpeedFactor = 1.1f;
        c.healOnKillAmountBonus = 1;
        c.healOnKillChanceBonus = 0.1f;
        c.dodgeChanceBonus = 0.25f;
        c.armorBonus = 2;
        c.stompDamageBonus = 3;
        c.unlocksGlide = true;
    });
    combat::UpgradePanelSlot::Instance()->Open();  // as the upgrade option opens it
    world.StepSeconds(1.0);
    ASSERT_TRUE(Paused());
    // The checks up to the next step need no time to pass, so Choose must apply the card, resume,
    // hide the view and clear the pool before it returns.
    card->Choose();
    EXPECT_FALSE(Paused());
    EXPECT_FLOAT_EQ(stats->movementSpeedMultiplier, 1.1f);
    EXPECT_EQ(stats->healOnKillAmount, 1);
    EXPECT_FLOAT_EQ(stats->healOnKillChance, 0.1f);
    EXPECT_EQ(stats->armor, 2);
    EXPECT_EQ(stats->extraStompDamage, 3);
    EXPECT_TRUE(stats->glideUnlocked);
    // 0 + 1 from the panel + 0.25 from the card - 1 on closing = 0.25. Closing must subtract its
    // share; restoring a remembered value would lose the bonus.
    EXPECT_FLOAT_EQ(stats->dodgeChance, 0.25f) << "the card's bonus stays, the panel's +1 goes";
    EXPECT_FALSE(panelObject->activeSelf());
    EXPECT_EQ(game::ObjectPool::CountSpawned(coin), 0);
    // The unmuffle is a fade of its own, so the parameter is back at 10 only after some time.
    world.StepSeconds(0.55);
    EXPECT_FLOAT_EQ(Muffle(), 10.0f);
    EXPECT_EQ(card, nullptr) << "the card's object is destroyed";

    panel->Open();
    world.StepSeconds(0.6);
    SpawnCard([](UpgradeCard&) {})->Choose();
    EXPECT_FALSE(stats->glideUnlocked) << "a card without glide clears it";
    EXPECT_FALSE(Paused());
}

TEST_F(UpgradePanelTest, AnEarlyCloseLeavesTheGameRunningAndRepeatedCallsChangeNothing) {
    panel->Open();
    // A second Open must not add another 1, because closing takes off only 1 and the rest would
    // stay for good.
    panel->Open();
    EXPECT_FLOAT_EQ(stats->dodgeChance, 1.0f) << "a second Open while open";
    world.StepSeconds(0.2);
    combat::UpgradePanelSlot::Instance()->Close();  // as a threshold closes it
    panel->Close();
    EXPECT_FLOAT_EQ(stats->dodgeChance, 0.0f);
    // Runs well past the half second at which the pause was due.
    world.StepSeconds(1.0);
    EXPECT_FALSE(Paused()) << "the pending pause was cancelled";
    EXPECT_FLOAT_EQ(Muffle(), 10.0f) << "the unmuffle replaced the muffle";
}

TEST_F(UpgradePanelTest, ADestroyedPanelLeavesTheSlotAndItsInstance) {
    eng::Object::Destroy(panel->gameObject());
    // Destruction is carried out during the step, so the references are checked after it.
    world.Step();
    // Both ways to the panel have to be emptied, its own instance and the combat slot, or callers
    // would reach a destroyed object.
    EXPECT_EQ(UpgradePanel::Instance(), nullptr);
    EXPECT_EQ(combat::UpgradePanelSlot::Instance(), nullptr);
}

}  // namespace
