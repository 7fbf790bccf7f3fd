#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "demo/assets/Sequencer.h"

namespace demo::assets {

/// The game's sound effects.
enum class SoundId { Jump, Coin, Heal, Landing, Hurt, Combo4x, Combo8x, Count };

inline constexpr int kSoundCount = static_cast<int>(SoundId::Count);
/// The name of the looping song, as a clip and as its sound group.
inline constexpr std::string_view kMusicName = "Music";

/// "Jump", "Coin", "Heal", "Landing", "Hurt", "Combo4x", "Combo8x": the clip's name and the sound
/// group that plays it.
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

}  // namespace demo::assets
