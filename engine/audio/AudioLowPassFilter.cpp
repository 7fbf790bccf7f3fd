/*
 * Keeps the cutoff and resonance in range and runs a stereo low-pass over the caller's buffer in
 * place, redesigning it only when either value differs from the last design.
 */
#include "engine/audio/AudioLowPassFilter.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/mixer/PlaybackCursor.h"

namespace eng {

void AudioLowPassFilter::SetCutoffFrequency(float hz) {
    _s.cutoffFrequency = std::isnan(hz) ? kClearCutoff : std::clamp(hz, 10.0f, kClearCutoff);
}

void AudioLowPassFilter::SetLowpassResonanceQ(float q) {
    _s.lowpassResonanceQ = std::isnan(q) ? 1.0f : std::clamp(q, 1.0f, 10.0f);
}

void AudioLowPassFilter::Process(float* interleaved, int frames) {
    const float cutoff = std::clamp(_s.cutoffFrequency, 10.0f, kClearCutoff);
    // Clear: the buffer stays bit for bit what it was.
    if (cutoff >= kClearCutoff) return;
    const float q = std::clamp(_s.lowpassResonanceQ, 1.0f, 10.0f);
    // Both designed values start at -1, outside the clamped ranges, so the first block that gets
    // here sets up the filter.
    if (cutoff != _designedCutoff || q != _designedQ) {
        _filter.SetLowPass(cutoff, q, mix::kOutputRate);
        _designedCutoff = cutoff;
        _designedQ = q;
    }
    _filter.Process(interleaved, frames);
}

}  // namespace eng
