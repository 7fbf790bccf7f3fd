/*
 * Times the Update phase of eight playlist players held in a steady state, and beside it a
 * baseline that touches their audio sources directly. Both benchmarks reset the static state,
 * build an engine with audio, spawn the manager with its playlists and then the players, and take
 * one Step so that the music starts. The frame benchmark next sends half the players into a long
 * crossfade, runs a second of frames, checks the state they reached and times further updates with
 * the clocks frozen. The baseline leaves the players' logic out, so it shows how much of a frame
 * source access alone could explain.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "audio/PlaylistPlayer.h"
#include "audio/SoundDirector.h"
#include "bench/AllocCounter.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"
#include "engine/core/Time.h"

namespace {

using eng::GameObject;
using eng::Ref;

// Keep this even: the first half of the players fades and the second half waits on a scheduled
// song, and the setup, Steady and the error text all count on four of each.
constexpr int kPlayers = 8;
// A power of two, so a double holds it exactly and 64 frames add up to one second without
// rounding.
constexpr double kFrame = 1.0 / 64.0;
// Songs and crossfades long enough that no song changes while the benchmark runs.
constexpr float kSongSeconds = 1000.0f;

audio::SongSetting Song(const std::string& name) {
    audio::SongSetting song;
    // 1000 s at 48000 Hz is 48,000,000 mono samples, which still fits an int.
    song.clip = eng::AudioClip::Create(name, static_cast<int>(kSongSeconds) * 48000, 1, 48000);
    return song;
}

// A manager with two playlists: "Fade" crossfades over 500 s, "Gapless" changes on the DSP clock.
void SpawnManager() {
    const Ref<GameObject> root = GameObject::Create("SoundDirector");
    // The object stays inactive until the playlists are filled in, so the director does not start
    // up with an empty list.
    root->SetActive(false);
    const Ref<audio::SoundDirector> director = root->AddComponent<audio::SoundDirector>();
    director->scheduleSongsGapless = true;
    director->playlists.resize(2);
    director->playlists[0].playlistName = "Fade";
    director->playlists[0].crossfadeMode = 1;
    director->playlists[0].crossfadeSeconds = 500.0f;
    director->playlists[0].songs = {Song("A"), Song("B")};
    director->playlists[1].playlistName = "Gapless";
    director->playlists[1].crossfadeMode = 1;
    director->playlists[1].crossfadeSeconds = 0.0f;
    director->playlists[1].songs = {Song("C"), Song("D")};
    root->SetActive(true);
}

// Players 0-3 crossfade (they advance by command only), 4-7 wait on a scheduled song.
std::vector<Ref<audio::PlaylistPlayer>> SpawnPlayers() {
    std::vector<Ref<audio::PlaylistPlayer>> players;
    for (int i = 0; i < kPlayers; ++i) {
        const Ref<GameObject> go = GameObject::Create("Music" + std::to_string(i));
        go->SetActive(false);
        // Two sources per player, 16 in all, added before the player that uses them; with
        // play-on-awake off, activating the object does not start them by itself.
        for (int s = 0; s < 2; ++s) go->AddComponent<eng::AudioSource>()->SetPlayOnAwake(false);
        const Ref<audio::PlaylistPlayer> player = go->AddComponent<audio::PlaylistPlayer>();
        const bool fades = i < kPlayers / 2;
        player->startPlaylistName = fades ? "Fade" : "Gapless";
        player->autoAdvance = !fades;
        go->SetActive(true);
        players.push_back(player);
    }
    return players;
}

// Stands in for the clock update of a full Step, because the warm-up calls RunUpdatePhase
// directly. Scaled and unscaled time move by the same amount, as at time scale 1.
void AdvanceClocks(eng::Engine& engine) {
    eng::Clocks& c = engine.clocks();
    ++c.frameCount;
    c.unscaledDeltaTime = kFrame;
    c.unscaledTime += kFrame;
    c.deltaTime = kFrame;
    c.time += kFrame;
}

bool Steady(const std::vector<Ref<audio::PlaylistPlayer>>& players) {
    for (int i = 0; i < kPlayers; ++i) {
        const audio::PlaylistPlayer& p = *players[static_cast<std::size_t>(i)];
        // Players 0-3 must be inside a crossfade and 4-7 must hold a scheduled start; one player
        // in the wrong state fails the whole check.
        if (i < kPlayers / 2 ? !p.IsCrossfading() : !p.ScheduledStartDsp().has_value()) return false;
    }
    return true;
}

void BM_PlaylistPlayers_Frame(benchmark::State& state) {
    eng::ResetStaticState();
    {
        eng::Engine engine;
        engine.Install<eng::Audio>();
        SpawnManager();
        const std::vector<Ref<audio::PlaylistPlayer>> players = SpawnPlayers();
        engine.Step(kFrame);  // Start: the first songs begin, the gapless players queue the next
        // Has to follow the Step above: a crossfade needs a first song already playing to fade
        // from.
        for (int i = 0; i < kPlayers / 2; ++i) players[static_cast<std::size_t>(i)]->AdvanceSong();
        // One second of frames, far short of the 500 s crossfade, so the fades are still running
        // when the check below looks at them.
        for (int i = 0; i < 64; ++i) {
            AdvanceClocks(engine);
            engine.RunUpdatePhase();
        }
        if (!Steady(players)) {
            state.SkipWithError("the players did not reach four crossfades and four scheduled songs");
            return;
        }
        // The clocks stand still from here: every iteration is the same steady frame (a moving clock
        // would end the crossfades and reach the queued songs within the run).
        const std::size_t before = eng::bench::AllocationCount();
        std::int64_t frames = 0;
        for (auto _ : state) {
            engine.RunUpdatePhase();
            ++frames;
        }
        state.counters["allocs_per_frame"] =
            static_cast<double>(eng::bench::AllocationCount() - before) / static_cast<double>(frames);
        // Checked again after the timing: 1 confirms that the state was still the intended one
        // when the loop ended.
        state.counters["steady"] = Steady(players) ? 1 : 0;
    }
    eng::ResetStaticState();
}
BENCHMARK(BM_PlaylistPlayers_Frame)->Unit(benchmark::kMicrosecond);

// The same source reads done directly on the players' 16 sources, and one volume write each.
void BM_PlaylistPlayers_SourceReads(benchmark::State& state) {
    eng::ResetStaticState();
    {
        eng::Engine engine;
        engine.Install<eng::Audio>();
        SpawnManager();
        const std::vector<Ref<audio::PlaylistPlayer>> players = SpawnPlayers();
        engine.Step(kFrame);
        // Collected before the loop, so the component lookups and the growth of this vector stay
        // out of the timing.
        std::vector<Ref<eng::AudioSource>> sources;
        for (const Ref<audio::PlaylistPlayer>& p : players) {
            for (const Ref<eng::AudioSource>& s : p->GetComponents<eng::AudioSource>()) sources.push_back(s);
        }
        float level = 0.0f;
        for (auto _ : state) {
            // Climbs from 0 to about 1 in steps of 0.001 and then starts over, so consecutive
            // iterations write different volumes.
            level = level >= 1.0f ? 0.0f : level + 0.001f;
            for (const Ref<eng::AudioSource>& source : sources) {
                eng::AudioSource& s = *source;
                const eng::AudioClip* clip = s.clip().Get();
                // The values read are otherwise unused; DoNotOptimize keeps the compiler from
                // dropping the reads.
                benchmark::DoNotOptimize(s.isPlaying());
                benchmark::DoNotOptimize(s.time());
                benchmark::DoNotOptimize(s.timeSamples());
                benchmark::DoNotOptimize(clip != nullptr ? clip->length() : 0.0f);
                s.SetVolume(level);
            }
        }
    }
    eng::ResetStaticState();
}
BENCHMARK(BM_PlaylistPlayers_SourceReads)->Unit(benchmark::kMicrosecond);

}  // namespace
