/*
 * Checks the layers that react to the camera: parallax elements, which shift by a share of each
 * camera move, and backgrounds, which take over its x and y. Some tests use a bare camera that
 * they move by hand, to get exact steps; others use the full CameraController, to prove that the
 * layers run after it within the same frame. Each scene needs one step before the first measured
 * move, so that an element has a camera position to compare with.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "flow/camera/LevelBackground.h"
#include "flow/camera/ParallaxCamera.h"
#include "flow/camera/ParallaxElement.h"
#include "tests/flow/camera/CameraScene.h"

namespace flowtest {
namespace {

using eng::Vector3;

// Adds spawners for a parallax element and for a hand-moved camera to the shared scene. The
// components are configured inside the spawn callback, before any frame runs.
class CameraLayersTest : public CameraScene {
protected:
    /// An element with speeds (0.5, 0.25) at (0, 0, 5).
    eng::Ref<eng::Transform> SpawnElement(bool opposite = true) {
        return world
            .Spawn("Element",
                   [&](eng::GameObject& go) {
                       go.transform()->SetPosition({0.0f, 0.0f, 5.0f});
                       const auto element = go.AddComponent<flow::ParallaxElement>();
                       element->HorizontalSpeed = 0.5f;
                       element->VerticalSpeed = 0.25f;
                       element->MoveInOppositeDirection = opposite;
                   })
            ->transform();
    }

    /// A main camera without a controller, moved by the test.
    eng::Ref<eng::Transform> SpawnBareCamera(bool parallax = true) {
        const eng::Ref<eng::GameObject> go = world.Spawn("Main Camera", [&](eng::GameObject& object) {
            object.SetTag("MainCamera");
            object.AddComponent<eng::Camera>()->SetOrthographic(true);
            if (parallax) object.AddComponent<flow::ParallaxCamera>();
        });
        // Kept so that a test can flip MoveParallax later. It is looked up even when the component
        // was left out, and the test that leaves it out does not use it.
        parallaxCamera = go->GetComponent<flow::ParallaxCamera>();
        return go->transform();
    }

    // Moves relative to the current position, so repeated calls add up and the camera does not
    // return to the origin between table rows.
    static void Move(const eng::Ref<eng::Transform>& what, Vector3 by) {
        what->SetPosition(what->position() + by);
    }

    eng::Ref<flow::ParallaxCamera> parallaxCamera;
};

// The camera moves by (2, 1), so speeds of 0.5 and 0.25 give 1 and 0.25, negated when the element
// moves the opposite way.
TEST_F(CameraLayersTest, ElementMovesByItsShareOfTheCameraMove) {
    const struct {
        bool opposite;
        Vector3 expected;
    } rows[] = {{true, {-1.0f, -0.25f, 5.0f}}, {false, {1.0f, 0.25f, 5.0f}}};
    const eng::Ref<eng::Transform> view = SpawnBareCamera();
    for (const auto& row : rows) {
        const eng::Ref<eng::Transform> element = SpawnElement(row.opposite);
        // In the second row the camera already stands at (2, 1, 7) when the element appears. This
        // step lets the element take that as its start; counting it as a move would double the
        // result.
        world.Step();
        Move(view, {2.0f, 1.0f, 7.0f});  // depth is never followed
        world.Step();
        EXPECT_EQ(element->position(), row.expected) << (row.opposite ? "opposite" : "along");
        world.Step();
        EXPECT_EQ(element->position(), row.expected) << "a still camera moves nothing";
        eng::Object::Destroy(element->gameObject());
        world.Step();
    }
}

// The camera really moves here, so the element stays only because the camera has no
// ParallaxCamera.
TEST_F(CameraLayersTest, ElementStaysWithoutAParallaxCamera) {
    const eng::Ref<eng::Transform> view = SpawnBareCamera(/*parallax=*/false);
    const eng::Ref<eng::Transform> element = SpawnElement();
    world.Step();
    Move(view, {2.0f, 1.0f, 0.0f});
    world.Step();
    EXPECT_EQ(element->position(), Vector3(0.0f, 0.0f, 5.0f));
}

// The switch holds the elements only outside play mode; in play they follow the camera regardless.
TEST_F(CameraLayersTest, SwitchedOffOutsidePlayTheElementHoldsAndResumesWithoutAJump) {
    // While editing, the move made with the switch off is lost, so only the second move counts and
    // the element ends at -1 in x. While playing, both moves count and it ends at -2.
    const struct {
        bool playing;
        Vector3 whileOff;
        Vector3 afterOn;
    } rows[] = {{false, {0.0f, 0.0f, 5.0f}, {-1.0f, -0.25f, 5.0f}},
                {true, {-1.0f, -0.25f, 5.0f}, {-2.0f, -0.5f, 5.0f}}};
    const eng::Ref<eng::Transform> view = SpawnBareCamera();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.playing ? "playing" : "editing");
        world.SetPlaying(row.playing);
        // Both rows share one camera, so the switch has to be back on before the new element takes
        // its first step.
        parallaxCamera->MoveParallax = true;
        const eng::Ref<eng::Transform> element = SpawnElement();
        world.Step();

        parallaxCamera->MoveParallax = false;
        Move(view, {2.0f, 1.0f, 0.0f});
        world.Step();
        EXPECT_EQ(element->position(), row.whileOff);

        parallaxCamera->MoveParallax = true;
        // The camera stands still in this step. An element that had kept its old reference point
        // would now jump by the 2 units it missed, so the reference must keep up with the camera
        // even while the switch is off.
        world.Step();
        EXPECT_EQ(element->position(), row.whileOff) << "switching on again catches nothing up";
        Move(view, {2.0f, 1.0f, 0.0f});
        world.Step();
        EXPECT_EQ(element->position(), row.afterOn);

        eng::Object::Destroy(element->gameObject());
        world.Step();
    }
}

// The background starts at (-4, 3), away from the camera, and must match its x and y exactly from
// the first frame. It therefore copies the position and keeps no starting offset; only its depth
// of 20 is its own.
TEST_F(CameraLayersTest, BackgroundFollowsTheCameraControllerAtItsOwnDepthUnlessTold) {
    SpawnLevel();
    SpawnSinglePlayer({0.0f, 0.0f, 0.0f});
    const auto spawnBackground = [&](bool follow) {
        return world
            .Spawn("Background",
                   [&](eng::GameObject& go) {
                       go.transform()->SetPosition({-4.0f, 3.0f, 20.0f});
                       go.AddComponent<flow::LevelBackground>()->FollowCamera = follow;
                   })
            ->transform();
    };
    // Made before the camera, so only the order of execution puts them after it.
    const eng::Ref<eng::Transform> following = spawnBackground(true);
    const eng::Ref<eng::Transform> still = spawnBackground(false);
    SpawnCamera();
    for (int frame = 0; frame < 32; ++frame) {
        MovePlayer({0.2f, 0.1f, 0.0f});
        world.Step();
        // Compared in the same frame as the camera's move: a background updated before the camera
        // would trail by one frame and fail.
        ASSERT_EQ(following->position(), Vector3(CameraPosition().x, CameraPosition().y, 20.0f))
            << "frame " << frame;
    }
    // Shows that the camera travelled, so the still background was tested against a moving view.
    EXPECT_GT(CameraPosition().x, 3.0f);
    EXPECT_EQ(still->position(), Vector3(-4.0f, 3.0f, 20.0f));
}

// A main camera alone is not enough; without a CameraController the background keeps its place and
// does not snap to the view.
TEST_F(CameraLayersTest, BackgroundWithoutCameraControllerStays) {
    SpawnBareCamera();
    const eng::Ref<eng::GameObject> background = world.Spawn("Background", [](eng::GameObject& go) {
        go.transform()->SetPosition({-4.0f, 3.0f, 20.0f});
        go.AddComponent<flow::LevelBackground>();
    });
    world.Step(4);
    EXPECT_EQ(background->transform()->position(), Vector3(-4.0f, 3.0f, 20.0f));
}

// Same idea as the exact shares above, but with the smoothed motion of a real controller, where
// the size of each move is not known beforehand.
TEST_F(CameraLayersTest, ElementMovesInTheFrameTheCameraControllerMoves) {
    // Made before the camera, so only the order of execution puts it after it.
    const eng::Ref<eng::Transform> element = SpawnElement();
    SpawnLevel();
    SpawnSinglePlayer({0.0f, 0.0f, 0.0f});
    SpawnCamera();
    camera->gameObject()->AddComponent<flow::ParallaxCamera>();
    world.Step();
    // Taken after the first step, when the element has its reference point. The element itself
    // starts at 0 in x and y, so its position equals its total shift.
    const Vector3 cameraStart = CameraPosition();
    for (int frame = 0; frame < 32; ++frame) {
        MovePlayer({0.2f, 0.1f, 0.0f});
        world.Step();
        const Vector3 moved = CameraPosition() - cameraStart;
        // The tolerance leaves room for rounding, as the element adds up many small shifts while
        // the test multiplies the total once. Lagging one frame behind a moving camera would
        // exceed it.
        ASSERT_NEAR(element->position().x, -0.5f * moved.x, 1e-4f) << "frame " << frame;
        ASSERT_NEAR(element->position().y, -0.25f * moved.y, 1e-4f) << "frame " << frame;
    }
    // At a share of 0.5 this means that the camera moved more than 2 units, so the loop did not
    // merely compare zeros.
    EXPECT_LT(element->position().x, -1.0f);
}

}  // namespace
}  // namespace flowtest
