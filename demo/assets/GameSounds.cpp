#include "demo/assets/GameSounds.h"

#include <array>
#include <cstddef>
#include <iterator>

#include "engine/math/RandomGenerator.h"

namespace demo::assets {

namespace {

constexpr float kPeak = 0.95f;
// Seeds of the generators; any fixed values do, as long as they never change what was heard before.
constexpr int kSoundSeedBase = 0x5EED;
constexpr int kMusicSeed = 0x50A6;

constexpr Envelope kBlip{0.002f, 0.04f, 0.6f, 0.06f};
constexpr Envelope kPluck{0.002f, 0.08f, 0.4f, 0.08f};
constexpr Envelope kThud{0.001f, 0.03f, 0.5f, 0.05f};

constexpr Tone Square(float startHz, float endHz, float held, float volume, float duty, Envelope envelope) {
    return {Waveform::Square, startHz, endHz, held, volume, duty, envelope};
}
constexpr Tone Triangle(float startHz, float endHz, float held, float volume, Envelope envelope) {
    return {Waveform::Triangle, startHz, endHz, held, volume, 0.5f, envelope};
}
constexpr Tone Noise(float rateHz, float held, float volume, Envelope envelope) {
    return {Waveform::Noise, rateHz, rateHz, held, volume, 0.5f, envelope};
}

// A rising blip.
constexpr ToneEvent kJump[] = {{0.0f, Square(260.0f, 620.0f, 0.12f, 0.5f, 0.5f, kBlip)}};
// Two bright notes, the second held (B5, E6).
constexpr ToneEvent kCoin[] = {
    {0.0f, Square(987.77f, 987.77f, 0.06f, 0.4f, 0.5f, kBlip)},
    {0.06f, Square(1318.51f, 1318.51f, 0.2f, 0.4f, 0.5f, {0.002f, 0.1f, 0.5f, 0.12f})},
};
// A soft rising arpeggio (C5 E5 G5 C6).
constexpr ToneEvent kHeal[] = {
    {0.0f, Triangle(523.25f, 523.25f, 0.09f, 0.6f, kPluck)},
    {0.07f, Triangle(659.26f, 659.26f, 0.09f, 0.6f, kPluck)},
    {0.14f, Triangle(783.99f, 783.99f, 0.09f, 0.6f, kPluck)},
    {0.21f, Triangle(1046.5f, 1046.5f, 0.16f, 0.6f, kPluck)},
    {0.21f, Square(1046.5f, 1046.5f, 0.16f, 0.12f, 0.125f, kPluck)},
};
// A low thump with a puff of dust.
constexpr ToneEvent kLanding[] = {
    {0.0f, Triangle(140.0f, 60.0f, 0.06f, 0.6f, kThud)},
    {0.0f, Noise(900.0f, 0.04f, 0.3f, kThud)},
};
// A falling buzz over a crack.
constexpr ToneEvent kHurt[] = {
    {0.0f, Square(440.0f, 110.0f, 0.22f, 0.45f, 0.25f, kBlip)},
    {0.0f, Noise(2000.0f, 0.08f, 0.25f, kThud)},
};
// Four quick notes up (G5 C6 E6 G6).
constexpr ToneEvent kCombo4x[] = {
    {0.0f, Square(783.99f, 783.99f, 0.05f, 0.35f, 0.25f, kBlip)},
    {0.05f, Square(1046.5f, 1046.5f, 0.05f, 0.35f, 0.25f, kBlip)},
    {0.1f, Square(1318.51f, 1318.51f, 0.05f, 0.35f, 0.25f, kBlip)},
    {0.15f, Square(1567.98f, 1567.98f, 0.15f, 0.35f, 0.25f, kBlip)},
};
// Eight faster notes over two octaves, with a triangle under the last.
constexpr ToneEvent kCombo8x[] = {
    {0.0f, Square(1046.5f, 1046.5f, 0.04f, 0.35f, 0.25f, kBlip)},
    {0.04f, Square(1318.51f, 1318.51f, 0.04f, 0.35f, 0.25f, kBlip)},
    {0.08f, Square(1567.98f, 1567.98f, 0.04f, 0.35f, 0.25f, kBlip)},
    {0.12f, Square(2093.0f, 2093.0f, 0.04f, 0.35f, 0.25f, kBlip)},
    {0.16f, Square(2637.02f, 2637.02f, 0.04f, 0.35f, 0.25f, kBlip)},
    {0.2f, Square(3135.96f, 3135.96f, 0.04f, 0.35f, 0.25f, kBlip)},
    {0.24f, Square(4186.01f, 4186.01f, 0.04f, 0.35f, 0.25f, kBlip)},
    {0.28f, Square(2093.0f, 2093.0f, 0.2f, 0.3f, 0.5f, kBlip)},
    {0.28f, Triangle(523.25f, 523.25f, 0.2f, 0.5f, kPluck)},
};

struct SoundEntry {
    std::string_view name;
    std::span<const ToneEvent> tones;
};
constexpr SoundEntry kSounds[] = {
    {"Jump", kJump}, {"Coin", kCoin},       {"Heal", kHeal},       {"Landing", kLanding},
    {"Hurt", kHurt}, {"Combo4x", kCombo4x}, {"Combo8x", kCombo8x},
};
static_assert(std::size(kSounds) == static_cast<std::size_t>(SoundId::Count));

// The song: C, A minor, F, G, one bar each. Notes are MIDI numbers; a step is a sixteenth.
constexpr SequenceNote kLead[] = {
    {0, 76, 2},  {2, 79, 2},  {4, 84, 4},  {8, 79, 2},  {10, 76, 2}, {12, 79, 4},  // C
    {16, 76, 2}, {18, 81, 2}, {20, 84, 4}, {24, 81, 2}, {26, 76, 2}, {28, 72, 4},  // Am
    {32, 77, 2}, {34, 81, 2}, {36, 84, 4}, {40, 81, 2}, {42, 77, 2}, {44, 81, 4},  // F
    {48, 79, 2}, {50, 83, 2}, {52, 86, 4}, {56, 83, 2}, {58, 79, 2}, {60, 74, 2},  // G
    {62, 71, 2},
};
constexpr SequenceNote kBass[] = {
    {0, 48, 3},  {4, 60, 3},  {8, 48, 3},  {12, 55, 3},  // C
    {16, 45, 3}, {20, 57, 3}, {24, 45, 3}, {28, 52, 3},  // Am
    {32, 41, 3}, {36, 53, 3}, {40, 41, 3}, {44, 48, 3},  // F
    {48, 43, 3}, {52, 55, 3}, {56, 43, 3}, {60, 50, 3},  // G
};
// Noise pitches set the hold rate: high notes hiss like a hat, lower ones crack like a snare.
constexpr SequenceNote kHats[] = {
    {2, 115, 1},  {6, 115, 1},  {10, 115, 1}, {14, 115, 1}, {18, 115, 1}, {22, 115, 1},
    {26, 115, 1}, {30, 115, 1}, {34, 115, 1}, {38, 115, 1}, {42, 115, 1}, {46, 115, 1},
    {50, 115, 1}, {54, 115, 1}, {58, 115, 1}, {62, 115, 1},
};
constexpr SequenceNote kSnare[] = {
    {4, 100, 2},  {12, 100, 2}, {20, 100, 2}, {28, 100, 2},
    {36, 100, 2}, {44, 100, 2}, {52, 100, 2}, {60, 100, 1},
};
constexpr SequenceTrack kTracks[] = {
    {Waveform::Square, 0.2f, 0.25f, 0.8f, {0.003f, 0.08f, 0.6f, 0.06f}, kLead},
    {Waveform::Triangle, 0.35f, 0.5f, 0.9f, {0.003f, 0.05f, 0.8f, 0.05f}, kBass},
    {Waveform::Noise, 0.1f, 0.5f, 0.3f, {0.001f, 0.02f, 0.3f, 0.02f}, kHats},
    {Waveform::Noise, 0.18f, 0.5f, 0.4f, {0.001f, 0.04f, 0.4f, 0.06f}, kSnare},
};
constexpr Sequence kMusic{0.125f, 64, kTracks};

}  // namespace

std::string_view SoundName(SoundId id) { return kSounds[static_cast<int>(id)].name; }

std::span<const ToneEvent> SoundTones(SoundId id) { return kSounds[static_cast<int>(id)].tones; }

const Sequence& MusicSequence() { return kMusic; }

std::vector<float> SynthesiseSound(SoundId id) {
    eng::RandomGenerator random(kSoundSeedBase + static_cast<int>(id));
    std::vector<float> samples = RenderTones(SoundTones(id), kSampleRate, random);
    LimitPeak(samples, kPeak);
    return samples;
}

std::vector<float> SynthesiseMusic() {
    eng::RandomGenerator random(kMusicSeed);
    return RenderSequence(kMusic, kSampleRate, random);
}

}  // namespace demo::assets
