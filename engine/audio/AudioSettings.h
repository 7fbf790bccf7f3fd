#pragma once

#include <string>

namespace eng {

/// The output format and the DSP clock.
class AudioSettings {
public:
    /// Frames per second of the output (stereo float).
    static constexpr int outputSampleRate = 48000;

    /// Seconds of audio mixed so far (frames mixed / 48000); it only moves forward. Within a frame,
    /// before the audio phase, it reads the start of the block that phase renders.
    static double dspTime();
    /// No spatializer plug-in exists: an empty text.
    static std::string GetSpatializerPluginName() { return {}; }
};

}  // namespace eng
