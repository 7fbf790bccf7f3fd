#pragma once

// A level built in code for the camera tests: a level manager that spawns nothing (the tests hand it
// its players, bounds and blocker), players whose controller stays where the test puts it, and an
// orthographic main camera of size 5 and aspect 2 at z -10 carrying the camera controller.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "character/Character.h"
#include "character/TalonfieldController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/testing/TestWorld.h"
#include "flow/camera/CameraController.h"
#include "flow/camera/FlowExecOrder.h"
#include "flow/level/LevelManager.h"
#include "flow/level/OneWayFollower.h"

namespace flowtest {

/// Keeps its players, bounds and blocker as the test sets them: neither its Awake nor its Start builds
/// anything.
class StillLevelManager : public flow::LevelManager {
    ENG_COMPONENT(StillLevelManager, flow::LevelManager)
protected:
    void Awake() override { foundation::Singleton<flow::LevelManager>::Awake(); }
    void Start() override {}
};

/// Does not move by itself; its speed is what the test sets with SetForce.
class ParkedController : public character::TalonfieldController {
    ENG_COMPONENT(ParkedController, character::TalonfieldController)
public:
    void Update() override {}
};

/// Shows the look-ahead. Orders are not inherited: it keeps the controller's own.
class CameraProbe : public flow::CameraController {
    ENG_COMPONENT(CameraProbe, flow::CameraController, eng::ExecOrder(flow::kCameraControllerExecOrder))
public:
    eng::Vector3 LookAhead() const { return _lookAheadPos; }
};

class CameraScene : public ::testing::Test {
protected:
    static constexpr float kCameraZ = -10.0f;

    CameraScene() { world.LockPhysicsToFrames(true); }

    /// The level manager, created before everything else as level builders do; no bounds.
    eng::Ref<StillLevelManager> SpawnLevel() {
        level =
            world.Spawn("Level Manager", [](eng::GameObject& go) { go.AddComponent<StillLevelManager>(); })
                ->GetComponent<StillLevelManager>();
        level->LevelBounds = eng::Bounds();
        return level;
    }

    /// A player character at the position, with a parked controller unless told otherwise.
    eng::Ref<character::Character> SpawnPlayer(eng::Vector3 position, bool withController = true,
                                               const std::string& name = "Player") {
        return world
            .Spawn(name,
                   [&](eng::GameObject& go) {
                       go.transform()->SetPosition(position);
                       if (withController) {
                           go.AddComponent<eng::BoxCollider2D>();
                           go.AddComponent<ParkedController>();
                       }
                       go.AddComponent<character::Character>();
                   })
            ->GetComponent<character::Character>();
    }

    /// The level's single player.
    eng::Ref<character::Character> SpawnSinglePlayer(eng::Vector3 position) {
        player = SpawnPlayer(position);
        level->SetPlayers({player});
        return player;
    }

    /// The main camera at (0, 0, -10); `build` sets the controller's fields before it wakes.
    eng::Ref<CameraProbe> SpawnCamera(const std::function<void(CameraProbe&, eng::Camera&)>& build = {}) {
        const eng::Ref<eng::GameObject> go = world.Spawn("Main Camera", [&](eng::GameObject& object) {
            object.SetTag("MainCamera");
            object.transform()->SetPosition({0.0f, 0.0f, kCameraZ});
            const eng::Ref<eng::Camera> view = object.AddComponent<eng::Camera>();
            view->SetOrthographic(true);
            view->SetOrthographicSize(5.0f);
            view->SetAspect(2.0f);
            const eng::Ref<CameraProbe> controller = object.AddComponent<CameraProbe>();
            if (build) build(*controller, *view);
        });
        camera = go->GetComponent<CameraProbe>();
        lens = go->GetComponent<eng::Camera>();
        return camera;
    }

    /// A one-way blocker of 5 × 5 at the position, kept by the level manager.
    void AddBlocker(flow::FollowModes mode, eng::Vector3 position) {
        const eng::Ref<eng::GameObject> go = world.Spawn("Blocker", [&](eng::GameObject& object) {
            object.transform()->SetPosition(position);
            const eng::Ref<flow::OneWayFollower> follower = object.AddComponent<flow::OneWayFollower>();
            follower->FollowMode = mode;
            follower->ObjectWidth = 5.0f;
            follower->ObjectHeight = 5.0f;
        });
        level->OneWayLevelDirection = mode;
        level->SetNoGoingBack(go->GetComponent<flow::OneWayFollower>());
    }

    void MovePlayer(eng::Vector3 by) {
        player->transform()->SetPosition(player->transform()->position() + by);
    }
    void SetPlayerSpeed(eng::Vector2 speed) {
        player->GetComponent<character::TalonfieldController>()->SetForce(speed);
    }

    eng::Vector3 CameraPosition() const { return camera->transform()->position(); }
    eng::Vector3 PlayerPosition() const { return player->transform()->position(); }

    eng::test::TestWorld world;
    eng::Ref<StillLevelManager> level;
    eng::Ref<character::Character> player;
    eng::Ref<CameraProbe> camera;
    eng::Ref<eng::Camera> lens;
};

#define EXPECT_VEC3_NEAR(actual, expected, tolerance)            \
    do {                                                         \
        const eng::Vector3 a_ = (actual);                        \
        const eng::Vector3 e_ = (expected);                      \
        EXPECT_NEAR(a_.x, e_.x, (tolerance)) << "x of " #actual; \
        EXPECT_NEAR(a_.y, e_.y, (tolerance)) << "y of " #actual; \
        EXPECT_NEAR(a_.z, e_.z, (tolerance)) << "z of " #actual; \
    } while (false)

}  // namespace flowtest
