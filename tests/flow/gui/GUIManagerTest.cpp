// The interface manager in a scene with a started game manager (its mixer carries the three interface
// parameters and the volume), an event system, interface pieces built here and recording stand-ins for
// the pool, the progress store, the leaderboards, the level-list centring and the ammunition displays.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/RectTransform.h"
#include "engine/core/runtime/Format.h"
#include "engine/services/tween/TweenSystem.h"
#include "engine/services/tween/Tweens.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "flow/GameManager.h"
#include "flow/gui/GUIManager.h"
#include "flow/gui/IAmmoDisplay.h"
#include "flow/gui/IScrollRectCenterer.h"
#include "flow/gui/ProgressBar.h"
#include "flow/services/LeaderboardService.h"
#include "flow/services/ObjectPoolService.h"
#include "flow/services/ProgressStore.h"

namespace flowtest {

using Log = std::vector<std::string>;

// A text that logs every value it is given.
class LoggingText : public eng::Text {
    ENG_COMPONENT(LoggingText, eng::Text)
public:
    Log* log = nullptr;
    // The value is logged first and then handed to the base setter, so a test can check the order
    // of writes in the log and still read the final value with text().
    void SetText(std::string value) override {
        // The pointer stays null until the spawning code assigns it; a text set before that is
        // stored without a log line.
        if (log != nullptr) log->push_back("text " + value);
        eng::Text::SetText(std::move(value));
    }
};

// It is both a component and the pool interface, so it can sit on a game object and still be
// handed out by the fixture's provider as a Ref to the interface. DespawnAll writes through log
// without a check, so log must be set before the first call.
class GuiPoolFake : public eng::MonoBehaviour, public flow::IObjectPool {
    ENG_COMPONENT(GuiPoolFake, eng::MonoBehaviour)
public:
    Log* log = nullptr;
    void DespawnAll() override { log->push_back("despawn all"); }
};

// Writes to the same log as the pool, the tweens and the points text, which is what lets one
// expected list prove the order of steps across all of them. As with the pool, log must be set
// before Load or Save is called.
class GuiStoreFake : public eng::MonoBehaviour, public flow::IProgressStore {
    ENG_COMPONENT(GuiStoreFake, eng::MonoBehaviour)
public:
    Log* log = nullptr;
    void Load() override { log->push_back("load"); }
    void Save() override { log->push_back("save"); }
};

class GuiCentererFake : public eng::MonoBehaviour, public flow::IScrollRectCenterer {
    ENG_COMPONENT(GuiCentererFake, eng::MonoBehaviour)
public:
    // Targets in call order. An empty list proves that no centring was asked for, and the entries
    // can be compared with an icon's own transform.
    std::vector<eng::Ref<eng::RectTransform>> centred;
    void CenterOnItem(eng::Ref<eng::RectTransform> target) override { centred.push_back(target); }
};

// Stands in for an ammunition display of one player. The manager picks displays by GetPlayerID, so
// a test sets playerId before it sends an update and then looks at which displays received one.
class GuiAmmoFake : public eng::MonoBehaviour, public flow::IAmmoDisplay {
    ENG_COMPONENT(GuiAmmoFake, eng::MonoBehaviour)
public:
    std::string playerId;
    std::vector<std::vector<int>> updates;
    std::string_view GetPlayerID() const override { return playerId; }
    void UpdateAmmoDisplay(bool magazineBased, int totalAmmo, int maxAmmo, int ammoInMagazine,
                           int magazineSize, bool displayTotal) override {
        // The two flags are stored as 1 or 0 so that a whole call compares with one list of
        // numbers: (true, 40, 99, 6, 12, ..., false) becomes {1, 40, 99, 6, 12, 0}.
        updates.push_back(
            {magazineBased ? 1 : 0, totalAmmo, maxAmmo, ammoInMagazine, magazineSize, displayTotal ? 1 : 0});
    }
};

// Notes where in the engine log each report happened, so the log line after it can be checked.
class GuiSocialFake : public flow::ISocialHelper {
public:
    Log* log = nullptr;
    const eng::test::LogCapture* capture = nullptr;
    // The size of the engine log at the moment of a report is also the index the next entry will
    // get. With 5 entries present the value is 5, and entries()[5] is the line written right after
    // the report.
    std::vector<std::size_t> logSizeAtReport;
    void ReportScore(std::string leaderboardID, std::int64_t score) override {
        log->push_back("report " + leaderboardID + " " + eng::Format("{0}", score));
        logSizeAtReport.push_back(capture->entries().size());
    }
};

// The engine's tween system, with every start logged and every update of a chosen tween observed right
// after its callback ran.
class ObservedTweens : public eng::TweenService {
public:
    Log* log = nullptr;
    /// Called after each update with the tween's number in start order, its eased progress and whether
    /// it was the last update.
    std::function<void(int index, float eased, bool last)> observer;

    int Start(eng::TweenDesc desc) override {
        // Numbers start at 0 and rise by one for each start, whatever id the inner system returns,
        // so a test can single out a tween by its place in the start order.
        const int index = _started++;
        if (log != nullptr) log->push_back("tween " + eng::Format("{0}", desc.seconds) + " s");
        // The original callback has to be moved out before desc.step is overwritten, since the
        // wrapper below calls it.
        auto step = std::move(desc.step);
        // The wrapper reads observer at each update, not at the start, so an observer may be set
        // after the tween began. It keeps a pointer to this object, which therefore has to outlive
        // its running tweens.
        desc.step = [this, index, step](float eased, bool last) {
            // The tween's own callback runs first, so the observer sees the state that this update
            // left behind, such as the new fill of a bar. A tween without a callback is still
            // observed.
            if (step) step(eased, last);
            if (observer) observer(index, eased, last);
        };
        const int id = _inner.Start(std::move(desc));
        _ids.push_back(id);
        return id;
    }
    eng::TweenDesc* Settings(int id) override { return _inner.Settings(id); }
    void Cancel(int id) override { _inner.Cancel(id); }
    void Cancel(const eng::Object& target) override { _inner.Cancel(target); }
    void CancelAll() override { _inner.CancelAll(); }
    bool IsTweening(int id) const override { return _inner.IsTweening(id); }
    int count() const override { return _inner.count(); }
    void Tick(double deltaTime, double unscaledDeltaTime) override {
        _inner.Tick(deltaTime, unscaledDeltaTime);
    }
    /// The ease of every tween started, in start order.
    std::vector<int> Eases() const {
        std::vector<int> eases;
        for (const int id : _ids) {
            // Settings is not a const method; the cast is needed to call it from here, and the
            // result is only read.
            const eng::TweenDesc* settings = const_cast<eng::TweenSystem&>(_inner).Settings(id);
            // An id without settings gives -1, which keeps the list aligned with the start order
            // instead of shortening it.
            eases.push_back(settings != nullptr ? settings->ease : -1);
        }
        return eases;
    }

private:
    eng::TweenSystem _inner;
    std::vector<int> _ids;
    int _started = 0;
};

}  // namespace flowtest

namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector2;
using flow::GameManager;
using flow::GUIManager;
using flowtest::Log;

// Builds a controller that holds parameters and nothing else. With no states or transitions added,
// no transition can consume a trigger, so GetBool in the tests shows what the interface manager
// set or reset. The names are taken by value so that they can be moved into the controller.
std::shared_ptr<eng::AnimatorController> TriggerController(std::vector<std::string> triggers) {
    auto controller = std::make_shared<eng::AnimatorController>("Interface");
    for (std::string& trigger : triggers)
        controller->AddParameter(std::move(trigger), eng::AnimatorControllerParameterType::Trigger);
    return controller;
}

// The alpha is set while the object is being built, so it already counts as the authored value
// when the interface manager is spawned later.
Ref<GameObject> SpawnGroup(eng::test::TestWorld& world, const char* name, float alpha) {
    return world.Spawn(name,
                       [alpha](GameObject& go) { go.AddComponent<eng::CanvasGroup>()->SetAlpha(alpha); });
}

// The constructor prepares what the interface manager needs around it and runs the game manager's
// first frame; SpawnManager then adds the interface pieces and the manager under test. The split
// lets a test change the game manager's points, or leave the interface pieces out, before the
// interface manager starts.
class GUIManagerTest : public ::testing::Test {
protected:
    GUIManagerTest() {
        tweens = std::make_shared<flowtest::ObservedTweens>();
        tweens->log = &log;
        // Installed before anything is spawned, so that each tween started through the service is
        // numbered and logged from the first one on.
        eng::Tweens::SetService(tweens);
        mixer = eng::AudioMixer::Create("Mixer");
        const Ref<eng::AudioMixerGroup> master = mixer->masterGroup();
        // The order of the three effects matters: their positions 0, 1 and 2 are the indices
        // passed to ExposeParameter below. The values 500, 2 and 7 differ from where the scene
        // start takes them, so a change can be seen.
        master->AddEffect(eng::AudioMixerEffectType::LowPass, "Lowpass", 500.0f);
        master->AddEffect(eng::AudioMixerEffectType::Stored, "Second", 2.0f);
        master->AddEffect(eng::AudioMixerEffectType::Stored, "Third", 7.0f);
        mixer->ExposeParameter(GUIManager::FilterCutoffParameter, master, eng::AudioMixerSetting::Cutoff, 0);
        mixer->ExposeParameter(GUIManager::SecondMixerParameter, master, eng::AudioMixerSetting::Value, 1);
        mixer->ExposeParameter(GUIManager::ThirdMixerParameter, master, eng::AudioMixerSetting::Value, 2);
        // The volume belongs to the group itself and not to one of its effects, so no effect index
        // is given.
        mixer->ExposeParameter(GameManager::MixerVolumeParameter, master, eng::AudioMixerSetting::Volume);

        const Ref<eng::AudioMixer> target = mixer;
        manager = world
                      .Spawn("GameManager",
                             [target](GameObject& go) {
                                 auto created = go.AddComponent<GameManager>();
                                 created->TargetMixer = target;
                                 // Each entry is the number of points at which a level begins. 130
                                 // banked points lie between 100 and 250, which is level 1; the
                                 // previous 80 lie in level 0, so by default the run has crossed
                                 // one threshold.
                                 created->LevelThresholds = {0, 100, 250, 450};
                                 created->BankedPoints = 130;
                                 created->PreviousBankedPoints = 80;
                                 created->BestPoints = 700;
                                 // The remaining totals all differ, so a value that ends up in the
                                 // wrong text or the wrong leaderboard report shows in the tests.
                                 created->LastPoints = 350;
                                 created->SecondModeLastPoints = 40;
                                 created->SecondModeBestPoints = 90;
                             })
                      ->GetComponent<GameManager>();
        eventSystem = world.Spawn("EventSystem", [](GameObject& go) { go.AddComponent<eng::EventSystem>(); })
                          ->GetComponent<eng::EventSystem>();
        const Ref<GameObject> services = world.Spawn("Services", [this](GameObject& go) {
            go.AddComponent<flowtest::GuiPoolFake>()->log = &log;
            go.AddComponent<flowtest::GuiStoreFake>()->log = &log;
        });
        pool = services->GetComponent<flowtest::GuiPoolFake>();
        store = services->GetComponent<flowtest::GuiStoreFake>();
        social = std::make_shared<flowtest::GuiSocialFake>();
        social->log = &log;
        social->capture = &world.log();
        // The providers capture the fixture and read its members when they are called, so they
        // follow the current pool, store and social helper.
        flow::ObjectPoolService::SetProvider([this] { return Ref<flow::IObjectPool>(pool); });
        flow::ProgressStore::SetProvider([this] { return Ref<flow::IProgressStore>(store); });
        flow::LeaderboardService::SetProvider(
            [this] { return std::shared_ptr<flow::ISocialHelper>(social); });
        // Runs the first frame of the game manager and the services before an interface manager
        // exists.
        world.Step();
        // Assigned after the game manager's first frame, so its start cannot overwrite the value.
        // The points text later shows it as 000042.
        manager->Points = 42;
        // Drops anything logged during the setup, so the expected lists begin with the interface
        // manager's own first step.
        log.clear();
    }

    // The interface manager with every reference set; its Start runs on the next frame.
    void SpawnManager(const std::function<void(GUIManager&)>& configure = {}) {
        hud = world.Spawn("HUD");
        pauseScreen = world.Spawn("Pause");
        // The three groups have different alphas, 0.7, 0.5 and 0.9, so a test can tell which group
        // a restored value came from.
        joystick = SpawnGroup(world, "Joystick", 0.7f)->GetComponent<eng::CanvasGroup>();
        arrows = SpawnGroup(world, "Arrows", 0.5f)->GetComponent<eng::CanvasGroup>();
        buttons = SpawnGroup(world, "Buttons", 0.9f)->GetComponent<eng::CanvasGroup>();
        const Ref<GameObject> texts = world.Spawn(
            "Texts", [this](GameObject& go) { go.AddComponent<flowtest::LoggingText>()->log = &log; });
        pointsText = texts->GetComponent<flowtest::LoggingText>();
        levelText = world.Spawn("LevelName", [](GameObject& go) { go.AddComponent<eng::Text>(); })
                        ->GetComponent<eng::Text>();
        levelPointsText = world.Spawn("LevelPoints", [](GameObject& go) { go.AddComponent<eng::Text>(); })
                              ->GetComponent<eng::Text>();
        bestText = world.Spawn("Best", [](GameObject& go) { go.AddComponent<eng::Text>(); })
                       ->GetComponent<eng::Text>();
        lastText = world.Spawn("Last", [](GameObject& go) { go.AddComponent<eng::Text>(); })
                       ->GetComponent<eng::Text>();
        secondModeText = world.Spawn("Mode", [](GameObject& go) { go.AddComponent<eng::Text>(); })
                             ->GetComponent<eng::Text>();
        levelBar = world.Spawn("LevelBar", [](GameObject& go) { go.AddComponent<eng::Image>(); })
                       ->GetComponent<eng::Image>();
        levelUpAnimator =
            world
                .Spawn("LevelUp",
                       [](GameObject& go) {
                           go.AddComponent<eng::Animator>()->SetRuntimeAnimatorController(
                               TriggerController({GUIManager::IdleTrigger, GUIManager::LevelUpTrigger}));
                       })
                ->GetComponent<eng::Animator>();
        levelUpPanel = world.Spawn("LevelUpPanel");
        // The panel starts inactive, so finding it active later means that a level-up was shown.
        levelUpPanel->SetActive(false);
        icons.clear();
        // Three icons cover levels 0 to 2, while the four thresholds reach level 3. The last level
        // thus has no icon, and the last-level test relies on that.
        for (int i = 0; i < 3; ++i) {
            icons.push_back(world.Spawn("Icon" + std::to_string(i), [](GameObject& go) {
                // The centring call takes a RectTransform, so an icon needs one in place of a
                // plain transform.
                go.AddComponent<eng::RectTransform>();
                go.AddComponent<eng::Animator>()->SetRuntimeAnimatorController(
                    TriggerController({GUIManager::IconTrigger}));
            }));
        }
        scroller =
            world.Spawn("Scroller", [](GameObject& go) { go.AddComponent<flowtest::GuiCentererFake>(); });

        // The interface pieces are spawned before this point because their references are copied
        // into the manager while it is being built, ahead of its first frame.
        gui = world
                  .Spawn("GUI",
                         [this, &configure](GameObject& go) {
                             const auto created = go.AddComponent<GUIManager>();
                             created->HUD = hud;
                             created->PauseScreen = pauseScreen;
                             created->Joystick = joystick;
                             created->Arrows = arrows;
                             created->Buttons = buttons;
                             created->PointsText = pointsText;
                             created->LevelText = levelText;
                             created->LevelPointsText = levelPointsText;
                             created->BestPointsText = bestText;
                             created->LastPointsText = lastText;
                             created->SecondModeBestText = secondModeText;
                             created->LevelProgressBar = levelBar;
                             created->LevelUpAnimator = levelUpAnimator;
                             created->LevelUpPanel = levelUpPanel;
                             created->LevelIcons = icons;
                             created->LevelScroller = scroller;
                             // Runs after the default references are set, so a test can add to
                             // them or replace them. Capturing configure by reference is enough,
                             // because the builder has finished by the time the new component is
                             // fetched below.
                             if (configure) configure(*created);
                         })
                  ->GetComponent<GUIManager>();
    }

    Ref<flowtest::GuiCentererFake> Centerer() const {
        return scroller->GetComponent<flowtest::GuiCentererFake>();
    }

    eng::test::TestWorld world;
    Log log;
    std::shared_ptr<flowtest::ObservedTweens> tweens;
    Ref<eng::AudioMixer> mixer;
    Ref<GameManager> manager;
    Ref<eng::EventSystem> eventSystem;
    Ref<flowtest::GuiPoolFake> pool;
    Ref<flowtest::GuiStoreFake> store;
    std::shared_ptr<flowtest::GuiSocialFake> social;

    Ref<GameObject> hud;
    Ref<GameObject> pauseScreen;
    Ref<eng::CanvasGroup> joystick;
    Ref<eng::CanvasGroup> arrows;
    Ref<eng::CanvasGroup> buttons;
    Ref<flowtest::LoggingText> pointsText;
    Ref<eng::Text> levelText;
    Ref<eng::Text> levelPointsText;
    Ref<eng::Text> bestText;
    Ref<eng::Text> lastText;
    Ref<eng::Text> secondModeText;
    Ref<eng::Image> levelBar;
    Ref<eng::Animator> levelUpAnimator;
    Ref<GameObject> levelUpPanel;
    std::vector<Ref<GameObject>> icons;
    Ref<GameObject> scroller;
    Ref<GUIManager> gui;
};

TEST_F(GUIManagerTest, MobileControlsShowTheChosenGroupAtItsAuthoredAlpha) {
    SpawnManager();
    // Lets Start run while the groups still have their authored alphas, before the first call
    // below changes any of them.
    world.Step();
    struct Row {
        bool state;
        flow::MovementControls control;
        bool joystickShown;
        bool arrowsShown;
    };
    // The order of the rows matters. The first row sets the joystick's alpha to 0 and the second
    // expects 0.7 again, which works only if the manager remembered the authored value instead of
    // reading the current one.
    const Row rows[] = {
        {true, flow::MovementControls::Arrows, false, true},
        {true, flow::MovementControls::Joystick, true, false},
        {false, flow::MovementControls::Joystick, false, false},
        {false, flow::MovementControls::Arrows, false, false},
    };
    for (const Row& row : rows) {
        gui->SetMobileControlsActive(row.state, row.control);
        const std::string label =
            eng::Format("state {0}, control {1}", row.state ? 1 : 0, static_cast<int>(row.control));
        EXPECT_EQ(joystick->gameObject()->activeSelf(), row.joystickShown) << label;
        // Exact comparison is fine here: the alpha is either the remembered number or 0, with no
        // arithmetic in between.
        EXPECT_EQ(joystick->alpha(), row.joystickShown ? 0.7f : 0.0f) << label;
        EXPECT_EQ(arrows->gameObject()->activeSelf(), row.arrowsShown) << label;
        // The arrows take the joystick's alpha, not their own 0.5.
        EXPECT_EQ(arrows->alpha(), row.arrowsShown ? 0.7f : 0.0f) << label;
        // The buttons follow the state alone; the chosen movement control makes no difference to
        // them.
        EXPECT_EQ(buttons->gameObject()->activeSelf(), row.state) << label;
        EXPECT_EQ(buttons->alpha(), row.state ? 0.9f : 0.0f) << label;
    }
}

TEST_F(GUIManagerTest, PauseAndHUDSwitches) {
    SpawnManager();
    world.Step();
    for (const bool state : {true, false}) {
        // Cleared before each call, so the second round cannot pass on what the first one left
        // behind.
        eventSystem->sendNavigationEvents = false;
        gui->SetPause(state);
        EXPECT_EQ(pauseScreen->activeSelf(), state);
        EXPECT_TRUE(eventSystem->sendNavigationEvents) << "navigation is back on for " << state;
    }
    // Deactivating the object leaves no current event system, and pausing must still switch the
    // screen without one.
    eventSystem->gameObject()->SetActive(false);
    ASSERT_EQ(eng::EventSystem::current(), nullptr);
    gui->SetPause(true);
    EXPECT_TRUE(pauseScreen->activeSelf());

    // This call switches the HUD object and leaves the two text components enabled, while
    // SetHUDActive below switches both. The texts sit on objects of their own, so their enabled
    // flags do not depend on the HUD object.
    gui->SetHUDObjectActive(false);
    EXPECT_FALSE(hud->activeSelf());
    EXPECT_TRUE(pointsText->enabled());
    EXPECT_TRUE(levelText->enabled());
    gui->SetHUDActive(true);
    EXPECT_TRUE(hud->activeSelf());
    gui->SetHUDActive(false);
    EXPECT_FALSE(hud->activeSelf());
    EXPECT_FALSE(pointsText->enabled());
    EXPECT_FALSE(levelText->enabled());
}

TEST_F(GUIManagerTest, BarsAndDisplaysAreRoutedByPlayer) {
    const auto bar = [this](const char* name, const char* player) {
        const Ref<flow::ProgressBar> created =
            world.Spawn(name, [](GameObject& go) { go.AddComponent<flow::ProgressBar>(); })
                ->GetComponent<flow::ProgressBar>();
        created->PlayerID = player;
        return created;
    };
    const auto ammo = [this](const char* name, const char* player) {
        const Ref<flowtest::GuiAmmoFake> created =
            world.Spawn(name, [](GameObject& go) { go.AddComponent<flowtest::GuiAmmoFake>(); })
                ->GetComponent<flowtest::GuiAmmoFake>();
        created->playerId = player;
        return created;
    };
    const Ref<flow::ProgressBar> healthA = bar("HealthA", "P1");
    const Ref<flow::ProgressBar> healthB = bar("HealthB", "P1");
    const Ref<flow::ProgressBar> healthOther = bar("HealthOther", "P2");
    const Ref<flow::ProgressBar> jetpackA = bar("JetpackA", "P1");
    const Ref<flow::ProgressBar> jetpackB = bar("JetpackB", "P1");
    const Ref<flowtest::GuiAmmoFake> ammoA = ammo("AmmoA", "P1");
    const Ref<flowtest::GuiAmmoFake> ammoOther = ammo("AmmoOther", "P2");
    const Ref<flowtest::GuiAmmoFake> ammoB = ammo("AmmoB", "P1");
    SpawnManager([&](GUIManager& g) {
        // The null entries stand in the middle on purpose. The update scans for health, jetpack
        // and ammunition treat such a gap differently, and an entry of the same player behind the
        // gap brings the difference out.
        g.HealthBars = {healthA, nullptr, healthB, healthOther};
        g.JetpackBars = {jetpackA, nullptr, jetpackB};
        g.AmmoDisplays = {ammoA, ammoOther, nullptr, ammoB};
    });
    world.Step();

    gui->UpdateHealthBar(7.0f, 0.0f, 10.0f, "P1");
    // (7 - 0) / (10 - 0) = 0.7.
    EXPECT_EQ(healthA->BarProgress(), 0.7f);
    EXPECT_EQ(healthB->BarProgress(), 0.7f) << "a missing health bar is skipped";
    EXPECT_EQ(healthOther->BarProgress(), 0.0f);

    gui->UpdateJetpackBar(3.0f, 0.0f, 4.0f, "P1");
    // (3 - 0) / (4 - 0) = 0.75. The second bar has the same player but lies behind the gap, so it
    // keeps its 0.
    EXPECT_EQ(jetpackA->BarProgress(), 0.75f);
    EXPECT_EQ(jetpackB->BarProgress(), 0.0f) << "the jetpack scan stops at the gap";

    gui->UpdateAmmoDisplays(true, 40, 99, 6, 12, "P1", false);
    EXPECT_EQ(ammoA->updates, (std::vector<std::vector<int>>{{1, 40, 99, 6, 12, 0}}));
    EXPECT_TRUE(ammoB->updates.empty()) << "the ammunition scan stops at the gap";
    // This display stands before the gap, so it was left out because of its player P2 and not
    // because the scan had ended.
    EXPECT_TRUE(ammoOther->updates.empty());

    // Showing and hiding reaches every entry of the player, past the gap too.
    gui->SetJetpackBar(false, "P1");
    EXPECT_FALSE(jetpackA->gameObject()->activeSelf());
    EXPECT_FALSE(jetpackB->gameObject()->activeSelf());
    gui->SetAmmoDisplays(false, "P1");
    EXPECT_FALSE(ammoA->gameObject()->activeSelf());
    EXPECT_FALSE(ammoB->gameObject()->activeSelf());
    EXPECT_TRUE(ammoOther->gameObject()->activeSelf());

    // 42 points are padded with zeros to six digits.
    gui->RefreshPoints();
    EXPECT_EQ(pointsText->text(), "000042");
}

// Fill of the animated bar for a value, worked out by hand from the thresholds 0, 100, 250, 450.
float ExpectedFill(float x) {
    const float thresholds[] = {0.0f, 100.0f, 250.0f, 450.0f};
    int level = 0;
    // The last threshold that is not above x gives the level. For 130 both 0 and 100 qualify, so
    // the level is 1 and the fill is (130 - 100) / (250 - 100) = 0.2; for 80 the level is 0 and
    // the fill 0.8.
    for (int i = 0; i < 4; ++i) {
        if (thresholds[i] <= x) level = i;
    }
    // Level 3 has no next threshold to divide by, so the bar counts as full; going on would read
    // past the end of the table.
    if (level == 3) return 1.0f;
    const float fill = (x - thresholds[level]) / (thresholds[level + 1] - thresholds[level]);
    // Within the table the quotient already lies between 0 and 1. A value below 0 stays at level 0
    // and gives a negative quotient, which becomes 0 here.
    return fill < 0.0f ? 0.0f : (fill > 1.0f ? 1.0f : fill);
}

// One update of the level bar's tween: the points it stood for, the fill found on the bar right
// after it, and whether it ended the tween.
struct LevelBarUpdate {
    float value = 0.0f;
    float fill = 0.0f;
    bool last = false;
};

class GUILevelBarTest : public GUIManagerTest {
protected:
    // Records every update of the first tween (the level bar's), with the fill it left on the bar.
    void ObserveLevelTween(int from, int to) {
        // Has to be set before the frames that should be recorded; updates that ran earlier are
        // not caught up on.
        tweens->observer = [this, from, to](int index, float eased, bool last) {
            // The level bar's tween is the first one the manager starts, so its number is 0. The
            // later tallies and mixer tweens are ignored.
            if (index != 0) return;
            const float a = static_cast<float>(from);
            const float b = static_cast<float>(to);
            // The points are recomputed from the eased progress: from 80 to 130 at progress 0.5
            // this is 80 + 50 * 0.5 = 105. The last update takes the end value itself, so rounding
            // cannot leave it slightly off 130.
            updates.push_back({last ? b : a + (b - a) * eased, levelBar->fillAmount(), last});
        };
    }
    std::vector<LevelBarUpdate> updates;
};

TEST_F(GUILevelBarTest, TheAnimatedBarFillsLikeTheStaticOneAndTheLevelUpFollows) {
    ObserveLevelTween(80, 130);
    SpawnManager();
    world.Step();
    ASSERT_EQ(manager->PlayerLevel, 1);
    EXPECT_TRUE(Centerer()->centred.empty());

    // A frame lasts 1/64 s, so 15 frames are just short of the quarter second and the next one
    // completes it.
    world.Step(15);
    EXPECT_FALSE(levelUpPanel->activeSelf());
    world.Step();
    EXPECT_TRUE(levelUpPanel->activeSelf()) << "0.25 s after the call";
    ASSERT_EQ(Centerer()->centred.size(), 1u);
    // The icon is picked by the new level: level 1 takes the icon at index 1, and the check on
    // index 0 shows that its neighbour is left alone.
    EXPECT_EQ(Centerer()->centred[0], icons[1]->transform());
    EXPECT_FALSE(levelUpAnimator->GetBool(GUIManager::IdleTrigger));
    EXPECT_TRUE(levelUpAnimator->GetBool(GUIManager::LevelUpTrigger));
    EXPECT_TRUE(icons[1]->GetComponent<eng::Animator>()->GetBool(GUIManager::IconTrigger));
    EXPECT_FALSE(icons[0]->GetComponent<eng::Animator>()->GetBool(GUIManager::IconTrigger));

    // 16 + 112 = 128 frames since the start, which is two seconds.
    world.Step(112);
    ASSERT_FALSE(updates.empty());
    EXPECT_TRUE(updates.back().last) << "the tween lasts two seconds";
    bool crossed = false;
    for (const LevelBarUpdate& update : updates) {
        // Exact equality holds because the expected fill is computed in float with the same steps
        // as the bar's: subtract the level's threshold, then divide by its width.
        EXPECT_EQ(update.fill, ExpectedFill(update.value)) << "value " << update.value;
        // Just under 100 the fill is close to 1 but must not reach it, since a full bar would mean
        // that the next level had begun.
        if (update.value < 100.0f) {
            EXPECT_LT(update.fill, 1.0f) << "value " << update.value;
        }
        // Checked for the first update past the threshold alone. Later ones climb to 0.2 at 130
        // points, where the strict comparison would fail.
        if (update.value >= 100.0f && !crossed) {
            crossed = true;
            EXPECT_LT(update.fill, 0.2f) << "the bar starts again from 0 past a threshold";
        }
    }
    EXPECT_TRUE(crossed);
    EXPECT_EQ(updates.back().value, 130.0f);
    EXPECT_EQ(updates.back().fill, 0.2f);
    EXPECT_EQ(levelPointsText->text(), "000130");
    gui->RefreshLevelProgress();
    EXPECT_EQ(levelBar->fillAmount(), 0.2f) << "the static fill is where the tween ended";

    // Frame 192 is 2.75 s after the level-up at frame 16, so its trigger is still set. The 16
    // frames below bring it to 3 s.
    world.Step(64);
    EXPECT_TRUE(levelUpAnimator->GetBool(GUIManager::LevelUpTrigger));
    world.Step(16);
    EXPECT_FALSE(levelUpAnimator->GetBool(GUIManager::LevelUpTrigger)) << "3 s after the level-up";
    EXPECT_TRUE(levelUpAnimator->GetBool(GUIManager::IdleTrigger));
}

TEST_F(GUILevelBarTest, NoLevelUpWhenTheLevelBeganBeforeThisRun) {
    // 120 and 130 both lie between 100 and 250, so the run crossed no threshold even though points
    // were added.
    manager->PreviousBankedPoints = 120;
    SpawnManager();
    // 80 frames are 1.25 s, well past the quarter second after which a level-up would have been
    // shown.
    world.Step(80);
    EXPECT_FALSE(levelUpPanel->activeSelf());
    EXPECT_TRUE(Centerer()->centred.empty());
}

TEST_F(GUILevelBarTest, AtTheLastLevelTheBarIsFull) {
    manager->BankedPoints = 500;
    manager->PreviousBankedPoints = 400;
    // The game manager has already run its first frame with 130 points, so the level is computed
    // again by hand after the totals change.
    manager->PlayerLevel = GameManager::ComputePlayerLevel();
    ASSERT_EQ(manager->PlayerLevel, 3);
    ObserveLevelTween(400, 500);
    SpawnManager();
    // A little more than the 128 frames of the two-second tween, so its last update is included.
    world.Step(140);
    ASSERT_FALSE(updates.empty());
    for (const LevelBarUpdate& update : updates) EXPECT_EQ(update.fill, ExpectedFill(update.value));
    // The first recorded value is near 400, and (400 - 250) / (450 - 250) = 0.75.
    EXPECT_LT(updates.front().fill, 1.0f) << "400 lies inside level 2";
    EXPECT_EQ(updates.back().value, 500.0f);
    EXPECT_EQ(updates.back().fill, 1.0f);
    // The level-up ran too; the level has no icon, so nothing was centred.
    EXPECT_TRUE(levelUpPanel->activeSelf());
    EXPECT_TRUE(Centerer()->centred.empty());
    gui->RefreshLevelProgress();
    EXPECT_EQ(levelBar->fillAmount(), 1.0f);
    EXPECT_EQ(levelPointsText->text(), "000500");
}

TEST(GUILevelFraction, StaysInsideTheThresholdTable) {
    const std::vector<int> thresholds = {0, 100, 250, 450};
    // (130 - 100) / (250 - 100) = 0.2. The level is passed in and not derived from the points,
    // which is why the next case can ask for a level the points have not reached.
    EXPECT_EQ(GUIManager::LevelFraction(130.0f, 1, thresholds), 0.2f);
    EXPECT_EQ(GUIManager::LevelFraction(80.0f, 1, thresholds), -20.0f / 150.0f) << "unclamped";
    EXPECT_EQ(GUIManager::LevelFraction(500.0f, 3, thresholds), 1.0f);
    // A level beyond the table is treated like the last one, full, whereas a negative level is an
    // error.
    EXPECT_EQ(GUIManager::LevelFraction(9.0f, 7, thresholds), 1.0f);
    EXPECT_EQ(GUIManager::LevelFraction(9.0f, 0, {}), 1.0f) << "no thresholds: full";
    EXPECT_THROW(GUIManager::LevelFraction(9.0f, -1, thresholds), eng::IndexOutOfRangeError);
}

TEST_F(GUIManagerTest, SceneStartRunsItsStepsInOrder) {
    SpawnManager();
    world.Step();

    // The four tweens before the save are the level bar and the points tallies; the two after it
    // drive the mixer. The second-mode leaderboard is reported twice, first with the last points
    // and then with the best.
    const Log expected = {"text 000042",
                          "despawn all",
                          "load",
                          "tween 2 s",
                          "tween 1 s",
                          "tween 0.5 s",
                          "tween 1 s",
                          "save",
                          "tween 1 s",
                          "tween 1 s",
                          "report leaderboard.best 700",
                          "report leaderboard.banked 130",
                          "report leaderboard.secondmode 40",
                          "report leaderboard.secondmode 90"};
    EXPECT_EQ(log, expected);
    // Read after a single frame, while all six tweens are still running; a finished one could no
    // longer give its ease.
    EXPECT_EQ(tweens->Eases(), (std::vector<int>{15, 15, 15, 15, 0, 0}));
    // SpawnManager leaves the mixer unset, so this one was taken from the game manager.
    EXPECT_EQ(gui->TargetMixer, mixer);

    // Each report is followed by one information log naming its value.
    const char* values[] = {"700", "130", "40", "90"};
    ASSERT_EQ(social->logSizeAtReport.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t at = social->logSizeAtReport[i];
        // Guards the reads below: if nothing was logged after a report, its index equals the
        // number of entries.
        ASSERT_LT(at, world.log().entries().size());
        EXPECT_EQ(world.log().entries()[at].type, eng::LogType::Log);
        EXPECT_NE(world.log().entries()[at].text.find(values[i]), std::string::npos) << i;
    }

    // Starts at a value the mixer should not return, so the check cannot pass on an untouched
    // variable.
    float third = -1.0f;
    ASSERT_TRUE(mixer->GetFloat(GUIManager::ThirdMixerParameter, third));
    // Already 0 after the first frame, down from 7: this parameter is set at once, while the other
    // two are tweened.
    EXPECT_EQ(third, 0.0f);
    // About half a second in. The one-second tweens are on their way, so their values lie strictly
    // between start and end, and the half-second tally has finished.
    world.Step(32);
    float cutoff = 0.0f;
    float second = 0.0f;
    mixer->GetFloat(GUIManager::FilterCutoffParameter, cutoff);
    mixer->GetFloat(GUIManager::SecondMixerParameter, second);
    EXPECT_GT(cutoff, 500.0f);
    EXPECT_LT(cutoff, 22000.0f);
    EXPECT_GT(second, 2.0f);
    EXPECT_LT(second, 10.0f);
    EXPECT_EQ(lastText->text(), "000350") << "the last-points tally takes half a second";
    EXPECT_NE(bestText->text(), "000700");
    // 64 frames complete one second, and the end values are then compared exactly.
    world.Step(32);
    mixer->GetFloat(GUIManager::FilterCutoffParameter, cutoff);
    mixer->GetFloat(GUIManager::SecondMixerParameter, second);
    EXPECT_EQ(cutoff, 22000.0f);
    EXPECT_EQ(second, 10.0f);
    EXPECT_EQ(bestText->text(), "000700");
    EXPECT_EQ(secondModeText->text(), "000090");

    gui->LowerFilterCutoff();
    // One frame more than the second the way back takes, ending at the 500 the mixer began with.
    world.Step(65);
    mixer->GetFloat(GUIManager::FilterCutoffParameter, cutoff);
    EXPECT_EQ(cutoff, 500.0f);
}

TEST_F(GUIManagerTest, AManagerWithoutReferencesStartsQuietly) {
    gui =
        world.Spawn("GUI", [](GameObject& go) { go.AddComponent<GUIManager>(); })->GetComponent<GUIManager>();
    // More than three seconds, so delayed steps of the scene start also run with no references
    // set.
    world.Step(200);
    gui->SetPause(true);
    gui->SetHUDActive(false);
    gui->SetMobileControlsActive(true, flow::MovementControls::Arrows);
    gui->UpdateHealthBar(1.0f, 0.0f, 2.0f, "P1");
    gui->RefreshLevelProgress();
    // Called directly, because without the level bar's text the start does not get as far as a
    // level-up. The frames below let its delayed steps run too.
    gui->ShowLevelUp();
    world.Step(200);
    // Without the banked-points text the level bar stops early, so nothing is saved; the mixer comes
    // from the game manager.
    EXPECT_EQ(log, (Log{"despawn all", "load", "tween 1 s", "tween 1 s", "report leaderboard.best 700",
                        "report leaderboard.banked 130", "report leaderboard.secondmode 40",
                        "report leaderboard.secondmode 90"}));
}

}  // namespace
