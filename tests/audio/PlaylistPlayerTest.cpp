/*
 * Runs playlist players in a simulated audio world and checks which song plays, when it changes
 * and what is announced. The tests build a director with a playlist, spawn a player for it and
 * advance time in frames; the first song starts in a stepped frame, not at spawning. Song
 * notifications go into one shared list of strings that is compared with the expected order, while
 * source volumes, clips and the audio call log confirm the sound itself. Tests that loop over
 * cases clear that list and destroy their objects, so the next pass can reuse the names.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "audio/PlaylistPlayer.h"
#include "audio/SoundDirector.h"
#include "engine/audio/AudioCallLog.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSettings.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogSink.h"
#include "engine/math/Random.h"
#include "tests/audio/SoundKitFixture.h"

namespace audio::test {
namespace {

using eng::GameObject;
using eng::LogType;
using eng::Ref;

// A manager holding the playlist "P" and players of it; 48 kHz mono clips so positions are whole
// multiples of the 1/64 s frame. Song notifications are recorded as "Changed X", "Ended X", "Looped X".
class PlaylistPlayback : public SoundKitTest {
public:
    static SongSetting Song(const std::string& name, float seconds, float volume = 1.0f) {
        SongSetting song;
        // The second argument is a length in samples: 0.25 s becomes 12000, which is 16 frames of
        // 750 samples. The cast truncates, so choose lengths that give whole samples.
        song.clip = eng::AudioClip::Create(name, static_cast<int>(seconds * 48000.0f), 1, 48000);
        song.volume = volume;
        return song;
    }

    // Fills the first playlist and then calls `configure`, so a test sees the songs already in
    // place and can override the values set here.
    Ref<SoundDirector> Manager(std::vector<SongSetting> songs,
                               const std::function<void(SoundDirector&, Playlist&)>& configure = {}) {
        return SpawnDirector({}, [&](SoundDirector& d) {
            d.playlists[0].playlistName = "P";
            d.playlists[0].songs = std::move(songs);
            // Without a crossfade, songs follow each other with no overlap, which keeps the
            // expected times simple. A test that wants a fade sets one in `configure`.
            d.songCrossfadeSeconds = 0.0f;
            if (configure) configure(d, d.playlists[0]);
        });
    }

    // Spawns a player and then listens to it. The listeners are in time for "Changed" of the first
    // song because that song waits for a stepped frame. The name must be free: SpawnPlayer returns
    // null for a duplicate, and the result is dereferenced here.
    Ref<PlaylistPlayer> Player(const std::string& name = "Music",
                               const std::function<void(PlaylistPlayer&)>& configure = {}) {
        const Ref<PlaylistPlayer> player = SpawnPlayer(name, [&](PlaylistPlayer& p) {
            p.startPlaylistName = "P";
            if (configure) configure(p);
        });
        Record(*player);
        return player;
    }

    // The listeners capture the fixture and append to the one `songs` list, so with several
    // recorded players the entries interleave without saying which player sent them.
    void Record(PlaylistPlayer& player) {
        player.SongChanged.Add([this](std::string name) { songs.push_back("Changed " + name); });
        player.SongEnded.Add([this](std::string name) { songs.push_back("Ended " + name); });
        player.SongLooped.Add([this](std::string name) { songs.push_back("Looped " + name); });
    }

    // Picks the scheduled starts out of the call log in logged order; the value of such a call is
    // its start time on the DSP clock. Calls logged since the last ClearCalls count, so clear the
    // log first when set-up must not show.
    std::vector<double> ScheduledTimes() {
        std::vector<double> times;
        for (const eng::AudioCall& call : world.audio().calls().calls()) {
            if (call.kind == eng::AudioCallKind::PlayScheduled) times.push_back(call.value);
        }
        return times;
    }

    // Keeps growing for the whole test, so a test with several passes must clear it at the start
    // of each pass.
    std::vector<std::string> songs;
};

TEST_F(PlaylistPlayback, CrossfadeStartsTwoFramesAheadFollowsProgressAndReleasesTheOldSong) {
    // A volume of 0.8 lets the ramp be followed exactly. A volume of 1.5 is above what the source
    // takes, so there the settled value of 1.0 is what counts.
    for (const float bVolume : {0.8f, 1.5f}) {
        SCOPED_TRACE(bVolume);
        songs.clear();
        const Ref<SoundDirector> director =
            Manager({Song("A", 10.0f), Song("B", 10.0f, bVolume)}, [](SoundDirector&, Playlist& p) {
                // With this mode the fade takes the playlist's own second, although the director's
                // crossfade was set to zero.
                p.crossfadeMode = 1;
                p.crossfadeSeconds = 1.0f;
            });
        const Ref<PlaylistPlayer> player = Player();
        world.Step();
        ASSERT_EQ(songs, std::vector<std::string>{"Changed A"});
        const Ref<eng::AudioSource> a = player->ActiveSource();
        EXPECT_TRUE(a->isPlaying());

        float aTimeAtChange = -1.0f;
        // The time of A is read inside the notification, because after the step returns A has
        // moved on. The listener is added after the first song was announced, so B is the change
        // it catches.
        player->SongChanged.Add([&](std::string) { aTimeAtChange = a->time(); });
        // The limit of 700 frames is about 10.9 s, enough for the change expected just before 9 s.
        ASSERT_TRUE(world.StepUntil([&] { return songs.size() == 2; }, 700));
        EXPECT_EQ(songs.back(), "Changed B");
        // 10 s of song less 1 s of fade less two frames of 1/64 s gives 8.96875 s.
        EXPECT_NEAR(aTimeAtChange, 10.0f - 1.0f - 2.0f / 64.0f, 1e-5f);
        const Ref<eng::AudioSource> b = player->ActiveSource();
        ASSERT_NE(a, b);
        // B is already the active source when the change is announced, but it starts silent.
        EXPECT_FLOAT_EQ(b->volume(), 0.0f);
        EXPECT_TRUE(player->IsCrossfading());

        if (bVolume <= 1.0f) {
            // Half of the one-second fade is 32 frames: B reaches 0.8 * 0.5 = 0.4 and A falls to
            // 1.0 * 0.5 = 0.5.
            world.Step(32);
            EXPECT_NEAR(b->volume(), 0.4f, 1e-5f);
            EXPECT_NEAR(a->volume(), 0.5f, 1e-5f);
            world.Step(32);
            EXPECT_NEAR(b->volume(), 0.8f, 1e-5f);
            EXPECT_NEAR(a->volume(), 0.0f, 1e-5f);
            // Both volumes have reached their targets, yet the fade still counts as running; one
            // more frame finishes it and releases A.
            EXPECT_TRUE(player->IsCrossfading());
            world.Step();
        } else {
            world.Step(64);
        }
        EXPECT_FALSE(player->IsCrossfading());
        EXPECT_FALSE(a->isPlaying());
        EXPECT_EQ(a->clip(), nullptr);
        EXPECT_EQ(songs.back(), "Ended A");
        const float settled = std::min(bVolume, 1.0f);
        EXPECT_NEAR(b->volume(), settled, 1e-5f);
        // Further frames must leave the volume alone once the fade is over.
        world.Step(5);
        EXPECT_NEAR(b->volume(), settled, 1e-5f);
        // The player must be gone before the next pass, since a second live "Music" would be
        // refused.
        eng::Object::DestroyImmediate(player->gameObject());
        eng::Object::DestroyImmediate(director->gameObject());
    }
}

TEST_F(PlaylistPlayback, GaplessSongsChainOnTheDspClock) {
    Manager({Song("A", 4.0f), Song("B", 3.0f), Song("C", 5.0f)},
            [](SoundDirector& d, Playlist&) { d.scheduleSongsGapless = true; });
    const Ref<PlaylistPlayer> player = Player();
    // Starting the clock at 10 shows that schedules are absolute clock times, not offsets from the
    // start of the song.
    ASSERT_TRUE(world.audio().SetDspTime(10.0));
    // Drops whatever was logged during set-up, so that ScheduledTimes holds just the calls made
    // from here on.
    world.audio().ClearCalls();
    world.Step();
    ASSERT_EQ(songs, std::vector<std::string>{"Changed A"});
    const Ref<eng::AudioSource> a = player->ActiveSource();
    const Ref<eng::AudioSource> b = player->TransitionSource();
    // A starts at 10 and lasts 4 s, so B is scheduled for 14. A itself does not appear, as it was
    // not started by a scheduled call.
    EXPECT_EQ(ScheduledTimes(), std::vector<double>{14.0});
    EXPECT_EQ(b->clip()->name(), "B");
    ASSERT_TRUE(player->ScheduledEndDsp().has_value());
    // The end belongs to the song waiting on the transition source: B runs from 14 for 3 s.
    EXPECT_DOUBLE_EQ(*player->ScheduledEndDsp(), 17.0);

    ASSERT_TRUE(world.StepUntil([&] { return songs.size() > 1; }, 400));
    EXPECT_GT(eng::AudioSettings::dspTime(), 14.0);
    // The check ran one frame before this audio phase.
    EXPECT_LE(eng::AudioSettings::dspTime(), 14.0 + 2.0 / 64.0);
    EXPECT_EQ(songs, (std::vector<std::string>{"Changed A", "Ended A", "Changed B"}));
    // The two sources swap roles at each change: B's becomes the active one, and A's is free to
    // take the next song.
    EXPECT_EQ(player->ActiveSource(), b);
    // A's source has been given C by now, so the clip name is checked as well; only A still
    // sounding would be an error.
    EXPECT_FALSE(a->isPlaying() && a->clip()->name() == "A");
    // C is chained to the end of B at 17, not to the moment the change was noticed, so a late
    // check adds no gap. C lasts 5 s, hence the end at 22 below.
    EXPECT_EQ(ScheduledTimes(), (std::vector<double>{14.0, 17.0}));
    EXPECT_EQ(a->clip()->name(), "C");
    EXPECT_DOUBLE_EQ(*player->ScheduledEndDsp(), 22.0);
}

TEST_F(PlaylistPlayback, DuplicatesMissingSourcesAndLateStartUp) {
    Manager({Song("A", 2.0f)});
    const Ref<PlaylistPlayer> first = Player();
    world.Step();
    ASSERT_TRUE(first->ActiveSource()->isPlaying());
    // Spawned directly rather than through Player, which would dereference the null result when it
    // attaches its listeners.
    const Ref<PlaylistPlayer> second =
        SpawnPlayer("Music", [](PlaylistPlayer& p) { p.startPlaylistName = "P"; });
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(eng::GameObject::Find("Music"), first->gameObject());
    // One more frame shows that refusing the duplicate did not disturb the player that was there
    // first.
    world.Step();
    EXPECT_TRUE(first->ActiveSource()->isPlaying());
    EXPECT_EQ(PlaylistPlayer::AllPlayers(), std::vector<Ref<PlaylistPlayer>>{first});

    // One source: an error when it wakes, another when its first song is due, and no sound.
    world.log().Expect(LogType::Error, "needs two AudioSources");
    world.log().Expect(LogType::Error, "has no audio source");
    Ref<PlaylistPlayer> lonely;
    world.Spawn("Lonely", [&](GameObject& go) {
        go.AddComponent<eng::AudioSource>()->SetPlayOnAwake(false);
        lonely = go.AddComponent<PlaylistPlayer>();
        lonely->startPlaylistName = "P";
    });
    // Counted before any frame runs, which ties this error to waking rather than to starting the
    // song.
    EXPECT_EQ(world.log().Count(LogType::Error, "needs two AudioSources"), 1);
    world.Step(3);
    EXPECT_FALSE(lonely->GetComponent<eng::AudioSource>()->isPlaying());
    EXPECT_EQ(lonely->State(), PlaylistPlayState::NotReady);

    // A long first frame postpones the first song to the next short one.
    const Ref<PlaylistPlayer> late = Player("Late");
    world.Step(1, 0.5);
    EXPECT_TRUE(late->IsInitialized());
    EXPECT_FALSE(late->ActiveSource()->isPlaying());
    world.Step();
    EXPECT_TRUE(late->ActiveSource()->isPlaying());
}

TEST_F(PlaylistPlayback, StopBeforeStartIsRefused) {
    Manager({Song("A", 2.0f)});
    world.log().Expect(LogType::Error, "not initialised");
    // Stop is called while the player is being configured, before any frame has initialised it.
    // The call must log an error and leave the player uninitialised.
    const Ref<PlaylistPlayer> player = SpawnPlayer("Music", [](PlaylistPlayer& p) { p.Stop(); });
    EXPECT_FALSE(player->IsInitialized());
}

TEST_F(PlaylistPlayback, ShufflePlaysEverySongOncePerPass) {
    for (const std::uint32_t seed : {1u, 2u, 3u, 99u}) {
        SCOPED_TRACE(seed);
        // Seeded before the player exists, so that its shuffle order follows from the seed.
        eng::Random::InitState(seed);
        songs.clear();
        const Ref<SoundDirector> director =
            Manager({Song("A", 0.5f), Song("B", 0.5f), Song("C", 0.5f), Song("D", 0.5f)});
        const Ref<PlaylistPlayer> player = Player("Music", [](PlaylistPlayer& p) { p.shuffle = true; });
        ASSERT_TRUE(world.StepUntil(
            [&] {
                // Eight changes are two full passes through the four songs; the prefix test leaves
                // out the "Ended" entries.
                return std::count_if(songs.begin(), songs.end(),
                                     [](const std::string& s) { return s.rfind("Changed", 0) == 0; }) == 8;
            },
            1000));
        std::vector<std::string> changed;
        for (const std::string& s : songs) {
            if (s.rfind("Changed ", 0) == 0) changed.push_back(s.substr(8));
        }
        // The slices 0 to 3 and 4 to 7 are checked separately. Four distinct names in a slice mean
        // no repeat within that pass, while the last song of one pass may open the next.
        for (const std::size_t pass : {0u, 4u}) {
            const std::set<std::string> names(changed.begin() + static_cast<long>(pass),
                                              changed.begin() + static_cast<long>(pass + 4));
            EXPECT_EQ(names.size(), 4u);
        }
        eng::Object::DestroyImmediate(player->gameObject());
        eng::Object::DestroyImmediate(director->gameObject());
    }
}

TEST_F(PlaylistPlayback, InOrderEndsOrRepeatsAtTheLastSong) {
    for (const bool repeat : {false, true}) {
        SCOPED_TRACE(repeat);
        songs.clear();
        // Log counts add up over the test, so the expected single warning needs a fresh log.
        world.log().Clear();
        const Ref<RecordingReceiver> receiver =
            world
                .Spawn("Receiver",
                       [](GameObject& go) { go.AddComponent<RecordingReceiver>()->events = {"Ended"}; })
                ->GetComponent<RecordingReceiver>();
        const Ref<SoundDirector> director =
            Manager({Song("A", 0.5f), Song("B", 0.5f)},
                    [](SoundDirector& d, Playlist&) { d.customEvents = {CustomEventDefinition("Ended")}; });
        const Ref<PlaylistPlayer> player = Player("Music", [&](PlaylistPlayer& p) {
            p.repeatPlaylist = repeat;
            p.firePlaylistEndedEvent = true;
            p.playlistEndedEvent = "Ended";
        });
        // Two songs of 0.5 s end at 1.0 s, which leaves 0.6 s to show either a restart or silence.
        world.StepSeconds(1.6);
        if (repeat) {
            // The repeating player goes on past the second "Changed A" within this time, so only
            // the first five entries are compared.
            EXPECT_EQ(
                std::vector<std::string>(songs.begin(), songs.begin() + 5),
                (std::vector<std::string>{"Changed A", "Ended A", "Changed B", "Ended B", "Changed A"}));
            // Going round again is not an end of the playlist, so the event stays unsent.
            EXPECT_TRUE(receiver->received.empty());
        } else {
            EXPECT_EQ(songs, (std::vector<std::string>{"Changed A", "Ended A", "Changed B", "Ended B"}));
            EXPECT_EQ(world.log().Count(LogType::Warning, "no songs left"), 1);
            EXPECT_EQ(receiver->received, std::vector<std::string>{"Ended (0, 0, 0)"});
            EXPECT_EQ(player->ActiveSource()->clip(), nullptr);
            EXPECT_EQ(player->State(), PlaylistPlayState::Stopped);
        }
        eng::Object::DestroyImmediate(player->gameObject());
        eng::Object::DestroyImmediate(director->gameObject());
        eng::Object::DestroyImmediate(receiver->gameObject());
    }
}

TEST_F(PlaylistPlayback, LoopingSongReportsEachWrapAndNeverChanges) {
    SongSetting looped = Song("Loop", 0.25f);
    looped.isLooped = true;
    // The second song gives the player something to move on to, so staying on "Loop" is a real
    // result.
    Manager({looped, Song("Other", 0.25f)});
    const Ref<PlaylistPlayer> player = Player();
    // Wraps fall at 0.25, 0.5, 0.75 and 1.0 s; the extra half frame carries the run past the
    // fourth.
    world.StepSeconds(1.0 + 1.0 / 128.0);
    EXPECT_EQ(songs, (std::vector<std::string>{"Changed Loop", "Looped Loop", "Looped Loop", "Looped Loop",
                                               "Looped Loop"}));
    EXPECT_EQ(player->CurrentClip()->name(), "Loop");
}

}  // namespace
}  // namespace audio::test
