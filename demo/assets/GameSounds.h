#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "demo/assets/Sequencer.h"

namespace demo::assets {

/// The game's sound effects.
enum class SoundId {
    Jump,
    Coin,
    Heal,
    Landing,
    Hurt,
    Combo4x,
    Combo8x,
    Shot,
    Reload,
    Door,
    Chime,
    Step,
    Poof,
    Count
};

inline constexpr int kSoundCount = static_cast<int>(SoundId::Count);
/// The name of the looping song, as a clip and as its sound group.
inline constexpr std::string_view kMusicName = "Music";

/// "Jump", "Coin", "Heal", "Landing", "Hurt", "Combo4x", "Combo8x", "Shot", "Reload", "Door", "Chime",
/// "Step", "Poof": the clip's name and the sound group that plays it.
std::string_view SoundName(SoundId id);

/// The tones of one effect.
std::span<const ToneEvent> SoundTones(SoundId id);
/// The song: a square lead, a triangle bass and noise drums, four bars of sixteen steps at 120 beats
/// a minute.
const Sequence& MusicSequence();

/// The effect's mono samples at kSampleRate, limited to [-0.95, 0.95]. Each sound uses a generator of
/// its own, seeded from its id, so the result never depends on (or disturbs) the global one.
std::vector<float> SynthesiseSound(SoundId id);
/// One loop of the song, made the same way.
std::vector<float> SynthesiseMusic();

/// The looping sounds besides the first level's song: the waterfall's rush and four songs of rising
/// intensity (the same four bars, each adding to the one before), eight seconds each.
enum class LoopId { Waterfall, Song1, Song2, Song3, Song4, Count };

inline constexpr int kLoopCount = static_cast<int>(LoopId::Count);
inline constexpr int kSongLoopCount = 4;

/// "Waterfall", "Song1" .. "Song4": the clip's name.
std::string_view LoopName(LoopId id);
/// The loop's sequence.
const Sequence& LoopSequence(LoopId id);
/// One loop, made as the song is (its own generator, the release wrapping round to the start). The
/// samples are made once per program and copied from then on: they never change.
std::vector<float> SynthesiseLoop(LoopId id);

/// The song loop of the combo's `step`-th song (0 for x1, 1 for x2 .. 7 for x128): two steps a loop, so
/// eight songs rise through the four loops. Steps outside 0..7 are limited to them.
LoopId SongLoopFor(int step);

/// The clips the second level plays, each loadable as "Audio/<name>": "Shot", "Reload", "Door",
/// "Chime", "Step", then the loops in id order.
std::span<const std::string_view> Level2ClipNames();

}  // namespace demo::assets
