#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "audio/SoundDirector.h"
#include "audio/SoundGroup.h"
#include "audio/SoundVariation.h"
#include "audio/SoundVariationUpdater.h"
#include "bench/AllocCounter.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioLowPassFilter.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Physics2D.h"

namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector3;

constexpr int kGroups = 16;
constexpr int kVoicesPerGroup = 4;
constexpr int kVoices = kGroups * kVoicesPerGroup;
constexpr int kBuses = 4;
constexpr double kFrame = 1.0 / 64.0;
// Long enough that no fade or glide ends while the benchmark runs.
constexpr float kLongTime = 100000.0f;

std::string GroupName(int g) { return "G" + std::to_string(g); }

// Groups 0-7 follow the mover, 8-15 play at fixed places; groups 2, 3, 10 and 11 (16 voices) are
// occluded. Every group sits on one of four buses.
bool FollowsMover(int g) { return g < 8; }
bool Occluded(int g) { return g % 8 == 2 || g % 8 == 3; }

// A 3D manager with 16 groups of four voices on four buses, priorities and 2D-ray occlusion on; a
// listener at the origin inside a field of 200 static 0.5 x 0.5 boxes.
void SpawnScene() {
    const Ref<GameObject> listener = GameObject::Create("Listener");
    listener->AddComponent<eng::AudioListener>();
    for (int i = 0; i < 20; ++i) {
        for (int j = 0; j < 10; ++j) {
            const Ref<GameObject> box = GameObject::Create("Box");
            box->transform()->SetPosition(
                {-14.25f + 1.5f * static_cast<float>(i), -6.75f + 1.5f * static_cast<float>(j), 0.0f});
            box->AddComponent<eng::BoxCollider2D>()->SetSize({0.5f, 0.5f});
        }
    }

    const Ref<GameObject> root = GameObject::Create("SoundDirector");
    root->SetActive(false);
    const Ref<eng::AudioClip> clip = eng::AudioClip::Create("hum", 10 * 44100, 1, 44100);
    for (int g = 0; g < kGroups; ++g) {
        const Ref<GameObject> group = GameObject::Create(GroupName(g));
        group->transform()->SetParent(root->transform());
        const Ref<audio::SoundGroup> sg = group->AddComponent<audio::SoundGroup>();
        sg->busIndex = 2 + g % kBuses;
        sg->occlusionOn = Occluded(g);
        for (int v = 0; v < kVoicesPerGroup; ++v) {
            const Ref<GameObject> voice = GameObject::Create(GroupName(g) + "_v" + std::to_string(v));
            voice->transform()->SetParent(group->transform());
            const Ref<eng::AudioSource> source = voice->AddComponent<eng::AudioSource>();
            source->SetPlayOnAwake(false);
            source->SetClip(clip);
            source->SetLoop(true);
            source->SetMaxDistance(40.0f);
            voice->AddComponent<audio::SoundVariation>();
            voice->AddComponent<audio::SoundVariationUpdater>();
        }
    }
    const Ref<audio::SoundDirector> director = root->AddComponent<audio::SoundDirector>();
    director->spatialBlendRule = 1;
    director->useVoicePriorities = true;
    director->occlusionOn = true;
    director->occlusionSelection = 1;
    director->raycastMode = 1;
    director->occludedCutoff = 1000.0f;
    director->maxOcclusionRaysPerFrame = 4;
    // Debug lines are an editor aid; the recorder would only grow without the end-of-frame phase.
    director->drawOcclusionRays = false;
    director->updaterMode = 0;
    director->buses.resize(kBuses);
    for (int b = 0; b < kBuses; ++b)
        director->buses[static_cast<std::size_t>(b)].name = "B" + std::to_string(b);
    root->SetActive(true);
}

struct Frame {
    eng::Engine& engine;
    Ref<GameObject> mover;
    double t = 0.0;

    // The clocks of one frame at time scale 1, as phase 0 would set them.
    void AdvanceClocks() {
        eng::Clocks& c = engine.clocks();
        ++c.frameCount;
        c.unscaledDeltaTime = kFrame;
        c.unscaledTime += kFrame;
        c.deltaTime = kFrame;
        c.time += kFrame;
        t += kFrame;
    }

    // One iteration: the manager's Update (its eight passes), the updater pass (the manager's
    // LateUpdate in mode 0) and the occlusion pass (the listener follower's LateUpdate), reached
    // through the engine's own phase dispatch.
    void Run() {
        AdvanceClocks();
        const float angle = static_cast<float>(t);
        mover->transform()->SetPosition({20.0f * std::cos(angle), 20.0f * std::sin(angle), 0.0f});
        engine.RunUpdatePhase();
        engine.RunLateUpdatePhase();
    }
};

// Voices whose last occlusion ray hit a box (their cutoff is below the clear value).
int MuffledVoices() {
    int muffled = 0;
    for (int g = 0; g < kGroups; ++g) {
        const audio::GroupInfo* info = audio::SoundDirector::GetGroupInfo(GroupName(g));
        if (info == nullptr) continue;
        for (const audio::VoiceInfo& v : info->voices) {
            const audio::SoundVariation* voice = v.voice.Get();
            const eng::AudioLowPassFilter* filter = voice != nullptr ? voice->LowPassFilter().Get() : nullptr;
            if (filter != nullptr && filter->cutoffFrequency() < eng::AudioLowPassFilter::kClearCutoff)
                ++muffled;
        }
    }
    return muffled;
}

int PlayingVoices() {
    int playing = 0;
    for (int g = 0; g < kGroups; ++g) {
        const audio::GroupInfo* info = audio::SoundDirector::GetGroupInfo(GroupName(g));
        if (info == nullptr) continue;
        for (const audio::VoiceInfo& v : info->voices) {
            if (const audio::SoundVariation* voice = v.voice.Get(); voice != nullptr && voice->IsPlaying())
                ++playing;
        }
    }
    return playing;
}

void BM_SoundDirector_Frame(benchmark::State& state) {
    eng::ResetStaticState();
    {
        eng::Engine engine;
        engine.Install<eng::Audio>();
        engine.Install<eng::Physics2D>();
        SpawnScene();
        engine.Step(kFrame);  // start-up and Start

        Frame frame{engine, GameObject::Create("Mover")};
        for (int g = 0; g < kGroups; ++g) {
            for (int v = 0; v < kVoicesPerGroup; ++v) {
                if (FollowsMover(g)) {
                    audio::SoundDirector::PlaySoundFollowingTransform(GroupName(g), frame.mover->transform());
                } else {
                    const float a = static_cast<float>(g * kVoicesPerGroup + v) * 0.4f;
                    audio::SoundDirector::PlaySound3DAtPosition(
                        GroupName(g), {18.0f * std::cos(a), 12.0f * std::sin(a), 0.0f});
                }
            }
        }
        engine.Step(kFrame);  // the clips are scheduled and start

        for (int g = 0; g < kGroups; g += 2) {
            audio::SoundDirector::FadeGroupVolume(GroupName(g), 0.2f, kLongTime, [] {});
        }
        for (int b = 0; b < kBuses; ++b) {
            audio::SoundDirector::FadeBusVolume("B" + std::to_string(b), 0.5f, kLongTime, [] {});
        }
        for (int g = 1; g < kGroups; g += 2) {
            audio::SoundDirector::GlideGroupPitch(GroupName(g), 0.5f, kLongTime, [] {});
        }
        const audio::SoundDirector& director = *audio::SoundDirector::Instance();
        if (PlayingVoices() != kVoices || director.GroupFades().size() != 8 ||
            director.BusFades().size() != 4 || director.GroupPitchGlides().size() != 8) {
            state.SkipWithError("the scene did not reach 64 voices with every fade and glide running");
            return;
        }

        // Warm up until the occlusion queue and every scratch list have their capacity.
        for (int i = 0; i < 256; ++i) frame.Run();
        const std::size_t before = eng::bench::AllocationCount();
        std::int64_t frames = 0;
        for (auto _ : state) {
            frame.Run();
            ++frames;
        }
        state.counters["allocs_per_frame"] =
            static_cast<double>(eng::bench::AllocationCount() - before) / static_cast<double>(frames);
        state.counters["playing"] = PlayingVoices();
        state.counters["muffled"] = MuffledVoices();
    }
    eng::ResetStaticState();
}
BENCHMARK(BM_SoundDirector_Frame)->Unit(benchmark::kMicrosecond);

}  // namespace
