#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/audio/device/AudioOutput.h"
#include "engine/audio/mixer/PlaybackCursor.h"

namespace eng {

class AudioCallLog;
class AudioSource;
class AudioSystem;

/// What the mixer would do with one source right now.
struct AudioSourceInspection {
    mix::PlayState state = mix::PlayState::Stopped;
    /// Clip frames.
    double position = 0.0;
    /// Gain before the pan law (volume, distance and spatial blend; 0 when muted).
    float gain = 0.0f;
    /// -1 (left) .. 1 (right).
    float pan = 0.0f;
};

/// The output of tests, headless runs and every run whose sound device did not open: in each audio
/// phase it takes exactly the frame's unscaled step of frames, carrying the fractions, so after any run
/// the clock reads round(Σ dt × 48000) frames. A step longer than kMaxFramesAtOnce is rendered in parts
/// of at most that many frames, so memory does not grow with the step. It keeps the frames of the last
/// audio phase (its last kMaxFramesAtOnce for a longer step), and on request everything rendered. Tests
/// move the DSP clock forward with SetDspTime.
class VirtualAudioDevice final : public AudioOutput {
public:
    /// About a third of a second: the longest step the engine's clock takes whole.
    static constexpr std::int64_t kMaxFramesAtOnce = 16384;

    explicit VirtualAudioDevice(AudioSystem& system) : _system(system) {}

    std::int64_t FramesToRender(double unscaledDeltaTime) override;
    void Consume(std::span<const float> interleaved) override;

    /// The DSP clock in seconds.
    double DspTime() const;
    /// Moves the clock forward to `time` without rendering: sources then read as if that time had
    /// passed. A time before the clock is refused with an error (false).
    bool SetDspTime(double time);
    /// Renders `seconds` of output now (advancing the clock) and returns it, interleaved stereo.
    std::vector<float> Render(double seconds);
    /// Renders size / 2 frames into `interleaved` now, without allocating.
    void RenderInto(std::span<float> interleaved);

    /// The frames of the last audio phase.
    const std::vector<float>& lastFrame() const { return _last; }
    /// Keeps every frame rendered through the audio phase from now on (or stops and clears).
    void SetCapture(bool on);
    const std::vector<float>& captured() const { return _captured; }
    /// The DSP frame of the first captured frame.
    std::int64_t captureStart() const { return _captureStart; }

    AudioSourceInspection Inspect(const AudioSource& source) const;
    /// The scheduling and mixer calls made while call logging is on (off by default).
    const AudioCallLog& calls() const;
    void SetCallLogging(bool on);
    void ClearCalls();

    /// Internal: restarts the frame carry (when the device becomes the output again).
    void ResetCarry();

private:
    AudioSystem& _system;
    double _secondsStepped = 0.0;
    std::int64_t _framesTaken = 0;
    std::vector<float> _last;
    std::vector<float> _part;  // the leading parts of a long step
    bool _capture = false;
    std::vector<float> _captured;
    std::int64_t _captureStart = 0;
};

}  // namespace eng
