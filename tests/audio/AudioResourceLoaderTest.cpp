/*
 * Tests the clip loader, which shares one clip among the sources registered under a name or
 * address and destroys it when it is released. Resource loads go through a registered factory and
 * downloads through a scripted transport, so the tests can count real loads and requests and
 * produce failures at will. Destruction is checked through a kept Ref, which compares equal to
 * null once its clip is gone. The language folder is static state of the loader, so the test that
 * uses it resets it before and after.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/AudioConstants.h"
#include "audio/AudioResourceLoader.h"
#include "audio/SoundDirector.h"
#include "audio/SoundGroup.h"
#include "audio/SoundVariation.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogSink.h"
#include "engine/persist/PlayerPrefs.h"
#include "engine/resources/Resources.h"
#include "engine/testing/WebTesting.h"
#include "tests/audio/SoundKitFixture.h"

namespace audio::test {
namespace {

using eng::GameObject;
using eng::LogType;
using eng::Ref;

class ClipLoading : public SoundKitTest {
public:
    ClipLoading() {
        // Only the exact path "Jump" leads to a clip. The factory runs on real loads, so a clip
        // served from the cache leaves the counter alone.
        eng::Resources::Register("Jump", [this]() -> Ref<eng::Object> {
            ++jumpLoads;
            return eng::AudioClip::Create("Jump", 48000, 1, 48000);
        });
    }

    // A manager whose first group holds a plain clip (the warm-up plays it) and whose group "Jumps"
    // holds resource voices with the given file names.
    Ref<SoundDirector> Manager(const std::vector<std::string>& files,
                               const std::function<void(SoundDirector&)>& configure = {}) {
        return SpawnDirector(
            [&](GameObject& go) {
                GiveClip(*AddVoice(*AddGroup(go, "First")->gameObject(), "plain"), 0.5f);
                const Ref<SoundGroup> jumps =
                    AddGroup(go, "Jumps", [](SoundGroup& g) { g.loadResourceClipsAsync = false; });
                for (std::size_t i = 0; i < files.size(); ++i) {
                    const Ref<SoundVariation> v = AddVoice(*jumps->gameObject(), "v" + std::to_string(i));
                    v->audioOrigin = AudioOrigin::ResourceFile;
                    v->resourceFileName = files[i];
                }
            },
            [&](SoundDirector& d) {
                // Asynchronous loading is off here as it is on the group; `configure` runs
                // afterwards, so a test can override it.
                d.loadResourceClipsAsync = false;
                if (configure) configure(d);
            });
    }

    // Looks the source up through the director's registry, so a manager with the group "Jumps" has
    // to be alive.
    static Ref<eng::AudioSource> SourceOf(int index) {
        return SoundDirector::GetGroupInfo("Jumps")->voices[static_cast<std::size_t>(index)].source;
    }

    // Real loads of "Jump"; tests compare it to tell a shared clip from a new one.
    int jumpLoads = 0;
};

TEST_F(ClipLoading, OneSharedClipPerNameUnloadedOnlyWhenSilent) {
    // Resource paths are case-sensitive, the loader's names are not; v2 can load by its own path.
    Manager({"jump", "JUMP", "Jump"});
    // One load hands its clip to the sources registered under the name in other letter cases too.
    // The repeated request succeeds from the cache, which keeps the count at 1.
    ASSERT_TRUE(AudioResourceLoader::LoadResourceClip("Jump", SourceOf(0)));
    const Ref<eng::AudioClip> clip = SourceOf(0)->clip();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(SourceOf(1)->clip(), clip);
    EXPECT_TRUE(AudioResourceLoader::LoadResourceClip("Jump", SourceOf(0)));
    EXPECT_EQ(jumpLoads, 1);

    const Ref<GameObject> late = world.Spawn("Late", [](GameObject& go) {
        go.AddComponent<eng::AudioSource>()->SetPlayOnAwake(false);
        go.AddComponent<SoundVariation>();
    });
    // A source registered after the load receives the clip at once, here under yet another
    // spelling, and its voice is marked as loaded.
    AudioResourceLoader::AddResourceSource("jUmP", late->GetComponent<eng::AudioSource>());
    EXPECT_EQ(late->GetComponent<eng::AudioSource>()->clip(), clip);
    EXPECT_EQ(late->GetComponent<SoundVariation>()->internetLoadStatus, InternetFileLoadStatus::Loaded);

    ASSERT_TRUE(SoundDirector::PlaySoundAndCheck("Jumps", 1.0f, std::nullopt, 0.0f, "v2"));
    const Ref<eng::AudioClip> playing = SourceOf(2)->clip();
    ASSERT_NE(playing, nullptr);
    // Voice v2 is playing the clip, so unloading by name has to leave it alive and in place on the
    // other sources.
    AudioResourceLoader::UnloadResourceClip("Jump");
    EXPECT_EQ(SourceOf(1)->clip(), playing);
    // The voice's stop releases the clip once nobody plays it.
    SoundDirector::StopSoundGroup("Jumps");
    // Null here means the clip itself was destroyed, not merely taken off the sources.
    EXPECT_EQ(playing, nullptr);
    EXPECT_EQ(SourceOf(0)->clip(), nullptr);
    EXPECT_EQ(SourceOf(1)->clip(), nullptr);
    // The registrations stay: the next load hands a new clip to every source.
    const int loads = jumpLoads;
    ASSERT_TRUE(AudioResourceLoader::LoadResourceClip("Jump", SourceOf(0)));
    // Compared with the count taken just before, so the number of earlier loads does not matter.
    EXPECT_EQ(jumpLoads, loads + 1);
    ASSERT_NE(SourceOf(0)->clip(), nullptr);
    EXPECT_EQ(SourceOf(1)->clip(), SourceOf(0)->clip());
    EXPECT_EQ(late->GetComponent<eng::AudioSource>()->clip(), SourceOf(0)->clip());
}

TEST_F(ClipLoading, FailuresAreLoggedUnlessLoggingIsOff) {
    // The log is not cleared between the rounds, so the silent one, which expects no errors, has
    // to come first.
    for (const bool silent : {true, false}) {
        SCOPED_TRACE(silent);
        const Ref<SoundDirector> director =
            Manager({"jump"}, [&](SoundDirector& d) { d.disableLogging = silent; });
        eng::Resources::Register(
            "Orphan", [] { return Ref<eng::Object>(eng::AudioClip::Create("Orphan", 10, 1, 48000)); });
        // Three different failures: a path with nothing behind it, a clip that loads but has no
        // source to receive it, and the removal of a source under a name that was never loaded.
        EXPECT_FALSE(AudioResourceLoader::LoadResourceClip("Missing/Path", {}));
        EXPECT_FALSE(AudioResourceLoader::LoadResourceClip("Orphan", {}));
        AudioResourceLoader::RemoveSourceForResourceClip("Nobody", SourceOf(0));
        const int expected = silent ? 0 : 1;
        EXPECT_EQ(world.log().Count(LogType::Error, "Missing/Path"), expected);
        EXPECT_EQ(world.log().Count(LogType::Error, "'Orphan' has no audio source"), expected);
        EXPECT_EQ(world.log().Count(LogType::Error, "Nobody"), expected);
        if (!silent) {
            world.log().Expect(LogType::Error, "Missing/Path");
            world.log().Expect(LogType::Error, "'Orphan'");
            world.log().Expect(LogType::Error, "Nobody");
        }
        // Destroyed at once, so that the next round's manager does not meet a living one.
        eng::Object::DestroyImmediate(director->gameObject());
    }
}

TEST_F(ClipLoading, AsynchronousLoadEndsInExactlyOneActionLater) {
    Manager({"jump"});
    world.log().Expect(LogType::Error, "Missing");
    for (const char* path : {"Jump", "Missing"}) {
        SCOPED_TRACE(path);
        int loaded = 0;
        int failed = 0;
        const Ref<SoundVariation> voice = SoundDirector::GetGroupInfo("Jumps")->voices[0].voice;
        // The actions capture this round's counters by reference, so the load has to finish within
        // the steps below, before the counters go out of scope.
        voice->StartCoroutine(AudioResourceLoader::LoadResourceClipAsync(
            path, voice, [&] { ++loaded; }, [&] { ++failed; }));
        // A coroutine runs up to its first yield inside StartCoroutine; neither action may be
        // called that early, not even for a path that fails.
        EXPECT_EQ(loaded + failed, 0);
        world.Step(3);
        EXPECT_EQ(loaded, std::string(path) == "Jump" ? 1 : 0);
        EXPECT_EQ(failed, std::string(path) == "Jump" ? 0 : 1);
    }
    EXPECT_NE(SourceOf(0)->clip(), nullptr);
}

TEST_F(ClipLoading, DownloadsShareTheClipAndStayPendingUntilReleased) {
    const std::string address = "https://example.test/sfx/Boom.wav";
    const std::string missing = "https://example.test/sfx/Missing.wav";
    eng::test::RecordingWebTransport& web = *eng::test::RecordingWebTransport::Current();
    // The answers are scripted before the manager exists, because its voices send their requests
    // as soon as they start.
    web.Script(address, {200, eng::test::MonoWav16(48000, 4800), "", 8});
    web.Script(missing, {404, {}, "", 1});
    Ref<SoundVariation> boom;
    Ref<SoundVariation> lost;
    SpawnDirector([&](GameObject& go) {
        GiveClip(*AddVoice(*AddGroup(go, "First")->gameObject(), "plain"), 0.5f);
        const Ref<SoundGroup> remote = AddGroup(go, "Remote");
        boom = AddVoice(*remote->gameObject(), "boom");
        boom->audioOrigin = AudioOrigin::InternetFile;
        boom->internetFileUrl = address;
        lost = AddVoice(*remote->gameObject(), "lost");
        lost->audioOrigin = AudioOrigin::InternetFile;
        lost->internetFileUrl = missing;
    });
    world.Step();
    // The voices ask by themselves, in the order they were added, with no call from the test.
    ASSERT_EQ(web.requests(), (std::vector<std::string>{address, missing}));
    world.Step(2);
    EXPECT_EQ(lost->internetLoadStatus, InternetFileLoadStatus::Failed);
    EXPECT_EQ(lost->Source()->clip(), nullptr);
    EXPECT_EQ(world.log().Count(LogType::Warning, missing), 1);
    // The failed address has settled while the good one is still under way, which allows a second
    // request during a running download.
    EXPECT_EQ(boom->internetLoadStatus, InternetFileLoadStatus::NotLoaded);

    int loaded = 0;
    int failed = 0;
    // The counters are shared by the calls in this test, so a check on them covers the requests
    // made since they were last reset.
    const auto request = [&](const std::string& a) {
        boom->StartCoroutine(AudioResourceLoader::DownloadInternetFile(
            a, boom, [&] { ++loaded; }, [&] { ++failed; }));
    };
    request(address);  // pending: ends at once
    world.Step();
    EXPECT_EQ(loaded + failed, 0);
    // Still the two requests from the start: the repeated one joined no queue and sent nothing.
    EXPECT_EQ(web.requests().size(), 2u);

    world.Step(8);
    EXPECT_EQ(boom->internetLoadStatus, InternetFileLoadStatus::Loaded);
    const Ref<eng::AudioClip> clip = boom->Source()->clip();
    ASSERT_NE(clip, nullptr);
    // The clip is named after the last part of the address without its extension.
    EXPECT_EQ(clip->name(), "Boom");
    EXPECT_EQ(clip->samples(), 4800);

    // Releasing takes the clip off the source and destroys it; the check waits a step for that to
    // take effect.
    AudioResourceLoader::ReleaseResourceClip(address);
    world.Step();
    EXPECT_EQ(clip, nullptr);
    EXPECT_EQ(boom->Source()->clip(), nullptr);

    // Failures: a 404, bytes that do not decode and something that is not an address.
    web.Script("https://example.test/sfx/Gone.wav", {404, {}, "", 1});
    web.Script("https://example.test/sfx/Noise.wav", {200, std::vector<std::uint8_t>(512, 0x5A), "", 1});
    struct Row {
        std::string address;
        bool sendsRequest;
    };
    for (const Row& row : {Row{"https://example.test/sfx/Gone.wav", true},
                           Row{"https://example.test/sfx/Noise.wav", true}, Row{"not an address", false}}) {
        SCOPED_TRACE(row.address);
        // Counters and log start afresh for each row, so the exact numbers below belong to this
        // address alone.
        loaded = failed = 0;
        world.log().Clear();
        const std::size_t before = web.requests().size();
        request(row.address);
        world.Step(2);
        // Text that is not an address is refused before anything is sent, yet it ends in the same
        // failure action and warning as the other two.
        EXPECT_EQ(web.requests().size(), before + (row.sendsRequest ? 1 : 0));
        EXPECT_EQ(failed, 1);
        EXPECT_EQ(loaded, 0);
        EXPECT_EQ(world.log().Count(LogType::Warning, row.address), 1);
        // Still pending: a retry calls neither action and sends nothing until the address is released.
        request(row.address);
        world.Step(2);
        EXPECT_EQ(failed, 1);
        EXPECT_EQ(web.requests().size(), before + (row.sendsRequest ? 1 : 0));
        AudioResourceLoader::ReleaseResourceClip(row.address);
        // Forgotten: the next request runs again.
        request(row.address);
        world.Step(2);
        // One failure from the first request and one from the request after the release; the retry
        // in between added none.
        EXPECT_EQ(failed, 2);
    }
}

TEST_F(ClipLoading, LanguageFoldersAndSongUsers) {
    const Ref<SoundDirector> director = Manager({}, [](SoundDirector& d) { d.languageMode = 2; });
    // The folder may still be cached from earlier use and would hide the mode set above.
    AudioResourceLoader::ResetLanguageFolder();
    EXPECT_EQ(AudioResourceLoader::GetLocalizedPath("Jump"),
              std::string("English") + std::string(text::kLanguageSeparator) + "Jump");
    // The stored language is "Unknown", while the folder falls back to English.
    EXPECT_EQ(eng::PlayerPrefs::GetString(text::kLanguagePrefKey), "Unknown");

    director->languageMode = 1;
    director->specificLanguage = eng::SystemLanguage::French;
    director->supportedLanguages = {eng::SystemLanguage::English, eng::SystemLanguage::French};
    // Searching backwards from index 0 can match only at the start, so a result of 0 means the
    // path begins with that folder. The new settings take effect only after the reset.
    EXPECT_EQ(AudioResourceLoader::GetLocalizedPath("Jump").rfind("English", 0), 0u);  // cached
    AudioResourceLoader::ResetLanguageFolder();
    EXPECT_EQ(AudioResourceLoader::GetLocalizedPath("Jump").rfind("French", 0), 0u);
    // German is not among the supported languages, so the path comes back without a folder.
    EXPECT_EQ(AudioResourceLoader::GetLocalizedPathForLanguage(eng::SystemLanguage::German, false, "Jump"),
              "Jump");

    // The load itself counts as one use and the call after next adds a second, so the clip
    // survives the first removal and is destroyed by the second.
    const Ref<eng::AudioClip> song = AudioResourceLoader::LoadSongClipNow("Music", "Jump", "P");
    ASSERT_NE(song, nullptr);
    AudioResourceLoader::AddSongClipUser("Music", song);
    AudioResourceLoader::RemoveSongClipUser("Music", song);
    EXPECT_NE(song, nullptr);
    AudioResourceLoader::RemoveSongClipUser("Music", song);
    EXPECT_EQ(song, nullptr);

    eng::Object::DestroyImmediate(director->gameObject());
    // With no director and no cached folder there is nothing to take the language from, so the
    // lookup throws instead of returning a path.
    AudioResourceLoader::ResetLanguageFolder();
    EXPECT_THROW(AudioResourceLoader::GetLocalizedPath("Jump"), eng::NullReferenceError);
}

}  // namespace
}  // namespace audio::test
