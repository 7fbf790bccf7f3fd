// EventSounds and AnimStateSounds against the work they stand for: a filtered 2D trigger enter with one
// play action against the play call itself, and animators whose state carries an AnimStateSounds
// with nothing due against the same animators without it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/AnimStateSounds.h"
#include "audio/EventSounds.h"
#include "audio/SoundDirector.h"
#include "audio/SoundGroup.h"
#include "audio/SoundVariation.h"
#include "audio/SoundVariationUpdater.h"
#include "bench/AllocCounter.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Physics2D.h"

namespace {

using eng::GameObject;
using eng::Ref;

// A manager with the group "Hit" of two 2D voices.
void SpawnManager() {
    const Ref<GameObject> root = GameObject::Create("SoundDirector");
    // The root stays inactive until the end, so the manager is first enabled with its group, both
    // voices and its blend rule in place.
    root->SetActive(false);
    // Both voices share one clip of 4410 samples at 44100 Hz, which is 0.1 s.
    const Ref<eng::AudioClip> clip = eng::AudioClip::Create("blip", 4410, 1, 44100);
    const Ref<GameObject> group = GameObject::Create("Hit");
    group->transform()->SetParent(root->transform());
    group->AddComponent<audio::SoundGroup>();
    for (int v = 0; v < 2; ++v) {
        const Ref<GameObject> voice = GameObject::Create("v" + std::to_string(v));
        voice->transform()->SetParent(group->transform());
        const Ref<eng::AudioSource> source = voice->AddComponent<eng::AudioSource>();
        source->SetPlayOnAwake(false);
        source->SetClip(clip);
        voice->AddComponent<audio::SoundVariation>();
        voice->AddComponent<audio::SoundVariationUpdater>();
    }
    root->AddComponent<audio::SoundDirector>()->spatialBlendRule = 0;
    root->SetActive(true);
}

// Runs `play` per iteration and stops the group after it, so every play finds a free voice.
template <class F>
void PlayLoop(benchmark::State& state, eng::Engine& engine, F play) {
    // 64 untimed rounds let containers on the play and stop paths reach their working size, so
    // first-use allocations do not show up in the count.
    for (int i = 0; i < 64; ++i) {
        play();
        audio::SoundDirector::StopSoundGroup("Hit");
    }
    // One full frame lets the engine deal with what the warm-up left behind before counting
    // starts. The timed loop does not step, so its plays all fall in a single frame.
    engine.Step(1.0 / 64.0);
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) {
        play();
        // The stop is inside the timed part. Both play benchmarks pay for it equally, so it
        // cancels in their difference but not in their ratio.
        audio::SoundDirector::StopSoundGroup("Hit");
    }
    state.counters["allocs_per_call"] =
        static_cast<double>(eng::bench::AllocationCount() - before) / static_cast<double>(state.iterations());
}

// Times the trigger handler from the filter checks to the play. Subtracting the direct-play
// benchmark below, which uses the same manager and loop, leaves the cost of the event layer.
void BM_EventSounds_FilteredTriggerEnter2D(benchmark::State& state) {
    eng::ResetStaticState();
    {
        eng::Engine engine;
        engine.Install<eng::Audio>();
        engine.Install<eng::Physics2D>();
        SpawnManager();
        const Ref<GameObject> actor = GameObject::Create("Actor");
        // Inactive while it is configured, so EventSounds is first enabled with its spawn mode,
        // filters and action set.
        actor->SetActive(false);
        const Ref<audio::EventSounds> events = actor->AddComponent<audio::EventSounds>();
        events->soundSpawnMode = audio::SoundSpawnMode::NoPosition;
        events->useTriggerEnter2dSound = true;
        audio::EventSoundSetting& setting = events->triggerEnter2dSound;
        // Both filters are on, and the other object below is given layer 8 and tag "Enemy", the
        // second entry of each list. It has to satisfy both, or the benchmark would time a
        // rejection instead of a play.
        setting.useLayerFilter = setting.useTagFilter = true;
        setting.matchingLayers = {3, 8};
        setting.matchingTags = {"Player", "Enemy"};
        setting.actions.emplace_back().soundGroup = "Hit";
        actor->SetActive(true);
        const Ref<GameObject> other = GameObject::Create("Other");
        other->SetLayer(8);
        other->SetTag("Enemy");
        const Ref<eng::Collider2D> collider = other->AddComponent<eng::BoxCollider2D>();
        // One frame lets start-up work finish before the handler is called.
        engine.Step(1.0 / 64.0);
        // The handler is called straight through the base class, so no contact has to be simulated
        // and the cost of the physics step stays out of the result.
        eng::MonoBehaviour& messages = *events;
        PlayLoop(state, engine, [&] { messages.OnTriggerEnter2D(collider); });
    }
    eng::ResetStaticState();
}
BENCHMARK(BM_EventSounds_FilteredTriggerEnter2D);

// The baseline installs the same modules, Physics2D included, although nothing collides here, so
// that both plays run in the same surroundings.
void BM_EventSounds_DirectPlaySoundAndCheck(benchmark::State& state) {
    eng::ResetStaticState();
    {
        eng::Engine engine;
        engine.Install<eng::Audio>();
        engine.Install<eng::Physics2D>();
        SpawnManager();
        engine.Step(1.0 / 64.0);
        PlayLoop(state, engine, [] {
            // The result is handed to the benchmark library, so the compiler cannot drop it as
            // unused.
            benchmark::DoNotOptimize(
                audio::SoundDirector::PlaySoundAndCheck("Hit", 1.0f, std::nullopt, 0.0f, {}));
        });
    }
    eng::ResetStaticState();
}
BENCHMARK(BM_EventSounds_DirectPlaySoundAndCheck);

// 100 animators on a looping 1 s state; with `sounds`, the state carries an AnimStateSounds whose
// timed and multiple sounds are never due (start times of 1).
// A behaviour that does nothing: what the animator's own call of a behaviour costs.
class EmptyBehaviour : public eng::StateMachineBehaviour {};

// Three steps of cost: Empty minus None is what the animator spends on calling a behaviour at all,
// and Sounds minus Empty is the work of AnimStateSounds itself.
enum class Carried { None, Empty, Sounds };

// Builds 100 animators that share one controller and times whole engine steps. A result is
// therefore for the full frame: 50 microseconds would mean at most 0.5 per animator, engine
// overhead included.
void AnimatorFrames(benchmark::State& state, Carried carried) {
    eng::ResetStaticState();
    {
        eng::Engine engine;
        engine.Install<eng::Animation>();
        auto controller = std::make_shared<eng::AnimatorController>("Bench");
        const int layer = controller->AddLayer("Base Layer");
        eng::AnimatorState loop;
        loop.name = "Loop";
        // An empty looping clip of 1 s, so a loop lasts 64 steps and sampling the animation adds
        // little to the frame.
        loop.motion = eng::AnimationClip::Empty("Loop", 1.0f, true);
        if (carried == Carried::Empty)
            loop.behaviours.push_back([] { return std::make_unique<EmptyBehaviour>(); });
        if (carried == Carried::Sounds) {
            // The state holds a factory and not an instance: each call of the lambda makes a new
            // behaviour with its own fields.
            loop.behaviours.push_back([] {
                auto b = std::make_unique<audio::AnimStateSounds>();
                // Timed and multiple sounds are both switched on, so their per-frame checks run.
                // The scene has neither a manager nor the audio module, so this benchmark is about
                // the checks and not about playing.
                b->playAnimTimeSound = true;
                b->whenToStartSound = 1.0f;
                b->playMultipleSounds = true;
                b->multipleSoundCount = 4;
                b->multipleSoundTime1 = b->multipleSoundTime2 = b->multipleSoundTime3 =
                    b->multipleSoundTime4 = 1.0f;
                b->retriggerOnLoop = true;
                return b;
            });
        }
        controller->AddState(layer, loop);
        std::vector<Ref<GameObject>> objects;
        for (int i = 0; i < 100; ++i) {
            objects.push_back(GameObject::Create("A" + std::to_string(i)));
            objects.back()->AddComponent<eng::Animator>()->SetRuntimeAnimatorController(controller);
        }
        // A few frames let the animators start and enter the state before allocations are counted.
        for (int i = 0; i < 8; ++i) engine.Step(1.0 / 64.0);
        const std::size_t before = eng::bench::AllocationCount();
        for (auto _ : state) engine.Step(1.0 / 64.0);
        state.counters["allocs_per_frame"] = static_cast<double>(eng::bench::AllocationCount() - before) /
                                             static_cast<double>(state.iterations());
    }
    eng::ResetStaticState();
}

// The three benchmarks differ only in the argument given to AnimatorFrames, so a change to the
// shared scene affects them alike and keeps them comparable.
void BM_AnimStates_100WithSounds(benchmark::State& state) { AnimatorFrames(state, Carried::Sounds); }
BENCHMARK(BM_AnimStates_100WithSounds)->Unit(benchmark::kMicrosecond);

void BM_AnimStates_100Plain(benchmark::State& state) { AnimatorFrames(state, Carried::None); }
BENCHMARK(BM_AnimStates_100Plain)->Unit(benchmark::kMicrosecond);

void BM_AnimStates_100WithEmptyBehaviour(benchmark::State& state) { AnimatorFrames(state, Carried::Empty); }
BENCHMARK(BM_AnimStates_100WithEmptyBehaviour)->Unit(benchmark::kMicrosecond);

}  // namespace
