/*
 * Measures what a state-machine brain costs against the same patrol written by hand, for 1,000 AI
 * characters on a tile level. Level builds the scene, gives each character one mind and steps the
 * engine until the components have started. Run then calls Update on those minds directly, without
 * stepping the engine, so the timed loop holds only the minds' own work. The brain and direct
 * variants share target layer and detection distance, and the radius variant swaps only the
 * detection decision.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/AllocCounter.h"
#include "bench/character/TileLevel.h"
#include "character/Character.h"
#include "character/TalonfieldController.h"
#include "character/abilities/CharacterHorizontalMovement.h"
#include "combat/ai/AiBrain.h"
#include "combat/ai/GroundPatrol.h"
#include "combat/ai/actions/AiActionMovement.h"
#include "combat/ai/actions/AiActionPatrol.h"
#include "combat/ai/decisions/AiDecisionDetectTarget.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "foundation/debug/DebugHelpers.h"

namespace {

using eng::Ref;

constexpr int kPlatforms = 8;
constexpr int kOneWay = 9;
constexpr int kCharacterLayer = 13;
constexpr int kTargetLayer = 20;  // nothing is on it
// Characters stand at odd x from 1 in steps of 2, so the last of 1,000 is at 2 * 999 + 1 = 1999,
// the last of BuildTileLevel's 2,000 floor tiles. A larger count would place characters beyond the
// floor.
constexpr int kCharacters = 1000;
constexpr float kDetectDistance = 10.0f;
constexpr double kDeltaTime = 1.0 / 64.0;

// What the brain's patrol state does, written out: the patrol step and the line detection's two rays.
class DirectDriver : public eng::MonoBehaviour {
    ENG_COMPONENT(DirectDriver, eng::MonoBehaviour)
public:
    // Runs during Level's engine steps, when all the sibling components are attached, so the order
    // in which they were added does not matter here. Update uses these refs without a null check
    // and must not be called earlier.
    void Start() override {
        _controller = GetComponent<character::TalonfieldController>();
        _character = GetComponent<character::Character>();
        _movement = GetComponent<character::CharacterHorizontalMovement>();
        _box = GetComponent<eng::BoxCollider2D>();
        _direction = combat::GroundPatrol::FacingDirection(*_character);
    }
    void Update() override {
        if (combat::GroundPatrol::Stopped(*_character)) return;
        if (combat::GroundPatrol::FacesWall(*_controller, _direction)) _direction = -_direction;
        // The hole test looks along the direction the wall test may just have reversed, so both
        // can fire in one call: facing +1 at a wall gives -1, and a hole on that side gives +1
        // again.
        if (combat::GroundPatrol::FindsHole(*transform(), *_controller, _box, _direction,
                                            eng::Vector3::zero(), 1.0f)) {
            _direction = -_direction;
        }
        _movement->SetHorizontalMove(_direction.x);
        const eng::Vector2 origin(transform()->position());
        // Each ray's result goes into its own bool before the || below, so the right ray is cast
        // even when the left one hits. Calls placed inside the || would skip it.
        const bool left = static_cast<bool>(
            foundation::DebugHelpers::RayCast(origin, eng::Vector2(-1.0f, 0.0f), kDetectDistance,
                                              1 << kTargetLayer, eng::Color::yellow(), false));
        const bool right = static_cast<bool>(
            foundation::DebugHelpers::RayCast(origin, eng::Vector2(1.0f, 0.0f), kDetectDistance,
                                              1 << kTargetLayer, eng::Color::yellow(), false));
        seen = left || right;
    }
    bool seen = false;

private:
    Ref<character::TalonfieldController> _controller;
    Ref<character::Character> _character;
    Ref<character::CharacterHorizontalMovement> _movement;
    Ref<eng::BoxCollider2D> _box;
    eng::Vector2 _direction;
};

enum class Mind { Brain, Direct, BrainRadius };

// The controller benchmarks' tile level with 1,000 walking AI characters on it, each driven by a brain
// (patrol, then a line or radius detection whose true answer would switch to a state doing nothing) or
// by the direct driver.
struct Level {
    std::unique_ptr<eng::Engine> engine;
    std::vector<eng::MonoBehaviour*> minds;

    explicit Level(Mind mind) {
        eng::ResetStaticState();
        engine = std::make_unique<eng::Engine>();
        engine->Install<eng::Physics2D>();
        bench::BuildTileLevel(kPlatforms, kOneWay);
        for (int i = 0; i < kCharacters; ++i) {
            const Ref<eng::GameObject> go = eng::GameObject::Create("Enemy");
            go->SetLayer(kCharacterLayer);
            // The 0.9 tall box centred at y 1 reaches down to 0.55 and the floor tiles end at 0.5,
            // so a character has 0.05 to drop before it stands on the floor row.
            go->transform()->SetPosition({static_cast<float>(2 * i) + 1.0f, 1.0f, 0.0f});
            // Everything is set before the object wakes: the controller merges its masks and the brain
            // links its states at Awake.
            go->SetActive(false);
            go->AddComponent<eng::BoxCollider2D>()->SetSize({0.8f, 0.9f});
            eng::AddKinematicBody2D(*go);
            const auto controller = go->AddComponent<character::TalonfieldController>();
            controller->PlatformMask = 1 << kPlatforms;
            controller->OneWayPlatformMask = 1 << kOneWay;
            controller->DefaultParameters.DrawRaycastsGizmos = false;
            go->AddComponent<character::CharacterHorizontalMovement>();
            go->AddComponent<character::Character>()->CharacterType = character::CharacterTypes::AI;
            if (mind == Mind::Direct) {
                minds.push_back(go->AddComponent<DirectDriver>().Get());
            } else {
                const auto patrol = go->AddComponent<combat::AiActionPatrol>();
                patrol->AvoidFalling = true;
                Ref<combat::AiDecision> detect;
                if (mind == Mind::Brain) {
                    const auto line = go->AddComponent<combat::AiDecisionDetectTargetLine>();
                    line->DetectionDirection = combat::AiDecisionDetectTargetLine::DetectionDirections::Both;
                    line->TargetCheckDistance = kDetectDistance;
                    line->TargetLayer = 1 << kTargetLayer;
                    detect = line;
                } else {
                    const auto radius = go->AddComponent<combat::AiDecisionDetectTargetRadius>();
                    // The search radius stays at the decision's default; kDetectDistance applies
                    // to the line detection and the direct driver.
                    radius->TargetLayer = 1 << kTargetLayer;
                    detect = radius;
                }
                const auto idle = go->AddComponent<combat::AiActionDoNothing>();
                const auto brain = go->AddComponent<combat::AiBrain>();
                combat::AiState patrolling;
                patrolling.StateName = "Patrol";
                patrolling.Actions.Add(patrol);
                // The transition names its target state by string, which must equal the StateName
                // given to idling. With the target layer empty, detection finds nothing and the
                // brain stays in its patrol state while measured.
                patrolling.Transitions.Add(combat::AiTransition{detect, "Idle", ""});
                combat::AiState idling;
                idling.StateName = "Idle";
                idling.Actions.Add(idle);
                brain->States = {patrolling, idling};
                minds.push_back(brain.Get());
            }
            go->SetActive(true);
        }
        // Starts everything and lets the characters land on the floor.
        for (int frame = 0; frame < 8; ++frame) engine->Step(kDeltaTime);
    }
};

void Run(benchmark::State& state, Mind mind) {
    Level level(mind);
    for (eng::MonoBehaviour* m : level.minds) m->Update();  // warm the kept buffers
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) {
        for (eng::MonoBehaviour* m : level.minds) m->Update();
    }
    // An iteration is one pass over all characters, so one allocation per character would read as
    // 1,000 here.
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(eng::bench::AllocationCount() - before) / frames);
}

// One frame of the AI pass of 1,000 characters.
void BM_AiPass_Brain_1000(benchmark::State& state) { Run(state, Mind::Brain); }
void BM_AiPass_Direct_1000(benchmark::State& state) { Run(state, Mind::Direct); }
void BM_AiPass_BrainRadius_1000(benchmark::State& state) { Run(state, Mind::BrainRadius); }
// The time printed is for a pass of 1,000 characters, so its microseconds also read as nanoseconds
// per character: 250 us a pass is 250 ns each.
BENCHMARK(BM_AiPass_Brain_1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AiPass_Direct_1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AiPass_BrainRadius_1000)->Unit(benchmark::kMicrosecond);

}  // namespace
