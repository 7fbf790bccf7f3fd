// EventSounds::PerformEventAction: every command of every category against a live manager.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "audio/EventSounds.h"
#include "audio/PlaylistPlayer.h"
#include "audio/SoundPrefs.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioMixerSnapshot.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogSink.h"
#include "engine/core/Transform.h"
#include "tests/audio/EventSoundsFixture.h"

namespace audio::test {
namespace {

using eng::GameObject;
using eng::LogType;
using eng::Ref;
using Names = std::vector<std::string>;

// Runs EventSounds actions against a live manager and checks the effect on groups, buses,
// playlists, saved settings and mixers. The constructor builds the manager, a player on playlist
// "P" and an actor; tests then describe an action and pass it to the actor through Perform. Most
// commands are covered by tables run by RunRows, which starts the voices, prepares, performs,
// checks and resets for each row. Playlist rows skip the part of the reset that would touch the
// player, so they carry its state from one row to the next and depend on their order.
class EventActions : public EventSoundsTest {
protected:
    EventActions() {
        // The manager comes first, because the player looks up its start playlist "P" there.
        Manager(
            [](SoundDirector& d) {
                d.playlists[0].playlistName = "P";
                for (const char* name : {"S1", "S2"}) {
                    SongSetting song;
                    // 48000 * 20 samples at 48000 Hz give 20 seconds, far more than the few frames
                    // a row takes, so songs change by command and not by running out.
                    song.clip = eng::AudioClip::Create(name, 48000 * 20, 1, 48000);
                    d.playlists[0].songs.push_back(song);
                }
                d.playlists.emplace_back().playlistName = "Q";
                SongSetting song;
                song.clip = eng::AudioClip::Create("Q1", 48000 * 20, 1, 48000);
                // Index 1 is the "Q" entry appended just above, so playlist "P" must be the only
                // one present before it.
                d.playlists[1].songs.push_back(song);
                // Song changes finish at once, so rows can check the current song two frames after
                // the command.
                d.songCrossfadeSeconds = 0.0f;
            },
            // "V": several variations, so the random pool shows what was drawn.
            [](GameObject& go) { ClipGroup(go, "V", 3, 10.0f); });
        player = SpawnPlayer("Music", [](PlaylistPlayer& p) { p.startPlaylistName = "P"; });
        actor = Actor({});
        // The first frame starts the player; emptying the playing list afterwards gives tests a
        // clean starting point.
        world.Step();
        TakePlaying();
    }

    // Plays "A" and "B" from the actor and "C" from nowhere.
    void StartVoices() {
        // A and B follow the actor while C has no transform. Commands limited to the actor's
        // sounds must therefore affect A and B and leave C alone.
        SoundDirector::PlaySoundFollowingTransformAndCheck("A", actor->transform());
        SoundDirector::PlaySoundFollowingTransformAndCheck("B", actor->transform());
        SoundDirector::PlaySoundAndCheck("C");
    }

    // `action` is taken by value, so anything PerformEventAction writes into it is lost to the
    // caller. Call the actor directly when that change matters.
    void Perform(EventSoundAction action, EventSoundKind kind = EventSoundKind::Start) {
        EventSoundSetting setting;
        actor->PerformEventAction(setting, action, kind);
    }

    // Asks the engine's audio source, which reports not playing while paused, so the pause and
    // resume rows can tell the two states apart. It looks at voice 0 only, which suits the groups
    // A, B and C.
    static bool SourcePlaying(const char* group) {
        return VoiceOf(group, 0)->GetComponent<eng::AudioSource>()->isPlaying();
    }

    // `command` is the raw enum number. `configure` adjusts the action and `before` prepares the
    // manager; both may be empty. `check` is called without a test, so each row must supply one.
    struct Row {
        int command;
        std::function<void(EventSoundAction&)> configure;
        std::function<void()> before;
        std::function<void()> check;
    };

    // `music`: the rows work on the playlist player, which the reset between rows leaves alone.
    void RunRows(EventActionType type, const std::vector<Row>& rows, bool music = false) {
        for (const Row& row : rows) {
            SCOPED_TRACE("command " + std::to_string(row.command));
            StartVoices();
            // Lets the voices play for two frames before the row prepares its state, so commands
            // meet sounds that are already running.
            world.Step(2);
            if (row.before) row.before();
            EventSoundAction action;
            action.actionType = type;
            action.soundGroup = "A";
            action.busName = "Bus1";
            // No fade time, so fading commands reach their end within the two frames stepped after
            // the action.
            action.fadeTime = 0.0f;
            action.targetVolume = 0.5f;
            action.volume = 0.5f;
            // The same number goes into all five command fields; actionType decides which of them
            // is used, so one table format serves each category.
            action.groupCommand = static_cast<GroupCommand>(row.command);
            action.busCommand = static_cast<BusCommand>(row.command);
            action.playlistCommand = static_cast<PlaylistCommand>(row.command);
            action.globalCommand = static_cast<GlobalCommand>(row.command);
            action.savedSettingCommand = static_cast<SavedSettingCommand>(row.command);
            // Runs after the defaults are filled in, so a row can override any of them, as the
            // rows that set another bus, group or volume do.
            if (row.configure) row.configure(action);
            Perform(action);
            world.Step(2);
            row.check();
            // Back to a plain state for the next row.
            for (const char* g : {"A", "B", "C"}) {
                // Undoes mute, solo and volume so that one row cannot colour the next. Bus routing
                // is not restored here: after row 18 of the group table, A stays on "Bus2".
                SoundDirector::UnmuteSoundGroup(g);
                SoundDirector::UnsoloSoundGroup(g);
                SoundDirector::ApplyGroupVolume(g, 1.0f);
            }
            SoundDirector::UnmuteBus("Bus1");
            SoundDirector::UnsoloBus("Bus1");
            // Pitch goes back to 1 so that a later glide starts from a known value; bus row 14
            // counts on this after row 9 has set 1.5.
            SoundDirector::ChangeBusPitch("Bus1", 1.0f);
            // These calls act on the playlist player too. In the music table they would stop or
            // unmute it and break the rows that build on the state before them.
            if (!music) {
                SoundDirector::UnmuteEverything();
                SoundDirector::StopEverything();
                SoundDirector::ResumeEverything();
            }
            // Runs for music tables as well, so StartVoices begins each row with no group voice
            // left over.
            SoundDirector::StopAllGroups();
        }
    }

    Ref<PlaylistPlayer> player;
    Ref<EventSounds> actor;
};

TEST_F(EventActions, GroupCommands) {
    // Builds a check that compares the full list of playing groups. `expected` is captured by copy
    // because the check runs after this call has returned.
    const auto playing = [](Names expected) { return [expected] { EXPECT_EQ(Playing(), expected); }; };
    const auto pauseA = [] { SoundDirector::PauseGroupVoices("A"); };
    // Rows 20 and 21 appear twice because these commands toggle: with A sounding they stop it, and
    // with A stopped beforehand they start it. Row 22 takes both A and B, the actor's sounds, and
    // leaves C.
    RunRows(EventActionType::GroupControl,
            {
                {0, {}, {}, playing({"A", "B", "C"})},
                {1, {}, {}, [] { EXPECT_FLOAT_EQ(SoundDirector::GetGroupVolume("A"), 0.5f); }},
                {2, {}, {}, playing({"B", "C"})},
                {3, {}, {}, [] { EXPECT_TRUE(SoundDirector::FindGroup("A")->isMuted); }},
                {4, {}, {}, [] { EXPECT_FALSE(SourcePlaying("A")); }},
                {5, {}, {}, [] { EXPECT_TRUE(SoundDirector::FindGroup("A")->isSoloed); }},
                {6, {}, {}, playing({"B", "C"})},
                {7,
                 {},
                 [] { SoundDirector::MuteSoundGroup("A"); },
                 [] { EXPECT_FALSE(SoundDirector::FindGroup("A")->isMuted); }},
                {8, {}, pauseA, [] { EXPECT_TRUE(SourcePlaying("A")); }},
                {9,
                 {},
                 [] { SoundDirector::SoloSoundGroup("A"); },
                 [] { EXPECT_FALSE(SoundDirector::FindGroup("A")->isSoloed); }},
                {10, {}, {}, playing({"C"})},
                {11,
                 {},
                 {},
                 [] { EXPECT_FALSE(SourcePlaying("A") || SourcePlaying("B") || !SourcePlaying("C")); }},
                {12,
                 {},
                 [] { SoundDirector::PauseAllSoundsOfTransform(nullptr); },
                 [] { EXPECT_TRUE(SourcePlaying("A") && SourcePlaying("B")); }},
                {13, {}, {}, playing({"B", "C"})},
                {14, {}, {}, [] { EXPECT_FALSE(SourcePlaying("A") || !SourcePlaying("B")); }},
                {15, {}, pauseA, [] { EXPECT_TRUE(SourcePlaying("A")); }},
                {16, {}, {}, playing({"B", "C"})},
                {17, [](EventSoundAction& a) { a.soundGroup = "V"; },
                 [] {
                     SoundDirector::PlaySoundAndCheck("V");
                     SoundDirector::PlaySoundAndCheck("V");
                     // "V" has three variations, so two plays leave 3 - 2 = 1 in the random queue.
                     // The command must then refill it to 3.
                     ASSERT_EQ(SoundDirector::GetRandomQueueCount("V"), 1);
                 },
                 [] { EXPECT_EQ(SoundDirector::GetRandomQueueCount("V"), 3); }},
                {18,
                 [](EventSoundAction& a) { a.busName = "Bus2"; },
                 {},
                 [] { EXPECT_EQ(SoundDirector::FindGroup("A")->busIndex, 3); }},
                {19,
                 [](EventSoundAction& a) {
                     // A glide down by 0.5 in no time sets the pitch directly to 1 - 0.5 = 0.5.
                     a.pitchGlide = PitchGlideMode::Down, a.glideAmount = 0.5f, a.glideTime = 0.0f;
                 },
                 {},
                 [] { EXPECT_FLOAT_EQ(VoiceOf("A", 0)->GetComponent<eng::AudioSource>()->pitch(), 0.5f); }},
                {20, {}, {}, playing({"B", "C"})},
                {20, {}, [] { SoundDirector::StopSoundGroup("A"); }, playing({"A", "B", "C"})},
                {21, {}, {}, playing({"B", "C"})},
                {21, {}, [] { SoundDirector::StopSoundGroup("A"); }, playing({"A", "B", "C"})},
                {22, {}, {}, playing({"C"})},
            });
    // Route back to no bus with the no-selection name.
    EventSoundAction route;
    route.actionType = EventActionType::GroupControl;
    route.groupCommand = GroupCommand::RouteToBus;
    route.soundGroup = "A";
    // Row 18 left A on "Bus2", so finding no bus afterwards shows that the no-selection name
    // really removed it.
    route.busName = std::string(text::kNoSelectionName);
    Perform(route);
    EXPECT_EQ(SoundDirector::FindGroup("A")->Bus(), nullptr);
}

TEST_F(EventActions, AllSoundGroupsReachesEveryGroupExceptForTheSingleGroupCommands) {
    StartVoices();
    EventSoundAction action;
    action.actionType = EventActionType::GroupControl;
    // This flag asks for all groups, but the two commands in the loop work on `soundGroup` alone.
    // B follows the same actor and keeps playing, which shows that the flag is ignored there.
    action.allSoundGroups = true;
    action.soundGroup = "A";
    action.fadeTime = 0.0f;
    for (const GroupCommand single :
         {GroupCommand::StopGroupOfTransform, GroupCommand::FadeOutGroupOfTransform}) {
        action.groupCommand = single;
        Perform(action);
        // The fade-out variant ends during a frame even with no fade time, so the list is read
        // after two frames.
        world.Step(2);
        EXPECT_EQ(Playing(), (Names{"B", "C"}));
        // Brings A back for the next command, and after the loop leaves all three groups sounding
        // for the Stop check.
        StartVoices();
    }
    action.groupCommand = GroupCommand::Stop;
    Perform(action);
    // Read without stepping the world: Stop takes effect during the call, and here the flag does
    // reach all groups.
    EXPECT_EQ(Playing(), Names{});
}

TEST_F(EventActions, BusCommands) {
    // Looks the bus up when a check runs, so the check sees the state after the command and not a
    // pointer taken earlier.
    const auto bus = [](const char* name) { return SoundDirector::FindBus(name); };
    const auto playing = [](Names expected) { return [expected] { EXPECT_EQ(Playing(), expected); }; };
    // A is on "Bus1", B on another bus and C on none. Stopping "Bus1" therefore leaves B and C,
    // and the last row, with all buses chosen, still leaves C.
    RunRows(
        EventActionType::BusControl,
        {
            {0, {}, {}, playing({"A", "B", "C"})},
            {1, {}, {}, [&] { EXPECT_FLOAT_EQ(bus("Bus1")->volume, 0.5f); }},
            {2, {}, {}, [&] { EXPECT_TRUE(bus("Bus1")->isMuted); }},
            {3, {}, {}, [] { EXPECT_FALSE(SourcePlaying("A") || !SourcePlaying("B")); }},
            {4, {}, {}, [&] { EXPECT_TRUE(bus("Bus1")->isSoloed); }},
            {5, {}, [] { SoundDirector::MuteBus("Bus1"); }, [&] { EXPECT_FALSE(bus("Bus1")->isMuted); }},
            {6, {}, [] { SoundDirector::PauseBusGroups("Bus1"); }, [] { EXPECT_TRUE(SourcePlaying("A")); }},
            {7, {}, [] { SoundDirector::SoloBus("Bus1"); }, [&] { EXPECT_FALSE(bus("Bus1")->isSoloed); }},
            {8, {}, {}, playing({"B", "C"})},
            {9,
             [](EventSoundAction& a) { a.pitch = 1.5f; },
             {},
             [] { EXPECT_FLOAT_EQ(VoiceOf("A", 0)->GetComponent<eng::AudioSource>()->pitch(), 1.5f); }},
            {10, {}, {}, [&] { EXPECT_TRUE(bus("Bus1")->isMuted); }},
            // 11-13 work on busName alone even with allBuses.
            {11, [](EventSoundAction& a) { a.allBuses = true; }, {}, playing({"B", "C"})},
            {12,
             [](EventSoundAction& a) { a.allBuses = true; },
             {},
             [] { EXPECT_FALSE(SourcePlaying("A") || !SourcePlaying("B")); }},
            {13, [](EventSoundAction& a) { a.allBuses = true; },
             [] { SoundDirector::PauseAllSoundsOfTransform(nullptr); },
             [] { EXPECT_TRUE(SourcePlaying("A")); }},
            {14,
             [](EventSoundAction& a) {
                 // A glide up by 0.5 in no time turns the pitch of 1 into 1.5 at once.
                 a.pitchGlide = PitchGlideMode::Up, a.glideAmount = 0.5f, a.glideTime = 0.0f;
             },
             {},
             [] { EXPECT_FLOAT_EQ(VoiceOf("A", 0)->GetComponent<eng::AudioSource>()->pitch(), 1.5f); }},
            {8, [](EventSoundAction& a) { a.allBuses = true; }, {}, playing({"C"})},
        });
}

TEST_F(EventActions, AllAudioCommands) {
    const auto playing = [](Names expected) { return [expected] { EXPECT_EQ(Playing(), expected); }; };
    // Where a command undoes something, such as 2, 6 and 8, `before` first brings about the paused
    // or muted state; otherwise the check would hold without the command.
    RunRows(EventActionType::GlobalControl,
            {
                {0, {}, {}, playing({"A", "B", "C"})},
                {1, {}, {}, [] { EXPECT_FALSE(SourcePlaying("A") || SourcePlaying("C")); }},
                {2,
                 {},
                 [] { SoundDirector::PauseAllGroups(); },
                 [] { EXPECT_TRUE(SourcePlaying("A") && SourcePlaying("C")); }},
                {3, {}, {}, playing({})},
                {4,
                 {},
                 {},
                 [&] {
                     // After command 4 neither the groups nor the music may be running, whereas
                     // row 3 looks at the groups alone.
                     EXPECT_EQ(Playing(), Names{});
                     EXPECT_EQ(player->State(), PlaylistPlayState::Stopped);
                 }},
                {5, {}, {}, [] { EXPECT_FALSE(SourcePlaying("A")); }},
                {6, {}, [] { SoundDirector::PauseEverything(); }, [] { EXPECT_TRUE(SourcePlaying("A")); }},
                {7, {}, {}, [] { EXPECT_TRUE(SoundDirector::GroupsMuted()); }},
                {8,
                 {},
                 [] { SoundDirector::MuteEverything(); },
                 [] { EXPECT_FALSE(SoundDirector::GroupsMuted()); }},
                {9, {}, {}, [] { EXPECT_FLOAT_EQ(SoundDirector::MasterVolume(), 0.5f); }},
                {10, {}, {}, [] { EXPECT_FLOAT_EQ(SoundDirector::MusicMasterVolume(), 0.5f); }},
            });
}

TEST_F(EventActions, SavedSettingCommands) {
    // Stored volumes come from `volume`, not `targetVolume`: the rows that set it to 0.25 read
    // back 0.25. Commands 5 and 6 run twice because they flip a stored flag, first to true and
    // then to false, so their order matters.
    RunRows(EventActionType::SavedSetting,
            {
                {0, {}, {}, [] { EXPECT_FALSE(SoundPrefs::LoadMasterVolume().has_value()); }},
                {1, {}, {}, [] { EXPECT_FLOAT_EQ(*SoundPrefs::LoadBusVolume("Bus1"), 0.5f); }},
                {1,
                 [](EventSoundAction& a) { a.allBuses = true, a.volume = 0.25f; },
                 {},
                 [] { EXPECT_FLOAT_EQ(*SoundPrefs::LoadBusVolume("Bus2"), 0.25f); }},
                {2, {}, {}, [] { EXPECT_FLOAT_EQ(*SoundPrefs::LoadGroupVolume("A"), 0.5f); }},
                {2,
                 [](EventSoundAction& a) { a.allSoundGroups = true, a.volume = 0.25f; },
                 {},
                 [] { EXPECT_FLOAT_EQ(*SoundPrefs::LoadGroupVolume("E7"), 0.25f); }},
                {3, {}, {}, [] { EXPECT_FLOAT_EQ(*SoundPrefs::LoadMasterVolume(), 0.5f); }},
                {4, {}, {}, [] { EXPECT_FLOAT_EQ(*SoundPrefs::LoadMusicMasterVolume(), 0.5f); }},
                {5, {}, {}, [] { EXPECT_EQ(SoundPrefs::LoadGroupsMuted(), std::optional<bool>(true)); }},
                {5, {}, {}, [] { EXPECT_EQ(SoundPrefs::LoadGroupsMuted(), std::optional<bool>(false)); }},
                {6, {}, {}, [] { EXPECT_EQ(SoundPrefs::LoadMusicMuted(), std::optional<bool>(true)); }},
                {6, {}, {}, [] { EXPECT_EQ(SoundPrefs::LoadMusicMuted(), std::optional<bool>(false)); }},
            });
}

TEST_F(EventActions, PlaylistCommands) {
    const auto song = [this] {
        // Returns "-" when no song is current, so a check fails with a readable name instead of
        // following a null song.
        return player->CurrentSong() ? player->CurrentSong()->clip->name() : std::string("-");
    };
    // Three rows leave out a name they need: the second row 1 has no playlist, and one row 3 and
    // one row 16 have no song. Each must log once and change nothing.
    world.log().Expect(LogType::Log, "names no", 3);
    // The player keeps its state between rows, so they form one sequence. Row 13 returns from "Q"
    // to "P", the second row 3 leaves S2 playing, and row 5 then leads to S1. Inserting or moving
    // a row can change what later rows should see.
    RunRows(EventActionType::PlaylistControl,
            {
                {0, {}, {}, [&] { EXPECT_EQ(song(), "S1"); }},
                {1,
                 [](EventSoundAction& a) { a.playlistName = "Q"; },
                 {},
                 [&] {
                     // "Q" holds a single song, so changing to it must leave Q1 current.
                     EXPECT_EQ(player->CurrentPlaylistName(), "Q");
                     EXPECT_EQ(song(), "Q1");
                 }},
                {1, {}, {}, [&] { EXPECT_EQ(player->CurrentPlaylistName(), "Q"); }},
                {13, [](EventSoundAction& a) { a.playlistName = "P"; }, {}, [&] { EXPECT_EQ(song(), "S1"); }},
                {2, {}, {}, [&] { EXPECT_FLOAT_EQ(player->playlistVolume, 0.5f); }},
                {3, [](EventSoundAction& a) { a.songName = "S2"; }, {}, [&] { EXPECT_EQ(song(), "S2"); }},
                {3, [](EventSoundAction& a) { a.songName.clear(); }, {}, [&] { EXPECT_EQ(song(), "S2"); }},
                {5, {}, {}, [&] { EXPECT_EQ(song(), "S1"); }},
                {9, {}, {}, [&] { EXPECT_TRUE(player->IsMuted()); }},
                {10,
                 {},
                 [] { SoundDirector::MutePlaylistPlayer("Music"); },
                 [&] { EXPECT_FALSE(player->IsMuted()); }},
                {11,
                 [](EventSoundAction& a) { a.allPlaylistPlayers = true; },
                 {},
                 [&] { EXPECT_TRUE(player->IsMuted()); }},
                {11,
                 [](EventSoundAction& a) { a.playlistPlayerName = std::string(text::kNoSelectionName); },
                 {},
                 [&] { EXPECT_TRUE(player->IsMuted()); }},
                {11, {}, {}, [&] { EXPECT_FALSE(player->IsMuted()); }},
                {16, [](EventSoundAction& a) { a.songName.clear(); }, {}, [] {}},
                {16,
                 [](EventSoundAction& a) { a.songName = "S2"; },
                 {},
                 [&] {
                     // Queuing S2 must not interrupt S1; the entry waits in the queue until row 15
                     // drops it.
                     ASSERT_EQ(player->SongQueue().size(), 1u);
                     EXPECT_EQ(player->SongQueue()[0].clip->name(), "S2");
                     EXPECT_EQ(song(), "S1");
                 }},
                // Ending after this song drops the queue and stops advancing.
                {15,
                 {},
                 {},
                 [&] {
                     EXPECT_TRUE(player->SongQueue().empty());
                     EXPECT_FALSE(player->autoAdvance);
                     // Put back by hand, because the reset between music rows does not touch the
                     // player.
                     player->autoAdvance = true;
                 }},
                {14,
                 {},
                 [&] { player->ActiveSource()->SetLoop(true); },
                 [&] { EXPECT_FALSE(player->ActiveSource()->loop()); }},
                {6, {}, {}, [&] { EXPECT_EQ(player->State(), PlaylistPlayState::Paused); }},
                {7, {}, {}, [&] { EXPECT_EQ(player->State(), PlaylistPlayState::Playing); }},
                {12,
                 {},
                 [] { SoundDirector::PlaySongOnPlayer("Music", "S2"); },
                 [&] { EXPECT_EQ(song(), "S1"); }},
                {4, {}, {}, [&] { EXPECT_EQ(player->State(), PlaylistPlayState::Playing); }},
                {8, {}, {}, [&] { EXPECT_EQ(player->State(), PlaylistPlayState::Stopped); }},
            },
            true);
}

TEST_F(EventActions, AnEmptyPlayerNameBecomesTheOnlyPlayerInTheAction) {
    EventSoundAction action;
    action.actionType = EventActionType::PlaylistControl;
    action.playlistCommand = PlaylistCommand::Mute;
    EventSoundSetting setting;
    // Called directly instead of through Perform, whose copy of the action would hide the change
    // made to it.
    actor->PerformEventAction(setting, action, EventSoundKind::Start);
    // The resolved name is written back into the caller's action, so an action passed here may
    // differ afterwards.
    EXPECT_EQ(action.playlistPlayerName, SoundDirector::OnlyPlaylistPlayerName);
    EXPECT_TRUE(player->IsMuted());
}

TEST_F(EventActions, DisappearingObjectEventsPlayAtThePositionAndGlidesRaiseThePitch) {
    actor->transform()->SetPosition({1.0f, 0.0f, 0.0f});
    EventSoundAction play = Play("A");
    // A Disable event comes from an object that is going away, so the sound stays at (1, 0, 0)
    // instead of following the actor to x = 5.
    Perform(play, EventSoundKind::Disable);
    play.soundGroup = "B";
    Perform(play, EventSoundKind::Start);
    actor->transform()->SetPosition({5.0f, 0.0f, 0.0f});
    // Gives the following voice time to catch up with the move; the one played for Disable must
    // not have moved by then.
    world.Step(2);
    EXPECT_FLOAT_EQ(VoiceOf("A", 0)->transform()->position().x, 1.0f)
        << "event 11 plays where the object was";
    EXPECT_FLOAT_EQ(VoiceOf("B", 0)->transform()->position().x, 5.0f) << "spawn mode 2 follows";
    TakePlaying();

    EventSoundAction glide = Play("C");
    glide.pitchGlide = PitchGlideMode::Up;
    glide.glideAmount = 0.5f;
    glide.glideTime = 0.25f;
    Perform(glide);
    // The glide takes 0.25 seconds and these 8 frames must end inside it, so a step has to be
    // shorter than 0.25 / 8 = 0.03125 seconds. Only bounds are checked, so the curve of the glide
    // is left open.
    world.Step(8);
    const float half = VoiceOf("C", 0)->GetComponent<eng::AudioSource>()->pitch();
    EXPECT_GT(half, 1.0f);
    EXPECT_LT(half, 1.5f);
    // With the 8 before, 24 frames must cover the whole glide, so a step has to be at least about
    // 0.0105 seconds. Changing the world's step length can break either check.
    world.Step(16);
    EXPECT_FLOAT_EQ(VoiceOf("C", 0)->GetComponent<eng::AudioSource>()->pitch(), 1.5f);
    TakePlaying();
    // The amount and time stay set, so a pitch of 1 shows that the mode alone switches the glide
    // off and that the 1.5 of the earlier play does not linger.
    glide.pitchGlide = PitchGlideMode::None;
    Perform(glide);
    world.Step(24);
    EXPECT_FLOAT_EQ(VoiceOf("C", 0)->GetComponent<eng::AudioSource>()->pitch(), 1.0f);
}

TEST_F(EventActions, FiringWhileAnsweringACustomEventIsAnError) {
    int heard = 0;
    // The event name is set while the object is being spawned, so that it is there when the
    // receiver registers on enable.
    const Ref<RecordingReceiver> receiver =
        world.Spawn("Ear", [](GameObject& go) { go.AddComponent<RecordingReceiver>()->events = {"Boom"}; })
            ->GetComponent<RecordingReceiver>();
    receiver->onReceive = [&](std::string_view) { ++heard; };
    EventSoundAction fire;
    fire.actionType = EventActionType::CustomEvent;
    fire.customEventCommand = CustomEventCommand::Fire;
    fire.customEventName = "Boom";
    world.log().Expect(LogType::Error, "'Actor' cannot fire");
    // The kind says that the action answers a custom event, and firing another from there is
    // refused. This limit belongs to EventSounds actions; a receiver that calls FireCustomEvent
    // itself may do so while it answers.
    Perform(fire, EventSoundKind::CustomEvent);
    EXPECT_EQ(heard, 0);
    // Runs in the same frame as the refused attempt and is delivered, so the refusal does not use
    // up the event's one firing for the frame.
    Perform(fire, EventSoundKind::Start);
    EXPECT_EQ(heard, 1);
}

TEST_F(EventActions, SnapshotsTransitionTheirOwnMixer) {
    const Ref<eng::AudioMixer> mixerA = eng::AudioMixer::Create("MixA");
    const Ref<eng::AudioMixer> mixerB = eng::AudioMixer::Create("MixB");
    // Exposing the master volume under "vol" is what lets the test read the mixer's current value
    // through GetFloat.
    mixerA->ExposeParameter("vol", mixerA->masterGroup(), eng::AudioMixerSetting::Volume);
    const Ref<eng::AudioMixerSnapshot> s1 = mixerA->AddSnapshot("S1");
    const Ref<eng::AudioMixerSnapshot> s3 = mixerA->AddSnapshot("S3");
    const Ref<eng::AudioMixerSnapshot> s2 = mixerB->AddSnapshot("S2");
    // The two snapshots hold different volumes, -10 and -30, so the value read back tells which
    // one is in force.
    s1->SetValue(mixerA->masterGroup(), eng::AudioMixerSetting::Volume, -10.0f);
    s3->SetValue(mixerA->masterGroup(), eng::AudioMixerSetting::Volume, -30.0f);
    const auto volume = [&] {
        float v = 0.0f;
        EXPECT_TRUE(mixerA->GetFloat("vol", v));
        return v;
    };
    EventSoundAction action;
    action.actionType = EventActionType::MixerSnapshot;
    // With no transition time, one frame is enough to arrive at the snapshot's value.
    action.snapshotTransitionTime = 0.0f;
    action.snapshot = s3;
    action.snapshotCommand = SnapshotCommand::None;
    // Read before the action so that command 0 can be shown to change nothing, whatever volume the
    // mixer starts with.
    const float start = volume();
    Perform(action);
    world.Step();
    EXPECT_FLOAT_EQ(volume(), start) << "command 0";
    action.snapshotCommand = SnapshotCommand::Snapshot;
    Perform(action);
    world.Step();
    EXPECT_FLOAT_EQ(volume(), -30.0f) << "command 1";
    action.snapshotCommand = SnapshotCommand::Blend;
    // The null entry is skipped and s1 settles that the blend is for mixer A. s2 belongs to mixer
    // B, so it is reported and the list ends there. Had s3 been counted with its equal weight, the
    // volume would be pulled from -10 towards -30.
    action.snapshotWeights = {{nullptr, 1.0f}, {s1, 1.0f}, {s2, 1.0f}, {s3, 1.0f}};
    world.log().Expect(LogType::Error, "'S2'");
    Perform(action);
    world.Step();
    EXPECT_FLOAT_EQ(volume(), -10.0f) << "command 2 stops at the other mixer's snapshot";
}

}  // namespace
}  // namespace audio::test
