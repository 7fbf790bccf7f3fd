#include <gtest/gtest.h>

#include <memory>

#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/ui/CameraCanvasAdapter.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransformUtility.h"
#include "tests/engine/ui/LayoutTestSupport.h"
#include "tests/engine/ui/UiEventFixture.h"

namespace eng::test {
namespace {

Ref<Camera> SpawnCamera(TestWorld& world, const Vector3& position, const Quaternion& rotation,
                        bool orthographic) {
    return world
        .Spawn("Camera",
               [&](GameObject& go) {
                   go.transform()->SetPositionAndRotation(position, rotation);
                   go.AddComponent<Camera>()->SetOrthographic(orthographic);
               })
        ->GetComponent<Camera>();
}

using CameraCanvasLayout = LayoutWorld;

TEST_F(CameraCanvasLayout, CanvasStandsInFrontOfARealCameraWhileItLives) {
    const Ref<Camera> camera = SpawnCamera(world, {10, 20, -10}, Quaternion::identity(), true);
    canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(camera);
    canvas->SetPlaneDistance(4);
    Ref<RectTransform> child = AddCentred(canvasObject, "Child", {64, 36});
    Ref<Image> image = child->gameObject()->AddComponent<Image>();
    world.Step();
    EXPECT_EQ(canvas->effectiveRenderMode(), RenderMode::ScreenSpaceCamera);
    EXPECT_EQ(canvas->pixelRect(), camera->pixelRect());
    EXPECT_EQ(canvas->drawList().cameraId, camera->GetInstanceID());
    // Orthographic size 5: 10 world units over 360 pixels, centred on the camera, 4 units in front.
    const float unit = 10.0f / 360.0f;
    const auto corners = child->GetWorldCorners();
    EXPECT_NEAR(corners[0].x, 10 - 32 * unit, 1e-4f);
    EXPECT_NEAR(corners[2].y, 20 + 18 * unit, 1e-4f);
    EXPECT_NEAR(corners[0].z, -6, 1e-4f);
    EXPECT_TRUE(image->Raycast({320 + 31, 180 + 17}, canvas->eventCamera()));
    EXPECT_FALSE(image->Raycast({320 + 33, 180}, canvas->eventCamera()));

    // The canvas follows the camera's later changes.
    camera->SetRect({0.5f, 0, 0.5f, 1});
    world.Step();
    EXPECT_FLOAT_EQ(canvas->rectTransform()->rect().width, 320);
    EXPECT_TRUE(image->Raycast({480, 180}, canvas->eventCamera()));

    // Once the camera is gone the canvas is placed as an overlay would be.
    Object::DestroyImmediate(camera->gameObject());
    world.Step();
    EXPECT_NEAR(child->GetWorldCorners()[0].x, 320 - 32, 1e-3f);
    EXPECT_EQ(canvas->drawList().cameraId, 0);
    EXPECT_TRUE(image->Raycast({320, 180}, canvas->eventCamera()));

    // An unset camera is no camera at all.
    canvas->SetWorldCamera(Ref<Camera>());
    EXPECT_EQ(canvas->worldCamera(), nullptr);
    EXPECT_EQ(CanvasCameraOf(Ref<Camera>()), nullptr);
}

class CameraCanvasEvents : public UiEventFixture {};

TEST_F(CameraCanvasEvents, PointerHitsThroughATurnedPerspectiveCamera) {
    const Ref<Camera> camera = SpawnCamera(world, {0, 0, -10}, Quaternion::Euler(0, 30, 0), false);
    camera->SetRect({0.5f, 0, 0.5f, 1});  // the right half of the screen
    const Ref<GameObject> cameraCanvas = world.Spawn("CameraCanvas", [&](GameObject& go) {
        go.AddComponent<RectTransform>();
        const Ref<Canvas> c = go.AddComponent<Canvas>();
        c->SetRenderMode(RenderMode::ScreenSpaceCamera);
        c->SetWorldCamera(camera);
        c->SetPlaneDistance(10);
        go.AddComponent<GraphicRaycaster>();
    });
    // Canvas pixels of the 320 × 360 view: screen x 320 + 200 .. 320 + 260.
    AddBox("Box", {200, 40, 60, 60}, cameraCanvas);
    Settle();
    struct Row {
        Vector2 point;
        bool hit;
    };
    const Row rows[] = {
        {{530, 70}, true},
        {{515, 70}, false},  // left of the box
        {{210, 70}, false},  // the same canvas pixel in the left half, outside the camera's view
    };
    for (const Row& row : rows) {
        MouseTo(row.point);
        const RaycastResult& hit = eventSystem->GetPointerData(-1)->pointerCurrentRaycast;
        if (!row.hit) {
            EXPECT_EQ(hit.gameObject, nullptr) << row.point.x;
            continue;
        }
        ASSERT_NE(hit.gameObject, nullptr) << row.point.x;
        EXPECT_EQ(hit.gameObject->name(), "Box");
        // On the canvas plane, 10 units along the turned camera's forward.
        EXPECT_NEAR(hit.distance, 10.0f, 1e-3f);
        const Vector3 expected = camera->ScreenToWorldPoint({row.point.x, row.point.y, 10});
        EXPECT_NEAR(hit.worldPosition.x, expected.x, 1e-3f);
        EXPECT_NEAR(hit.worldPosition.y, expected.y, 1e-3f);
        EXPECT_NEAR(hit.worldPosition.z, expected.z, 1e-3f);
    }
}

}  // namespace
}  // namespace eng::test
