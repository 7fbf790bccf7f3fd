#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Declare.h"

namespace eng {

// Filters that keep their settings without changing the sound: components with `enabled` and their
// main fields, so code written against them runs and reads back what it set.

class AudioHighPassFilter : public Behaviour {
    ENG_OBJECT(AudioHighPassFilter, Behaviour)
public:
    float cutoffFrequency = 5000.0f;
    float highpassResonanceQ = 1.0f;
    ENG_FIELDS(cutoffFrequency, highpassResonanceQ);
};

class AudioEchoFilter : public Behaviour {
    ENG_OBJECT(AudioEchoFilter, Behaviour)
public:
    float delay = 500.0f;
    float decayRatio = 0.5f;
    float wetMix = 1.0f;
    float dryMix = 1.0f;
    ENG_FIELDS(delay, decayRatio, wetMix, dryMix);
};

class AudioDistortionFilter : public Behaviour {
    ENG_OBJECT(AudioDistortionFilter, Behaviour)
public:
    float distortionLevel = 0.5f;
    ENG_FIELDS(distortionLevel);
};

class AudioReverbFilter : public Behaviour {
    ENG_OBJECT(AudioReverbFilter, Behaviour)
public:
    int reverbPreset = 27;
    float dryLevel = 0.0f;
    float room = -1000.0f;
    float decayTime = 1.49f;
    float reverbLevel = -2602.0f;
    ENG_FIELDS(reverbPreset, dryLevel, room, decayTime, reverbLevel);
};

class AudioChorusFilter : public Behaviour {
    ENG_OBJECT(AudioChorusFilter, Behaviour)
public:
    float dryMix = 0.5f;
    float wetMix1 = 0.5f;
    float wetMix2 = 0.5f;
    float wetMix3 = 0.5f;
    float delay = 40.0f;
    float rate = 0.8f;
    float depth = 0.03f;
    ENG_FIELDS(dryMix, wetMix1, wetMix2, wetMix3, delay, rate, depth);
};

}  // namespace eng
