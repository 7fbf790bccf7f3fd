/*
 * Checks the demo's start screen from registration through to entering the first level. Tests load
 * the scene into the fixture's world, step it by frames or seconds, then read the outcome from
 * engine-wide lookups: the scene registry, the mixer, UI objects found by name and live audio
 * sources. NewWorld separates passes inside a test, either to show that saved progress outlives a
 * world or to start over with another input control. The helpers record fade requests and count
 * sounding music voices, which lets the last two tests pin the transition's frame timing and check
 * that the song plays exactly once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/SoundDirector.h"
#include "demo/RegisterAll.h"
#include "demo/assets/GameAssets.h"
#include "demo/prefabs/GameMixer.h"
#include "demo/prefabs/Managers.h"
#include "demo/prefabs/MusicStarter.h"
#include "demo/scenes/StartScreenScene.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/input/InputAxisTable.h"
#include "engine/render/Camera.h"
#include "engine/render/SortingLayer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneRegistry.h"
#include "engine/testing/InputDriver.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "flow/GameManager.h"
#include "flow/gui/GUIManager.h"
#include "flow/services/ProgressStore.h"
#include "foundation/EventManager.h"
#include "foundation/EventRecords.h"
#include "foundation/IEventListener.h"
#include "foundation/LoadingSceneManager.h"
#include "game/components/LevelEndScreen.h"
#include "game/progress/GameSaveManager.h"
#include "tests/demo/DemoFixture.h"

namespace {

using demo::StartScreenLayout;
using eng::GameObject;
using eng::Ref;
using eng::SceneManager;
using flow::GameManager;

class StartScreenSceneTest : public demo::test::DemoFixture {};

// Every fade-out request raised while it exists.
struct FadeOutRecorder : foundation::IEventListener<foundation::SWFadeOutEvent> {
    // Registers this very object, so it must stay where it was built: a copy would not be
    // registered, yet its destructor would still ask for removal. Fades raised before construction
    // are not recorded.
    FadeOutRecorder() { foundation::EventManager::AddListener<foundation::SWFadeOutEvent>(*this); }
    ~FadeOutRecorder() override {
        foundation::EventManager::RemoveListener<foundation::SWFadeOutEvent>(*this);
    }
    void OnEvent(foundation::SWFadeOutEvent record) override { durations.push_back(record.Duration); }
    std::vector<float> durations;
};

// The voices of the song's group that are sounding, wherever their manager sits.
int PlayingMusicVoices() {
    // Testing clip and isPlaying together leaves out idle sources that hold the song and sources
    // playing other sounds. A result of 0 means the song stopped, 2 that a second copy sounds over
    // the first.
    int playing = 0;
    for (const Ref<eng::AudioSource>& source : eng::Object::FindObjectsOfType<eng::AudioSource>()) {
        if (source->clip() == demo::assets::RegisterAssets().sounds.music && source->isPlaying()) ++playing;
    }
    return playing;
}

// Call it once a scene is loaded that has an object of this name with a Text on it, because both
// lookups are dereferenced directly.
Ref<eng::Text> TextNamed(const std::string& name) {
    return GameObject::Find(name)->GetComponent<eng::Text>();
}

// A negative index means the scene is not registered yet, so repeated calls add it once and an
// existing entry is kept. The builder adds no objects, so a level made by it brings no music of
// its own to the voice count.
void RegisterEmptyFirstLevel() {
    if (eng::SceneRegistry::IndexOf(StartScreenLayout::kFirstLevel) < 0) {
        eng::SceneRegistry::Add(StartScreenLayout::kFirstLevel, [](eng::Scene) {});
    }
}

TEST_F(StartScreenSceneTest, RegistrationSetsUpTheRunOnce) {
    // Registering another scene ahead of these two would shift both indexes and fail here.
    EXPECT_EQ(eng::SceneRegistry::IndexOf(StartScreenLayout::kSceneName), 0);
    EXPECT_EQ(eng::SceneRegistry::IndexOf(foundation::LoadingSceneManager::kDefaultLoadingSceneName), 1);
    EXPECT_TRUE(eng::Input::axes().Has(game::LevelEndScreen::ContinueButton));
    EXPECT_TRUE(eng::Input::axes().Has("Player1_Jump"));
    EXPECT_EQ(eng::LayerMask::NameToLayer("Platforms"), 8);
    EXPECT_TRUE(flow::ProgressStore::HasProvider());
    // Starting from Default's value and carrying each value forward demands a strictly rising
    // order: a layer below Default, or one sharing its neighbour's value, fails.
    int previous = eng::SortingLayer::GetLayerValueFromName("Default");
    for (const char* name : demo::SortingLayerNames::kAll) {
        const int value = eng::SortingLayer::GetLayerValueFromName(name);
        EXPECT_GT(value, previous) << name;
        previous = value;
    }
    // The clips the platformer's sound manager plays are reachable by path.
    for (const char* path : {"Audio/Landing", "Audio/Hurt", "Audio/Music"}) {
        EXPECT_NE(eng::Resources::Load<eng::AudioClip>(path), nullptr) << path;
    }

    // Sizes are taken before the repeated RegisterAll, so an axis or scene appended a second time
    // shows up as a larger count.
    const std::size_t inputEntries = eng::Input::axes().entries().size();
    const int scenes = eng::SceneRegistry::Count();
    demo::RegisterAll();
    EXPECT_EQ(eng::Input::axes().entries().size(), inputEntries);
    EXPECT_EQ(eng::SceneRegistry::Count(), scenes);
    EXPECT_EQ(world().log().Count(eng::LogType::Warning), 0);
}

TEST_F(StartScreenSceneTest, LoadsWithoutWarningsAndWithTheGamesManagers) {
    world().LoadScene(StartScreenLayout::kSceneName);
    // Three seconds of stepping lets messages logged while the scene runs, not just while it
    // loads, reach the two counts below.
    StepSeconds(3.0);

    EXPECT_EQ(world().log().Count(eng::LogType::Warning), 0);
    EXPECT_EQ(world().log().Count(eng::LogType::Error), 0);
    const Ref<eng::Camera> camera = eng::Camera::main();
    // Asserted, not merely expected, since the lines after it dereference the camera.
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->orthographic());
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 5.625f);
    EXPECT_EQ(camera->backgroundColor(), demo::assets::RegisterAssets().sky);

    const Ref<GameManager> manager = GameManager::Instance();
    EXPECT_EQ(manager->MaximumLives, 0);
    EXPECT_TRUE(manager->GameOverScene.empty());
    // The bar fractions in the saved-progress test follow from these thresholds, so changing them
    // means recomputing its levelFill values.
    EXPECT_EQ(manager->LevelThresholds, (std::vector<int>{0, 500, 1500, 3000}));
    EXPECT_EQ(manager->TargetMixer, demo::GameMixer());
    // The saved volume reached the mixer, and the interface opened its filter.
    float value = 0.0f;
    // Each read is asserted before its value is compared, because both share one variable and a
    // failed second read could leave the volume in it.
    ASSERT_TRUE(demo::GameMixer()->GetFloat(GameManager::MixerVolumeParameter, value));
    EXPECT_FLOAT_EQ(value, manager->MixerVolume);
    ASSERT_TRUE(demo::GameMixer()->GetFloat(flow::GUIManager::FilterCutoffParameter, value));
    EXPECT_FLOAT_EQ(value, flow::GUIManager::OpenFilterCutoff);

    for (const demo::assets::SoundId id : demo::ManagerSettings::kGroupSounds) {
        EXPECT_TRUE(audio::SoundDirector::GroupExists(demo::assets::SoundName(id)))
            << demo::assets::SoundName(id);
    }
    EXPECT_TRUE(audio::SoundDirector::GroupExists(demo::assets::kMusicName));
}

// One save and the screen it should produce. In both cases banked equals bankedBefore plus last
// (170 + 170 = 340, 400 + 600 = 1000), and the texts are the numbers padded with zeros to six
// digits.
struct SavedProgress {
    int banked;
    int bankedBefore;
    int best;
    int last;
    const char* bestText;
    const char* lastText;
    const char* bankedText;
    float levelFill;
};

TEST_F(StartScreenSceneTest, ShowsTheSavedProgressOnceItsTweensEnd) {
    const SavedProgress cases[] = {
        // Inside the first player level: 340 of 500.
        {340, 170, 170, 170, "000170", "000170", "000340", 0.68f},
        // Past the first threshold the bar restarts: (1000 - 500) of the 1000 to the next level.
        {1000, 400, 600, 600, "000600", "000600", "001000", 0.5f},
    };
    for (const SavedProgress& saved : cases) {
        SCOPED_TRACE(saved.bankedText);
        world().LoadScene(StartScreenLayout::kSceneName);
        const Ref<GameManager> manager = GameManager::Instance();
        // All four figures are overwritten in each pass, so the second case does not depend on
        // what the first one saved.
        manager->BankedPoints = saved.banked;
        manager->PreviousBankedPoints = saved.bankedBefore;
        manager->BestPoints = saved.best;
        manager->LastPoints = saved.last;
        game::GameSaveManager::Instance()->Save();

        // Replacing the world after Save means the figures on screen have to come from storage,
        // not from the manager fields set above.
        NewWorld();
        world().LoadScene(StartScreenLayout::kSceneName);
        // Waits half a second beyond the level bar's tween; reading sooner could catch the bar or
        // a counter partway.
        StepSeconds(flow::GUIManager::LevelBarDuration + 0.5);
        EXPECT_EQ(TextNamed("BestPoints")->text(), saved.bestText);
        EXPECT_EQ(TextNamed("LastPoints")->text(), saved.lastText);
        EXPECT_EQ(TextNamed("BankedPoints")->text(), saved.bankedText);
        EXPECT_NEAR(GameObject::Find("LevelProgressBar")->GetComponent<eng::Image>()->fillAmount(),
                    saved.levelFill, 1e-5f);
        NewWorld();
    }
}

// Runs one timeline per control, each pass in its own world: press, a single fade request, the
// delay, the loading scene, then the level.
TEST_F(StartScreenSceneTest, ContinueFadesOutThenGoesToTheFirstLevelThroughTheLoadingScene) {
    enum class Control { Return, Space, PadButton0 };
    for (const Control control : {Control::Return, Control::Space, Control::PadButton0}) {
        SCOPED_TRACE(static_cast<int>(control));
        RegisterEmptyFirstLevel();
        // Connected inside the pass because the previous one ended in NewWorld, and before the
        // load so that the scene starts with the pad present.
        if (control == Control::PadButton0) world().input().ConnectPad(1);
        world().LoadScene(StartScreenLayout::kSceneName);
        StepSeconds(0.5);
        // Built after half a second of running, so a fade requested while the scene starts up is
        // not counted with those the press causes.
        FadeOutRecorder fades;

        switch (control) {
            case Control::Return:
                world().input().Tap("return");
                break;
            case Control::Space:
                world().input().Tap("space");
                break;
            case Control::PadButton0:
                world().input().PadButton(1, 0, true);
                break;
        }
        world().Step();
        // A single step must turn the press into a request, and comparing the whole vector rejects
        // an extra fade as well as a wrong duration.
        ASSERT_EQ(fades.durations, std::vector<float>{1.0f});
        // The pad button was put down rather than tapped, so it needs its own release.
        if (control == Control::PadButton0) world().input().PadButton(1, 0, false);

        // The load waits the continue delay: one second, 64 frames.
        world().Step(63);
        // Counting from the press frame, 63 more frames must not set the target and the 64th,
        // stepped below, must. The check also needs any target from the previous pass to be gone
        // by now.
        EXPECT_NE(foundation::LoadingSceneManager::SceneToLoad(), StartScreenLayout::kFirstLevel);
        // By then the black fader covers the screen.
        EXPECT_FLOAT_EQ(GameObject::Find("Fader")->GetComponent<eng::CanvasGroup>()->alpha(), 1.0f);
        world().Step();
        EXPECT_EQ(foundation::LoadingSceneManager::SceneToLoad(), StartScreenLayout::kFirstLevel);
        EXPECT_EQ(fades.durations.size(), 1u);

        // The song runs on through the loading scene.
        bool passedLoadingScreen = false;
        // The 600-frame limit makes a load that does not finish fail the name check below instead
        // of hanging. Voices are counted after the step, so the frame that enters Level1 is
        // covered too.
        for (int frame = 0; frame < 600 && SceneManager::GetActiveScene().name() != "Level1"; ++frame) {
            world().Step();
            const std::string scene = SceneManager::GetActiveScene().name();
            if (scene == foundation::LoadingSceneManager::kDefaultLoadingSceneName)
                passedLoadingScreen = true;
            ASSERT_EQ(PlayingMusicVoices(), 1) << "frame " << frame << " in " << scene;
        }
        EXPECT_TRUE(passedLoadingScreen);
        EXPECT_EQ(SceneManager::GetActiveScene().name(), "Level1");
        NewWorld();
    }
}

TEST_F(StartScreenSceneTest, MusicPlaysFromTheFirstFrameAndOnceAfterAReload) {
    // Requests the load directly and steps once, so the checks that follow see the music on the
    // first frame, with no settling time.
    SceneManager::LoadScene(StartScreenLayout::kSceneName);
    world().Step();
    ASSERT_EQ(SceneManager::GetActiveScene().name(), StartScreenLayout::kSceneName);
    EXPECT_TRUE(demo::MusicStarter::IsGroupPlaying(demo::assets::kMusicName));
    EXPECT_EQ(PlayingMusicVoices(), 1);
    // Held across the reload so that a replaced director can be told from a kept one.
    const Ref<audio::SoundDirector> director = audio::SoundDirector::Instance();

    StepSeconds(0.5);
    world().LoadScene(StartScreenLayout::kSceneName);
    world().Step();
    EXPECT_EQ(PlayingMusicVoices(), 1);
    // The first scene's managers were kept and the song was not restarted.
    EXPECT_EQ(audio::SoundDirector::Instance(), director);
    EXPECT_EQ(eng::Object::FindObjectsOfType<audio::SoundDirector>().size(), 1u);
    EXPECT_EQ(eng::Object::FindObjectsOfType<GameManager>().size(), 1u);
    for (const Ref<eng::AudioSource>& source : eng::Object::FindObjectsOfType<eng::AudioSource>()) {
        if (source->isPlaying()) {
            // More than half a second was stepped before the reload, so a continuing song is past
            // 0.5 while a restarted one would be barely under way. The voice count above guards
            // against this loop finding nothing to test.
            EXPECT_GT(source->time(), 0.5f);
        }
    }
    // The reloaded scene's starter left the playing song alone rather than asking for a second voice.
    EXPECT_FALSE(world().log().Contains(eng::LogType::Log, "no voice free"));
    EXPECT_EQ(world().log().Count(eng::LogType::Warning), 0);
}

}  // namespace
