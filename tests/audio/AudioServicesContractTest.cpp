// What abilities, weapons, pickups and the game layer rely on of the audio manager, as they call it.
#include <gtest/gtest.h>

#include <string>

#include "audio/EventSounds.h"
#include "audio/EventSoundsUiRelay.h"
#include "audio/PlaylistPlayer.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/LogSink.h"
#include "engine/core/SendMessageOptions.h"
#include "engine/ui/BaseEventData.h"
#include "engine/ui/ExecuteEvents.h"
#include "foundation/PoolNoticeNames.h"
#include "tests/audio/EventSoundsFixture.h"
#include "tests/audio/LiveVoiceFixture.h"

namespace audio::test {
namespace {

using eng::GameObject;
using eng::LogType;
using eng::Ref;

// Calls the static play, stop and music functions as game code would, then checks the outcome
// through voices, playlist state and the log. One fixture spawns a two-voice group and a placed
// emitter, the second a two-song playlist with its player, and the third covers pool broadcasts
// and interface relays. Manager state is shared through SoundDirector's static functions, so a
// test spawns its kit before it plays. Log entries are announced before the call that writes them,
// and world.Step lets frame-driven work happen between an action and its check.
class AudioServicesContract : public LiveVoices {
public:
    void SpawnKit() {
        // Two variations let two plays of "Hit" sound at once and give VoiceOf("Hit", 1) something
        // to return.
        Spawn([](GameObject& go) { ClipGroup(go, "Hit", 2, 2.0f); }, {}, true);
        at = world.Spawn("Emitter");
        at->transform()->SetPosition({4.0f, 1.0f, 0.0f});
    }
    Ref<GameObject> at;
};

TEST_F(AudioServicesContract, PlayAtTransformStaysWhereItStarted) {
    SpawnKit();
    const auto played = SoundDirector::PlaySoundAtTransform("Hit", at->transform(), 1.0f);
    ASSERT_TRUE(SoundDirector::IsOutcomeSuccess(played));
    EXPECT_EQ(played->voice->transform()->position(), eng::Vector3(4.0f, 1.0f, 0.0f));
    at->transform()->SetPosition({-2.0f, 0.0f, 0.0f});
    // Without these frames the last check would pass even for a voice that follows, because
    // following had no chance to run after the emitter moved.
    world.Step(3);
    EXPECT_EQ(played->voice->transform()->position(), eng::Vector3(4.0f, 1.0f, 0.0f));
}

TEST_F(AudioServicesContract, PlayFollowingTransformStaysOnItWhilePlaying) {
    SpawnKit();
    const auto played = SoundDirector::PlaySoundFollowingTransform("Hit", at->transform(), 1.0f);
    ASSERT_TRUE(SoundDirector::IsOutcomeSuccess(played));
    at->transform()->SetPosition({-2.0f, 3.0f, 0.0f});
    // Following may be applied in the frame update, so one frame passes before the voice's
    // position is compared with the emitter's new one.
    world.Step();
    EXPECT_EQ(played->voice->transform()->position(), eng::Vector3(-2.0f, 3.0f, 0.0f));
}

TEST_F(AudioServicesContract, PlayFormsWithoutAReadyManager) {
    const Ref<GameObject> t = world.Spawn("T");
    // No manager: nothing, silently.
    EXPECT_FALSE(SoundDirector::PlaySoundAtTransform("Hit", t->transform()).has_value());
    EXPECT_FALSE(SoundDirector::PlaySoundFollowingTransform("Hit", t->transform()).has_value());
    // The log must still be empty here, which proves that a missing manager is not reported,
    // unlike a manager that is not ready.
    EXPECT_TRUE(world.log().entries().empty());

    // Not ready yet (inside its start-up): an error naming the group, for each form.
    world.log().Expect(LogType::Error, "Jump");
    world.log().Expect(LogType::Error, "Dash");
    Spawn([&](GameObject& go) {
        // The callback sits on the manager's own object and runs while Spawn is still starting it,
        // so both plays meet a manager that exists but cannot serve them yet.
        go.AddComponent<EarlyCaller>()->call = [&] {
            EXPECT_FALSE(SoundDirector::PlaySoundAtTransform("Jump", t->transform()).has_value());
            EXPECT_FALSE(SoundDirector::PlaySoundFollowingTransform("Dash", t->transform()).has_value());
        };
        ClipGroup(go, "Jump", 1, 1.0f);
    });
}

TEST_F(AudioServicesContract, PlayAndCheckPlaysIn2DAndTellsWhetherItPlayed) {
    SpawnKit();
    EXPECT_TRUE(SoundDirector::PlaySoundAndCheck("Hit"));
    // Either variation may have been drawn, so the test looks for the one that is playing instead
    // of relying on index 0.
    const Ref<SoundVariation> voice = VoiceOf("Hit", 0)->IsPlaying() ? VoiceOf("Hit", 0) : VoiceOf("Hit", 1);
    EXPECT_EQ(voice->transform()->localPosition(), eng::Vector3::zero());
    // Having neither a trigger nor a follow transform is what sets this form apart from the two
    // transform forms above.
    EXPECT_TRUE(voice->TriggerTransform() == nullptr && voice->FollowTransform() == nullptr);
    // A play delayed by 0.5 returns true at once, so callers must not read the result as "audible
    // now".
    EXPECT_TRUE(SoundDirector::PlaySoundAndCheck("Hit", 1.0f, std::nullopt, 0.5f));  // scheduled
    world.log().Expect(LogType::Warning, "'Missing'");
    EXPECT_FALSE(SoundDirector::PlaySoundAndCheck("Missing"));
}

TEST_F(AudioServicesContract, StopSoundGroupStopsEveryVoiceWhoeverStartedIt) {
    SpawnKit();
    const Ref<GameObject> other = world.Spawn("Other");
    ASSERT_TRUE(SoundDirector::PlaySoundAtTransform("Hit", at->transform()));
    ASSERT_TRUE(SoundDirector::PlaySoundFollowingTransform("Hit", other->transform()));
    world.Step();
    // The two voices were started for different transforms; stopping by group name must reach
    // both.
    SoundDirector::StopSoundGroup("Hit");
    EXPECT_FALSE(VoiceOf("Hit", 0)->IsPlaying() || VoiceOf("Hit", 1)->IsPlaying());
    EXPECT_FALSE(SoundDirector::IsGroupSounding("Hit"));

    // The warning about an unknown group is expected even with logging disabled, so this switch
    // does not silence it.
    director->disableLogging = true;
    world.log().Expect(LogType::Warning, "'Gone'");
    SoundDirector::StopSoundGroup("Gone");
}

// The game's music calls: a playlist begun on the scene's only player, and songs asked for by name.
class MusicServicesContract : public LiveVoices {
public:
    Ref<PlaylistPlayer> SpawnMusic(bool withPlaylist = true) {
        Spawn({}, [](SoundDirector& d) {
            // With no crossfade a song change is complete at once, so the current clip can be
            // checked right after the call.
            d.songCrossfadeSeconds = 0.0f;
            d.playlists[0].playlistName = "Combo";
            for (const char* name : {"1", "2"}) {
                // 48000 * 30 samples at 48000 Hz last 30 seconds, so the few frames stepped here
                // cannot reach a song's end and cause an advance.
                d.playlists[0].songs.emplace_back().clip = eng::AudioClip::Create(name, 48000 * 30, 1, 48000);
            }
        });
        return SpawnPlayer("Music", [withPlaylist](PlaylistPlayer& p) {
            if (withPlaylist) p.startPlaylistName = "Combo";
            // Keeps the player silent until a test asks for music, so any song heard comes from
            // the call under test.
            p.startPlaylistOnAwake = false;
        });
    }
};

TEST_F(MusicServicesContract, BeginPlaylistStartsItsFirstSongOnTheOnlyPlayer) {
    const Ref<PlaylistPlayer> player = SpawnMusic(false);
    // The player needs a frame to start up; PlaySongByName in the next test is refused with an
    // error when called before it.
    world.Step();
    SoundDirector::BeginPlaylist("Combo");
    EXPECT_EQ(player->CurrentPlaylistName(), "Combo");
    EXPECT_EQ(player->CurrentClip()->name(), "1");
    EXPECT_TRUE(player->ActiveSource()->isPlaying());
    // More frames show that beginning the playlist does not skip ahead to "2" afterwards.
    world.Step(3);
    EXPECT_EQ(player->CurrentClip()->name(), "1");
}

TEST_F(MusicServicesContract, PlaySongByNameTellsWhetherASongStarted) {
    // Not started yet: an error.
    const Ref<PlaylistPlayer> player = SpawnMusic();
    world.log().Expect(LogType::Error, "not initialised");
    EXPECT_FALSE(player->PlaySongByName("2"));
    world.Step();

    EXPECT_TRUE(player->PlaySongByName("2"));
    EXPECT_EQ(player->CurrentClip()->name(), "2");
    EXPECT_TRUE(player->ActiveSource()->isPlaying());

    world.log().Expect(LogType::Warning, "'3'");
    EXPECT_FALSE(player->PlaySongByName("3"));
    // A failed request leaves the current song as it was.
    EXPECT_EQ(player->CurrentClip()->name(), "2");

    // Without a playlist: the manager's switchable warning.
    const Ref<PlaylistPlayer> bare = SpawnPlayer("Bare");
    world.Step();
    world.log().Expect(LogType::Warning, "'Bare' has no playlist");
    EXPECT_FALSE(bare->PlaySongByName("1"));
    director->disableLogging = true;
    // No log entry is announced for this second call: with logging disabled the same refusal must
    // be silent.
    EXPECT_FALSE(bare->PlaySongByName("1"));
}

// What the pools and the interface relays of other frameworks rely on.
class EventSoundsServicesContract : public EventSoundsTest {};

TEST_F(EventSoundsServicesContract, PoolNoticesBroadcastWithoutAReceiverRunTheSpawnAndDespawnEvents) {
    Manager();
    Ref<GameObject> parent = world.Spawn("Pooled");
    const Ref<EventSounds> child = Actor([](EventSounds& e) {
        e.usePoolEvents = e.useSpawnedSound = e.useDespawnedSound = true;
        e.spawnedSound.actions = {Play("E8")};
        e.despawnedSound.actions = {Play("E9")};
    });
    // The notice is broadcast on the parent, so the sounds run only if it travels down to the
    // child.
    child->transform()->SetParent(parent->transform());
    parent->BroadcastMessage(foundation::PoolNoticeNames::Spawned,
                             eng::SendMessageOptions::DontRequireReceiver);
    EXPECT_EQ(TakePlaying(), std::vector<std::string>{"E8"});
    parent->BroadcastMessage(foundation::PoolNoticeNames::Despawned,
                             eng::SendMessageOptions::DontRequireReceiver);
    EXPECT_EQ(TakePlaying(), std::vector<std::string>{"E9"});
}

TEST_F(EventSoundsServicesContract, TheAddedRelayForwardsOnlyOnceItsBackReferenceIsSet) {
    Manager();
    const Ref<EventSounds> owner = Actor([](EventSounds& e) { e.submitSound.actions = {Play("E44")}; });
    // Switched on after the actor was spawned, so no relay has been added for it yet; the count of
    // 2 at the end relies on that.
    owner->useSubmitSound = true;
    const Ref<EventSoundsSubmitRelay> relay = owner->gameObject()->AddComponent<EventSoundsSubmitRelay>();
    const auto submit = [&] {
        eng::BaseEventData data;
        // Runs the submit through the engine's event dispatch, so the relay is found as a handler
        // on the object instead of being called directly.
        eng::ExecuteEvents::Execute<eng::ISubmitHandler>(owner->gameObject().Get(),
                                                         [&](eng::ISubmitHandler& h) { h.OnSubmit(data); });
        return TakePlaying();
    };
    EXPECT_EQ(submit(), std::vector<std::string>{}) << "no back-reference yet";
    relay->SetOwner(owner);
    EXPECT_TRUE(relay->owner() == owner);
    EXPECT_EQ(submit(), std::vector<std::string>{"E44"});
    // The generic operation adds and links in one go: now two relays answer one submit.
    const Ref<EventSoundsSubmitRelay> second = AddEventSoundsRelay<EventSoundsSubmitRelay>(*owner);
    EXPECT_TRUE(second->owner() == owner);
    // One relay added by hand plus one from AddEventSoundsRelay makes 2; the helper adds a new
    // relay even when one is present.
    EXPECT_EQ(owner->gameObject()->GetComponents<EventSoundsUiRelay>().size(), 2u);
}

}  // namespace
}  // namespace audio::test
