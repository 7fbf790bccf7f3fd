#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/AllocCounter.h"
#include "character/Character.h"
#include "character/TalonfieldController.h"
#include "character/abilities/CharacterAbility.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"
#include "engine/physics2d/BoxCollider2D.h"

namespace {

using eng::Ref;
using Type = eng::AnimatorControllerParameterType;

// An ability whose passes do almost nothing, out of line as a real ability in another file would be.
class TrivialAbility : public character::CharacterAbility {
    ENG_COMPONENT(TrivialAbility, character::CharacterAbility)
public:
    [[gnu::noinline]] void ProcessAbility() override { ++count; }
    [[gnu::noinline]] void UpdateAnimator() override { ++count; }
    long count = 0;
};

// The controller's frame step is left out: only the character's frame is measured.
class IdleController : public character::TalonfieldController {
    ENG_COMPONENT(IdleController, character::TalonfieldController)
public:
    void EveryFrame() override {}
};

std::shared_ptr<eng::AnimatorController> CharacterParameters() {
    using character::Character;
    auto controller = std::make_shared<eng::AnimatorController>("Bench");
    for (std::string_view name : {Character::kGroundedParameter, Character::kCollidingLeftParameter,
                                  Character::kCollidingRightParameter, Character::kCollidingBelowParameter,
                                  Character::kCollidingAboveParameter, Character::kIdleParameter,
                                  Character::kAliveParameter, Character::kFacingRightParameter}) {
        controller->AddParameter(std::string(name), Type::Bool);
    }
    controller->AddParameter(std::string(Character::kHorizontalSpeedParameter), Type::Float);
    controller->AddParameter(std::string(Character::kVerticalSpeedParameter), Type::Float);
    return controller;
}

// One iteration: Character::Update of 1,000 characters, each with three abilities and an animator
// holding the ten character parameters.
void BM_CharacterFrame_1000(benchmark::State& state) {
    eng::ResetStaticState();
    eng::Engine engine;
    const auto parameters = CharacterParameters();
    std::vector<character::Character*> characters;
    for (int i = 0; i < 1000; ++i) {
        const Ref<eng::GameObject> go = eng::GameObject::Create("Character");
        go->AddComponent<eng::BoxCollider2D>();
        go->AddComponent<IdleController>();
        go->AddComponent<eng::Animator>()->SetRuntimeAnimatorController(parameters);
        for (int a = 0; a < 3; ++a) go->AddComponent<TrivialAbility>();
        characters.push_back(go->AddComponent<character::Character>().Get());
    }
    engine.Step();  // the abilities initialise

    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) {
        for (character::Character* c : characters) c->Update();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(eng::bench::AllocationCount() - before) / frames);
    // Seconds per character-frame (shown with an SI prefix, e.g. 300n).
    state.counters["time/character-frame"] =
        benchmark::Counter(1000.0 * frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CharacterFrame_1000)->Unit(benchmark::kMicrosecond);

}  // namespace
