/*
 * Checks how a scene's music player makes its audio source, takes its volume from the sound
 * manager and gives way to the player of the next scene. The sound manager is spawned once in the
 * constructor; a test registers its scenes, loads one and steps the world before looking at the
 * player.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/scene/SceneRegistry.h"
#include "engine/testing/TestWorld.h"
#include "flow/sound/SoundManager.h"
#include "game/progress/MusicPlayer.h"

namespace {

using eng::GameObject;
using eng::Ref;
using game::MusicPlayer;

class MusicPlayerTest : public ::testing::Test {
protected:
    MusicPlayerTest() {
        world.engine().Install<eng::Audio>();
        sound = world.Spawn("Sound", [](GameObject& go) { go.AddComponent<flow::SoundManager>(); })
                    ->GetComponent<flow::SoundManager>();
        // A volume other than full or silent shows that the source's volume came from this
        // manager.
        sound->MusicVolume = 0.4f;
    }

    /// A scene holding one music player of that clip.
    void AddMusicScene(const std::string& name, Ref<eng::AudioClip> clip, Ref<MusicPlayer>& player) {
        // The player is captured by reference and filled in when the scene is built, so the
        // caller's variable must outlive the load. The clip is assigned after the component is
        // added, and before the step after which the tests expect sound.
        eng::SceneRegistry::Add(name, [clip, &player](eng::Scene) {
            player = GameObject::Create("Music")->AddComponent<MusicPlayer>();
            player->musicClip = clip;
        });
    }

    eng::test::TestWorld world;
    Ref<flow::SoundManager> sound;
    // 48000 samples at 48000 Hz last one second, far longer than the single step a test takes
    // after a load.
    Ref<eng::AudioClip> first = eng::AudioClip::Create("first", 48000, 1, 48000);
    Ref<eng::AudioClip> second = eng::AudioClip::Create("second", 48000, 1, 48000);
};

TEST_F(MusicPlayerTest, PlaysItsClipLoopingIn2DThroughTheSoundManager) {
    Ref<MusicPlayer> player;
    AddMusicScene("Level", first, player);
    world.LoadScene("Level");
    world.Step();
    ASSERT_NE(nullptr, player);
    // The scene adds only the player component, so the one source found here was made by the
    // player itself.
    const std::vector<Ref<eng::AudioSource>> sources = player->GetComponents<eng::AudioSource>();
    ASSERT_EQ(1u, sources.size());
    const Ref<eng::AudioSource> source = sources[0];
    EXPECT_EQ(player->audioSource(), source);
    EXPECT_FALSE(source->playOnAwake());
    EXPECT_EQ(0.0f, source->spatialBlend());
    EXPECT_EQ(eng::AudioRolloffMode::Logarithmic, source->rolloffMode());
    EXPECT_TRUE(source->loop());
    EXPECT_EQ(first, source->clip());
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(0.4f, source->volume());
}

TEST_F(MusicPlayerTest, TheNextScenesPlayerReplacesTheOlderOne) {
    Ref<MusicPlayer> older, newer;
    AddMusicScene("Level", first, older);
    AddMusicScene("Next", second, newer);
    world.LoadScene("Level");
    world.Step();
    // Taken while the older player is alive, since the player can no longer be asked for it after
    // the second load.
    const Ref<eng::AudioSource> olderSource = older->audioSource();
    world.LoadScene("Next");
    world.Step();
    EXPECT_EQ(nullptr, older) << "destroyed at the end of the frame the newer one woke";
    ASSERT_NE(nullptr, newer);
    EXPECT_EQ(newer, MusicPlayer::Instance());
    // A reference to a destroyed object compares equal to null, so this shows that the source went
    // with its player.
    EXPECT_EQ(nullptr, olderSource);
    EXPECT_EQ(second, newer->audioSource()->clip());
    EXPECT_TRUE(newer->audioSource()->isPlaying());
}

TEST_F(MusicPlayerTest, NothingStartsWithMusicOff) {
    // Set before the scene loads, because the player decides whether to play as it comes up.
    sound->Settings.MusicOn = false;
    Ref<MusicPlayer> player;
    AddMusicScene("Level", first, player);
    world.LoadScene("Level");
    world.Step();
    // The source is still made with music off; it just stays silent.
    ASSERT_NE(nullptr, player->audioSource());
    EXPECT_FALSE(player->audioSource()->isPlaying());
}

}  // namespace
