// The playlist player's fades, ducking, pause and song requests, and the manager's playlist commands.
#include <gtest/gtest.h>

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
#include "engine/core/Time.h"
#include "tests/audio/LiveVoiceFixture.h"

namespace audio::test {
namespace {

using eng::GameObject;
using eng::LogType;
using eng::Ref;

// A manager holding the playlist "P" (no crossfade unless set) and players of it; 48 kHz mono songs.
class PlaylistControl : public LiveVoices {
public:
    static SongSetting Song(const std::string& name, float seconds, bool looped = false) {
        SongSetting song;
        // The length is given in samples: 10 seconds make 480000. The tests count on it, because
        // the end of a song sets when the next one is scheduled.
        song.clip = eng::AudioClip::Create(name, static_cast<int>(seconds * 48000.0f), 1, 48000);
        song.isLooped = looped;
        return song;
    }

    Ref<SoundDirector> Manager(std::vector<SongSetting> songs,
                               const std::function<void(SoundDirector&)>& configure = {},
                               const std::function<void(GameObject&)>& build = {}) {
        return Spawn(build, [&](SoundDirector& d) {
            // Fills the playlist that the manager already has at position 0 instead of adding one.
            d.playlists[0].playlistName = "P";
            d.playlists[0].songs = std::move(songs);
            d.songCrossfadeSeconds = 0.0f;
            // Runs last, so a test can override the crossfade or change the playlist that was just
            // filled.
            if (configure) configure(d);
        });
    }

    Ref<PlaylistPlayer> Player(const std::string& name = "Music") {
        // The player looks for "P" by name, so a test calls Manager() first.
        return SpawnPlayer(name, [](PlaylistPlayer& p) { p.startPlaylistName = "P"; });
    }

    // Returns the DSP times passed to PlayScheduled, in the order of the calls. Spawn clears the
    // call log after building the manager, and nothing here clears it later, so a second
    // scheduling appears behind the first instead of replacing it.
    std::vector<double> ScheduledTimes() {
        std::vector<double> times;
        for (const eng::AudioCall& call : world.audio().calls().calls()) {
            if (call.kind == eng::AudioCallKind::PlayScheduled) times.push_back(call.value);
        }
        return times;
    }

    static std::string ClipOf(const Ref<eng::AudioSource>& source) {
        return source->clip() != nullptr ? source->clip()->name() : std::string("-");
    }

    /// Steps until the unscaled clock reads `seconds` (a multiple of 1/64).
    void StepTo(float seconds) {
        // The step count is an upper bound against an endless loop. A failed ASSERT in a helper
        // leaves just the helper, so the calling test goes on.
        ASSERT_TRUE(world.StepUntil([&] { return eng::Time::unscaledTime() >= seconds; }, 100000));
    }
};

// Pause and resume.

TEST_F(PlaylistControl, ResumeRequeuesTheQueuedSongWithTheWaitLeftAtThePause) {
    Manager({Song("A", 10.0f), Song("B", 3.0f)}, [](SoundDirector& d) { d.scheduleSongsGapless = true; });
    const Ref<PlaylistPlayer> player = Player();
    world.Step();
    const Ref<eng::AudioSource> a = player->ActiveSource();
    const Ref<eng::AudioSource> b = player->TransitionSource();
    // Song A starts at DSP time 0 and lasts 10 s, so B is queued for exactly 10.
    ASSERT_EQ(ScheduledTimes(), std::vector<double>{10.0});

    ASSERT_TRUE(world.audio().SetDspTime(4.0));
    player->Pause();
    EXPECT_EQ(player->State(), PlaylistPlayState::Paused);
    EXPECT_EQ(player->PausedDspTime(), std::optional<double>(4.0));
    // The pause at 4 left 6 s of A. Resuming at 7 therefore has to schedule B for 7 + 6 = 13;
    // keeping the old 10 would start it while A still has 3 s to play.
    ASSERT_TRUE(world.audio().SetDspTime(7.0));
    EXPECT_TRUE(player->Unpause());
    EXPECT_TRUE(a->isPlaying());
    EXPECT_FLOAT_EQ(a->time(), 4.0f);
    // The 10 is the earlier call, still in the log. B also stays on the same source, so it is
    // scheduled again there and not loaded elsewhere.
    EXPECT_EQ(ScheduledTimes(), (std::vector<double>{10.0, 13.0}));
    EXPECT_EQ(ClipOf(b), "B");
    EXPECT_FALSE(player->PausedDspTime().has_value());
}

TEST_F(PlaylistControl, EachPauseMeasuresItsOwnWait) {
    Manager({Song("A", 10.0f, true), Song("B", 3.0f)},
            [](SoundDirector& d) { d.scheduleSongsGapless = true; });
    const Ref<PlaylistPlayer> player = Player();
    world.Step();
    ASSERT_TRUE(ScheduledTimes().empty());  // a looping song queues nothing
    ASSERT_TRUE(world.audio().SetDspTime(4.0));
    player->Pause();
    ASSERT_TRUE(world.audio().SetDspTime(5.0));
    ASSERT_TRUE(player->Unpause());
    ASSERT_TRUE(world.audio().SetDspTime(6.0));
    // Ending the loop gives A an end, and with it a time at which B can be queued.
    player->UnloopCurrentSong();
    EXPECT_FALSE(player->ActiveSource()->loop());
    // A was paused for one second: it ends at 11.
    ASSERT_EQ(ScheduledTimes(), std::vector<double>{11.0});

    // The second pause has its own sum: at 8 there are 3 s left until 11, so resuming at 9
    // schedules B for 12.
    ASSERT_TRUE(world.audio().SetDspTime(8.0));
    player->Pause();
    ASSERT_TRUE(world.audio().SetDspTime(9.0));
    ASSERT_TRUE(player->Unpause());
    EXPECT_EQ(ScheduledTimes(), (std::vector<double>{11.0, 12.0}));

    // Nothing paused: false, and a pause time noted on a stopped player is dropped.
    EXPECT_FALSE(player->Unpause());
    player->Stop();
    player->Pause();
    // Pausing a stopped player still notes the time. Without the clean-up in Unpause, that value
    // would remain behind for a later resume.
    ASSERT_TRUE(player->PausedDspTime().has_value());
    EXPECT_FALSE(player->Unpause());
    EXPECT_FALSE(player->PausedDspTime().has_value());
}

// Ducking.

TEST_F(PlaylistControl, DuckLowersTheMusicAndBringsItBackOverTheUnduckTime) {
    Manager(
        {Song("A", 30.0f)},
        [](SoundDirector& d) {
            // As the checks below bear out: the cut is held for half of the 2 s clip, until t =
            // 11, then the volume returns within 1 s, and -6 dB is the depth of the cut.
            d.duckGroups = {GroupDuckSetting{"Shout", 0.5f, 1.0f, -6.0f}};
        },
        [](GameObject& go) { ClipGroup(go, "Shout", 1, 2.0f); });
    const Ref<PlaylistPlayer> player = Player();
    // Stops one frame short of t = 10, because the voice starts a frame after the request. That
    // puts the start on a round time and the later checks on 11, 11.5 and 12.
    StepTo(10.0f - 1.0f / 64.0f);
    const Ref<eng::AudioSource> music = player->ActiveSource();
    ASSERT_FLOAT_EQ(music->volume(), 1.0f);
    // The voice starts in the next frame, at t = 10.
    ASSERT_TRUE(SoundDirector::PlaySound("Shout"));
    world.Step();
    world.Step();
    // A cut of -6 dB leaves 10^(-6/20) = 0.501187 of the full volume.
    EXPECT_NEAR(music->volume(), 0.501187f, 1e-5f);
    StepTo(11.0f);
    EXPECT_NEAR(music->volume(), 0.501187f, 1e-5f);
    StepTo(11.5f);
    // Halfway through the return the volume is midway between both levels: (0.501187 + 1) / 2 =
    // 0.750594.
    EXPECT_NEAR(music->volume(), 0.750594f, 1e-5f);
    StepTo(12.0f);
    EXPECT_NEAR(music->volume(), 1.0f, 1e-5f);
    EXPECT_EQ(player->duckState, 0);
}

TEST_F(PlaylistControl, NoDuckWhileCrossfadingOrWhileTheManagerWarms) {
    Manager({Song("A", 10.0f), Song("B", 10.0f)}, [](SoundDirector& d) { d.songCrossfadeSeconds = 1.0f; });
    const Ref<PlaylistPlayer> player = Player();
    world.Step();
    player->AdvanceSong();
    ASSERT_TRUE(player->IsCrossfading());
    // The same request is made again below after the crossfade, so here it can be refused just
    // because two songs are being mixed.
    player->DuckForTime(2.0f, 1.0f, 1.0f, 0.5f, -6.0f);
    EXPECT_EQ(player->duckState, 0);

    // A manager taking over: its warm-up fires the start-up event, whose receiver asks for a duck.
    world.StepSeconds(2.0);
    ASSERT_FALSE(player->IsCrossfading());
    eng::Object::DestroyImmediate(director->gameObject());
    // The receiver has to exist before the new manager, since the start-up event is fired while
    // Manager() is still running.
    const Ref<RecordingReceiver> receiver =
        world
            .Spawn("Receiver",
                   [](GameObject& go) {
                       go.AddComponent<RecordingReceiver>()->events = {std::string(text::kStartupEventName)};
                   })
            ->GetComponent<RecordingReceiver>();
    bool warming = false;
    receiver->onReceive = [&](std::string_view) {
        // Records that the callback ran and that it ran during the warm-up. Without this the
        // duckState check at the end would also pass if the event had not arrived.
        warming = SoundDirector::IsWarming();
        player->DuckForTime(2.0f, 1.0f, 1.0f, 0.5f, -6.0f);
    };
    Manager({Song("A", 10.0f)}, [](SoundDirector& d) {
        // The start-up event is defined on the new manager, so that its warm-up has a known event
        // to send to the receiver.
        d.customEvents = {CustomEventDefinition(std::string(text::kStartupEventName))};
    });
    EXPECT_TRUE(warming);
    EXPECT_EQ(player->duckState, 0);
}

// A change cutting off a crossfade or a duck: the song going out falls from the level it had, never
// jumping back up to its full volume.
TEST_F(PlaylistControl, ASongCutOffMidCrossfadeOrDuckFadesOutFromWhereItWas) {
    for (const bool ducked : {false, true}) {
        SCOPED_TRACE(ducked ? "ducked" : "mid-crossfade");
        Manager(
            {Song("A", 30.0f), Song("B", 30.0f), Song("C", 30.0f)},
            [](SoundDirector& d) {
                d.songCrossfadeSeconds = 1.0f;
                d.duckGroups = {GroupDuckSetting{"Shout", 0.5f, 1.0f, -6.0f}};
            },
            [](GameObject& go) { ClipGroup(go, "Shout", 1, 2.0f); });
        const Ref<PlaylistPlayer> player = Player();
        world.Step();
        if (ducked) {
            ASSERT_TRUE(SoundDirector::PlaySound("Shout"));
            // Enough frames for the voice to start and the duck to take hold, so the music is at
            // about 0.5 when the change comes.
            world.Step(3);
            ASSERT_NE(player->duckState, 0);
        } else {
            ASSERT_TRUE(player->PlaySongByName("B"));
            // 32 frames are 0.5 s, half of the 1 s crossfade, so B is about halfway up when it is
            // cut off.
            world.Step(32);
            ASSERT_TRUE(player->IsCrossfading());
        }
        const Ref<eng::AudioSource> going = player->ActiveSource();
        const float before = going->volume();
        // Both rounds must begin near the middle. From full volume a jump back up could not be
        // seen, and from near silence there would be no fall to measure.
        ASSERT_GT(before, 0.3f);
        ASSERT_LT(before, 0.7f);
        ASSERT_TRUE(player->PlaySongByName("C"));
        ASSERT_EQ(player->FadingSource(), going);
        float last = before;
        // The crossfade of 1 s takes 64 frames, so 70 leave a little room. The volume may stay
        // level or fall from frame to frame; the small tolerance is for rounding.
        for (int frame = 0; frame < 70 && player->IsCrossfading(); ++frame) {
            world.Step();
            EXPECT_LE(going->volume(), last + 1e-6f) << "frame " << frame;
            last = going->volume();
        }
        // Tells a finished crossfade from a loop that merely ran out of frames.
        EXPECT_FALSE(player->IsCrossfading());
        EXPECT_EQ(ClipOf(player->ActiveSource()), "C");
        eng::Object::DestroyImmediate(player->gameObject());
        eng::Object::DestroyImmediate(director->gameObject());
    }
}

// The volume fade.

TEST_F(PlaylistControl, FadeRunsOnUnscaledTimeAndStopsAtZeroWhenAsked) {
    Manager({Song("A", 30.0f)}, [](SoundDirector& d) { d.stopMusicAtZeroFade = true; });
    const Ref<PlaylistPlayer> player = Player();
    world.Step();
    int done = 0;
    // The fade from 1 to 0 takes 2 s, or 128 frames, so the first 64 bring it to 0.5 and the next
    // 64 to the end.
    player->FadeVolumeTo(0.0f, 2.0f, [&] { ++done; });
    EXPECT_EQ(player->FadeState(), 1);
    world.SetTimeScale(0.0f);  // the fade does not follow the game clock
    world.Step(64);
    EXPECT_NEAR(player->playlistVolume, 0.5f, 1e-5f);
    EXPECT_NEAR(player->ActiveSource()->volume(), 0.5f, 1e-5f);
    EXPECT_EQ(done, 0);
    world.Step(64);
    EXPECT_EQ(player->State(), PlaylistPlayState::Stopped);
    EXPECT_EQ(player->FadeState(), 0);
    EXPECT_EQ(done, 1);
    // The action belongs to one fade and must not run again in later frames.
    world.Step(10);
    EXPECT_EQ(done, 1);

    // 0.1 s or less: at once, with the action at once.
    player->FadeVolumeTo(0.3f, 0.1f, [&] { ++done; });
    EXPECT_FLOAT_EQ(player->playlistVolume, 0.3f);
    EXPECT_EQ(player->FadeState(), 0);
    EXPECT_EQ(done, 2);
}

TEST_F(PlaylistControl, FadeOutAtTheEndStopsAndRestoresThePlaylistVolume) {
    Manager({Song("A", 2.0f)}, [](SoundDirector& d) {
        d.songCrossfadeSeconds = 1.0f;
        d.playlists[0].fadeOutAtEnd = true;
    });
    const Ref<PlaylistPlayer> player = Player();
    // A volume other than 1 shows that the old value is put back afterwards and not simply reset
    // to full.
    player->playlistVolume = 0.8f;
    world.Step();
    // Due one crossfade time (and two frames) before the end: the fade runs that second.
    ASSERT_TRUE(world.StepUntil([&] { return player->FadeState() == 1; }, 200));
    world.Step(32);
    // 32 of the 64 frames are over, so 0.8 has fallen to 0.4.
    EXPECT_NEAR(player->playlistVolume, 0.4f, 1e-5f);
    ASSERT_TRUE(world.StepUntil([&] { return player->FadeState() == 0; }, 64));
    EXPECT_EQ(player->State(), PlaylistPlayState::Stopped);
    EXPECT_FLOAT_EQ(player->playlistVolume, 0.8f);
}

// Song requests.

TEST_F(PlaylistControl, QueuedSongFollowsTheCurrentOneAheadOfListOrder) {
    Manager({Song("A", 1.0f, true), Song("B", 1.0f), Song("C", 1.0f)});
    const Ref<PlaylistPlayer> player = Player();
    world.Step();
    ASSERT_TRUE(player->ActiveSource()->loop());
    player->QueueSongByName("C");
    // Queuing takes the loop off the current song; a looping A would not end, and C would wait for
    // ever.
    EXPECT_FALSE(player->ActiveSource()->loop());
    ASSERT_EQ(player->SongQueue().size(), 1u);
    ASSERT_TRUE(world.StepUntil([&] { return ClipOf(player->ActiveSource()) != "A"; }, 200));
    // B is next in the list, so reaching C proves that the queue goes first.
    EXPECT_EQ(ClipOf(player->ActiveSource()), "C");
    EXPECT_TRUE(player->SongQueue().empty());

    // Nothing playing: the song starts at once.
    player->Stop();
    player->QueueSongByName("B");
    EXPECT_EQ(ClipOf(player->ActiveSource()), "B");
    EXPECT_TRUE(player->ActiveSource()->isPlaying());
    EXPECT_TRUE(player->SongQueue().empty());

    // Aliases are not searched when queuing.
    world.log().Expect(LogType::Warning, "'Nope'");
    player->QueueSongByName("Nope");
}

TEST_F(PlaylistControl, EndAfterCurrentSongLetsItFinishAndKeepsAutoAdvanceOff) {
    Manager({Song("A", 0.5f), Song("B", 0.5f), Song("C", 0.5f)});
    const Ref<PlaylistPlayer> player = Player();
    world.Step();
    // Queued just to show that EndAfterCurrentSong drops waiting songs, which would otherwise
    // follow A.
    player->QueueSongByName("C");
    player->EndAfterCurrentSong();
    EXPECT_TRUE(player->SongQueue().empty());
    EXPECT_FALSE(player->autoAdvance);
    world.StepSeconds(1.0);
    EXPECT_EQ(player->State(), PlaylistPlayState::Stopped);
    EXPECT_EQ(player->ActiveSource()->clip(), nullptr);

    // Asking for a song by name does not turn auto advance on again: B plays its 0.5 s and the
    // player stops, although C comes after it.
    ASSERT_TRUE(player->PlaySongByName("B"));
    world.StepSeconds(1.0);
    EXPECT_EQ(player->State(), PlaylistPlayState::Stopped);
    EXPECT_FALSE(player->autoAdvance);

    // Nothing playing: only a line in the log.
    world.log().Clear();
    player->EndAfterCurrentSong();
    player->UnloopCurrentSong();
    EXPECT_EQ(world.log().Count(LogType::Log, "plays nothing"), 2);
}

TEST_F(PlaylistControl, PlaySongByNameTakesAnAliasBeforeAClipName) {
    SongSetting x = Song("X", 5.0f);
    x.alias = "Y";
    Manager({Song("Y", 5.0f), x});
    const Ref<PlaylistPlayer> player = Player();
    world.Step();
    ASSERT_EQ(ClipOf(player->ActiveSource()), "Y");
    // "Y" is the clip name of the song now playing and the alias of the other one. The alias wins,
    // so the song changes to clip "X".
    EXPECT_TRUE(player->PlaySongByName("Y"));
    EXPECT_EQ(ClipOf(player->ActiveSource()), "X");
    EXPECT_TRUE(player->PlaySongByName("X"));
    EXPECT_EQ(ClipOf(player->ActiveSource()), "X");
    EXPECT_EQ(player->CurrentSong()->songIndex, 1);
}

TEST_F(PlaylistControl, MuteTogglesBothSources) {
    Manager({Song("A", 5.0f)});
    const Ref<PlaylistPlayer> player = Player();
    world.Step();
    player->ToggleMute();
    EXPECT_TRUE(player->IsMuted());
    // The transition source is muted as well, so a song that comes in later by crossfade is not
    // heard either.
    EXPECT_TRUE(player->ActiveSource()->mute() && player->TransitionSource()->mute());
    player->Unmute();
    EXPECT_FALSE(player->ActiveSource()->mute() || player->TransitionSource()->mute());
}

// The manager's commands.

TEST_F(PlaylistControl, OnlyPlayerCommandsNeedExactlyOnePlayer) {
    Manager({Song("A", 5.0f)});
    const Ref<PlaylistPlayer> first = Player("Music");
    world.Step();
    // Without a name the command goes to the single player. Since that mutes every player there
    // is, the manager's own music mute is set along with it.
    SoundDirector::MutePlaylistPlayer();
    EXPECT_TRUE(first->IsMuted());
    EXPECT_TRUE(director->musicMuted);
    SoundDirector::UnmuteAllPlaylistPlayers();
    EXPECT_FALSE(first->IsMuted());
    EXPECT_FALSE(director->musicMuted);

    const Ref<PlaylistPlayer> second = Player("Ambience");
    world.Step();
    world.log().Expect(LogType::Error, std::string("to ") + std::string(text::kOpMuteOrPause));
    // With two players the nameless command is ambiguous: it logs an error and leaves both playing
    // instead of choosing one.
    SoundDirector::PausePlaylistPlayer();
    EXPECT_EQ(first->State(), PlaylistPlayState::Playing);
    EXPECT_EQ(second->State(), PlaylistPlayState::Playing);
    SoundDirector::PauseAllPlaylistPlayers();
    EXPECT_EQ(first->State(), PlaylistPlayState::Paused);
    EXPECT_EQ(second->State(), PlaylistPlayState::Paused);
    SoundDirector::ResumePlaylistPlayer("Ambience");
    EXPECT_EQ(second->State(), PlaylistPlayState::Playing);
    EXPECT_EQ(first->State(), PlaylistPlayState::Paused);

    // Muting every player by name sets the music mute too; muting one of two does not.
    SoundDirector::MutePlaylistPlayer("Music");
    EXPECT_FALSE(director->musicMuted);
    EXPECT_TRUE(first->IsMuted() && !second->IsMuted());

    world.log().Expect(LogType::Error, "1.5");
    SoundDirector::FadeAllPlaylistPlayers(1.5f, 2.0f);
    // A running fade has the state 1, so the sum counts the players that are fading. The target
    // 1.5 is refused before either has begun, and the valid target below gives 2.
    EXPECT_EQ(first->FadeState() + second->FadeState(), 0);
    SoundDirector::FadeAllPlaylistPlayers(0.0f, 2.0f);
    EXPECT_EQ(first->FadeState() + second->FadeState(), 2);

    world.log().Expect(LogType::Error, "'Nope'");
    EXPECT_FALSE(SoundDirector::PlaySongOnPlayer("Nope", "A"));
    EXPECT_TRUE(SoundDirector::PlaySongOnPlayer("Music", "A"));
}

TEST_F(PlaylistControl, BeginPlaylistRestartsThePlaylistTheOnlyPlayerPlays) {
    Manager({Song("A", 5.0f), Song("B", 5.0f), Song("C", 5.0f)}, [](SoundDirector& d) {
        d.songCrossfadeSeconds = 1.0f;
        Playlist other;
        other.playlistName = "Other";
        other.songs = {Song("O", 5.0f)};
        d.playlists.push_back(other);
    });
    const Ref<PlaylistPlayer> player = Player();
    world.Step();
    player->AdvanceSong();
    // Longer than the 1 s crossfade and shorter than the 5 s song, so B plays alone when the
    // playlist is begun again.
    world.StepSeconds(1.5);
    player->QueueSongByName("C");
    ASSERT_EQ(ClipOf(player->ActiveSource()), "B");
    ASSERT_FALSE(player->IsCrossfading());

    // "P" is already playing, and the call still starts it over: the queue is emptied and A comes
    // back with a crossfade.
    SoundDirector::BeginPlaylist("P");
    EXPECT_TRUE(player->SongQueue().empty());
    EXPECT_EQ(ClipOf(player->ActiveSource()), "A");
    EXPECT_TRUE(player->IsCrossfading());

    world.StepSeconds(1.5);
    SoundDirector::BeginPlaylist("Other");
    EXPECT_EQ(player->CurrentPlaylistName(), "Other");
    EXPECT_EQ(ClipOf(player->ActiveSource()), "O");
}

TEST_F(PlaylistControl, SongEditsGoToTheManagersPlaylist) {
    // No player is spawned, so the edits have to work on the manager's list alone.
    Manager({Song("A", 5.0f), Song("B", 5.0f)});
    // An empty song name applies the pitch to the whole playlist, as the loop below confirms.
    SoundDirector::ChangeSongPitch("P", "", 1.2f);
    for (const SongSetting& song : director->playlists[0].songs) EXPECT_FLOAT_EQ(song.pitch, 1.2f);

    const Ref<eng::AudioClip> clip = eng::AudioClip::Create("New", 48000, 1, 48000);
    SoundDirector::AddSongToPlaylist("P", clip, true, 0.9f, 0.7f);
    ASSERT_EQ(director->playlists[0].songs.size(), 3u);
    const SongSetting& added = director->playlists[0].songs.back();
    EXPECT_TRUE(added.clip == clip);
    EXPECT_TRUE(added.isEnabled && added.isLooped);
    EXPECT_FLOAT_EQ(added.pitch, 0.9f);
    EXPECT_FLOAT_EQ(added.volume, 0.7f);

    // Two errors are expected, one from each call that names the unknown playlist, and "P" keeps
    // its three songs.
    world.log().Expect(LogType::Error, "'Q'", 2);
    SoundDirector::AddSongToPlaylist("Q", clip);
    SoundDirector::ChangeSongPitch("Q", "", 2.0f);
    EXPECT_EQ(director->playlists[0].songs.size(), 3u);
}

}  // namespace
}  // namespace audio::test
