#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/audio/AudioCallLog.h"
#include "engine/audio/device/VirtualAudioDevice.h"
#include "engine/audio/mixer/Biquad.h"
#include "engine/core/EngineObserver.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace eng {

class AudioListener;
class AudioLowPassFilter;
class AudioMixer;
class AudioOutput;
class AudioSource;
class Engine;

/// Where the mix is heard from.
struct ListenerPose {
    Vector3 position = Vector3::zero();
    Quaternion rotation = Quaternion::identity();
};

/// Gain and pan of one source for a listener.
struct GainPan {
    float gain = 0.0f;
    float pan = 0.0f;
};

/// The audio of one engine: the DSP clock, the enabled sources and listeners, the mixers, the outputs,
/// and the mix itself (main thread only; 256-frame blocks).
class AudioSystem final : public EngineObserver {
public:
    explicit AudioSystem(Engine& engine);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    Engine& engine() const { return _engine; }
    std::int64_t dspSample() const { return _dsp; }
    /// Forward only; false (and an error) for a time before the clock.
    bool SetDspSample(std::int64_t sample);

    /// The audio phase: mixer transitions on unscaled time, then what the output asks for.
    void RunPhase();
    /// Renders size / 2 frames now, advancing the clock.
    void Render(std::span<float> interleaved);

    VirtualAudioDevice& virtualDevice() { return _virtual; }
    /// Null returns to the virtual device.
    void SetOutput(std::unique_ptr<AudioOutput> output);
    AudioOutput& output() { return _output ? *_output : _virtual; }
    AudioCallLog& calls() { return _calls; }

    void AddMixer(const Ref<AudioMixer>& mixer);
    ListenerPose CurrentListener() const;
    static GainPan ComputeGainPan(const AudioSource& source, const ListenerPose& listener);

    // Engine notices.
    void OnComponentEnabled(Component& component) override;
    void OnComponentDisabled(Component& component) override;
    void OnObjectDestroying(Object& object) override;

private:
    struct MixerBus {
        Ref<AudioMixer> mixer;
        std::vector<float> buffers;  // one block per group
        std::vector<std::vector<mix::StereoBiquad>> effects;
        std::vector<float> designed;  // cutoff, q per effect (flattened in group order)
        bool used = false;
    };
    void RenderBlock(float* out, int frames);
    void RenderSource(AudioSource& source, float* out, int frames, const ListenerPose& listener);
    float* Destination(const AudioSource& source, float* out);
    void MixBuses(float* out, int frames);
    void CheckListenerCount();

    Engine& _engine;
    std::int64_t _dsp = 0;
    VirtualAudioDevice _virtual;
    std::unique_ptr<AudioOutput> _output;
    AudioCallLog _calls;
    std::vector<Ref<AudioSource>> _sources;      // enabled, by instance id
    std::vector<Ref<AudioListener>> _listeners;  // enabled, by instance id
    std::vector<MixerBus> _buses;
    std::vector<float> _scratch;
    std::vector<float> _voice;
    std::vector<Ref<AudioLowPassFilter>> _filters;
    int _listenerCount = 0;
};

}  // namespace eng
