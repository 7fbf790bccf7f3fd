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

// A crack of noise over a falling square.
constexpr ToneEvent kShot[] = {
    {0.0f, Noise(6000.0f, 0.05f, 0.55f, kThud)},
    {0.0f, Square(900.0f, 180.0f, 0.09f, 0.35f, 0.25f, kBlip)},
};
// Two clicks: the magazine out, the new one in with a rising slide.
constexpr ToneEvent kReload[] = {
    {0.0f, Noise(3000.0f, 0.03f, 0.5f, kThud)},
    {0.0f, Square(300.0f, 260.0f, 0.03f, 0.3f, 0.5f, kThud)},
    {0.22f, Square(220.0f, 440.0f, 0.1f, 0.3f, 0.25f, kBlip)},
    {0.34f, Noise(4000.0f, 0.03f, 0.55f, kThud)},
    {0.34f, Square(520.0f, 480.0f, 0.03f, 0.3f, 0.5f, kThud)},
};
// A low grinding rumble rising as the door slides up.
constexpr ToneEvent kDoor[] = {
    {0.0f, Triangle(55.0f, 82.0f, 0.6f, 0.6f, {0.02f, 0.1f, 0.8f, 0.15f})},
    {0.0f, Noise(400.0f, 0.6f, 0.25f, {0.02f, 0.1f, 0.7f, 0.15f})},
    {0.0f, Square(110.0f, 165.0f, 0.6f, 0.12f, 0.125f, {0.02f, 0.1f, 0.6f, 0.15f})},
};
// A bell: three triangle partials ringing out (E6 G#6 B6).
constexpr Envelope kBell{0.002f, 0.3f, 0.2f, 0.3f};
constexpr ToneEvent kChime[] = {
    {0.0f, Triangle(1318.51f, 1318.51f, 0.35f, 0.5f, kBell)},
    {0.08f, Triangle(1661.22f, 1661.22f, 0.3f, 0.4f, kBell)},
    {0.16f, Triangle(1975.53f, 1975.53f, 0.25f, 0.4f, kBell)},
};
// A soft scuff.
constexpr ToneEvent kStep[] = {
    {0.0f, Noise(1500.0f, 0.03f, 0.5f, {0.001f, 0.02f, 0.3f, 0.03f})},
    {0.0f, Triangle(120.0f, 80.0f, 0.03f, 0.4f, kThud)},
};

// A puff of smoke: a burst of noise settling from a hiss to a rumble over a soft falling thud.
constexpr ToneEvent kPoof[] = {
    {0.0f, Noise(5000.0f, 0.05f, 0.45f, {0.001f, 0.03f, 0.6f, 0.05f})},
    {0.03f, Noise(1800.0f, 0.08f, 0.4f, {0.005f, 0.05f, 0.5f, 0.1f})},
    {0.0f, Triangle(220.0f, 70.0f, 0.14f, 0.45f, {0.002f, 0.05f, 0.5f, 0.08f})},
};

struct SoundEntry {
    std::string_view name;
    std::span<const ToneEvent> tones;
};
constexpr SoundEntry kSounds[] = {
    {"Jump", kJump},       {"Coin", kCoin},       {"Heal", kHeal}, {"Landing", kLanding}, {"Hurt", kHurt},
    {"Combo4x", kCombo4x}, {"Combo8x", kCombo8x}, {"Shot", kShot}, {"Reload", kReload},   {"Door", kDoor},
    {"Chime", kChime},     {"Step", kStep},       {"Poof", kPoof},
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

// The waterfall: broad noise held over the whole loop and a lower rush swelling every half second.
constexpr SequenceNote kRush[] = {{0, 118, 16}};
constexpr SequenceNote kSwell[] = {{0, 96, 4}, {4, 92, 4}, {8, 96, 4}, {12, 90, 4}};
constexpr SequenceTrack kWaterfallTracks[] = {
    {Waveform::Noise, 0.3f, 0.5f, 1.0f, {0.2f, 0.1f, 1.0f, 0.2f}, kRush},
    {Waveform::Noise, 0.25f, 0.5f, 1.0f, {0.15f, 0.2f, 0.7f, 0.3f}, kSwell},
};
constexpr Sequence kWaterfall{0.125f, 16, kWaterfallTracks};

// The second level's songs: the first level's bars, sparse at first and fuller at each loop.
constexpr SequenceNote kKick[] = {
    {0, 36, 1}, {8, 36, 1}, {16, 36, 1}, {24, 36, 1}, {32, 36, 1}, {40, 36, 1}, {48, 36, 1}, {56, 36, 1},
};
// The chords' notes in sixteenths, an octave over the lead.
constexpr SequenceNote kArpeggio[] = {
    {0, 84, 1},  {2, 88, 1},  {4, 91, 1},  {6, 88, 1},  {8, 84, 1},  {10, 88, 1}, {12, 91, 1}, {14, 96, 1},
    {16, 81, 1}, {18, 84, 1}, {20, 88, 1}, {22, 84, 1}, {24, 81, 1}, {26, 84, 1}, {28, 88, 1}, {30, 93, 1},
    {32, 77, 1}, {34, 81, 1}, {36, 84, 1}, {38, 81, 1}, {40, 77, 1}, {42, 81, 1}, {44, 84, 1}, {46, 89, 1},
    {48, 79, 1}, {50, 83, 1}, {52, 86, 1}, {54, 83, 1}, {56, 79, 1}, {58, 83, 1}, {60, 86, 1}, {62, 91, 1},
};
constexpr SequenceTrack kLeadTrack{Waveform::Square, 0.2f, 0.25f, 0.8f, {0.003f, 0.08f, 0.6f, 0.06f}, kLead};
constexpr SequenceTrack kBassTrack{Waveform::Triangle,           0.35f, 0.5f, 0.9f,
                                   {0.003f, 0.05f, 0.8f, 0.05f}, kBass};
constexpr SequenceTrack kHatTrack{Waveform::Noise, 0.1f, 0.5f, 0.3f, {0.001f, 0.02f, 0.3f, 0.02f}, kHats};
constexpr SequenceTrack kSnareTrack{Waveform::Noise, 0.18f, 0.5f, 0.4f, {0.001f, 0.04f, 0.4f, 0.06f}, kSnare};
constexpr SequenceTrack kKickTrack{Waveform::Triangle,           0.45f, 0.5f, 0.5f,
                                   {0.001f, 0.03f, 0.5f, 0.04f}, kKick};
constexpr SequenceTrack kArpeggioTrack{Waveform::Square, 0.12f, 0.125f, 0.6f, {0.002f, 0.04f, 0.5f, 0.03f},
                                       kArpeggio};
constexpr SequenceTrack kSong1Tracks[] = {kBassTrack, kHatTrack};
constexpr SequenceTrack kSong2Tracks[] = {kBassTrack, kHatTrack, kLeadTrack};
constexpr SequenceTrack kSong3Tracks[] = {kBassTrack, kHatTrack, kLeadTrack, kSnareTrack, kKickTrack};
constexpr SequenceTrack kSong4Tracks[] = {kBassTrack,  kHatTrack,  kLeadTrack,
                                          kSnareTrack, kKickTrack, kArpeggioTrack};

struct LoopEntry {
    std::string_view name;
    Sequence sequence;
};
constexpr LoopEntry kLoops[] = {
    {"Waterfall", kWaterfall},
    {"Song1", {0.125f, 64, kSong1Tracks}},
    {"Song2", {0.125f, 64, kSong2Tracks}},
    {"Song3", {0.125f, 64, kSong3Tracks}},
    {"Song4", {0.125f, 64, kSong4Tracks}},
};
static_assert(std::size(kLoops) == static_cast<std::size_t>(LoopId::Count));
constexpr int kLoopSeedBase = 0x100F;

constexpr std::string_view kLevel2Clips[] = {"Shot",      "Reload", "Door",  "Chime", "Step",
                                             "Waterfall", "Song1",  "Song2", "Song3", "Song4"};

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

std::string_view LoopName(LoopId id) { return kLoops[static_cast<int>(id)].name; }

const Sequence& LoopSequence(LoopId id) { return kLoops[static_cast<int>(id)].sequence; }

std::vector<float> SynthesiseLoop(LoopId id) {
    // Pure data made from constants: every world of a program may share it.
    static std::array<std::vector<float>, kLoopCount> made;
    std::vector<float>& samples = made[static_cast<std::size_t>(id)];
    if (samples.empty()) {
        eng::RandomGenerator random(kLoopSeedBase + static_cast<int>(id));
        samples = RenderSequence(LoopSequence(id), kSampleRate, random);
    }
    return samples;
}

LoopId SongLoopFor(int step) {
    const int limited = step < 0 ? 0 : (step > 2 * kSongLoopCount - 1 ? 2 * kSongLoopCount - 1 : step);
    return static_cast<LoopId>(static_cast<int>(LoopId::Song1) + limited / 2);
}

std::span<const std::string_view> Level2ClipNames() { return kLevel2Clips; }

}  // namespace demo::assets
