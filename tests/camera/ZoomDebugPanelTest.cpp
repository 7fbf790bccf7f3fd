/*
 * Drives the zoom panel with scripted mouse input and checks which camera routines a click starts
 * and what they leave behind. Each test spawns a rig with the panel, steps the world once, clicks
 * at a panel point and lets simulated time run, while the rig's finish events append their values
 * to two vectors in the fixture. The tests then read those vectors, the log, the routines and the
 * camera.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "camera/CameraTexts.h"
#include "camera/Lensrig2D.h"
#include "camera/ZoomDebugPanel.h"
#include "engine/core/LogSink.h"
#include "engine/core/Screen.h"
#include "engine/ui/UIInputSource.h"
#include "engine/ui/UISystems.h"
#include "tests/camera/RigTestSupport.h"

namespace camera::test {
namespace {

using eng::GameObject;
using eng::Ref;

class ZoomDebugPanelTest : public RigTest {
protected:
    ZoomDebugPanelTest() {
        // Member initialisers run before this body, so input already holds a source here.
        eng::UIInputSource::SetCurrent(input);
        world.engine().Install<eng::UISystems>();
    }

    Ref<Lensrig2D> SpawnPanelRig(bool perspective) {
        const Ref<Lensrig2D> rig = SpawnRig([&](GameObject& go, Lensrig2D& r) {
            r.GetComponent<eng::Camera>()->SetOrthographic(!perspective);
            go.AddComponent<ZoomDebugPanel>();
        });
        rig->ResizeFinished += [this](float size) { resizeFinished.push_back(size); };
        rig->DollyZoomFinished += [this](float fov) { dollyFinished.push_back(fov); };
        return rig;
    }

    /// A press and release in one frame at a panel point (pixels from the top left).
    void Click(float x, float y) {
        // Panel points count down from the top while the mouse position counts up from the bottom,
        // so y is taken from the screen height: 110 becomes height - 110.
        input->MoveMouse({x, static_cast<float>(eng::Screen::height()) - y});
        world.Step();
        input->PressMouse(0);
        input->ReleaseMouse(0);
        world.Step();
    }

    std::shared_ptr<eng::ScriptedUIInputSource> input = std::make_shared<eng::ScriptedUIInputSource>();
    std::vector<float> resizeFinished;
    std::vector<float> dollyFinished;
};

TEST_F(ZoomDebugPanelTest, ButtonStartsTheDollyZoomAndTheZoomOncePerClick) {
    const Ref<Lensrig2D> rig = SpawnPanelRig(true);
    world.Step();
    const float size = rig->ScreenSizeInWorld().y * 0.5f;
    Click(10.0f, 300.0f);
    EXPECT_FALSE(rig->dollyZoomRoutine.IsRunning()) << "a click outside the button";

    Click(80.0f, 110.0f);
    EXPECT_TRUE(rig->dollyZoomRoutine.IsRunning());
    EXPECT_TRUE(rig->zoomRoutine.IsRunning());
    // Still running after 1.9 s and finished by 2.1 s, which brackets the length of the dolly
    // zoom.
    world.StepSeconds(1.9);
    EXPECT_TRUE(dollyFinished.empty());
    world.StepSeconds(0.2);
    EXPECT_EQ(dollyFinished, (std::vector<float>{30.0f}));
    // One from each routine, both ending on the zoomed size.
    ASSERT_EQ(resizeFinished.size(), 2u);
    for (const float finished : resizeFinished) EXPECT_NEAR(finished, size - 0.2f, kTolerance);
    EXPECT_NEAR(rig->TargetCamera()->fieldOfView(), 30.0f, kTolerance);
}

TEST_F(ZoomDebugPanelTest, OnAnOrthographicRigTheButtonWarnsAndStillZooms) {
    const Ref<Lensrig2D> rig = SpawnPanelRig(false);
    world.Step();
    Click(80.0f, 110.0f);
    EXPECT_EQ(world.log().Count(eng::LogType::Warning, texts::kDollyNeedsPerspective), 1);
    world.StepSeconds(2.1);
    // One entry only: the dolly zoom reports nothing on an orthographic rig, so the size comes
    // from the plain zoom alone.
    EXPECT_EQ(resizeFinished, (std::vector<float>{4.8f}));
    EXPECT_NEAR(rig->TargetCamera()->orthographicSize(), 4.8f, kTolerance);
    EXPECT_TRUE(dollyFinished.empty());
}

}  // namespace
}  // namespace camera::test
