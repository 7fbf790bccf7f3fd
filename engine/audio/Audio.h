#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/EngineModule.h"

namespace eng {

class AudioMixer;
class AudioOutput;
class AudioSystem;
class Engine;
class VirtualAudioDevice;
template <class T>
class Ref;

/// The audio phase of an engine, as a module (Engine::Install<Audio>()): sources and listeners register
/// as they are enabled, and in phase 9 the mixer renders what the output asks for (the virtual device by
/// default: exactly the frame's unscaled step).
class Audio final : public EngineModule {
public:
    /// Takes in the mixers that exist and the sources and listeners already enabled.
    explicit Audio(Engine& engine);
    ~Audio() override;

    /// The engine's virtual device (raises InvalidOperationError when audio is not installed).
    static VirtualAudioDevice& virtualDevice(Engine& engine);
    /// Sends the mix to `output` from the next audio phase on; null returns to the virtual device.
    static void SetOutput(Engine& engine, std::unique_ptr<AudioOutput> output);
    static AudioOutput& output(Engine& engine);

    /// Internal: the current engine's audio, or null.
    static AudioSystem* current();
    /// Internal: the current engine's DSP clock in output frames (0 without audio).
    static std::int64_t DspSample();
    /// Internal: a new mixer joins the current engine's mix.
    static void AddMixer(const Ref<AudioMixer>& mixer);

private:
    static AudioSystem* SystemOf(const Engine* engine);
    /// Raises InvalidOperationError when audio is not installed.
    static AudioSystem& Require(Engine& engine);

    std::unique_ptr<AudioSystem> _system;
};

}  // namespace eng
