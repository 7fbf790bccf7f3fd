/*
 * Connects the audio system to an engine and gives static access to it. Installing the module
 * takes in the mixers, sources and listeners that already exist and adds the step run in the audio
 * phase. The static calls find the system through the engine: those given an engine throw when
 * audio is not installed, while those using the current engine do nothing or return null or 0.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <vector>

#include "engine/audio/AudioCallLog.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/mixer/AudioSystem.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"

namespace eng {

Audio::Audio(Engine& engine) : _system(std::make_unique<AudioSystem>(engine)) {
    // The phase callback captures this plain pointer, while the module keeps ownership through
    // _system.
    AudioSystem* system = _system.get();
    engine.AddObserver(system);
    // Mixers are data assets: every one made before the module joins the mix.
    engine.ForEachObject([system](Object& object) {
        if (auto* mixer = dynamic_cast<AudioMixer*>(&object)) system->AddMixer(Ref<AudioMixer>(mixer));
    });
    engine.JoinEnabledComponents(*system, {&AudioSource::StaticType(), &AudioListener::StaticType()});
    engine.AddSystem(Phase::Audio, "audio", [system] { system->RunPhase(); });
}

// Defined here because the header only declares AudioSystem, and deleting it through unique_ptr
// needs the full type.
Audio::~Audio() = default;

AudioSystem* Audio::SystemOf(const Engine* engine) {
    const Audio* audio = engine != nullptr ? engine->Find<Audio>() : nullptr;
    return audio != nullptr ? audio->_system.get() : nullptr;
}

AudioSystem& Audio::Require(Engine& engine) {
    AudioSystem* system = SystemOf(&engine);
    if (system == nullptr) throw InvalidOperationError("Audio is not installed in this engine");
    return *system;
}

VirtualAudioDevice& Audio::virtualDevice(Engine& engine) { return Require(engine).virtualDevice(); }

void Audio::SetOutput(Engine& engine, std::unique_ptr<AudioOutput> output) {
    Require(engine).SetOutput(std::move(output));
}

AudioOutput& Audio::output(Engine& engine) { return Require(engine).output(); }

AudioSystem* Audio::current() { return SystemOf(Engine::currentOrNull()); }

std::int64_t Audio::DspSample() {
    const AudioSystem* system = current();
    return system != nullptr ? system->dspSample() : 0;
}

void Audio::AddMixer(const Ref<AudioMixer>& mixer) {
    // Without audio the mixer is not lost: the constructor collects existing mixers when the
    // module is installed later.
    if (AudioSystem* system = current()) system->AddMixer(mixer);
}

void AudioCallLog::Record(AudioCallKind kind, int target, std::string_view name, double value) {
    AudioSystem* system = Audio::current();
    // Checked before the name is copied into a string, so calls cost little while recording is
    // off.
    if (system == nullptr || !system->calls().enabled()) return;
    // The cast to double comes before the division, so the time in seconds keeps its fraction.
    system->calls().Add(AudioCall{kind, target, std::string(name), value,
                                  static_cast<double>(system->dspSample()) / mix::kOutputRate,
                                  system->engine().frameCount()});
}

}  // namespace eng
