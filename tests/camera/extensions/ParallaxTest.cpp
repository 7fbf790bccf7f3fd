/*
 * Checks layers drawn by their own cameras, which follow the main camera at a fraction of its
 * movement. The fixture spawns the layer cameras first and then a rig with a parallax that refers
 * to them, because the parallax takes stock of its cameras and marked objects at wake-up. After
 * that, each step puts a layer camera at root + (main - root) * speed, scales size changes the
 * same way and copies the main viewport. Speeds can be eased to 1 and back by a toggle that runs
 * over later steps.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "camera/Lensrig2D.h"
#include "camera/extensions/Parallax.h"
#include "camera/extensions/ParallaxLayer.h"
#include "engine/core/Application.h"
#include "tests/camera/RigTestSupport.h"

namespace camera::test {
namespace {

using eng::Camera;
using eng::GameObject;
using eng::Ref;
using eng::Vector3;

class ParallaxTest : public RigTest {
protected:
    Ref<Camera> SpawnLayerCamera(const std::string& name) {
        Ref<Camera> camera;
        world.Spawn(name, [&](GameObject& go) {
            camera = go.AddComponent<Camera>();
            camera->SetOrthographic(true);
            camera->SetOrthographicSize(5.0f);
        });
        return camera;
    }

    /// A rig that follows at once, with a Parallax of layers of those speeds on its object.
    Ref<Lensrig2D> SpawnParallaxRig(const std::vector<float>& speeds,
                                    const std::function<void(Parallax&)>& configure = {}) {
        // Cameras are appended here, but layers pick theirs by index from 0. A test should
        // therefore call this once, or its new layers would be paired with the cameras of the
        // first call.
        for (std::size_t i = 0; i < speeds.size(); ++i)
            layerCameras.push_back(SpawnLayerCamera("Layer" + std::to_string(i)));
        return SpawnRig([&](GameObject& go, Lensrig2D& rig) {
            rig.HorizontalSmoothness = 0.0f;
            rig.VerticalSmoothness = 0.0f;
            parallax = go.AddComponent<Parallax>();
            for (std::size_t i = 0; i < speeds.size(); ++i) {
                ParallaxLayerSettings layer;
                layer.parallaxCamera = layerCameras[i];
                layer.speed = speeds[i];
                parallax->parallaxLayers.push_back(layer);
            }
            if (configure) configure(*parallax);
        });
    }

    Vector3 LayerPosition(std::size_t i) const { return layerCameras[i]->transform()->position(); }

    Ref<Parallax> parallax;
    std::vector<Ref<Camera>> layerCameras;
};

TEST_F(ParallaxTest, LayerCamerasFollowTheMainCameraScaledByTheirSpeeds) {
    const Ref<Lensrig2D> rig = SpawnParallaxRig({1.0f, 0.0f, 0.5f});
    rig->AddCameraTarget(SpawnTarget({10.0f, 4.0f, 0.0f}));
    world.Step();
    ASSERT_NEAR(rig->LocalPosition().x, 10.0f, kTolerance);
    ExpectNear(LayerPosition(0), {10.0f, 4.0f, -10.0f});
    ExpectNear(LayerPosition(1), {0.0f, 0.0f, -10.0f});
    // Half of (10, 4) in x and y, while the depth is taken over from the main camera in full; the
    // layer cameras themselves were spawned at depth 0.
    ExpectNear(LayerPosition(2), {5.0f, 2.0f, -10.0f});

    // Size changes scale the same way; speed 0 keeps the size at wake-up.
    rig->SetSize(7.0f, 0.0f, EaseType::Linear);
    world.Step();
    // From a common start of 5, the main camera's change of 2 is multiplied by the speed: 5 + 2 *
    // 0.5 = 6 for the last layer.
    const float sizes[] = {7.0f, 5.0f, 6.0f};
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(layerCameras[i]->orthographicSize(), sizes[i], kTolerance);

    // Every Move hands over the main camera's viewport.
    rig->TargetCamera()->SetRect(eng::Rect(0.1f, 0.0f, 0.8f, 1.0f));
    world.Step();
    for (const Ref<Camera>& camera : layerCameras)
        EXPECT_EQ(camera->rect(), eng::Rect(0.1f, 0.0f, 0.8f, 1.0f));
}

TEST_F(ParallaxTest, AxesWithParallaxOffFollowOneToOne) {
    const Ref<Lensrig2D> rig = SpawnParallaxRig({0.5f}, [](Parallax& p) {
        p.parallaxVertical = false;
        p.parallaxZoom = false;
    });
    rig->AddCameraTarget(SpawnTarget({10.0f, 4.0f, 0.0f}));
    rig->SetSize(7.0f, 0.0f, EaseType::Linear);
    world.Step();
    ExpectNear(LayerPosition(0), {5.0f, 4.0f, -10.0f});
    // With zoom parallax off the layer keeps its own size of 5 although the main camera went to 7.
    // It doesn't follow one to one as the vertical axis does.
    EXPECT_NEAR(layerCameras[0]->orthographicSize(), 5.0f, kTolerance) << "zoom parallax off";
}

// At the root the distance to be scaled is zero, so speeds below and above 1 give the same
// position.
TEST_F(ParallaxTest, RootPositionIsWhereEveryLayerCoincidesWithTheMainCamera) {
    const Ref<Lensrig2D> rig =
        SpawnParallaxRig({0.25f, 2.0f}, [](Parallax& p) { p.rootPosition = Vector3(4.0f, -2.0f, 0.0f); });
    rig->AddCameraTarget(SpawnTarget({4.0f, -2.0f, 0.0f}));
    world.Step();
    ExpectNear(LayerPosition(0), {4.0f, -2.0f, -10.0f});
    ExpectNear(LayerPosition(1), {4.0f, -2.0f, -10.0f});
}

TEST_F(ParallaxTest, MarkedObjectsArePlacedByTheirLayersSpeedAtWakeUp) {
    const auto spawnMarked = [&](const char* name, int engineLayer) {
        return world
            .Spawn(name,
                   [&](GameObject& go) {
                       go.SetLayer(engineLayer);
                       go.transform()->SetPosition({9.0f, 3.0f, 1.0f});
                       go.AddComponent<ParallaxLayer>();
                   })
            ->transform();
    };
    // The marked objects have to exist before the rig is spawned, as they are placed once when the
    // parallax wakes up.
    const Ref<eng::Transform> covered = spawnMarked("Covered", 8);
    const Ref<eng::Transform> uncovered = spawnMarked("Uncovered", 9);
    const Ref<eng::Transform> later = spawnMarked("Later", 10);
    SpawnParallaxRig({1.0f, 0.25f, 0.5f}, [](Parallax& p) {
        p.rootPosition = Vector3(1.0f, 1.0f, 0.0f);
        p.parallaxLayers[1].layerMask = (1 << 8) | (1 << 10);
        p.parallaxLayers[2].layerMask = 1 << 10;  // a later layer wins
    });
    // 8 right of the root at speed 0.25: 2 right; the depth offset is kept.
    ExpectNear(covered->position(), {3.0f, 1.5f, 1.0f});
    ExpectNear(uncovered->position(), {9.0f, 3.0f, 1.0f});
    // Both masks include engine layer 10, and the last match decides: 1 + 8 * 0.5 = 5 in x and 1 +
    // 2 * 0.5 = 2 in y.
    ExpectNear(later->position(), {5.0f, 2.0f, 1.0f});
}

TEST_F(ParallaxTest, MarkedObjectsStayPutOutsidePlay) {
    eng::Application::SetPlaying(false);
    const Ref<eng::Transform> marked = world
                                           .Spawn("Marked",
                                                  [](GameObject& go) {
                                                      go.transform()->SetPosition({8.0f, 0.0f, 0.0f});
                                                      go.AddComponent<ParallaxLayer>();
                                                  })
                                           ->transform();
    // Mask 1 covers engine layer 0, so the object does match the layer. During play it would move
    // to 8 * 0.25 = 2.
    SpawnParallaxRig({0.25f}, [](Parallax& p) { p.parallaxLayers[0].layerMask = 1; });
    // The playing flag is global, so it is put back before the check and the tests that follow run
    // in play mode again.
    eng::Application::SetPlaying(true);
    ExpectNear(marked->position(), {8.0f, 0.0f, 0.0f});
}

TEST_F(ParallaxTest, ToggleEasesTheSpeedsToOneAndBack) {
    const Ref<Lensrig2D> rig = SpawnParallaxRig({0.0f, 0.5f});
    parallax->ToggleParallax(false, 2.0f, EaseType::Linear);
    // The first step runs inside the call, on the last Move's step.
    for (int frame = 0; frame < 50; ++frame) {
        world.Step();
        const float t = std::min(1.0f, (frame + 1) * 0.02f / 2.0f);
        // One step of 0.02 seconds in a two-second ease changes this speed by 0.5 * 0.01 = 0.005.
        // The step made inside the call puts the real value that much ahead of t, which the
        // tolerance of 0.011 allows for.
        ASSERT_NEAR(parallax->parallaxLayers[1].speed, 0.5f + 0.5f * t, 0.011f) << frame;
    }
    // Together with the loop this makes 101 steps, one more than the 100 that two seconds take, so
    // the speeds must be exactly 1 by now.
    world.Step(51);
    EXPECT_EQ(parallax->parallaxLayers[0].speed, 1.0f);
    EXPECT_EQ(parallax->parallaxLayers[1].speed, 1.0f);

    // A zero duration restores the speeds at its first step, also with the game paused (no NaN).
    world.SetTimeScale(0.0f);
    // This step makes the rig take over a time step of zero. With a zero duration as well, the
    // progress of the ease could become 0 / 0, which is what the NaN checks below look for.
    world.Step();
    ASSERT_EQ(rig->DeltaTime(), 0.0f);
    parallax->ToggleParallax(true, 0.0f, EaseType::EaseInOut);
    EXPECT_EQ(parallax->parallaxLayers[0].speed, 0.0f);
    EXPECT_EQ(parallax->parallaxLayers[1].speed, 0.5f);
    world.Step(2);
    EXPECT_EQ(parallax->parallaxLayers[1].speed, 0.5f);
    for (const Ref<Camera>& camera : layerCameras) {
        EXPECT_FALSE(std::isnan(camera->transform()->position().x));
        EXPECT_FALSE(std::isnan(camera->orthographicSize()));
    }
}

TEST_F(ParallaxTest, ToggleBeforeWakeUpDoesNothingAndAPerspectiveRigDisablesIt) {
    SpawnRig([&](GameObject& go, Lensrig2D&) {
        go.GetComponent<Camera>()->SetOrthographic(false);
        parallax = go.AddComponent<Parallax>();
        ParallaxLayerSettings layer;
        layer.speed = 0.5f;
        parallax->parallaxLayers.push_back(layer);
        // The object is still being built here. A zero duration applies its goal inside the call
        // once the parallax is awake, so an unchanged 0.5 shows that the call did nothing.
        parallax->ToggleParallax(false, 0.0f, EaseType::Linear);
        EXPECT_EQ(parallax->parallaxLayers[0].speed, 0.5f);
    });
    EXPECT_FALSE(parallax->enabled());
}

TEST_F(ParallaxTest, ALayerWithoutACameraAtWakeUpIsSkippedForGood) {
    const Ref<Lensrig2D> rig = SpawnParallaxRig({0.5f}, [&](Parallax& p) {
        ParallaxLayerSettings empty;
        empty.speed = 0.5f;
        p.parallaxLayers.push_back(empty);
    });
    const Ref<Camera> late = SpawnLayerCamera("Late");
    // Assigning a camera after wake-up doesn't bring the layer to life: its camera stays at the
    // origin, not even moved to depth -10, while the first layer works as usual.
    parallax->parallaxLayers[1].parallaxCamera = late;
    rig->AddCameraTarget(SpawnTarget({10.0f, 0.0f, 0.0f}));
    world.Step();
    ExpectNear(LayerPosition(0), {5.0f, 0.0f, -10.0f});
    ExpectNear(late->transform()->position(), {0.0f, 0.0f, 0.0f});
}

TEST_F(ParallaxTest, RigViewportRectReachesTheLayerCamerasOfAParallaxOnAChild) {
    const Ref<Camera> layerCamera = SpawnLayerCamera("Layer");
    const Ref<Lensrig2D> rig = SpawnRig();
    world.Spawn("ParallaxChild", [&](GameObject& go) {
        go.transform()->SetParent(rig->transform(), false);
        parallax = go.AddComponent<Parallax>();
        ParallaxLayerSettings layer;
        layer.parallaxCamera = layerCamera;
        layer.speed = 0.5f;
        parallax->parallaxLayers.push_back(layer);
    });
    const eng::Rect rect(0.25f, 0.0f, 0.5f, 1.0f);
    // There is no step between this call and the checks, so the rig has to pass the rectangle on
    // directly, also to a parallax that sits on a child object.
    rig->SetViewportRect(rect);
    EXPECT_EQ(rig->TargetCamera()->rect(), rect);
    EXPECT_EQ(layerCamera->rect(), rect);
}

}  // namespace
}  // namespace camera::test
