/*
 * Plays the engine's mix through SDL. The main thread asks FramesToRender how many frames are
 * missing and hands them to Consume, which pushes them into a ring; SDL's audio thread drains that
 * ring in Callback. The ring and the atomic counters are what the two threads share, while _queued
 * belongs to the producing side. Open must succeed before Use can hand the device to the engine.
 */
#include "engine/backend/SdlAudioDevice.h"

#include <SDL.h>

#include <cstring>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Debug.h"
#include "engine/core/runtime/Format.h"

namespace eng {

namespace {

void ReleaseAudio() {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

}  // namespace

SdlAudioDevice::SdlAudioDevice() : _ring(kLeadFrames * 2) {}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(std::string* reason) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (reason != nullptr) *reason = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice());
    SDL_AudioSpec wanted{};
    wanted.freq = 48000;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    wanted.callback = &SdlAudioDevice::Callback;
    wanted.userdata = device.get();
    SDL_AudioSpec obtained{};
    // No allowed changes: SDL converts whatever the hardware wants to this format.
    device->_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device->_device == 0) {
        // The error text is copied before the cleanup, whose own SDL calls could replace it.
        if (reason != nullptr) *reason = SDL_GetError();
        device.reset();
        ReleaseAudio();
        return nullptr;
    }
    SDL_PauseAudioDevice(device->_device, 0);
    return device;
}

bool SdlAudioDevice::Use(Engine& engine) {
    std::string reason;
    std::unique_ptr<SdlAudioDevice> device = Open(&reason);
    if (!device) {
        Debug::Log(Format("No sound device opened ({0}); audio runs on the virtual device", reason));
        return false;
    }
    Audio::SetOutput(engine, std::move(device));
    return true;
}

SdlAudioDevice::~SdlAudioDevice() {
    // A device that never opened leaves the subsystem to Open, which releases it itself; releasing
    // here too would drop SDL's count twice.
    if (_device == 0) return;
    // Closing ends the callbacks, so none can reach the ring while the members are destroyed.
    SDL_CloseAudioDevice(_device);
    ReleaseAudio();
}

std::int64_t SdlAudioDevice::FramesToRender(double) {
    const std::size_t queued = _ring.size();
    // Tops the ring up whatever the elapsed time: with 1500 frames queued it asks for 548, with
    // 2048 or more for none.
    return queued >= kLeadFrames ? 0 : static_cast<std::int64_t>(kLeadFrames - queued);
}

void SdlAudioDevice::Consume(std::span<const float> interleaved) {
    // The main thread is the only producer and asked for no more than fits.
    const std::size_t pushed = _ring.Push(interleaved.data(), interleaved.size() / 2);
    _queued += static_cast<std::int64_t>(pushed);
}

void SdlAudioDevice::Callback(void* user, std::uint8_t* stream, int length) {
    auto* self = static_cast<SdlAudioDevice*>(user);
    const std::size_t frames = static_cast<std::size_t>(length) / (2 * sizeof(float));
    auto* out = reinterpret_cast<float*>(stream);
    const std::size_t got = self->_ring.Pop(out, frames);
    if (got < frames) {
        std::memset(out + got * 2, 0, (frames - got) * 2 * sizeof(float));
        self->_underruns.fetch_add(1, std::memory_order_relaxed);
    }
    self->_played.fetch_add(static_cast<std::int64_t>(got), std::memory_order_relaxed);
}

}  // namespace eng
