#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>

#include "engine/audio/device/AudioOutput.h"
#include "engine/audio/device/FrameRing.h"

namespace eng {

class Engine;

/// The sound card through SDL's audio subsystem: a float32 stereo 48 kHz device (SDL converts when the
/// hardware differs). The main thread renders in the audio phase until the ring holds about
/// kLeadFrames; SDL's callback only copies frames out of the ring, writes silence when it runs dry
/// and counts that in an atomic. The callback never allocates, locks or touches engine state.
class SdlAudioDevice final : public AudioOutput {
public:
    /// Frames the main thread keeps queued ahead of the speaker (so the DSP clock leads it by this).
    static constexpr std::size_t kLeadFrames = 2048;

    /// Starts SDL's audio and opens the default device; null (with SDL's audio released) when none opens.
    /// `reason` receives why.
    static std::unique_ptr<SdlAudioDevice> Open(std::string* reason = nullptr);
    /// Sends the engine's mix to a newly opened device; when none opens, logs one information line and
    /// keeps the virtual device. Audio must be installed. Returns whether the device opened.
    static bool Use(Engine& engine);

    /// Closes the device, then SDL's audio (and SDL when nothing else of it runs).
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    std::int64_t FramesToRender(double unscaledDeltaTime) override;
    void Consume(std::span<const float> interleaved) override;

    /// Frames handed to the ring so far (what the DSP clock counted while this device was the output).
    std::int64_t framesQueued() const { return _queued; }
    /// Callbacks that found the ring short.
    std::int64_t underruns() const { return _underruns.load(std::memory_order_relaxed); }
    /// Frames the callback has taken so far.
    std::int64_t framesPlayed() const { return _played.load(std::memory_order_relaxed); }

private:
    SdlAudioDevice();
    static void Callback(void* user, std::uint8_t* stream, int length);

    FrameRing _ring;
    std::uint32_t _device = 0;
    std::int64_t _queued = 0;
    std::atomic<std::int64_t> _underruns{0};
    std::atomic<std::int64_t> _played{0};
};

}  // namespace eng
