/*
 * Mixes the notes of a step sequence into one loop of samples. RenderSequence sizes the buffer
 * with SequenceSamples, turns each note into a constant-pitch Tone and lets AddTone sum it in with
 * wrapping on. The peak is limited last, once all voices are mixed. All notes draw from the
 * caller's one generator, so their order decides which noise each gets.
 */
#include "demo/assets/Sequencer.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Errors.h"
#include "engine/math/Numeric.h"

namespace demo::assets {

namespace {

constexpr float kPeak = 0.95f;

}  // namespace

int SequenceSamples(const Sequence& sequence, int sampleRate) {
    const double seconds = static_cast<double>(sequence.steps) * sequence.stepSeconds;
    return eng::FloatToInt(std::round(seconds * sampleRate));
}

std::vector<float> RenderSequence(const Sequence& sequence, int sampleRate, eng::RandomGenerator& random) {
    // Written as !(x > 0) so that a NaN step length is rejected too.
    if (sequence.steps < 1 || !(sequence.stepSeconds > 0.0f) || SequenceSamples(sequence, sampleRate) < 1)
        throw eng::ArgumentError("RenderSequence: a sequence needs at least one step of positive length");
    std::vector<float> buffer(static_cast<std::size_t>(SequenceSamples(sequence, sampleRate)), 0.0f);
    const double stepSamples = static_cast<double>(sequence.stepSeconds) * sampleRate;
    for (const SequenceTrack& track : sequence.tracks) {
        for (const SequenceNote& note : track.notes) {
            if (note.step < 0 || note.step >= sequence.steps || note.steps < 1) {
                throw eng::ArgumentError("RenderSequence: note at step " + std::to_string(note.step) +
                                         " lies outside the sequence's " + std::to_string(sequence.steps) +
                                         " steps");
            }
            Tone tone;
            tone.waveform = track.waveform;
            tone.startHz = tone.endHz = NoteFrequency(note.note);
            tone.held = track.gate * static_cast<float>(note.steps) * sequence.stepSeconds;
            tone.volume = track.volume;
            tone.duty = track.duty;
            tone.envelope = track.envelope;
            // Each start is rounded from its exact position, so rounding errors don't add up. With
            // the defaults at 48000 Hz, step 15 starts at sample 90000 of 96000; its 0.15 s run
            // past the end and wrap.
            const auto start = static_cast<std::int64_t>(std::llround(note.step * stepSamples));
            AddTone(buffer, start, tone, sampleRate, random, true);
        }
    }
    LimitPeak(buffer, kPeak);
    return buffer;
}

}  // namespace demo::assets
