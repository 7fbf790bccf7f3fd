#pragma once

#include <span>
#include <vector>

#include "demo/assets/Synth.h"
#include "engine/math/RandomGenerator.h"

namespace demo::assets {

/// A note of a sequence: from `step`, a MIDI note held for `steps` steps.
struct SequenceNote {
    int step = 0;
    int note = 60;
    int steps = 1;
};

/// One voice of a sequence: its waveform, level and envelope, and its notes. Each note is held for
/// `gate` of its length, so repeated notes stay apart.
struct SequenceTrack {
    Waveform waveform = Waveform::Square;
    float volume = 0.25f;
    float duty = 0.5f;
    float gate = 0.8f;
    Envelope envelope;
    std::span<const SequenceNote> notes;
};

/// A loop of `steps` equal steps played by its tracks together.
struct Sequence {
    float stepSeconds = 0.125f;
    int steps = 16;
    std::span<const SequenceTrack> tracks;
};

/// Samples in one loop of the sequence: steps x stepSeconds at the rate, rounded.
int SequenceSamples(const Sequence& sequence, int sampleRate);

/// Renders one loop. A note's release running past the end wraps round to the start, so the loop
/// joins without a click; the result is limited to a peak of 0.95. A sequence without steps or with a
/// note outside them raises ArgumentError.
std::vector<float> RenderSequence(const Sequence& sequence, int sampleRate, eng::RandomGenerator& random);

}  // namespace demo::assets
