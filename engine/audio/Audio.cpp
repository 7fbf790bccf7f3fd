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

namespace {

// Installed systems; each lives as long as its engine's system list.
std::vector<AudioSystem*>& Systems() {
    static std::vector<AudioSystem*> systems;
    return systems;
}

struct SystemOwner {
    std::unique_ptr<AudioSystem> system;
    explicit SystemOwner(Engine& engine) : system(std::make_unique<AudioSystem>(engine)) {
        Systems().push_back(system.get());
    }
    ~SystemOwner() { std::erase(Systems(), system.get()); }
    SystemOwner(const SystemOwner&) = delete;
    SystemOwner& operator=(const SystemOwner&) = delete;
};

AudioSystem* Find(const Engine* engine) {
    if (engine == nullptr) return nullptr;
    for (AudioSystem* system : Systems()) {
        if (&system->engine() == engine) return system;
    }
    return nullptr;
}

AudioSystem& Require(Engine& engine) {
    AudioSystem* system = Find(&engine);
    if (system == nullptr) throw InvalidOperationError("Audio is not installed in this engine");
    return *system;
}

}  // namespace

bool Audio::IsInstalled(const Engine& engine) { return Find(&engine) != nullptr; }

void Audio::Install(Engine& engine) {
    if (IsInstalled(engine)) return;
    auto owner = std::make_shared<SystemOwner>(engine);
    AudioSystem* system = owner->system.get();
    engine.AddObserver(system);
    // What woke before the system existed joins it now.
    engine.ForEachObject([system](Object& object) {
        if (auto* mixer = dynamic_cast<AudioMixer*>(&object)) {
            system->AddMixer(Ref<AudioMixer>(mixer));
            return;
        }
        auto* behaviour = dynamic_cast<Behaviour*>(&object);
        if (behaviour == nullptr || behaviour->IsPendingDestroy() || !behaviour->isActiveAndEnabled()) return;
        if (dynamic_cast<AudioSource*>(behaviour) == nullptr &&
            dynamic_cast<AudioListener*>(behaviour) == nullptr) {
            return;
        }
        if (!behaviour->owner()->isAsset()) system->OnComponentEnabled(*behaviour);
    });
    engine.AddSystem(Phase::Audio, "audio", [owner] { owner->system->RunPhase(); });
}

VirtualAudioDevice& Audio::virtualDevice(Engine& engine) { return Require(engine).virtualDevice(); }

void Audio::SetOutput(Engine& engine, std::unique_ptr<AudioOutput> output) {
    Require(engine).SetOutput(std::move(output));
}

AudioOutput& Audio::output(Engine& engine) { return Require(engine).output(); }

AudioSystem* Audio::current() { return Find(Engine::currentOrNull()); }

std::int64_t Audio::DspSample() {
    const AudioSystem* system = current();
    return system != nullptr ? system->dspSample() : 0;
}

void Audio::AddMixer(const Ref<AudioMixer>& mixer) {
    if (AudioSystem* system = current()) system->AddMixer(mixer);
}

void AudioCallLog::Record(AudioCallKind kind, int target, std::string_view name, double value) {
    AudioSystem* system = Audio::current();
    if (system == nullptr) return;
    system->calls().Add(AudioCall{kind, target, std::string(name), value,
                                  static_cast<double>(system->dspSample()) / mix::kOutputRate,
                                  system->engine().frameCount()});
}

}  // namespace eng
