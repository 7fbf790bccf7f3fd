#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "bench/AllocCounter.h"
#include "bench/character/TileLevel.h"
#include "character/Character.h"
#include "character/TalonfieldController.h"
#include "character/abilities/AbilitySounds.h"
#include "character/abilities/CharacterButtonActivation.h"
#include "character/abilities/CharacterCrouch.h"
#include "character/abilities/CharacterDangling.h"
#include "character/abilities/CharacterGrip.h"
#include "character/abilities/CharacterHorizontalMovement.h"
#include "character/abilities/CharacterJump.h"
#include "character/abilities/CharacterLadder.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputSystem.h"
#include "engine/input/KeyCode.h"
#include "engine/input/ScriptedInputBackend.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "flow/input/InputBindings.h"
#include "flow/input/InputManager.h"

namespace {

using eng::Ref;

constexpr int kPlatforms = 8;
constexpr int kOneWay = 9;
constexpr int kCharacterLayer = 20;
constexpr int kCharacters = 1000;
constexpr double kDeltaTime = 1.0 / 300.0;
constexpr int kFramesPerSecond = 300;

// Steers an AI character: walks left and right (turning every second) and jumps every two seconds.
struct Driver {
    character::CharacterHorizontalMovement* movement = nullptr;
    character::CharacterJump* jump = nullptr;
    int phase = 0;

    void Drive(int frame) {
        const int t = frame + phase;
        movement->SetHorizontalMove((t / kFramesPerSecond) % 2 == 0 ? 1.0f : -1.0f);
        if (t % (2 * kFramesPerSecond) == 0) jump->JumpStart();
    }
};

// The ability sounds go nowhere: the sound manager is not part of the measured frame (and without one
// in the scene each call would look for it).
class SilentSounds : public character::AbilitySounds::Backend {
public:
    std::optional<audio::PlaySoundOutcome> PlaySoundAtTransform(std::string_view,
                                                                eng::Ref<eng::Transform>) override {
        return std::nullopt;
    }
    void StopSoundGroupOfTransform(eng::Ref<eng::Transform>, std::string_view) override {}
};

// Horizontal movement and jump only, or with the abilities a character meets its surroundings with.
enum class Abilities { WalkAndJump, WithGroundAbilities };

Ref<eng::GameObject> AddCharacter(float x, bool player, Abilities abilities) {
    const Ref<eng::GameObject> go = eng::GameObject::Create(player ? "Player" : "Character");
    go->SetLayer(kCharacterLayer);
    go->transform()->SetPosition({x, 1.0f, 0.0f});
    go->AddComponent<eng::BoxCollider2D>()->SetSize({0.8f, 0.9f});
    eng::AddKinematicBody2D(*go);
    // Settings go in before the object wakes: the controller merges its masks at initialisation.
    go->SetActive(false);
    const auto controller = go->AddComponent<character::TalonfieldController>();
    controller->PlatformMask = 1 << kPlatforms;
    controller->OneWayPlatformMask = 1 << kOneWay;
    controller->DefaultParameters.DrawRaycastsGizmos = false;
    const auto character = go->AddComponent<character::Character>();
    character->CharacterType = player ? character::CharacterTypes::Player : character::CharacterTypes::AI;
    character->PlayerID = player ? "Player1" : "";
    go->AddComponent<character::CharacterHorizontalMovement>();
    go->AddComponent<character::CharacterJump>();
    if (abilities == Abilities::WithGroundAbilities) {
        go->AddComponent<character::CharacterCrouch>();
        go->AddComponent<character::CharacterDangling>();
        go->AddComponent<character::CharacterLadder>();
        go->AddComponent<character::CharacterGrip>();
        go->AddComponent<character::CharacterButtonActivation>();
    }
    go->SetActive(true);
    return go;
}

// The controller benchmark's tile level of about 3,000 boxes, 1,000 AI characters with their abilities,
// and one player character reading the input manager, which a script drives. No ladder, grip or zone is
// in the level: the added abilities cost what they cost on every frame (the edge ray of each grounded
// character above all).
struct Level {
    std::unique_ptr<eng::Engine> engine;
    Ref<flow::InputManager> input;
    std::vector<Driver> drivers;
    std::vector<character::Character*> characters;
    std::vector<character::TalonfieldController*> controllers;
    int frame = 0;
    double abilitySeconds = 0.0;
    double controllerSeconds = 0.0;
    std::size_t abilityAllocations = 0;
    std::size_t controllerAllocations = 0;

    explicit Level(Abilities abilities) {
        eng::ResetStaticState();
        engine = std::make_unique<eng::Engine>();
        engine->Install<eng::Physics2D>();
        character::AbilitySounds::SetBackend(std::make_shared<SilentSounds>());
        flow::InputBindings::RegisterDefaults(eng::Input::axes());
        bench::BuildTileLevel(kPlatforms, kOneWay);
        input = eng::GameObject::Create("Input Manager")->AddComponent<flow::InputManager>();
        for (int i = 0; i < kCharacters; ++i) {
            const Ref<eng::GameObject> go = AddCharacter(static_cast<float>(2 * i) + 1.0f, false, abilities);
            drivers.push_back({go->GetComponent<character::CharacterHorizontalMovement>().Get(),
                               go->GetComponent<character::CharacterJump>().Get(), (i * 37) % 600});
        }
        const Ref<eng::GameObject> player = AddCharacter(2.0f * kCharacters + 1.0f, true, abilities);
        for (const auto& character : eng::Object::FindObjectsOfType<character::Character>()) {
            characters.push_back(character.Get());
            controllers.push_back(character->GetComponent<character::TalonfieldController>().Get());
        }
        static_cast<void>(player);
        engine->Step(kDeltaTime);  // Start everywhere; deltaTime is now the frame length
    }

    // The player holds right and taps jump every two seconds, as an input file would.
    void Script() {
        eng::ScriptedInputBackend& script = eng::InputSystem::script();
        if (frame == 0) script.Queue(eng::InputEvent::KeyEvent(eng::KeyCode::RightArrow, true));
        if (frame % (2 * kFramesPerSecond) == 0)
            script.Queue(eng::InputEvent::KeyEvent(eng::KeyCode::Space, true));
        if (frame % (2 * kFramesPerSecond) == 1)
            script.Queue(eng::InputEvent::KeyEvent(eng::KeyCode::Space, false));
    }

    // One frame in the engine's order: input, the characters' abilities, the controllers, then the
    // input manager's late update. `timed` adds the split to the two clocks.
    void Frame(bool timed) {
        using Clock = std::chrono::steady_clock;
        Script();
        eng::InputSystem::RunInputPhase(static_cast<float>(kDeltaTime));
        const std::size_t allocationsAtStart = eng::bench::AllocationCount();
        const Clock::time_point start = Clock::now();
        input->Update();
        for (Driver& driver : drivers) driver.Drive(frame);
        for (character::Character* character : characters) character->Update();
        const Clock::time_point abilitiesDone = Clock::now();
        const std::size_t allocationsAfterAbilities = eng::bench::AllocationCount();
        for (character::TalonfieldController* controller : controllers) controller->Update();
        const Clock::time_point controllersDone = Clock::now();
        const std::size_t allocationsAfterControllers = eng::bench::AllocationCount();
        input->LateUpdate();
        if (timed) {
            abilitySeconds += std::chrono::duration<double>(abilitiesDone - start).count();
            controllerSeconds += std::chrono::duration<double>(controllersDone - abilitiesDone).count();
            abilityAllocations += allocationsAfterAbilities - allocationsAtStart;
            controllerAllocations += allocationsAfterControllers - allocationsAfterAbilities;
        }
        ++frame;
    }
};

void RunCharacters(benchmark::State& state, Abilities abilities) {
    Level level(abilities);
    for (int f = 0; f < 60; ++f) level.Frame(false);
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) level.Frame(true);
    const double frames = static_cast<double>(state.iterations());
    const double characterFrames = frames * static_cast<double>(level.characters.size());
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(eng::bench::AllocationCount() - before) / frames);
    state.counters["time/character-frame"] =
        benchmark::Counter(characterFrames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Seconds per character-frame spent in the abilities (input manager included) and in the controllers.
    state.counters["abilities/character-frame"] = benchmark::Counter(level.abilitySeconds / characterFrames);
    state.counters["controller/character-frame"] =
        benchmark::Counter(level.controllerSeconds / characterFrames);
    state.counters["abilities allocs/frame"] =
        benchmark::Counter(static_cast<double>(level.abilityAllocations) / frames);
    state.counters["controller allocs/frame"] =
        benchmark::Counter(static_cast<double>(level.controllerAllocations) / frames);
}

void BM_WalkingAndJumpingCharacters_1000(benchmark::State& state) {
    RunCharacters(state, Abilities::WalkAndJump);
}
BENCHMARK(BM_WalkingAndJumpingCharacters_1000)->Unit(benchmark::kMillisecond);

// The same level and characters with crouch, dangling, ladder, grip and button activation added.
void BM_CharactersWithGroundAbilities_1000(benchmark::State& state) {
    RunCharacters(state, Abilities::WithGroundAbilities);
}
BENCHMARK(BM_CharactersWithGroundAbilities_1000)->Unit(benchmark::kMillisecond);

}  // namespace
