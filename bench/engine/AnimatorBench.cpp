/*
 * Times setting animator parameters by name and running whole frames with 200 animators, and
 * reports operator new calls per iteration beside the time. Both benchmarks take their names and
 * controller from the same two helpers. The allocation count is read after setup and just before
 * the timed loop, so building the scene shows up in neither figure. The first benchmark never
 * steps the engine, while the second shares one controller among its animators and steps once per
 * iteration.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/AllocCounter.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"

namespace {

using namespace eng;
using Type = AnimatorControllerParameterType;

// Parameter names built once, so the calls measure the lookup and not the making of strings.
std::vector<std::string> ParameterNames(int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back("Param" + std::to_string(i));
    return names;
}

// Floats and bools alternating, plus one layer of five states in a ring on "Next".
std::shared_ptr<AnimatorController> MakeController(const std::vector<std::string>& names) {
    auto controller = std::make_shared<AnimatorController>("Bench");
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Even indexes become floats and odd ones bools. Both benchmarks pick SetFloat or SetBool
        // by the same parity, so a change here has to be made there too.
        controller->AddParameter(names[i], i % 2 == 0 ? Type::Float : Type::Bool);
    }
    controller->AddParameter("Next", Type::Trigger);
    const int layer = controller->AddLayer("Base Layer");
    for (int s = 0; s < 5; ++s) {
        AnimatorState state;
        state.name = "S" + std::to_string(s);
        state.motion = AnimationClip::Empty(state.name, 1.0f);
        controller->AddState(layer, state);
    }
    for (int s = 0; s < 5; ++s) {
        AnimatorStateTransition t;
        // The modulo closes the ring: S3 leads to S4, and S4 leads to (4 + 1) % 5 = 0, so back to
        // S0.
        t.destination = "S" + std::to_string((s + 1) % 5);
        t.conditions.push_back({AnimatorConditionMode::If, "Next", 0.0f});
        controller->AddTransition(layer, "S" + std::to_string(s), t);
        AnimatorStateTransition byFloat;
        byFloat.destination = "S0";
        // Needs at least one name, and index 0 is a float by the parity above. The frame benchmark
        // writes its frame number here, so the condition first holds at frame 1001; the by-name
        // benchmark writes 1.0 and stays below it.
        byFloat.conditions.push_back({AnimatorConditionMode::Greater, names[0], 1000.0f});
        controller->AddTransition(layer, "S" + std::to_string(s), byFloat);
    }
    return controller;
}

// SetFloat / SetBool by name on a controller of 30 parameters.
void BM_AnimatorSetByName_30Parameters(benchmark::State& state) {
    ResetStaticState();
    Engine engine;
    const auto names = ParameterNames(30);
    auto animator = GameObject::Create("A")->AddComponent<Animator>();
    animator->SetRuntimeAnimatorController(MakeController(names));
    Animator* a = animator.Get();
    std::size_t i = 0;
    const std::size_t before = bench::AllocationCount();
    for (auto _ : state) {
        const std::string& name = names[i];
        if (i % 2 == 0) {
            a->SetFloat(name, 1.0f);
        } else {
            a->SetBool(name, true);
        }
        // Wraps by comparison, so index 29 is followed by 0 and the loop pays for no division.
        i = i + 1 == names.size() ? 0 : i + 1;
    }
    // Both counts become doubles before the division, so rare allocations still show: 5 in 1,000
    // calls gives 0.005.
    state.counters["allocs/call"] = benchmark::Counter(
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_AnimatorSetByName_30Parameters);

// 200 animators with one layer of five states, ten parameter sets each per frame, then the animation
// phase.
void BM_AnimatorFrame_200(benchmark::State& state) {
    ResetStaticState();
    Engine engine;
    engine.Install<Animation>();
    const auto names = ParameterNames(30);
    auto controller = MakeController(names);
    std::vector<Animator*> animators;
    std::vector<Ref<GameObject>> objects;
    for (int i = 0; i < 200; ++i) {
        objects.push_back(GameObject::Create("A"));
        auto animator = objects.back()->AddComponent<Animator>();
        animator->SetRuntimeAnimatorController(controller);
        animators.push_back(animator.Get());
    }
    // One untimed step keeps first-frame work out of the time and the count.
    engine.Step();
    int frame = 0;
    const std::size_t before = bench::AllocationCount();
    for (auto _ : state) {
        for (Animator* a : animators) {
            for (int p = 0; p < 10; ++p) {
                if (p % 2 == 0) {
                    // The value differs from the previous frame's, as does the bool below, so no
                    // set repeats what is already stored.
                    a->SetFloat(names[static_cast<std::size_t>(p)], static_cast<float>(frame));
                } else {
                    a->SetBool(names[static_cast<std::size_t>(p)], (frame & 1) != 0);
                }
            }
            // Fires on frames 0, 8, 16 and so on, for all animators in the same frame.
            if (frame % 8 == 0) a->SetTrigger("Next");
        }
        engine.Step(1.0 / 60.0);
        ++frame;
    }
    state.counters["allocs/frame"] = benchmark::Counter(
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_AnimatorFrame_200)->Unit(benchmark::kMicrosecond);

}  // namespace
