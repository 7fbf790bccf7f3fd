/*
 * Drives the SoundDirector commands that act on groups, buses and playing voices, such as fades,
 * pitch glides, ducking, routing, mute, solo, pause and stop. Tests build groups and buses through
 * a spawn helper, usually start voices with PlaySound, issue a static command and then read the
 * voices' sources or the director's lists. Fades and glides progress over later frames, and a
 * frame lasts 1/64 s, so 64 steps make one second; volume, mute and routing commands are read back
 * at once. A group refers to a bus by its position in the director's list plus 2, so busIndex 2
 * means the first bus.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSettings.h"
#include "engine/core/LogSink.h"
#include "tests/audio/LiveVoiceFixture.h"

namespace audio::test {
namespace {

using eng::GameObject;
using eng::LogType;
using eng::Ref;

class DirectorPasses : public LiveVoices {};

// Fades on the unscaled clock.

TEST_F(DirectorPasses, GroupFadeRunsOnUnscaledTimeAndCallsBackBeforeStopAndRestore) {
    // The 5 s clip outlasts the 2 s fade, so a stopped voice at the end is the result of the fade
    // and not of the clip running out.
    Spawn([](GameObject& go) { ClipGroup(go, "G", 1, 5.0f); },
          [](SoundDirector& d) { d.stopGroupAtZeroFade = true; });
    const auto played = SoundDirector::PlaySound("G");
    // With scaled time frozen, any progress below must come from the unscaled clock.
    world.SetTimeScale(0.0f);
    world.Step();
    std::vector<std::string> seen;
    SoundDirector::FadeGroupVolume(
        "G", 0.0f, 2.0f,
        [&] {
            // Records the state as the callback sees it: the volume has reached 0 but the voice
            // still plays. Stopping the group and restoring its volume to 1 happen after the
            // callback returns.
            seen.push_back("volume " + Num(SoundDirector::GetGroupVolume("G")) +
                           (played->voice->IsPlaying() ? " playing" : " stopped"));
        },
        false, true);
    // 64 frames are one second, half of the two-second fade, so the volume is halfway from 1 to 0.
    // The next 64 complete it.
    world.Step(64);
    EXPECT_NEAR(SoundDirector::GetGroupVolume("G"), 0.5f, 1e-5);
    EXPECT_TRUE(seen.empty());
    world.Step(64);
    EXPECT_EQ(seen, std::vector<std::string>{"volume 0 playing"});
    EXPECT_FALSE(played->voice->IsPlaying());
    EXPECT_EQ(SoundDirector::GetGroupVolume("G"), 1.0f);
    EXPECT_TRUE(director->GroupFades().empty());
}

TEST_F(DirectorPasses, FadeAndGlideArgumentsAndReplacement) {
    Spawn([](GameObject& go) { ClipGroup(go, "G", 1, 5.0f); });
    int calls = 0;
    // A duration of 0.1 s is applied at once, callback included, without creating a fade. The 0.11
    // s call below is long enough to be queued, so the volume does not move until a frame runs.
    SoundDirector::FadeGroupVolume("G", 0.3f, 0.1f, [&] { ++calls; });
    EXPECT_EQ(SoundDirector::GetGroupVolume("G"), 0.3f);
    EXPECT_EQ(calls, 1);

    SoundDirector::FadeGroupVolume("G", 1.0f, 0.11f);
    EXPECT_EQ(SoundDirector::GetGroupVolume("G"), 0.3f);
    EXPECT_EQ(director->GroupFades().size(), 1u);

    int first = 0;
    int second = 0;
    SoundDirector::FadeGroupVolume("G", 0.0f, 1.0f, [&] { ++first; });
    // Group names match regardless of case, so this replaces the fade started on "G". The replaced
    // fade is dropped without its callback: 80 frames are 1.25 s, enough for either fade to
    // finish, yet only the second reports.
    SoundDirector::FadeGroupVolume("g", 0.5f, 0.5f, [&] { ++second; });
    world.Step(80);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(SoundDirector::GetGroupVolume("G"), 0.5f);

    // Refused arguments name the value and change nothing.
    world.log().Expect(LogType::Error, "1.5");
    world.log().Expect(LogType::Error, "-0.2");
    world.log().Expect(LogType::Error, "3.5");
    SoundDirector::FadeGroupVolume("G", 1.5f, 1.0f, [&] { ++calls; });
    SoundDirector::FadeBusVolume("Any", -0.2f, 1.0f, [&] { ++calls; });
    SoundDirector::GlideGroupPitch("G", 3.5f, 1.0f, [&] { ++calls; });
    // Still 1 from the immediate fade at the top, so a refused call does not run its callback
    // either.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(SoundDirector::GetGroupVolume("G"), 0.5f);
    EXPECT_TRUE(director->GroupFades().empty() && director->GroupPitchGlides().empty());

    // A short fade of an unknown group still calls back after the lookup's error.
    world.log().Expect(LogType::Error, "'Nope'");
    // Callers that chain work on the callback are therefore not left waiting when the group name
    // is wrong.
    SoundDirector::FadeGroupVolume("Nope", 0.5f, 0.0f, [&] { ++calls; });
    EXPECT_EQ(calls, 2);
}

TEST_F(DirectorPasses, ReplacedGlideCallsBackAtOnceAndTheNewOneAtItsEnd) {
    Spawn([](GameObject& go) { ClipGroup(go, "G", 1, 5.0f); });
    const auto played = SoundDirector::PlaySound("G");
    world.Step();
    std::vector<std::string> done;
    SoundDirector::GlideGroupPitch("G", 1.0f, 1.0f, [&] { done.push_back("first"); });
    world.Step(8);
    // Unlike a replaced volume fade, a replaced glide runs its callback immediately, inside the
    // call that replaces it. The new glide lasts 0.5 s, and the 40 frames below cover 0.625 s.
    SoundDirector::GlideGroupPitch("G", -0.5f, 0.5f, [&] { done.push_back("second"); });
    EXPECT_EQ(done, std::vector<std::string>{"first"});
    world.Step(40);
    EXPECT_EQ(done, (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(director->GroupPitchGlides().empty());
    EXPECT_LT(played->voice->Source()->pitch(), 1.0f);
}

TEST_F(DirectorPasses, BusFadeStopsAndRestoresBeforeItsCallback) {
    // The value 2 selects the bus at position 0, which is the only one configured here.
    Spawn([](GameObject& go) { ClipGroup(go, "G", 1, 5.0f, [](SoundGroup& g) { g.busIndex = 2; }); },
          [](SoundDirector& d) {
              d.buses.resize(1);
              d.buses[0].name = "B";
              d.stopBusAtZeroFade = true;
          });
    const auto played = SoundDirector::PlaySound("G");
    world.Step();
    std::string seen;
    SoundDirector::FadeBusVolume(
        "B", 0.0f, 0.5f,
        [&] {
            // The order is the reverse of the group fade: by the time this runs, the voices are
            // stopped and the bus volume is back at 1. Code that reads state in such callbacks
            // must not assume that both fades behave alike.
            seen = Num(SoundDirector::FindBus("B")->volume) +
                   (played->voice->IsPlaying() ? " playing" : " stopped");
        },
        false, true);
    world.Step(40);
    EXPECT_EQ(seen, "1 stopped");
}

// Timers, followers, ducking.

TEST_F(DirectorPasses, InactivityRestartsATopToBottomGroup) {
    for (const bool reset : {true, false}) {
        SCOPED_TRACE(reset);
        Spawn([&](GameObject& go) {
            ClipGroup(go, "Steps", 3, 0.5f, [&](SoundGroup& g) {
                // Order 1 plays the voices in sequence, so the name of the voice played reveals
                // the position in the list.
                g.variationOrder = 1;
                g.resetAfterInactivity = reset;
                g.inactivitySeconds = 5.0f;
            });
        });
        const auto name = [](const std::optional<PlaySoundOutcome>& o) {
            return o->voice->gameObject()->name();
        };
        EXPECT_EQ(name(SoundDirector::PlaySound("Steps")), "Steps_v0");
        // Three seconds are under the 5 s limit, so the sequence moves on to the second voice in
        // both runs.
        world.StepSeconds(3.0);
        EXPECT_EQ(name(SoundDirector::PlaySound("Steps")), "Steps_v1");
        // The wait covers the 5 s limit even when counted from the end of the half-second clip.
        // With the reset on, the sequence starts over at v0; without it, it goes on to v2.
        world.StepSeconds(5.5);
        EXPECT_EQ(name(SoundDirector::PlaySound("Steps")), reset ? "Steps_v0" : "Steps_v2");
        // Destroyed immediately, so that the director of the next pass does not meet this one and
        // count as a duplicate.
        eng::Object::DestroyImmediate(director->gameObject());
    }
}

TEST_F(DirectorPasses, StartingVoiceOfADuckingGroupDucksEveryPlayer) {
    // The player names playlist "P", which the director spawned next defines, so the music starts
    // from that setup.
    const Ref<PlaylistPlayer> music =
        SpawnPlayer("Music", [](PlaylistPlayer& p) { p.startPlaylistName = "P"; });
    Spawn(
        [](GameObject& go) {
            ClipGroup(go, "Boom", 2, 2.0f);
            ClipGroup(go, "Quiet", 1, 2.0f);
        },
        [&](SoundDirector& d) {
            // Only "Boom" is listed, so playing "Quiet" must leave the music alone. The last value
            // is a cut in decibels: 10^(-6/20) = 0.501187, the source volume expected further
            // down.
            d.duckGroups = {GroupDuckSetting{"Boom", 0.5f, 1.0f, -6.0f}};
            d.playlists[0].playlistName = "P";
            SongSetting song;
            // 48000 * 20 samples at 48000 Hz give 20 s of music, which outlasts the whole test.
            song.clip = eng::AudioClip::Create("Song", 48000 * 20, 1, 48000);
            d.playlists[0].songs = {song};
        });
    world.Step();
    ASSERT_TRUE(music->ActiveSource()->isPlaying());
    ASSERT_TRUE(SoundDirector::PlaySound("Quiet"));
    world.Step();
    EXPECT_EQ(music->duckState, 0);
    const Ref<GameObject> noClip =
        world.Spawn("NoClip", [](GameObject& go) { go.AddComponent<eng::AudioSource>(); });
    // A source without a clip starts no ducking, even for a group that is configured to duck.
    SoundDirector::DuckMusicForGroup("Boom", noClip->GetComponent<eng::AudioSource>());
    EXPECT_EQ(music->duckState, 0);

    // The voice ducks the music as it starts, in the frame's voice pass; the player lowers it next frame.
    ASSERT_TRUE(SoundDirector::PlaySound("Boom"));
    world.Step();
    EXPECT_EQ(music->duckState, 1);
    world.Step();
    EXPECT_EQ(music->duckState, 2);
    EXPECT_NEAR(music->ActiveSource()->volume(), 0.501187f, 1e-5f);

    // The Boom clip lasts 2 s, and by now the player has returned to state 0. That gives the next
    // check a clean start, where the group plays again with ducking switched off.
    world.StepSeconds(2.0);
    ASSERT_EQ(music->duckState, 0);
    director->duckingOn = false;
    ASSERT_TRUE(SoundDirector::PlaySound("Boom"));
    world.Step();
    EXPECT_EQ(music->duckState, 0);
}

// Volume and routing commands.

class DirectorCommands : public LiveVoices {
public:
    Ref<SoundDirector> SpawnBuses(const std::function<void(GameObject&)>& build) {
        return Spawn(build, [](SoundDirector& d) {
            d.buses.resize(3);
            d.buses[0].name = "B";
            d.buses[0].volume = 0.5f;
            d.buses[1].name = "Muted";
            d.buses[1].isMuted = true;
            d.buses[2].name = "Soloed";
            d.buses[2].isSoloed = true;
        });
    }
    // Reads the mute flag of the group's first voice source, which is what is actually audible. It
    // can differ from the group's own isMuted, because a solo elsewhere silences sources without
    // marking their groups as muted.
    static bool Muted(std::string_view group) { return VoiceOf(group, 0)->Source()->mute(); }
};

TEST_F(DirectorCommands, EveryRecomputationUsesTheOneVolumeRule) {
    Ref<SoundVariation> random;
    SpawnBuses([&](GameObject& go) {
        const Ref<SoundGroup> g = AddGroup(go, "G", [](SoundGroup& s) {
            s.busIndex = 2;
            s.volume = 0.8f;
        });
        GiveClip(*AddVoice(*g->gameObject(), "g", 1, 0.9f), 5.0f);
        random = AddVoice(*AddGroup(go, "R", [](SoundGroup& s) { s.busIndex = 2; })->gameObject(), "r");
        GiveClip(*random, 5.0f);
        random->useRandomVolume = true;
        random->randomVolumeMode = RandomValueMode::ReplaceInitial;
        // Equal limits make the random volume a fixed 0.3, which replaces the voice's own volume
        // in the product.
        random->randomVolumeMin = random->randomVolumeMax = 0.3f;
    });
    const auto g = SoundDirector::PlaySound("G", 0.5f);
    ASSERT_TRUE(g && SoundDirector::PlaySound("R"));
    const auto volumes = [&] { return std::pair{g->voice->Source()->volume(), random->Source()->volume()}; };
    // The volume is a product: 0.5 from the play call, 0.9 voice, 0.8 group and 0.5 bus give 0.18.
    // The random voice gets 0.3 * 0.5 = 0.15.
    EXPECT_NEAR(volumes().first, 0.18f, 1e-5);
    EXPECT_NEAR(volumes().second, 0.15f, 1e-5);
    // The group factor drops from 0.8 to 0.4, which halves the result to 0.09. Raising the bus to
    // 1 doubles it again, and a master volume of 0.5 then halves both voices. The random voice
    // keeps its 0.3 throughout, so recomputing does not fall back to the voice's own volume.
    SoundDirector::ApplyGroupVolume("G", 0.4f);
    EXPECT_NEAR(volumes().first, 0.09f, 1e-5);
    SoundDirector::ApplyBusVolume("B", 1.0f);
    EXPECT_NEAR(volumes().first, 0.18f, 1e-5);
    EXPECT_NEAR(volumes().second, 0.3f, 1e-5);
    SoundDirector::SetMasterVolume(0.5f);
    EXPECT_NEAR(volumes().first, 0.09f, 1e-5);
    EXPECT_NEAR(volumes().second, 0.15f, 1e-5);
}

TEST_F(DirectorCommands, AssignGroupToBusTakesTheBusStateAndMovesPlayingIds) {
    SpawnBuses([](GameObject& go) {
        ClipGroup(go, "G", 1, 5.0f, [](SoundGroup& s) { s.busIndex = 2; });
        ClipGroup(go, "Other", 1, 5.0f);
    });
    const auto played = SoundDirector::PlaySound("G");
    const int id = played->voice->InstanceId();
    // Joining a bus copies its mute and solo state to the group, and the playing voice's id leaves
    // the old bus's list for the new one. Without that move, the old bus would go on counting a
    // voice it no longer carries.
    SoundDirector::AssignGroupToBus("G", "Muted");
    const Ref<SoundGroup> g = SoundDirector::FindGroup("G");
    EXPECT_TRUE(g->isMuted && Muted("G"));
    EXPECT_EQ(SoundDirector::FindBus("B")->ActiveVoiceCount(), 0);
    EXPECT_EQ(SoundDirector::FindBus("Muted")->activeVoiceIds, std::vector<int>{id});

    // The mute taken from the previous bus is cleared, so the group follows its current bus and
    // does not accumulate states.
    SoundDirector::AssignGroupToBus("G", "Soloed");
    EXPECT_TRUE(g->isSoloed && !g->isMuted && !Muted("G"));
    EXPECT_TRUE(Muted("Other"));  // silenced by the solo refresh
    EXPECT_EQ(SoundDirector::FindBus("Soloed")->activeVoiceIds, std::vector<int>{id});

    SoundDirector::AssignGroupToBus("G", "");
    EXPECT_EQ(g->busIndex, 0);
    EXPECT_EQ(SoundDirector::FindBus("Soloed")->ActiveVoiceCount(), 0);

    world.log().Expect(LogType::Error, "'Drums'");
    // An unknown bus name logs an error and leaves the group's routing as it was.
    SoundDirector::AssignGroupToBus("G", "Drums");
    EXPECT_EQ(g->busIndex, 0);
}

TEST_F(DirectorCommands, MuteAndSoloChangeOnlySourceMutesBeyondTheirGroup) {
    SpawnBuses([](GameObject& go) {
        // A plays through the bus "Soloed" and B1 through "Muted", while C and D have no bus and
        // show the effect of solos elsewhere.
        ClipGroup(go, "A", 1, 5.0f, [](SoundGroup& s) { s.busIndex = 4; });
        ClipGroup(go, "B1", 1, 5.0f, [](SoundGroup& s) { s.busIndex = 3; });
        ClipGroup(go, "C", 1, 5.0f);
        ClipGroup(go, "D", 1, 5.0f);
    });
    // Two solos and one unsolo leave no group soloed and every unmuted group audible.
    SoundDirector::SoloSoundGroup("C");
    // Soloing is not counted: the second call adds no entry that would need a second unsolo.
    SoundDirector::SoloSoundGroup("C");
    EXPECT_TRUE(Muted("D"));
    SoundDirector::UnsoloSoundGroup("C");
    EXPECT_TRUE(director->SoloedGroups().empty());
    EXPECT_FALSE(Muted("D") || Muted("C") || Muted("A"));

    // Muting the only soloed group unsilences the others.
    SoundDirector::SoloSoundGroup("C");
    SoundDirector::MuteSoundGroup("C");
    EXPECT_TRUE(Muted("C"));
    // D was silenced only at its source, and its own isMuted stayed false, so lifting the solo is
    // enough to make it audible again.
    EXPECT_FALSE(Muted("D") || SoundDirector::FindGroup("D")->isMuted);

    // A soloed bus is unsoloed (with a refresh) before it mutes.
    SoundDirector::UnmuteSoundGroup("C");
    SoundDirector::SoloBus("Soloed");
    EXPECT_TRUE(Muted("D"));
    SoundDirector::MuteBus("Soloed");
    EXPECT_FALSE(SoundDirector::FindBus("Soloed")->isSoloed);
    EXPECT_TRUE(SoundDirector::FindBus("Soloed")->isMuted && Muted("A"));
    EXPECT_FALSE(Muted("D"));

    // A muted bus is unmuted (with a refresh) before it solos.
    SoundDirector::SoloBus("Muted");
    EXPECT_FALSE(SoundDirector::FindBus("Muted")->isMuted);
    EXPECT_TRUE(SoundDirector::FindGroup("B1")->isSoloed && !Muted("B1"));
    EXPECT_TRUE(Muted("D") && Muted("C"));
}

TEST_F(DirectorCommands, ResumeRestartsOnlyPausedSourcesAndMovesTheirScheduledEnd) {
    SpawnBuses([](GameObject& go) { ClipGroup(go, "G", 2, 4.0f, [](SoundGroup&) {}); });
    for (int i = 0; i < 2; ++i) {
        // Playing 0 to 50 percent of a 4 s clip gives each voice a scheduled end 2 s after its
        // start. Equal start limits remove the randomness.
        VoiceOf("G", i)->useCustomStartEnd = true;
        VoiceOf("G", i)->customStartMinPercent = VoiceOf("G", i)->customStartMaxPercent = 0.0f;
        VoiceOf("G", i)->customEndPercent = 50.0f;
    }
    const auto paused = SoundDirector::PlaySound("G");
    const auto stopped = SoundDirector::PlaySound("G");
    world.Step(8);
    // Read before the pause, as the reference for how far resuming moves the end.
    const double end = *paused->voice->Updater()->scheduledEndDspTime;
    SoundDirector::PauseGroupVoices("G");
    stopped->voice->Stop();
    world.Step(32);
    SoundDirector::ResumeGroupVoices("G");
    EXPECT_TRUE(paused->voice->Source()->isPlaying());
    // Resuming must not revive a voice that was stopped outright, though it belongs to the same
    // group.
    EXPECT_FALSE(stopped->voice->Source()->isPlaying());
    // The pause lasted 32 frames, which is 0.5 s, so the end moves by that amount and the voice
    // still plays its full section.
    EXPECT_NEAR(*paused->voice->Updater()->scheduledEndDspTime, end + 0.5, 1e-6);
}

TEST_F(DirectorCommands, BulkStopSparesTheFollowUpSoundsItStarts) {
    Spawn([](GameObject& go) {
        // When X ends, Y starts, so stopping X in the middle of a bulk stop creates a new voice.
        ClipGroup(go, "X", 1, 5.0f, [](SoundGroup& g) { g.linkedGroupsOnEnd = {"Y"}; });
        ClipGroup(go, "Y", 1, 5.0f);
    });
    ASSERT_TRUE(SoundDirector::PlaySound("X"));
    world.Step();
    // Only voices already playing when the call begins are stopped. Y, started by X ending,
    // survives, and the second call below is what silences it.
    SoundDirector::StopAllGroups();
    EXPECT_FALSE(VoiceOf("X", 0)->IsPlaying());
    EXPECT_TRUE(VoiceOf("Y", 0)->IsPlaying());

    SoundDirector::StopAllGroups();
    ASSERT_TRUE(SoundDirector::PlaySound("X"));
    // No frame runs between this play and the stop, and X then ends without starting Y, unlike the
    // first round, where a step came in between.
    SoundDirector::StopAllGroups();
    EXPECT_FALSE(VoiceOf("X", 0)->IsPlaying() || VoiceOf("Y", 0)->IsPlaying());
}

TEST_F(DirectorCommands, NameListsAreEmptyOutsidePlayMode) {
    SpawnBuses([](GameObject& go) { ClipGroup(go, "G", 1, 1.0f); });
    EXPECT_EQ(SoundDirector::GroupNames(), std::vector<std::string>{"G"});
    EXPECT_EQ(SoundDirector::BusNames(), (std::vector<std::string>{"B", "Muted", "Soloed"}));
    world.SetPlaying(false);
    EXPECT_TRUE(SoundDirector::GroupNames().empty() && SoundDirector::BusNames().empty());
    // Play mode is switched back on before the fixture is torn down.
    world.SetPlaying(true);
}

}  // namespace
}  // namespace audio::test
