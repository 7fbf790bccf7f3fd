/*
 * Converts elapsed time into output frames without a sound card and exposes the mixer's clock
 * directly. In an audio phase FramesToRender runs first and may render the leading parts of a long
 * step itself; Consume then receives the last part. Render, RenderInto and SetDspTime act on the
 * AudioSystem outside that path, so their frames are neither captured nor counted in the carry.
 */
#include "engine/audio/device/VirtualAudioDevice.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/mixer/AudioSystem.h"

namespace eng {

std::int64_t VirtualAudioDevice::FramesToRender(double unscaledDeltaTime) {
    // A NaN added to the total would stay there and spoil every later step.
    if (std::isfinite(unscaledDeltaTime) && unscaledDeltaTime > 0.0) _secondsStepped += unscaledDeltaTime;
    // The total, not the step, is rounded, so fractions carry from frame to frame.
    const auto target = static_cast<std::int64_t>(std::llround(_secondsStepped * mix::kOutputRate));
    // Steps of 0.01001 s make totals of 480.48 and 960.96 frames, so the first yields 480 and the
    // second 481.
    std::int64_t frames = target - _framesTaken;
    _framesTaken = target;
    // A long step: every part but the last is rendered here, in order, and the phase renders the last,
    // so neither its buffer nor the copy of its frames grows with the step.
    while (frames > kMaxFramesAtOnce) {
        // Leaves at least a full last part for the phase: 40000 frames become 16384 and 7232 here,
        // with 16384 returned.
        const std::int64_t part = std::min(kMaxFramesAtOnce, frames - kMaxFramesAtOnce);
        _part.resize(static_cast<std::size_t>(part) * 2);
        _system.Render(_part);
        if (_capture) _captured.insert(_captured.end(), _part.begin(), _part.end());
        frames -= part;
    }
    return frames;
}

void VirtualAudioDevice::Consume(std::span<const float> interleaved) {
    _last.assign(interleaved.begin(), interleaved.end());
    if (_capture) _captured.insert(_captured.end(), interleaved.begin(), interleaved.end());
}

double VirtualAudioDevice::DspTime() const {
    return static_cast<double>(_system.dspSample()) / mix::kOutputRate;
}

bool VirtualAudioDevice::SetDspTime(double time) {
    // Rounding a non-finite value to an integer has no usable result, so a negative frame is
    // passed, which a clock at 0 or later refuses.
    if (!std::isfinite(time)) return _system.SetDspSample(-1);
    return _system.SetDspSample(static_cast<std::int64_t>(std::llround(time * mix::kOutputRate)));
}

std::vector<float> VirtualAudioDevice::Render(double seconds) {
    const double frames =
        std::isfinite(seconds) && seconds > 0.0 ? std::round(seconds * mix::kOutputRate) : 0.0;
    std::vector<float> out(static_cast<std::size_t>(frames) * 2);
    _system.Render(out);
    return out;
}

void VirtualAudioDevice::RenderInto(std::span<float> interleaved) { _system.Render(interleaved); }

void VirtualAudioDevice::SetCapture(bool on) {
    _capture = on;
    _captured.clear();
    _captureStart = _system.dspSample();
}

AudioSourceInspection VirtualAudioDevice::Inspect(const AudioSource& source) const {
    // The cursor is advanced lazily, so without this it would show the position of an earlier
    // clock time.
    source.SyncTo(_system.dspSample());
    AudioSourceInspection result;
    result.state = source.cursor().state;
    result.position = source.cursor().position;
    const GainPan gp = AudioSystem::ComputeGainPan(source, _system.CurrentListener());
    result.gain = gp.gain;
    result.pan = gp.pan;
    return result;
}

const AudioCallLog& VirtualAudioDevice::calls() const { return _system.calls(); }
void VirtualAudioDevice::SetCallLogging(bool on) { _system.calls().SetEnabled(on); }
void VirtualAudioDevice::ClearCalls() { _system.calls().Clear(); }

void VirtualAudioDevice::ResetCarry() {
    // The two are reset together because the next frame count is their difference.
    _secondsStepped = 0.0;
    _framesTaken = 0;
}

}  // namespace eng
