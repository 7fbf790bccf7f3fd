/*
 * Synthesises mono sounds by adding tones into float buffers. For each sample AddTone multiplies
 * the tone's volume, its envelope level and the next value of an Oscillator made for that tone,
 * and sums the product in, so overlapping tones mix. RenderTones sizes a buffer for a list of
 * events and calls AddTone for each. Sums can leave [-1, 1] until the caller runs LimitPeak.
 */
#include "demo/assets/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/math/Numeric.h"

namespace demo::assets {

float Envelope::LevelAt(float t, float held) const {
    // The level while held. With the default envelope, u = 0.03 is 0.025 into the 0.05 decay,
    // giving 1 - 0.3 * 0.5 = 0.85.
    const auto shape = [this](float u) {
        if (u < attack) return u / attack;  // attack > 0 here, since u >= 0
        u -= attack;
        if (u < decay) return 1.0f - (1.0f - sustain) * (u / decay);
        return sustain;
    };
    if (t < 0.0f) return 0.0f;
    if (t < held) return shape(t);
    const float sinceRelease = t - held;
    if (sinceRelease >= release) return 0.0f;
    // Fades from the level reached at `held`, not from sustain, so a note released during its
    // attack doesn't jump. A zero release has already returned above, before this division.
    return shape(held) * (1.0f - sinceRelease / release);
}

Oscillator::Oscillator(Waveform waveform, float duty, std::uint32_t noiseSeed)
    : _waveform(waveform), _duty(duty), _noise(static_cast<int>(noiseSeed)) {
    // The first period needs a level before any wrap has drawn one.
    _noiseLevel = _noise.Range(-1.0f, 1.0f);
}

float Oscillator::Next(float frequency, int sampleRate) {
    float sample = 0.0f;
    switch (_waveform) {
        case Waveform::Square:
            sample = _phase < _duty ? 1.0f : -1.0f;
            break;
        case Waveform::Triangle:
            // Phase 0 gives -1, 0.25 gives 0 and 0.5 gives 1.
            sample = 1.0f - 4.0f * static_cast<float>(std::abs(_phase - 0.5));
            break;
        case Waveform::Noise:
            sample = _noiseLevel;
            break;
    }
    _phase += static_cast<double>(frequency) / sampleRate;
    if (_phase >= 1.0) {
        // Taking off the floor, not just 1, keeps the phase below 1 even when one step spans
        // several periods.
        _phase -= std::floor(_phase);
        if (_waveform == Waveform::Noise) _noiseLevel = _noise.Range(-1.0f, 1.0f);
    }
    return sample;
}

float NoteFrequency(int note) { return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f); }

int ToneSamples(const Tone& tone, int sampleRate) {
    const float seconds = std::max(0.0f, tone.held) + std::max(0.0f, tone.envelope.release);
    return eng::FloatToInt(std::ceil(seconds * static_cast<float>(sampleRate)));
}

void AddTone(std::span<float> buffer, std::int64_t start, const Tone& tone, int sampleRate,
             eng::RandomGenerator& random, bool wrap) {
    if (buffer.empty()) return;
    const auto size = static_cast<std::int64_t>(buffer.size());
    const int samples = ToneSamples(tone, sampleRate);
    // At least 1, since the sweep's exponent divides by it.
    const int heldSamples = std::max(1, eng::FloatToInt(tone.held * static_cast<float>(sampleRate)));
    // The sweep multiplies the frequency by a constant ratio each sample until the release.
    const bool sweeps = tone.startHz > 0.0f && tone.endHz > 0.0f && tone.endHz != tone.startHz;
    // From 440 to 880 Hz over 4800 samples the ratio is 2^(1/4800), which reaches 880 as the
    // release begins.
    const double ratio =
        sweeps ? std::pow(static_cast<double>(tone.endHz) / tone.startHz, 1.0 / heldSamples) : 1.0;
    double frequency = tone.startHz;
    Oscillator oscillator(tone.waveform, tone.duty, random.NextUInt());
    const float step = 1.0f / static_cast<float>(sampleRate);
    for (int i = 0; i < samples; ++i) {
        std::int64_t at = start + i;
        if (wrap) {
            at %= size;
            // % keeps the sign of a negative position: in a buffer of 100, -1 stays -1 and becomes
            // 99 here.
            if (at < 0) at += size;
        } else if (at < 0) {
            continue;
        } else if (at >= size) {
            break;
        }
        const float level = tone.envelope.LevelAt(static_cast<float>(i) * step, tone.held);
        buffer[static_cast<std::size_t>(at)] +=
            tone.volume * level * oscillator.Next(static_cast<float>(frequency), sampleRate);
        if (i < heldSamples) frequency *= ratio;
    }
}

std::vector<float> RenderTones(std::span<const ToneEvent> events, int sampleRate,
                               eng::RandomGenerator& random) {
    std::int64_t length = 0;
    for (const ToneEvent& event : events) {
        // Must match the start computed in the second pass, or a tone's end could be cut off.
        const std::int64_t start = eng::FloatToInt(std::round(event.at * static_cast<float>(sampleRate)));
        length = std::max(length, start + ToneSamples(event.tone, sampleRate));
    }
    std::vector<float> buffer(static_cast<std::size_t>(length), 0.0f);
    for (const ToneEvent& event : events) {
        const std::int64_t start = eng::FloatToInt(std::round(event.at * static_cast<float>(sampleRate)));
        AddTone(buffer, start, event.tone, sampleRate, random);
    }
    return buffer;
}

void LimitPeak(std::span<float> buffer, float peak) {
    float largest = 0.0f;
    for (const float sample : buffer) largest = std::max(largest, std::abs(sample));
    if (largest <= peak) return;
    const float scale = peak / largest;
    for (float& sample : buffer) sample *= scale;
}

float Rms(std::span<const float> samples) {
    if (samples.empty()) return 0.0f;
    double sum = 0.0;
    for (const float sample : samples) sum += static_cast<double>(sample) * sample;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

}  // namespace demo::assets
