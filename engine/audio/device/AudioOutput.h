#pragma once

#include <cstdint>
#include <span>

namespace eng {

/// Where the audio phase sends what it mixed. Each frame the phase asks how many frames to render,
/// renders them (48 kHz stereo float, interleaved) and hands them over; the DSP clock counts them.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    /// Frames to render in this frame's audio phase, given the frame's unscaled step.
    virtual std::int64_t FramesToRender(double unscaledDeltaTime) = 0;
    /// The frames just rendered.
    virtual void Consume(std::span<const float> interleaved) = 0;
};

}  // namespace eng
