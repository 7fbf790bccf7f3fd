/*
 * Exercises the sound manager through direct calls, events and saved settings. A fixture supplies
 * a world, a half-second clip and a manager; its tests play effects or music, move time on with
 * Step and look at the resulting audio sources. Effects live on temporary objects that are found
 * by name, and a reference to one compares equal to null once its object is destroyed, which is
 * how the tests see that a sound has ended. Settings outlive a world restart, so the tests for
 * them restart the world or prepare a file before they spawn a new manager.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "character/EngineEvent.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/persist/nrbf/ClassInfo.h"
#include "engine/testing/TestWorld.h"
#include "flow/SaveFolderNames.h"
#include "flow/sound/SoundManager.h"
#include "foundation/EventManager.h"
#include "foundation/EventRecords.h"
#include "foundation/GameEventNames.h"
#include "foundation/SaveLoadManager.h"

namespace flowtest {

// Another record class, stored where the sound settings belong.
struct ForeignSettings {
    std::int32_t Volume = 7;
};
// The record is registered with the serialiser under its own class name, so that a well-formed
// file of the wrong class can be written.
ENG_NRBF_RECORD(ForeignSettings, "ForeignSettings", NRBF_MEMBER("Volume", &ForeignSettings::Volume));

}  // namespace flowtest

namespace {

using character::EngineEvent;
using character::EngineEventTypes;
using eng::AudioClip;
using eng::AudioSource;
using eng::GameObject;
using eng::LogType;
using eng::Ref;
using eng::Vector3;
using eng::test::TestWorld;
using flow::SoundManager;
using foundation::EventManager;
using foundation::SWGameEvent;

// Goes by the object's name, so music sources, which have names of their own, are left out.
std::vector<Ref<AudioSource>> TemporarySources() {
    std::vector<Ref<AudioSource>> found;
    for (const Ref<AudioSource>& source : eng::Object::FindObjectsOfType<AudioSource>()) {
        if (source->gameObject()->name() == SoundManager::TemporarySoundName) found.push_back(source);
    }
    return found;
}

class SoundManagerTest : public ::testing::Test {
protected:
    SoundManagerTest() {
        // 24000 samples at 48000 per second last 0.5 seconds, which is 32 steps of 1/64 s.
        halfSecond = AudioClip::Create("blip", 24000, 1, 48000);
        manager = SpawnManager();
    }

    // The position away from the origin lets a test tell a sound played at the manager from one
    // played at a default place. It is also called after a restart, when a new manager is needed.
    Ref<SoundManager> SpawnManager() {
        return world
            .Spawn("Sound",
                   [](GameObject& go) {
                       go.transform()->SetPosition(Vector3(5.0f, 6.0f, 0.0f));
                       go.AddComponent<SoundManager>();
                   })
            ->GetComponent<SoundManager>();
    }

    Ref<AudioSource> MusicSource(const std::string& name) {
        return world
            .Spawn(name,
                   [this](GameObject& go) {
                       auto source = go.AddComponent<AudioSource>();
                       // With play-on-awake off, a source that is playing must have been started
                       // by the manager.
                       source->SetPlayOnAwake(false);
                       source->SetClip(halfSecond);
                   })
            ->GetComponent<AudioSource>();
    }

    TestWorld world;
    Ref<AudioClip> halfSecond;
    Ref<SoundManager> manager;
};

TEST_F(SoundManagerTest, AOneShotPlaysWhereAskedAndIsGoneAfterTheClipsLength) {
    world.Step();
    const Ref<AudioSource> source = manager->PlaySound(halfSecond, Vector3(3.0f, 4.0f, 0.0f), false);
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(TemporarySources().size(), 1u);
    EXPECT_EQ(source->transform()->position(), Vector3(3.0f, 4.0f, 0.0f));
    EXPECT_EQ(source->volume(), 1.0f);
    EXPECT_FALSE(source->loop());
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(manager->loopingSounds().empty());

    world.Step(31);
    EXPECT_NE(source, nullptr);
    world.Step();  // 32 frames of 1/64 s: half a second
    EXPECT_EQ(source, nullptr);
}

TEST_F(SoundManagerTest, WithoutAClipNothingIsCreated) {
    EXPECT_EQ(manager->PlaySound(nullptr, Vector3::zero(), false), nullptr);
    EXPECT_EQ(manager->PlaySound(nullptr, Vector3::zero(), true), nullptr);
    EXPECT_TRUE(TemporarySources().empty());
    EXPECT_TRUE(manager->loopingSounds().empty());
}

TEST_F(SoundManagerTest, OnlyLoopingEffectsAreMutedByPauseAndTheMuteName) {
    const Ref<AudioSource> looping = manager->PlaySound(halfSecond, Vector3::zero(), true);
    const Ref<AudioSource> oneShot = manager->PlaySound(halfSecond, Vector3::zero(), false);
    const Ref<AudioSource> music = MusicSource("Music");
    manager->PlayBackgroundMusic(music);
    // Music is played on loop as well but is not entered in this list, which fits with its staying
    // unmuted below.
    ASSERT_EQ(manager->loopingSounds().size(), 1u);

    struct Case {
        const char* what;
        void (*mute)();
        void (*unmute)();
    };
    const Case cases[] = {
        {"engine events", [] { EventManager::TriggerEvent(EngineEvent(EngineEventTypes::Pause)); },
         [] { EventManager::TriggerEvent(EngineEvent(EngineEventTypes::UnPause)); }},
        {"game events",
         [] { EventManager::TriggerEvent(SWGameEvent(foundation::GameEventNames::MuteLoopingSfx)); },
         [] { EventManager::TriggerEvent(SWGameEvent(foundation::GameEventNames::UnmuteLoopingSfx)); }},
    };
    // Both event pairs must have the same effect. Each pass ends unmuted, so the second starts
    // from the same state as the first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.mute();
        EXPECT_TRUE(looping->mute());
        EXPECT_FALSE(oneShot->mute());
        EXPECT_FALSE(music->mute());
        c.unmute();
        EXPECT_FALSE(looping->mute());
    }
    // Muting silences the source without stopping it, so it is still playing afterwards.
    EXPECT_TRUE(looping->isPlaying());

    // The flag governs both event pairs: with it off, neither the pause event nor the named game
    // event mutes.
    manager->MuteSfxOnPause = false;
    EventManager::TriggerEvent(EngineEvent(EngineEventTypes::Pause));
    EventManager::TriggerEvent(SWGameEvent(foundation::GameEventNames::MuteLoopingSfx));
    EXPECT_FALSE(looping->mute());
}

TEST_F(SoundManagerTest, ALoopingEffectStaysUntilStopped) {
    const Ref<AudioSource> looping = manager->PlaySound(halfSecond, Vector3::zero(), true);
    // 100 steps are about 1.56 seconds, more than three lengths of the clip.
    world.Step(100);
    ASSERT_NE(looping, nullptr);
    EXPECT_TRUE(looping->isPlaying());
    ASSERT_EQ(manager->loopingSounds().size(), 1u);

    // The list entry goes at once, while the object itself is given until the next step to
    // disappear.
    manager->StopLoopingSound(looping);
    EXPECT_TRUE(manager->loopingSounds().empty());
    world.Step();
    EXPECT_EQ(looping, nullptr);
    manager->StopLoopingSound(looping);  // already gone: nothing
}

TEST_F(SoundManagerTest, BackgroundMusicReplacesTheTrackAndMusicOffOnlyStopsTheNextOne) {
    const Ref<AudioSource> first = MusicSource("First");
    const Ref<AudioSource> second = MusicSource("Second");
    const Ref<AudioSource> third = MusicSource("Third");
    manager->PlayBackgroundMusic(first);
    EXPECT_TRUE(first->isPlaying());
    manager->PlayBackgroundMusic(second);
    EXPECT_FALSE(first->isPlaying());
    EXPECT_TRUE(second->isPlaying());
    EXPECT_TRUE(second->loop());
    EXPECT_FLOAT_EQ(second->volume(), 0.3f);

    // Switching music off does not stop the current track: the request for third is ignored, and
    // second stays as backgroundMusic.
    manager->SetMusic(false);
    manager->PlayBackgroundMusic(third);
    EXPECT_TRUE(second->isPlaying());
    EXPECT_FALSE(third->isPlaying());
    EXPECT_EQ(manager->backgroundMusic(), second);
}

TEST_F(SoundManagerTest, ASfxEventPlaysOnceAtTheManagersPosition) {
    // The event is given a clip and no position, so the manager uses its own. The source is there
    // as soon as TriggerEvent returns, without a step.
    EventManager::TriggerEvent(foundation::SWSfxEvent(halfSecond));
    const std::vector<Ref<AudioSource>> sources = TemporarySources();
    ASSERT_EQ(sources.size(), 1u);
    EXPECT_EQ(sources[0]->transform()->position(), Vector3(5.0f, 6.0f, 0.0f));
    EXPECT_FALSE(sources[0]->loop());
}

TEST_F(SoundManagerTest, EffectsSwitchedOffStayOffAfterARestart) {
    const Ref<AudioSource> looping = manager->PlaySound(halfSecond, Vector3::zero(), true);
    manager->TurnSfxOff();
    EXPECT_EQ(manager->PlaySound(halfSecond, Vector3::zero(), false), nullptr);
    EXPECT_TRUE(looping->isPlaying()) << "what already plays goes on";

    world.Restart();
    // A live clip is needed again, because PlaySound also returns null without one and the check
    // below would then prove nothing about the switch.
    halfSecond = AudioClip::Create("blip", 24000, 1, 48000);
    manager = SpawnManager();
    // The settings are already loaded when the spawn returns. The two switches are kept
    // separately, so music is still on.
    EXPECT_FALSE(manager->Settings.SfxOn);
    EXPECT_TRUE(manager->Settings.MusicOn);
    EXPECT_EQ(manager->PlaySound(halfSecond, Vector3::zero(), false), nullptr);
    EXPECT_TRUE(TemporarySources().empty());

    // The reset has to reach the saved settings as well, or the manager after the second restart
    // would still find effects off.
    manager->ResetSoundSettings();
    world.Restart();
    manager = SpawnManager();
    EXPECT_TRUE(manager->Settings.SfxOn);
}

TEST(SoundManagerSettings, AnotherRecordOrADamagedFileCountsAsNothingSaved) {
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        void (*store)();
    };
    const Case cases[] = {
        {"another record class",
         [] {
             foundation::SaveLoadManager::Save(flowtest::ForeignSettings{}, SoundManager::SettingsFileName,
                                               flow::SaveFolderNames::SoundSettings);
         }},
        {"a file cut short",
         [] {
             // Both switches are saved as off, so reading true afterwards shows that the defaults
             // were used and not part of the file.
             foundation::SaveLoadManager::Save(flow::SoundSettings{false, false},
                                               SoundManager::SettingsFileName,
                                               flow::SaveFolderNames::SoundSettings);
             const fs::path path =
                 foundation::SaveLoadManager::DetermineSavePath(flow::SaveFolderNames::SoundSettings) +
                 foundation::SaveLoadManager::DetermineSaveFileName(SoundManager::SettingsFileName);
             fs::resize_file(path, fs::file_size(path) / 2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own world, so the log counts only that case's one warning.
        TestWorld world;
        // The file has to be in place before the spawn, as the settings are checked right after it
        // without a step.
        c.store();
        const Ref<SoundManager> manager =
            world.Spawn("Sound", [](GameObject& go) { go.AddComponent<SoundManager>(); })
                ->GetComponent<SoundManager>();
        EXPECT_TRUE(manager->Settings.MusicOn);
        EXPECT_TRUE(manager->Settings.SfxOn);
        EXPECT_EQ(world.log().Count(LogType::Warning), 1);
        EXPECT_EQ(world.log().Count(LogType::Error), 0);
    }
}

TEST(SoundManagerSingleton, ADuplicateLeavesTheKeptInstanceListening) {
    TestWorld world;
    const Ref<SoundManager> kept =
        world.Spawn("Sound", [](GameObject& go) { go.AddComponent<SoundManager>(); })
            ->GetComponent<SoundManager>();
    world.Spawn("Duplicate", [](GameObject& go) { go.AddComponent<SoundManager>(); });
    world.Step();
    ASSERT_EQ(eng::Object::FindObjectsOfType<SoundManager>().size(), 1u);

    const Ref<AudioClip> clip = AudioClip::Create("blip", 4800, 1, 48000);
    const Ref<AudioSource> looping = kept->PlaySound(clip, Vector3::zero(), true);
    // If the duplicate had ended the kept manager's subscription on its way out, this event would
    // not reach it and the effect would stay unmuted.
    EventManager::TriggerEvent(EngineEvent(EngineEventTypes::Pause));
    EXPECT_TRUE(looping->mute());
}

}  // namespace
