#pragma once

// A small level for controller tests: named platform layers, boxes and polygons on them, and a
// controller with a 1x1 box, a kinematic body and the default parameters, on a layer outside its masks.
// Frames are 0.02 s long with one physics step each.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "character/IControllerPhysicsVolume2D.h"
#include "character/PlatformLayers.h"
#include "character/TalonfieldController.h"
#include "engine/core/DebugDraw.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector2.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/PolygonCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/testing/TestWorld.h"

namespace character::test {

/// A controller whose protected state tests can read, which keeps the debug lines of its last step and
/// can run a hook in the middle of the step (after the downward pass).
class StepProbe : public TalonfieldController {
    ENG_COMPONENT(StepProbe, TalonfieldController)
public:
    std::function<void(StepProbe&)> afterBelow;
    std::vector<eng::DebugLine> lines;

    eng::Vector2 ExternalForce() const { return _externalForce; }
    bool GravityIsActive() const { return _gravityActive; }
    eng::Ref<eng::Collider2D> IgnoredCollider() const { return _ignoredCollider; }
    bool LinkedToPlatform() const { return _movingPlatform != nullptr; }
    /// The colliders the downward row meets when cast again right after the pass (through the plain
    /// query, with a length between the ground stood on and a floor a body height further down).
    std::vector<eng::Ref<eng::Collider2D>> belowRowMeets;

    void CastRaysBelow() override {
        TalonfieldController::CastRaysBelow();
        belowRowMeets.clear();
        const eng::Vector2 down = -eng::Vector2(transform()->up());
        for (int i = 0; i < NumberOfVerticalRays; ++i) {
            const eng::Vector2 origin =
                RayRowPoint(_verticalRayCastFromLeft, _verticalRayCastToRight, i, NumberOfVerticalRays);
            const eng::RaycastHit2D hit = eng::Physics2D::Raycast(origin, down, _boundsHeight, PlatformMask);
            if (hit) belowRowMeets.push_back(hit.collider);
        }
    }

    void CastRaysAbove() override {
        if (afterBelow) afterBelow(*this);
        TalonfieldController::CastRaysAbove();
    }
    void FrameExit() override {
        lines = eng::DebugDraw::Lines();
        TalonfieldController::FrameExit();
    }
};

/// A parameter volume as a level object would carry it.
class FakeVolume : public eng::MonoBehaviour, public IControllerPhysicsVolume2D {
    ENG_COMPONENT(FakeVolume, eng::MonoBehaviour)
public:
    std::shared_ptr<ControllerParameters> record = std::make_shared<ControllerParameters>();
    bool resetForces = false;
    bool multiplyForces = false;
    eng::Vector2 multiplier = eng::Vector2::zero();

    std::shared_ptr<ControllerParameters> ControllerParametersRecord() const override { return record; }
    bool ResetForcesOnEntry() const override { return resetForces; }
    bool MultiplyForcesOnEntry() const override { return multiplyForces; }
    eng::Vector2 ForceMultiplier() const override { return multiplier; }
};

/// Runs the controller's timed routines, as an ability would.
class RoutineHost : public eng::MonoBehaviour {
    ENG_COMPONENT(RoutineHost, eng::MonoBehaviour)
};

class ControllerLevel : public ::testing::Test {
protected:
    static constexpr int kCharacterLayer = 20;
    static constexpr float kTolerance = 1e-4f;

    ControllerLevel() {
        PlatformLayers::DefineLayerNames();
        world.SetDeltaTime(0.02);
        world.LockPhysicsToFrames(true);
    }

    /// A controller centred at `position`, standard masks; `build` runs before it wakes.
    eng::Ref<StepProbe> SpawnController(eng::Vector2 position,
                                        const std::function<void(eng::GameObject&, StepProbe&)>& build = {},
                                        eng::Vector2 size = {1.0f, 1.0f}) {
        const eng::Ref<eng::GameObject> go = world.Spawn("Controller", [&](eng::GameObject& object) {
            object.SetLayer(kCharacterLayer);
            object.transform()->SetPosition({position.x, position.y, 0.0f});
            object.AddComponent<eng::BoxCollider2D>()->SetSize(size);
            eng::AddKinematicBody2D(object);
            const auto controller = object.AddComponent<StepProbe>();
            controller->PlatformMask = 1 << PlatformLayers::Platforms;
            controller->OneWayPlatformMask = 1 << PlatformLayers::OneWayPlatforms;
            controller->MovingPlatformMask = 1 << PlatformLayers::MovingPlatforms;
            controller->MovingOneWayPlatformMask = 1 << PlatformLayers::MovingOneWayPlatforms;
            controller->MidHeightOneWayPlatformMask = 1 << PlatformLayers::MidHeightOneWayPlatforms;
            if (build) build(object, *controller);
        });
        return go->GetComponent<StepProbe>();
    }

    /// An axis-aligned box from min to max on the layer.
    eng::Ref<eng::GameObject> Box(const std::string& name, eng::Vector2 min, eng::Vector2 max,
                                  int layer = PlatformLayers::Platforms,
                                  const std::function<void(eng::GameObject&)>& build = {}) {
        return world.Spawn(name, [&](eng::GameObject& object) {
            object.SetLayer(layer);
            const eng::Vector2 center = (min + max) * 0.5f;
            object.transform()->SetPosition({center.x, center.y, 0.0f});
            object.AddComponent<eng::BoxCollider2D>()->SetSize(max - min);
            if (build) build(object);
        });
    }

    /// A polygon in world coordinates on the layer.
    eng::Ref<eng::GameObject> Polygon(const std::string& name, std::vector<eng::Vector2> points,
                                      int layer = PlatformLayers::Platforms) {
        return world.Spawn(name, [&](eng::GameObject& object) {
            object.SetLayer(layer);
            object.AddComponent<eng::PolygonCollider2D>()->SetPoints(std::move(points));
        });
    }

    static eng::Vector2 Position(const eng::Ref<StepProbe>& controller) {
        return eng::Vector2(controller->transform()->position());
    }

    eng::test::TestWorld world;
};

#define EXPECT_VEC2_NEAR(actual, expected, tolerance)            \
    do {                                                         \
        const eng::Vector2 a_ = (actual);                        \
        const eng::Vector2 e_ = (expected);                      \
        EXPECT_NEAR(a_.x, e_.x, (tolerance)) << "x of " #actual; \
        EXPECT_NEAR(a_.y, e_.y, (tolerance)) << "y of " #actual; \
    } while (false)

}  // namespace character::test
