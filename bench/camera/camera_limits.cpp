// Costs of the camera's limits, each against a reference timed side by side in the same run
// (alternating batches, so the machine's load falls on both alike; `ratio` is the cost over the
// reference's):
// - ColliderBoundsMover::Move moving diagonally among 20 solid 3D boxes, none touching (four corner
//   probes and two sweeps of three rays), against the same ten rays cast directly (target: at most
//   1.3×, and no allocation);
// - one rig Move with the camera window, the speed and distance limits and the forward focus, against
//   the same Move with pass-through steps in those stages (target: at most 1.5×, and no allocation
//   after the first frame).
#include <benchmark/benchmark.h>

#include "bench/camera/CameraBench.h"
#include "camera/IPositionDeltaStep.h"
#include "camera/IPreMoveStep.h"
#include "camera/Lensrig2D.h"
#include "camera/extensions/CameraWindow.h"
#include "camera/extensions/ColliderBoundsMover.h"
#include "camera/extensions/ForwardFocus.h"
#include "camera/extensions/LimitDistance.h"
#include "camera/extensions/LimitSpeed.h"
#include "engine/core/DebugDraw.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/StaticState.h"
#include "engine/core/Transform.h"
#include "engine/physics3d/Colliders.h"
#include "engine/physics3d/Physics.h"

namespace {

using camera::Lensrig2D;
using camera::bench::SideBySide;

constexpr float kStep = 1.0f / 64.0f;
constexpr int kBatch = 64;
constexpr int kWallMask = 1 << 8;

eng::Ref<Lensrig2D> MakeRig() { return camera::bench::InactiveRig(4.5f); }

// ---- the collider bounds mover ----

// 20 solid unit-deep boxes on the wall layer in a ring well outside the 16 × 9 box and its probes.
void MakeBoxes() {
    for (int i = 0; i < 20; ++i) {
        const eng::Ref<eng::GameObject> box = eng::GameObject::Create("Box");
        box->SetLayer(8);
        const float x = static_cast<float>(i % 10) * 6.0f - 27.0f;
        const float y = i < 10 ? 20.0f : -20.0f;
        box->transform()->SetPosition({x, y, 0.0f});
        box->AddComponent<eng::BoxCollider>()->SetSize({2.0f, 2.0f, 2.0f});
    }
}

void BM_ColliderBoundsMoverOverTenRays(benchmark::State& state) {
    eng::ResetStaticState();
    {
        eng::Engine engine;
        engine.Install<eng::Physics>();
        const eng::Ref<Lensrig2D> rig = MakeRig();
        rig->gameObject()->SetActive(true);
        MakeBoxes();
        engine.Step(kStep);

        camera::ColliderBoundsMover mover(rig);
        mover.movedTransform = rig->transform();
        mover.boxSize = {16.0f, 9.0f};
        mover.layerMask = kWallMask;
        const eng::Vector3 delta{0.1f, 0.1f, 0.0f};
        eng::Vector3 moved;

        // The same rays: from the centre toward each corner, then three along each axis from the
        // leading corners.
        const eng::Vector3 centre = eng::Vector3::zero();
        const eng::Vector3 corners[4] = {
            {-8.0f, -4.5f, 0.0f}, {8.0f, -4.5f, 0.0f}, {-8.0f, 4.5f, 0.0f}, {8.0f, 4.5f, 0.0f}};
        eng::RaycastHit hit;
        int hits = 0;
        const auto direct = [&] {
            for (const eng::Vector3& corner : corners) {
                const eng::Vector3 toCorner = corner - centre;
                hits +=
                    eng::Physics::Raycast(centre, toCorner.normalized(), hit, toCorner.magnitude() + 0.51f,
                                          kWallMask, eng::QueryTriggerInteraction::Ignore);
            }
            for (int i = 0; i < 3; ++i) {
                const eng::Vector3 h{8.0f, -4.5f + 4.5f * static_cast<float>(i), 0.0f};
                hits += eng::Physics::Raycast(h, eng::Vector3::right(), hit, 0.3f, kWallMask,
                                              eng::QueryTriggerInteraction::Ignore);
                const eng::Vector3 v{-8.0f + 8.0f * static_cast<float>(i), 4.5f, 0.0f};
                hits += eng::Physics::Raycast(v, eng::Vector3::up(), hit, 0.3f, kWallMask,
                                              eng::QueryTriggerInteraction::Ignore);
            }
            eng::DebugDraw::EndFrame();
        };
        const auto move = [&] {
            moved = mover.Move(delta);
            // The mover's debug lines live for the frame.
            eng::DebugDraw::EndFrame();
        };
        move();
        direct();
        SideBySide<kBatch>(state, move, direct);
        state.counters["hits"] = hits;
        state.counters["unchanged"] = moved == delta;
    }
    eng::ResetStaticState();
}
BENCHMARK(BM_ColliderBoundsMoverOverTenRays)->UseManualTime()->MinTime(0.05)->Unit(benchmark::kMicrosecond);

// ---- the limits in a rig Move ----

class PassThroughSteps : public eng::MonoBehaviour,
                         public camera::IPreMoveStep,
                         public camera::IPositionDeltaStep {
    ENG_COMPONENT(PassThroughSteps, eng::MonoBehaviour)
public:
    int calls = 0;
    void PreMove(float) override { ++calls; }
    int PreMoveOrder() const override { return 2000; }
    eng::Vector3 AdjustPositionDelta(float, eng::Vector3 delta) override { return ++calls, delta; }
    int PositionDeltaOrder() const override { return 1000; }
};

void BM_RigMove_LimitsOverPassThrough(benchmark::State& state) {
    eng::ResetStaticState();
    {
        eng::Engine engine;
        // Made first: the extensions look the first rig up.
        const eng::Ref<Lensrig2D> limited = MakeRig();
        limited->gameObject()->AddComponent<camera::CameraWindow>();
        limited->gameObject()->AddComponent<camera::LimitSpeed>();
        limited->gameObject()->AddComponent<camera::LimitDistance>();
        const eng::Ref<camera::ForwardFocus> focus =
            limited->gameObject()->AddComponent<camera::ForwardFocus>();
        limited->gameObject()->SetActive(true);
        const eng::Ref<Lensrig2D> reference = MakeRig();
        reference->gameObject()->SetActive(true);
        const eng::Ref<PassThroughSteps> steps =
            eng::GameObject::Create("Steps")->AddComponent<PassThroughSteps>();
        reference->AddPreMoveStep(steps);
        for (int i = 0; i < 3; ++i) reference->AddPositionDeltaStep(steps);

        const eng::Ref<eng::GameObject> target = eng::GameObject::Create("Target");
        limited->AddCameraTarget(target->transform());
        reference->AddCameraTarget(target->transform());
        // Start, then the forward focus gets ready at the end of the first frame.
        engine.Step(kStep);
        engine.Step(kStep);
        float x = 0.0f;
        const auto advance = [&] {
            // Back and forth over 20 units, so the window, the limits and the focus all act.
            x = x > 20.0f ? -20.0f : x + 0.3f;
            target->transform()->SetPosition({x, 0.5f * x, 0.0f});
        };
        const auto moveLimited = [&] {
            advance();
            limited->Move(kStep);
        };
        const auto moveReference = [&] {
            advance();
            reference->Move(kStep);
        };
        moveLimited();
        moveReference();
        SideBySide<kBatch>(state, moveLimited, moveReference);
        state.counters["focused"] = focus->IsReady() && focus->CurrentOffset().x != 0.0f;
    }
    eng::ResetStaticState();
}
BENCHMARK(BM_RigMove_LimitsOverPassThrough)->UseManualTime()->MinTime(0.05)->Unit(benchmark::kMicrosecond);

}  // namespace
