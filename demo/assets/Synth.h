#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/RandomGenerator.h"

namespace demo::assets {

/// Samples a second of every generated sound (the mixer's rate, so nothing is resampled).
inline constexpr int kSampleRate = 48000;

enum class Waveform {
    /// +1 for the first `duty` of each period, -1 for the rest.
    Square,
    /// -1 at the start of each period, +1 halfway, back to -1.
    Triangle,
    /// A new random level in [-1, 1] each period, held until the next: the pitch sets its colour.
    Noise,
};

/// Attack, decay and release in seconds; sustain is a level 0..1.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.05f;
    float sustain = 0.7f;
    float release = 0.05f;

    /// The level (0..1) `t` seconds after the start of a note held for `held` seconds: up to 1 over
    /// the attack, down to sustain over the decay, and from the level reached at `held` to 0 over the
    /// release. 0 before the start and after the release.
    float LevelAt(float t, float held) const;
};

/// A phase accumulator shaped into one waveform. Noise draws from the oscillator's own generator.
class Oscillator {
public:
    Oscillator(Waveform waveform, float duty, std::uint32_t noiseSeed);

    /// The next sample (in [-1, 1]) at `frequency` Hz, then advances the phase.
    float Next(float frequency, int sampleRate);

private:
    Waveform _waveform;
    float _duty;
    double _phase = 0.0;
    float _noiseLevel = 0.0f;
    eng::RandomGenerator _noise;
};

/// One note: a waveform sweeping from startHz to endHz (exponentially, over the held time) at a
/// volume, shaped by its envelope. It sounds for held + release seconds.
struct Tone {
    Waveform waveform = Waveform::Square;
    float startHz = 440.0f;
    float endHz = 440.0f;
    float held = 0.1f;
    float volume = 0.5f;
    float duty = 0.5f;
    Envelope envelope;
};

/// A tone starting `at` seconds into a sound.
struct ToneEvent {
    float at = 0.0f;
    Tone tone;
};

/// The MIDI note's frequency (69 is A4, 440 Hz; 12 notes an octave).
float NoteFrequency(int note);

/// Samples the tone sounds for.
int ToneSamples(const Tone& tone, int sampleRate);

/// Adds the tone to `buffer` from sample `start` on. Samples past the end wrap to the start when
/// `wrap` is set (a loop) and are dropped otherwise. Noise is seeded from `random`.
void AddTone(std::span<float> buffer, std::int64_t start, const Tone& tone, int sampleRate,
             eng::RandomGenerator& random, bool wrap = false);

/// Mixes the events into a buffer just long enough for the last of them to end (empty for none).
std::vector<float> RenderTones(std::span<const ToneEvent> events, int sampleRate,
                               eng::RandomGenerator& random);

/// Scales the buffer down so that no sample's magnitude exceeds `peak`; quieter buffers stay as they
/// are.
void LimitPeak(std::span<float> buffer, float peak);

/// Root mean square of the samples (0 for none).
float Rms(std::span<const float> samples);

}  // namespace demo::assets
