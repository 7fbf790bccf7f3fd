/*
 * Times a 64-voice mix rendered through the virtual audio device, and the cost of reading a
 * playing source's state. Both benchmarks build the same MixScene, whose constructor sets up the
 * mixer groups, one shared clip, the listener and the voices, and starts them. The benchmarks then
 * pull audio or query a source directly, without stepping the engine.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "bench/AllocCounter.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioLowPassFilter.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/device/VirtualAudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace {

using namespace eng;

// 64 looping 44.1 kHz voices, all fully 3D, half low-passed, routed through Master ← Music ← Layer.
struct MixScene {
    // Declared before the sources, so it is destroyed after them.
    Engine engine;
    std::vector<Ref<AudioSource>> sources;

    MixScene() {
        engine.Install<Audio>();
        Ref<AudioMixer> mixer = AudioMixer::Create("Bench");
        Ref<AudioMixerGroup> music = mixer->AddGroup("Music", mixer->masterGroup());
        Ref<AudioMixerGroup> layer = mixer->AddGroup("Layer", music);
        music->AddEffect(AudioMixerEffectType::LowPass, "Lowpass", 8000.0f);
        Ref<AudioClip> clip = AudioClip::Create("tone", 44100, 1, 44100);
        std::vector<float> data(44100);
        // The tone runs through exactly 220 periods in 44,100 samples, so the loop point has no
        // jump. At amplitude 0.01, 64 voices in phase add up to at most 0.64 before any gain.
        for (int i = 0; i < 44100; ++i)
            data[i] = 0.01f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 220.0 * i / 44100));
        clip->SetData(data, 0);
        GameObject::Create("Listener")->AddComponent<AudioListener>();
        for (int v = 0; v < 64; ++v) {
            {
                Ref<GameObject> go = GameObject::Create("Voice");
                Ref<AudioSource> source = go->AddComponent<AudioSource>();
                source->SetClip(clip);
                source->SetLoop(true);
                source->SetSpatialBlend(1.0f);
                source->SetOutputAudioMixerGroup(layer);
                // Lays the voices out on an 8 by 8 grid, with x from -4 to 3 and z from 0 to 7.
                // Voice 13 lands at x = 5 - 4 = 1 and z = 13 / 8 = 1.
                go->transform()->SetPosition(
                    {static_cast<float>(v % 8) - 4.0f, 0.0f, static_cast<float>(v / 8)});
                if (v % 2 == 0) go->AddComponent<AudioLowPassFilter>()->SetCutoffFrequency(2000.0f);
                sources.push_back(source);
                source->Play();
            }
        }
    }
};

void BM_MixOneSecond64Voices(benchmark::State& state) {
    MixScene scene;
    VirtualAudioDevice& device = Audio::virtualDevice(scene.engine);
    // The counter below takes one buffer as one second, so its name depends on this size.
    std::vector<float> buffer(48000 * 2);
    device.RenderInto(buffer);  // warm up: sizes every internal buffer once
    std::int64_t allocations = 0;
    for (auto _ : state) {
        // Read inside the loop, so the total covers the render call alone.
        const std::size_t before = bench::AllocationCount();
        device.RenderInto(buffer);
        allocations += static_cast<std::int64_t>(bench::AllocationCount() - before);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.counters["allocs_per_second_rendered"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_MixOneSecond64Voices)->Unit(benchmark::kMillisecond);

void BM_SourceStateReads(benchmark::State& state) {
    MixScene scene;
    // Voice 0 loops, and nothing renders between the reads, so each iteration does the same work.
    const Ref<AudioSource> source = scene.sources.front();
    for (auto _ : state) {
        benchmark::DoNotOptimize(source->isPlaying());
        benchmark::DoNotOptimize(source->timeSamples());
    }
}
BENCHMARK(BM_SourceStateReads);

}  // namespace
