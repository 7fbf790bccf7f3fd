#pragma once

#include "engine/audio/mixer/Biquad.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Declare.h"

namespace eng {

/// A two-pole low-pass on every source of its object, per channel, after resampling and before gain;
/// enabled filters run in component order. At 22000 Hz it passes the sound through untouched. Its
/// history clears when the source plays or stops.
class AudioLowPassFilter : public Behaviour {
    ENG_OBJECT(AudioLowPassFilter, Behaviour)
public:
    static constexpr float kClearCutoff = 22000.0f;

    struct Settings {
        float cutoffFrequency = 5000.0f;
        float lowpassResonanceQ = 1.0f;
        ENG_RECORD_FIELDS(cutoffFrequency, lowpassResonanceQ)
    };

    AudioLowPassFilter() = default;

    float cutoffFrequency() const { return _s.cutoffFrequency; }
    /// Clamped to 10..22000 Hz.
    void SetCutoffFrequency(float hz);
    float lowpassResonanceQ() const { return _s.lowpassResonanceQ; }
    /// Clamped to 1..10.
    void SetLowpassResonanceQ(float q);
    ENG_FIELDS(_s)

    /// Internal (mixer): filters `frames` interleaved stereo frames in place at the output rate.
    void Process(float* interleaved, int frames);
    void ResetState() { _filter.Reset(); }

private:
    Settings _s;
    mix::StereoBiquad _filter;
    float _designedCutoff = -1.0f;
    float _designedQ = -1.0f;
};

}  // namespace eng
