/*
 * Tests how upgrades are offered and applied in a test world that is stepped by hand. The fixture
 * spawns a game manager and one recorder that is registered both as the upgrade values and as the
 * upgrade panel. A test sets the points or the player level on the game manager, steps the world,
 * and then reads what the recorder or the spawned objects show. Options write their values and
 * close the panel, thresholds open it after a delay, and a random child is picked by player level.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/services/IUpgradeValues.h"
#include "character/services/UpgradeValues.h"
#include "combat/services/IUpgradePanel.h"
#include "combat/upgrades/RandomChildByLevel.h"
#include "combat/upgrades/UpgradeOption.h"
#include "combat/upgrades/UpgradeThresholds.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogSink.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Text.h"
#include "flow/GameManager.h"

namespace combat::test {
namespace {

using eng::GameObject;
using eng::Ref;

// The level's upgrade values and the upgrade panel, both recording what they are asked.
class RecordingUpgrades : public eng::MonoBehaviour, public character::IUpgradeValues, public IUpgradePanel {
    ENG_COMPONENT(RecordingUpgrades, eng::MonoBehaviour)
public:
    std::vector<character::UpgradeChoice> choices;
    // Both interfaces write to this one list, so it shows the order of calls across them, such as
    // "apply" before "close".
    std::vector<std::string> panel;
    std::vector<float> openTimes;
    // These answers are neutral: factors of 1, no extra damage and no glide.
    float MovementSpeedMultiplier() const override { return 1.0f; }
    float ReloadTimeMultiplier() const override { return 1.0f; }
    float TimeBetweenUsesMultiplier() const override { return 1.0f; }
    int ExtraStompDamage() const override { return 0; }
    bool GlideUnlocked() const override { return false; }
    void ApplyUpgrade(const character::UpgradeChoice& choice) override {
        choices.push_back(choice);
        panel.push_back("apply");
    }
    void Open() override {
        panel.push_back("open");
        // Stored in game time, so a test can subtract the frame in which a threshold was reached
        // and get the delay.
        openTimes.push_back(eng::Time::time());
    }
    void Close() override { panel.push_back("close"); }
};

class UpgradeHelpersTest : public ::testing::Test {
protected:
    UpgradeHelpersTest() {
        // The parameter is exposed before the manager is spawned, and the mixer is assigned in the
        // spawn callback, so the manager never runs a step without either.
        eng::Ref<eng::AudioMixer> mixer = eng::AudioMixer::Create("Mixer");
        mixer->ExposeParameter(flow::GameManager::MixerVolumeParameter, mixer->masterGroup(),
                               eng::AudioMixerSetting::Volume);
        game =
            world
                .Spawn("GameManager",
                       [mixer](GameObject& go) { go.AddComponent<flow::GameManager>()->TargetMixer = mixer; })
                ->GetComponent<flow::GameManager>();
        upgrades = world.Spawn("Upgrades", [](GameObject& go) { go.AddComponent<RecordingUpgrades>(); })
                       ->GetComponent<RecordingUpgrades>();
        // One component fills two separate slots. A test can therefore empty the panel slot and
        // still see what reaches the values.
        character::UpgradeValues::Register(Ref<character::IUpgradeValues>(upgrades.Get()));
        UpgradePanelSlot::Register(Ref<IUpgradePanel>(upgrades.Get()));
    }

    static Ref<eng::Text> SpawnText(eng::test::TestWorld& in, const std::string& name) {
        return in.Spawn(name, [](GameObject& go) { go.AddComponent<eng::Text>(); })
            ->GetComponent<eng::Text>();
    }

    // Declared before the references below, so it is built first and destroyed last, after the
    // references into it are gone.
    eng::test::TestWorld world;
    Ref<flow::GameManager> game;
    Ref<RecordingUpgrades> upgrades;
};

TEST_F(UpgradeHelpersTest, AnOptionAppliesExactlyItsValuesThenClosesThePanelAndShowsItsTexts) {
    const Ref<eng::Text> nameText = SpawnText(world, "Name");
    const Ref<eng::Text> descriptionText = SpawnText(world, "Description");
    const Ref<UpgradeOption> option = world
                                          .Spawn("Option",
                                                 [&](GameObject& go) {
                                                     const auto o = go.AddComponent<UpgradeOption>();
                                                     o->OptionName = "Swift";
                                                     o->NameText = nameText;
                                                     o->Description = "Faster feet";
                                                     o->DescriptionText = descriptionText;
                                                     // The five float values differ from one another, so
                                                     // two fields swapped on the way would fail the
                                                     // checks below. ExtraStompDamage is not set here and
                                                     // is expected to arrive as 0.
                                                     o->MovementSpeedMultiplier = 1.1f;
                                                     o->ReloadTimeMultiplier = 1.0f;
                                                     o->TimeBetweenUsesMultiplier = 0.8f;
                                                     o->HealOnKillAmount = 1;
                                                     o->HealOnKillChance = 0.1f;
                                                     o->DodgeChance = 0.25f;
                                                     o->Armor = 2;
                                                     o->GlideUnlocked = true;
                                                 })
                                          ->GetComponent<UpgradeOption>();
    world.Step();
    EXPECT_EQ(nameText->text(), "Swift");
    EXPECT_EQ(descriptionText->text(), "Faster feet");

    option->Apply();
    ASSERT_EQ(upgrades->choices.size(), 1u);
    const character::UpgradeChoice& c = upgrades->choices[0];
    // These float comparisons are exact because the values are meant to be passed on as they are,
    // with no arithmetic in between.
    EXPECT_EQ(c.movementSpeedFactor, 1.1f);
    EXPECT_EQ(c.reloadTimeFactor, 1.0f);
    EXPECT_EQ(c.timeBetweenUsesFactor, 0.8f);
    EXPECT_EQ(c.healOnKillAmount, 1);
    EXPECT_EQ(c.healOnKillChance, 0.1f);
    EXPECT_EQ(c.dodgeChance, 0.25f);
    EXPECT_EQ(c.armor, 2);
    EXPECT_EQ(c.extraStompDamage, 0);
    EXPECT_TRUE(c.glideUnlocked);
    EXPECT_EQ(upgrades->panel, (std::vector<std::string>{"apply", "close"}));
}

TEST_F(UpgradeHelpersTest, ThresholdsShowTheNoticeAndOpenThePanelLaterForAllButTheLastThreshold) {
    const Ref<GameObject> notice = world.Spawn("Notice", [](GameObject&) {});
    // Starts hidden, so finding it active later proves that a threshold switched it on.
    notice->SetActive(false);
    world.Spawn("Thresholds", [&](GameObject& go) {
        const auto t = go.AddComponent<UpgradeThresholds>();
        t->PointThresholds = {0, 100, 250, 500, 1000};
        t->Notice = notice;
    });
    // Three logs for five thresholds: 100, 250 and 500 count, while 0 at the start and 1000 at the
    // end open nothing.
    world.log().Expect(eng::LogType::Log, UpgradeThresholds::ThresholdLog, 3);
    world.Step();

    // 99 is one short of the first threshold above 0, and the 3 s that follow outlast the 2 s
    // delay, so a panel opened too early would be recorded by then.
    game->Points = 99;
    world.StepSeconds(3.0);
    EXPECT_FALSE(notice->activeSelf());
    EXPECT_TRUE(upgrades->openTimes.empty());

    std::vector<float> reached;
    for (const int points : {100, 250, 500, 1000}) {
        game->Points = points;
        world.Step();
        // Read straight after the step that first sees the new points; the delay is measured from
        // here.
        reached.push_back(eng::Time::time());
        if (points == 100) {
            EXPECT_TRUE(notice->activeSelf());
            // 1.9 s stops just short of the 2 s delay. The further 3 s below carry the run past it
            // and let this panel open before the next threshold is reached.
            world.StepSeconds(1.9);
            EXPECT_TRUE(upgrades->openTimes.empty()) << "the panel waits its delay";
        }
        world.StepSeconds(3.0);
    }
    ASSERT_EQ(upgrades->openTimes.size(), 3u) << "1000 is the last threshold and never opens the panel";
    // The tolerance is there because a panel can open only on a frame, not at the exact instant
    // the 2 s are over.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(upgrades->openTimes[i], reached[i] + 2.0f, 0.02f);
    EXPECT_TRUE(world.log().Verify());
}

TEST_F(UpgradeHelpersTest, PointsPassingSeveralThresholdsAtOnceOpenThePanelOnceForEachInTurn) {
    world.Spawn("Thresholds", [&](GameObject& go) {
        // Notice stays unset here, so this test also covers thresholds that have no notice to
        // show.
        go.AddComponent<UpgradeThresholds>()->PointThresholds = {0, 100, 250, 500, 1000};
    });
    world.log().Expect(eng::LogType::Log, UpgradeThresholds::ThresholdLog, 3);
    world.Step();
    game->Points = 600;
    // 600 passes 100, 250 and 500 in one frame. Three delays of 2 s one after another take 6 s, so
    // 7 s is enough even when they do not overlap.
    world.StepSeconds(7.0);
    EXPECT_EQ(upgrades->openTimes.size(), 3u);
    EXPECT_TRUE(world.log().Verify());
}

TEST_F(UpgradeHelpersTest, ARandomChildIsChosenAmongThoseThePlayerLevelAllows) {
    // The two lists run in parallel, one entry per child. At level 1 the minimums 0 and 1 are met
    // and 3 is not; at level 0 none of 1, 2, 1 is met, so no child may stay active.
    struct Row {
        int playerLevel;
        std::vector<int> minimums;
        std::vector<bool> mayBeChosen;
    };
    for (const Row& row :
         {Row{1, {0, 1, 3}, {true, true, false}}, Row{0, {1, 2, 1}, {false, false, false}}}) {
        SCOPED_TRACE("player level " + std::to_string(row.playerLevel));
        // The pick is random, so one round could pass by luck. An even pick that ignored the level
        // would miss the forbidden child in eight rounds with a chance of (2/3)^8, about 4
        // percent.
        for (int round = 0; round < 8; ++round) {
            game->PlayerLevel = row.playerLevel;
            std::vector<Ref<GameObject>> children;
            const Ref<GameObject> parent = world.Spawn("Choice", [&](GameObject& go) {
                for (const int minimum : row.minimums) {
                    const Ref<GameObject> child = GameObject::Create("Child");
                    child->AddComponent<LevelRequirement>()->minimumLevel = minimum;
                    child->transform()->SetParent(go.transform());
                    children.push_back(child);
                }
                // Added once the children are parented, so they are there whenever the component
                // looks for them.
                go.AddComponent<RandomChildByLevel>();
            });
            world.Step();
            int active = 0;
            for (std::size_t i = 0; i < children.size(); ++i) {
                if (!children[i]->activeSelf()) continue;
                ++active;
                EXPECT_TRUE(row.mayBeChosen[i]) << "child " << i;
            }
            // Reads three entries, so a new row needs at least three children.
            const bool anyEligible = row.mayBeChosen[0] || row.mayBeChosen[1] || row.mayBeChosen[2];
            EXPECT_EQ(active, anyEligible ? 1 : 0);
            // Immediate, so that the old parent and its children are gone before the next round
            // spawns its own.
            eng::Object::DestroyImmediate(parent);
        }
    }
}

TEST_F(UpgradeHelpersTest, AChildWithoutARequirementIsNeverChosenAndNamedOnce) {
    // The expected text starts with the child's name, so the warning tells which child lacks a
    // LevelRequirement.
    world.log().Expect(eng::LogType::Warning,
                       std::string("Plain") + RandomChildByLevel::NoRequirementWarning);
    Ref<GameObject> plain;
    world.Spawn("Choice", [&](GameObject& go) {
        plain = GameObject::Create("Plain");
        plain->transform()->SetParent(go.transform());
        go.AddComponent<RandomChildByLevel>();
    });
    world.Step();
    EXPECT_FALSE(plain->activeSelf());
    EXPECT_TRUE(world.log().Verify());
}

TEST_F(UpgradeHelpersTest, WithoutARegisteredPanelApplyingAnOptionIsTheNullReferenceError) {
    // Empties the slot that the fixture filled; the upgrade values stay registered, which is why
    // the choice is still recorded below.
    UpgradePanelSlot::Register(nullptr);
    const Ref<UpgradeOption> option =
        world.Spawn("Option", [](GameObject& go) { go.AddComponent<UpgradeOption>(); })
            ->GetComponent<UpgradeOption>();
    world.Step();
    EXPECT_THROW(option->Apply(), eng::NullReferenceError);
    EXPECT_EQ(upgrades->choices.size(), 1u) << "the values were changed before the panel was reached";
}

}  // namespace
}  // namespace combat::test
