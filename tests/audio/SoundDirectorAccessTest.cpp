/*
 * Exercises the static side of SoundDirector: which instance it resolves to, what it answers when
 * no director exists, and its logging, language and source registry services. Directors come from
 * SpawnDirector or from loaders registered with SceneRegistry, and the world then steps frames so
 * that deferred work such as destruction takes effect before the checks. Results are read through
 * the static calls, through Ref handles that compare equal to null once their object is destroyed,
 * and through the world's log. An expected message is registered before the call that logs it.
 */
#include <gtest/gtest.h>

#include <string>

#include "audio/AudioConstants.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/LogSink.h"
#include "engine/persist/PlayerPrefs.h"
#include "engine/scene/SceneRegistry.h"
#include "tests/audio/SoundKitFixture.h"

namespace audio::test {
namespace {

using eng::GameObject;
using eng::LogType;
using eng::Ref;

class SoundDirectorAccess : public SoundKitTest {};

// Sets only the alias and the clip, leaving the other song settings at their defaults.
SongSetting SongWithClip(const std::string& alias, eng::Ref<eng::AudioClip> clip) {
    SongSetting song;
    song.alias = alias;
    song.clip = clip;
    return song;
}

// One combination of the flags on the persisting and the newly loaded director, with the number of
// log lines that must name the destroyed object.
struct DuplicateRow {
    bool persistentLogs;
    bool newLogs;
    bool newPersists;
    int notices;
};

class DuplicateManagers : public SoundKitTest, public ::testing::WithParamInterface<DuplicateRow> {};

TEST_P(DuplicateManagers, NewlyLoadedManagerGivesWayToThePersistingOne) {
    // Loads two scenes in turn, each creating its own director, and expects the one from the first
    // scene to survive the change and the later one to be destroyed.
    const DuplicateRow row = GetParam();
    Ref<SoundDirector> kept, fresh;
    eng::SceneRegistry::Add("First", [&](eng::Scene) {
        Ref<GameObject> go = GameObject::Create("KeptDirector");
        // The object stays inactive while the fields are written, so activation sees the
        // configured values and not the defaults.
        go->SetActive(false);
        kept = go->AddComponent<SoundDirector>();
        kept->persistAcrossScenes = true;
        kept->logDestroyedDuplicates = row.persistentLogs;
        go->SetActive(true);
    });
    eng::SceneRegistry::Add("Second", [&](eng::Scene) {
        Ref<GameObject> go = GameObject::Create("NewDirector");
        go->SetActive(false);
        fresh = go->AddComponent<SoundDirector>();
        fresh->persistAcrossScenes = row.newPersists;
        fresh->logDestroyedDuplicates = row.newLogs;
        // Start would announce the missing playlist player if it ran.
        fresh->playlists[0].songs.push_back(SongWithClip("song", eng::AudioClip::Create("c", 10, 1, 48000)));
        go->SetActive(true);
    });
    world.LoadScene("First");
    world.LoadScene("Second");
    world.Step(2);
    EXPECT_TRUE(kept != nullptr);
    // The handle was assigned in the scene loader, so being null now shows that the component was
    // created and then destroyed.
    EXPECT_TRUE(fresh == nullptr);
    EXPECT_TRUE(SoundDirector::Instance() == kept);
    EXPECT_TRUE(SoundDirector::IsReady());
    // The notice names the duplicate's object, so counting that name ignores unrelated log lines.
    EXPECT_EQ(world.log().Count(LogType::Log, "NewDirector"), row.notices);
    EXPECT_FALSE(world.log().Contains(LogType::Log, text::kNoPlaylistPlayer));
    // A positive frame count shows that the surviving director still receives updates after the
    // second scene has loaded.
    EXPECT_GT(kept->FrameCounter(), 0);
}

// The persisting director's flag is enough for a notice, as in row two. The newcomer's own flag
// counts only if it would persist too: row three, with newPersists false, expects 0, and row four,
// with it true, expects 1.
INSTANTIATE_TEST_SUITE_P(LogFlags, DuplicateManagers,
                         ::testing::Values(DuplicateRow{false, false, false, 0},
                                           DuplicateRow{true, false, false, 1},
                                           DuplicateRow{false, true, false, 0},
                                           DuplicateRow{false, true, true, 1}));

TEST_F(SoundDirectorAccess, DuplicateNeverBecomesReadyNorUpdates) {
    // The first director gets a full frame before the second appears, so the newcomer meets one
    // that is already running.
    const Ref<SoundDirector> first = SpawnDirector();
    world.Step();
    // Its Start would announce the missing playlist player, its Update count frames.
    const Ref<SoundDirector> second = SpawnDirector(
        {},
        [](SoundDirector& d) {
            d.playlists[0].songs.push_back(SongWithClip("song", eng::AudioClip::Create("c", 10, 1, 48000)));
        },
        "Second");
    // Destruction is deferred: the duplicate can still be reached here but is already marked, and
    // Instance() keeps answering with the first. The handle turns null only after the frames
    // below.
    EXPECT_TRUE(second->gameObject()->IsPendingDestroy());
    EXPECT_TRUE(SoundDirector::Instance() == first);
    world.Step(3);
    EXPECT_TRUE(second == nullptr);
    EXPECT_FALSE(world.log().Contains(LogType::Log, text::kNoPlaylistPlayer));
    EXPECT_TRUE(SoundDirector::IsReady());
}

// Unlike a duplicate that arrives later, two directors created by the same scene load leave no
// survivor, so a scene must hold at most one.
TEST_F(SoundDirectorAccess, TwoManagersInOneSceneRemoveEachOther) {
    eng::SceneRegistry::Add("Twice", [](eng::Scene) {
        GameObject::Create("A")->AddComponent<SoundDirector>();
        GameObject::Create("B")->AddComponent<SoundDirector>();
    });
    world.LoadScene("Twice");
    world.Step();
    EXPECT_TRUE(eng::Object::FindObjectOfType<SoundDirector>() == nullptr);
    // The lookup above goes through the engine and not through SoundDirector; the expected error
    // belongs to the Instance() call at the end.
    world.log().Expect(LogType::Error, text::kNoManager);
    EXPECT_FALSE(SoundDirector::InstanceExists());
    EXPECT_TRUE(SoundDirector::Instance() == nullptr);
}

TEST_F(SoundDirectorAccess, WithoutAManagerTheAccessorCreatesNothing) {
    // The count of 2 matches the two Instance() calls, which shows that the error is repeated on
    // each call and not reported once.
    world.log().Expect(LogType::Error, text::kNoManager, 2);
    EXPECT_TRUE(SoundDirector::Instance() == nullptr);
    EXPECT_TRUE(SoundDirector::Instance() == nullptr);
    EXPECT_TRUE(SoundDirector::InstanceNoLog() == nullptr);
    EXPECT_FALSE(SoundDirector::InstanceExists());
    EXPECT_FALSE(SoundDirector::IsReady());
    EXPECT_FALSE(SoundDirector::IsWarming());
    EXPECT_FALSE(SoundDirector::GroupExists("Any"));
    // No object of any kind exists after all these queries, so none of them created a director on
    // demand.
    EXPECT_EQ(eng::Object::FindObjectsOfType<GameObject>().size(), 0u);
    world.SetPlaying(false);
    EXPECT_TRUE(SoundDirector::Instance() == nullptr);  // no error in edit mode
}

TEST_F(SoundDirectorAccess, PlaySurfaceStubsReportNothingPlayed) {
    // ForwardCalls is reached through a shared accessor, so it is reset to a default value before
    // this test uses it.
    ForwardCalls::Get() = ForwardCalls{};
    // Group G exists and has a voice, so the empty results below cannot be blamed on an unknown
    // group name.
    SpawnDirector([](GameObject& go) { AddVoice(*AddGroup(go, "G")->gameObject(), "v"); });
    EXPECT_FALSE(SoundDirector::PlaySoundAtTransform("G", {}).has_value());
    EXPECT_FALSE(SoundDirector::PlaySoundFollowingTransform("G", {}).has_value());
    EXPECT_FALSE(SoundDirector::PlaySoundAndCheck("G"));
    SoundDirector::StopSoundGroup("G");
    world.log().Expect(LogType::Error, "no playlist player");
    SoundDirector::BeginPlaylist("P");
    world.log().Expect(LogType::Error, "not initialised");
    EXPECT_FALSE(SpawnPlayer("Music")->PlaySongByName("song"));
}

TEST_F(SoundDirectorAccess, ListenerTransformIsTheLastActiveListener) {
    const Ref<GameObject> a = world.Spawn("A", [](GameObject& go) { go.AddComponent<eng::AudioListener>(); });
    const Ref<GameObject> b = world.Spawn("B", [](GameObject& go) { go.AddComponent<eng::AudioListener>(); });
    // Drops whatever the two spawns logged, leaving only the messages of the queries below.
    world.log().Clear();
    // B was spawned last and wins. Deactivating it makes the result fall back to A, and with both
    // inactive there is no listener, so callers must handle null.
    EXPECT_TRUE(SoundDirector::ListenerTransform() == b->transform());
    b->SetActive(false);
    EXPECT_TRUE(SoundDirector::ListenerTransform() == a->transform());
    a->SetActive(false);
    EXPECT_TRUE(SoundDirector::ListenerTransform() == nullptr);
}

TEST_F(SoundDirectorAccess, SwitchableLogIsSilencedByDisableLogging) {
    const Ref<SoundDirector> director = SpawnDirector();
    // One expected message of each kind covers the first pair of calls; the repeats further down
    // come after disableLogging is set.
    world.log().Expect(LogType::Warning, "warn me");
    world.log().Expect(LogType::Error, "err me");
    SoundDirector::LogWarning("warn me");
    SoundDirector::LogError("err me");
    SoundDirector::LogSoundEvent("played");
    EXPECT_TRUE(world.log().Contains(LogType::Log, std::string(text::kSoundLogPrefix)));
    director->disableLogging = true;
    SoundDirector::LogWarning("warn me");
    SoundDirector::LogError("err me");
    SoundDirector::LogSoundEvent("silent");
    EXPECT_FALSE(world.log().Contains(LogType::Log, "silent"));
}

TEST_F(SoundDirectorAccess, ShouldLogGroupFollowsTheSwitches) {
    Ref<SoundGroup> group;
    const Ref<SoundDirector> director = SpawnDirector([&](GameObject& go) { group = AddGroup(go, "G"); });
    // Either switch alone, the director's logAllSounds or the group's logSounds, turns logging on.
    // The last check leaves logSounds true, so its false result shows that disableLogging
    // overrides both.
    EXPECT_FALSE(SoundDirector::ShouldLogGroup(*group));
    director->logAllSounds = true;
    EXPECT_TRUE(SoundDirector::ShouldLogGroup(*group));
    director->logAllSounds = false;
    group->logSounds = true;
    EXPECT_TRUE(SoundDirector::ShouldLogGroup(*group));
    director->disableLogging = true;
    EXPECT_FALSE(SoundDirector::ShouldLogGroup(*group));
}

TEST_F(SoundDirectorAccess, LanguagePreferenceReadsOnlyLanguageNames) {
    const std::string key(text::kLanguagePrefKey);
    // With no stored preference the read returns Unknown and also writes that name under the key,
    // so reading has a side effect on PlayerPrefs.
    EXPECT_EQ(SoundDirector::LanguagePreference(), eng::SystemLanguage::Unknown);
    EXPECT_EQ(eng::PlayerPrefs::GetString(key), "Unknown");
    struct Row {
        std::string stored;
        eng::SystemLanguage expected;
    };
    // Stored text must match a language name exactly, including case: "English" is accepted while
    // "english" gives Unknown, as does text that is no language name at all.
    for (const Row& row :
         {Row{"English", eng::SystemLanguage::English}, Row{"../../x", eng::SystemLanguage::Unknown},
          Row{"", eng::SystemLanguage::Unknown}, Row{"english", eng::SystemLanguage::Unknown},
          Row{std::string(10000, 'E'), eng::SystemLanguage::Unknown}}) {
        // The last row holds 10000 characters, so the trace is cut to 20 to keep failure output
        // readable.
        SCOPED_TRACE(row.stored.substr(0, 20));
        eng::PlayerPrefs::SetString(key, row.stored);
        EXPECT_EQ(SoundDirector::LanguagePreference(), row.expected);
    }
    // Pins the numeric value of Unknown, so that inserting or reordering enumerators is noticed.
    EXPECT_EQ(static_cast<int>(eng::SystemLanguage::Unknown), 42);
}

TEST_F(SoundDirectorAccess, QuittingFlagIsSetByTheQuitMessage) {
    SpawnDirector();
    EXPECT_FALSE(SoundDirector::IsQuitting());
    eng::Application::Quit();
    // The flag is read after a further frame, so the test does not require it to be set inside
    // Quit() itself.
    world.Step();
    EXPECT_TRUE(SoundDirector::IsQuitting());
}

TEST_F(SoundDirectorAccess, SourceRegistryRaisesChangesOnlyWhenItChanges) {
    Ref<SoundVariation> voice;
    const Ref<SoundDirector> director =
        SpawnDirector([&](GameObject& go) { voice = AddVoice(*AddGroup(go, "G")->gameObject(), "v"); });
    int changes = 0;
    // Subscribed after the spawn, so registrations made while the hierarchy was built are not
    // counted.
    SoundDirector::SourcesChanged().Add([&] { ++changes; });
    const Ref<eng::AudioSource> source = voice->GetComponent<eng::AudioSource>();
    // The voice's source is already registered by the spawn, so adding it again raises nothing.
    // Removing it and adding it back are real changes and bring the count to 1 and then 2.
    SoundDirector::AddAudioSourcesToRegistry({source});
    EXPECT_EQ(changes, 0);
    SoundDirector::RemoveAudioSourcesFromRegistry({source});
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(director->AudioSourceRegistry().empty());
    SoundDirector::AddAudioSourcesToRegistry({source});
    EXPECT_EQ(changes, 2);
}

}  // namespace
}  // namespace audio::test
