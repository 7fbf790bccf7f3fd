#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/GroupInfo.h"
#include "audio/SoundDirector.h"
#include "camera/extensions/TransitionsFX.h"
#include "character/EngineEvent.h"
#include "demo/assets/GameSounds.h"
#include "demo/prefabs/Managers.h"
#include "demo/prefabs/MusicStarter.h"
#include "demo/prefabs/TransitionStarter.h"
#include "demo/scenes/ArenaScene.h"
#include "demo/scenes/Level2Scene.h"
#include "demo/scenes/Level2Setup.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/Bounds.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneRegistry.h"
#include "foundation/EventManager.h"
#include "foundation/LoadingSceneManager.h"
#include "tests/demo/DemoFixture.h"

namespace demo::test {
namespace {

using character::EngineEvent;
using character::EngineEventTypes;

int PlayingMusicVoices() {
    int playing = 0;
    if (const std::vector<audio::VoiceInfo>* voices =
            audio::SoundDirector::GetGroupVoices(std::string(assets::kMusicName), false)) {
        for (const audio::VoiceInfo& voice : *voices) {
            if (voice.source != nullptr && voice.source->isPlaying()) ++playing;
        }
    }
    return playing;
}

// The enter and exit transitions each play as often as the level starts and ends, and only then.
class TransitionStarterTest : public DemoFixture {
protected:
    void AddCamera() {
        AddLevel2Camera(eng::Vector3::zero(), eng::Bounds({0.0f, 0.0f, 0.0f}, {40.0f, 20.0f, 0.0f}), {});
        transitions = eng::Object::FindObjectOfType<camera::TransitionsFX>();
        ASSERT_NE(transitions, nullptr);
        transitions->OnTransitionEnterStarted += [this] { ++enters; };
        transitions->OnTransitionExitStarted += [this] { ++exits; };
    }

    static void Raise(EngineEventTypes type) { foundation::EventManager::TriggerEvent(EngineEvent(type)); }

    eng::Ref<camera::TransitionsFX> transitions;
    int enters = 0;
    int exits = 0;
};

TEST_F(TransitionStarterTest, EntersAtTheLevelsStartAndExitsAtItsEndOnly) {
    AddCamera();
    AddLevel2TransitionStarter();
    world().Step();
    ASSERT_EQ(enters, 0);

    Raise(EngineEventTypes::LevelStart);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 0);
    EXPECT_GT(transitions->Step(), 0.9f) << "uncovering starts from covered";
    StepSeconds(Level2SetupLayout::kEnterSeconds + 0.1);
    EXPECT_FLOAT_EQ(transitions->Step(), 0.0f);

    // Nothing else of the level's flow plays a transition.
    for (const EngineEventTypes other :
         {EngineEventTypes::LevelComplete, EngineEventTypes::PlayerDeath, EngineEventTypes::Respawn,
          EngineEventTypes::Pause, EngineEventTypes::UnPause, EngineEventTypes::GameOver,
          EngineEventTypes::CharacterSwitch}) {
        Raise(other);
        world().Step();
    }
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 0);

    Raise(EngineEventTypes::LevelEnd);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 1);
    StepSeconds(Level2SetupLayout::kExitSeconds + 0.1);
    EXPECT_FLOAT_EQ(transitions->Step(), 1.0f) << "covered at the end";
}

TEST_F(TransitionStarterTest, ListensOnlyWhileEnabledAndNeedsNoTransitions) {
    // Without transitions in the scene the events pass quietly.
    const eng::Ref<eng::GameObject> starter = eng::GameObject::Create("TransitionStarter");
    const eng::Ref<TransitionStarter> component = starter->AddComponent<TransitionStarter>();
    world().Step();
    Raise(EngineEventTypes::LevelStart);
    Raise(EngineEventTypes::LevelEnd);
    world().Step();

    AddCamera();
    world().Step();
    component->SetEnabled(false);
    Raise(EngineEventTypes::LevelStart);
    EXPECT_EQ(enters, 0);
    component->SetEnabled(true);
    Raise(EngineEventTypes::LevelStart);
    EXPECT_EQ(enters, 1);
    eng::Object::Destroy(starter);
    world().Step();
    Raise(EngineEventTypes::LevelEnd);
    EXPECT_EQ(exits, 0);
}

constexpr const char* kNamedScene = "GlueNamedScene";
constexpr const char* kOtherScene = "GlueOtherScene";
constexpr const char* kAnyScene = "GlueAnyScene";

// Small scenes with the run's managers (whose own starter names none of them) and a starter naming
// only kNamedScene; kAnyScene's starter has no list.
class MusicStarterTest : public DemoFixture {
protected:
    MusicStarterTest() { RegisterScenes(); }

    static void RegisterScenes() {
        for (const char* name : {kNamedScene, kOtherScene, kAnyScene}) {
            eng::SceneRegistry::Add(name, [name](eng::Scene) {
                AddRunManagers();
                const eng::Ref<MusicStarter> starter =
                    eng::GameObject::Create("TestMusicStarter")->AddComponent<MusicStarter>();
                if (std::string(name) != kAnyScene) starter->scenes = {kNamedScene};
            });
        }
    }
};

TEST_F(MusicStarterTest, StartsTheSongOnlyInTheScenesItNamesAndOnlyOnce) {
    world().LoadScene(kOtherScene);
    world().Step();
    EXPECT_FALSE(MusicStarter::IsGroupPlaying(assets::kMusicName));

    world().LoadScene(kNamedScene);
    world().Step();
    EXPECT_TRUE(MusicStarter::IsGroupPlaying(assets::kMusicName));
    EXPECT_EQ(PlayingMusicVoices(), 1);

    // A scene it does not name leaves a playing song alone; named again, the song is not doubled.
    world().LoadScene(kOtherScene);
    world().Step();
    EXPECT_EQ(PlayingMusicVoices(), 1);
    world().LoadScene(kNamedScene);
    world().Step();
    EXPECT_EQ(PlayingMusicVoices(), 1);
    EXPECT_FALSE(world().log().Contains(eng::LogType::Log, "no voice free"));
}

TEST_F(MusicStarterTest, WithoutAListStartsTheSongInAnyScene) {
    world().LoadScene(kAnyScene);
    world().Step();
    EXPECT_EQ(PlayingMusicVoices(), 1);
}

// The game's starter: the start screen, the loading screen and the first level start the song; the
// second level, which has a playlist of its own, never does.
TEST_F(MusicStarterTest, TheGamesListLeavesTheSecondLevelWithoutTheSong) {
    world().LoadScene(Level2Layout::kSceneName);
    for (int frame = 0; frame < 8; ++frame) {
        ASSERT_EQ(PlayingMusicVoices(), 0) << "frame " << frame;
        world().Step();
    }
    world().LoadScene(foundation::LoadingSceneManager::kDefaultLoadingSceneName);
    world().Step();
    EXPECT_EQ(PlayingMusicVoices(), 1);
}

// The sounds heard over and over keep the clip their group took from the resources: a play neither
// loads one nor, once its voice has stopped, unloads it (which would make the next play load a copy).
using RepeatedSoundsTest = DemoFixture;

TEST_F(RepeatedSoundsTest, KeepTheirResourceClipBetweenPlays) {
    struct Case {
        const char* scene;
        const char* group;
    };
    for (const Case& c : {Case{Level2Layout::kSceneName, "Step"}, Case{ArenaSceneLayout::kSceneName, "Step"},
                          Case{ArenaSceneLayout::kSceneName, "Poof"}}) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.group);
        world().LoadScene(c.scene);
        world().Step(2);
        const std::vector<audio::VoiceInfo>* voices = audio::SoundDirector::GetGroupVoices(c.group, false);
        ASSERT_TRUE(voices != nullptr && voices->size() == 1u);
        const eng::Ref<eng::AudioSource> source = voices->front().source;
        const eng::Ref<eng::AudioClip> clip = source->clip();
        ASSERT_TRUE(clip != nullptr && clip.IsAlive());
        for (int play = 0; play < 2; ++play) {
            ASSERT_TRUE(audio::SoundDirector::PlaySound(c.group).has_value());
            world().Step();
            EXPECT_TRUE(source->isPlaying()) << "play " << play;
            StepSeconds(static_cast<double>(clip->length()) + 0.25);
            EXPECT_FALSE(source->isPlaying()) << "play " << play;
            EXPECT_TRUE(clip.IsAlive()) << "play " << play;
            EXPECT_EQ(source->clip(), clip) << "play " << play;
        }
    }
}

}  // namespace
}  // namespace demo::test
