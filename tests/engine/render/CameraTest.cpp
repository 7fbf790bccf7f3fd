/*
 * Checks how a camera converts between world, viewport, screen and ray space, which cameras the
 * static lookups report, and what a world restart clears. The tests run in a fixture whose
 * TestWorld has a 640 by 360 screen and has been stepped once, so expected pixels and aspects
 * follow from that size. AddCamera spawns an object, adds the camera and lets a callback configure
 * both before the test gets the reference. Conversion tests compare with worked numbers or with
 * the inverse conversion. The list tests depend on the order in which their cameras are created,
 * and on world.Step() or world.Restart() where a change lands with a frame or a new world.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/render/targets/RenderTexture.h"
#include "engine/scene/Instantiate.h"
#include "engine/testing/TestWorld.h"

namespace eng::test {
namespace {

// Compares each axis on its own with an absolute tolerance, so a failure shows which component is
// off. `what` is appended to the message and names the table row when called from a loop.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance,
                const std::string& what = {}) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

class CameraTest : public ::testing::Test {
protected:
    // The step after SetScreen is needed because a new screen size reaches pixelRect and aspect
    // only from the next frame on. Without it the 640 by 360 figures used below would not hold
    // yet.
    void SetUp() override {
        world.SetScreen(640, 360);
        world.Step();
    }

    using Build = std::function<void(GameObject&, Camera&)>;

    // The callback adds the camera first and then runs `build`, so `build` can rely on both the
    // object and its camera. It captures `build` by reference, which works because Spawn has run
    // it by the time GetComponent looks the camera up.
    Ref<Camera> AddCamera(const std::string& name, const Build& build) {
        const Ref<GameObject> go = world.Spawn(name, [&](GameObject& object) {
            const Ref<Camera> camera = object.AddComponent<Camera>();
            build(object, *camera);
        });
        return go->GetComponent<Camera>();
    }
    // Sets a world-space pose through the other overload. This is also the one picked when only a
    // name is given, since `build` has no default.
    Ref<Camera> AddCamera(const std::string& name, const Vector3& position = Vector3::zero(),
                          const Quaternion& rotation = Quaternion::identity()) {
        return AddCamera(name, [&](GameObject& object, Camera&) {
            object.transform()->SetPositionAndRotation(position, rotation);
        });
    }

    // Has the signature of Build, so it can be passed to AddCamera as it is or called from a
    // larger lambda. The tag must match the one Camera::main() looks for.
    static void Tag(GameObject& object, Camera&) { object.SetTag("MainCamera"); }

    // googletest constructs a new fixture for each test, so cameras and screen changes do not
    // carry over through this member.
    TestWorld world;
};

TEST_F(CameraTest, DefaultsFollowTheContract) {
    const Ref<Camera> camera = AddCamera("Camera");
    EXPECT_FALSE(camera->orthographic());
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 5);
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 60);
    EXPECT_FLOAT_EQ(camera->nearClipPlane(), 0.3f);
    EXPECT_FLOAT_EQ(camera->farClipPlane(), 1000);
    EXPECT_EQ(camera->rect(), Rect(0, 0, 1, 1));
    EXPECT_EQ(camera->pixelRect(), Rect(0, 0, 640, 360));
    // -1 has every bit set, so the default mask includes all layers.
    EXPECT_EQ(camera->cullingMask(), -1);
    EXPECT_FLOAT_EQ(camera->depth(), 0);
    EXPECT_FALSE(camera->hasProjectionOverride());
}

// The view spans measured from the viewport corners at distance 10.
TEST_F(CameraTest, ViewSizeAtDistanceInBothProjections) {
    struct Row {
        const char* name;
        bool orthographic;
        float distance;
        // Full spans from edge to edge, not half extents.
        float width, height;
    };
    // Orthographic height is 2 × 5 = 10 at any distance, and width is 10 × 640/360 = 17.7778.
    // Perspective height is 2 × 10 × tan(30°) = 11.5470 at distance 10, with width 11.5470 ×
    // 640/360 = 20.5280; both halve at distance 5.
    const Row rows[] = {
        {"orthographic size 5", true, 10.0f, 17.7778f, 10.0f},
        {"orthographic at another distance", true, 3.0f, 17.7778f, 10.0f},
        {"perspective fov 60", false, 10.0f, 20.5280f, 11.5470f},
        {"perspective, half as far", false, 5.0f, 10.2640f, 5.7735f},
    };
    const Vector3 position(3, -2, -10);
    const Ref<Camera> camera = AddCamera("Camera", position);
    for (const Row& row : rows) {
        camera->SetOrthographic(row.orthographic);
        // Viewport (0, 0) and (1, 1) are opposite corners of the view, so their difference gives
        // both spans. The third component is the distance in front of the camera.
        const Vector3 lo = camera->ViewportToWorldPoint({0, 0, row.distance});
        const Vector3 hi = camera->ViewportToWorldPoint({1, 1, row.distance});
        EXPECT_NEAR(hi.x - lo.x, row.width, 1e-3f) << row.name;
        EXPECT_NEAR(hi.y - lo.y, row.height, 1e-3f) << row.name;
        // Centred on the camera, at that distance in front of it.
        ExpectNear((lo + hi) * 0.5f, position + Vector3(0, 0, row.distance), 1e-4f, row.name);
        // Screen corners are the same points.
        ExpectNear(camera->ScreenToWorldPoint({640, 360, row.distance}), hi, 1e-3f, row.name);
    }
}

TEST_F(CameraTest, AspectFollowsTheViewportUntilSet) {
    const Ref<Camera> camera = AddCamera("Camera");
    EXPECT_NEAR(camera->aspect(), 640.0f / 360.0f, 1e-6f);
    // Half of the 640 pixel width leaves 320 by 360, so the aspect becomes 320/360 = 0.8889.
    camera->SetRect({0, 0, 0.5f, 1});
    EXPECT_EQ(camera->pixelRect(), Rect(0, 0, 320, 360));
    EXPECT_EQ(camera->pixelWidth(), 320);
    EXPECT_EQ(camera->pixelHeight(), 360);
    EXPECT_NEAR(camera->aspect(), 0.8889f, 1e-4f);

    camera->SetAspect(2);
    EXPECT_FLOAT_EQ(camera->aspect(), 2);
    // The explicit aspect shapes the view: 2 × 5 × 2 wide.
    camera->SetOrthographic(true);
    EXPECT_NEAR(camera->ViewportToWorldPoint({1, 0, 1}).x - camera->ViewportToWorldPoint({0, 0, 1}).x, 20,
                1e-4f);
    // Goes back to the aspect of the current viewport, still 320 by 360, not to that of the whole
    // screen.
    camera->ResetAspect();
    EXPECT_NEAR(camera->aspect(), 0.8889f, 1e-4f);

    // A new screen size reaches pixelRect and aspect from the next frame on.
    world.SetScreen(800, 600);
    // The rect is stored as fractions, so the half-width viewport survives the resize: 0.5 × 800 =
    // 400 pixels wide and 600 high.
    world.Step();
    EXPECT_EQ(camera->pixelRect(), Rect(0, 0, 400, 600));
    EXPECT_NEAR(camera->aspect(), 400.0f / 600.0f, 1e-6f);
}

TEST_F(CameraTest, ViewportRectIsClippedToTheScreen) {
    const Ref<Camera> camera = AddCamera("Camera");
    struct Row {
        Rect set;
        Rect expected;
    };
    // The edges are clipped, not the sizes. x 0.5 with width 1 spans 0.5 to 1.5 and keeps 0.5 to
    // 1. x -0.5 with width 1 keeps 0 to 0.5, and y -1 with height 3 spans -1 to 2 and keeps 0 to
    // 1. A rect wholly to the right ends up at x 1 with width 0.
    const Row rows[] = {
        {{0.25f, 0.5f, 0.5f, 0.25f}, {0.25f, 0.5f, 0.5f, 0.25f}},
        {{0.5f, 0, 1, 1}, {0.5f, 0, 0.5f, 1}},
        {{-0.5f, -1, 1, 3}, {0, 0, 0.5f, 1}},
        {{2, 0, 1, 1}, {1, 0, 0, 1}},
    };
    for (const Row& row : rows) {
        camera->SetRect(row.set);
        EXPECT_EQ(camera->rect(), row.expected);
    }
    // Pixels divide by the screen size: 320/640 = 0.5, 90/360 = 0.25, 160/640 = 0.25 and 180/360 =
    // 0.5.
    camera->SetPixelRect({320, 90, 160, 180});
    EXPECT_EQ(camera->rect(), Rect(0.5f, 0.25f, 0.25f, 0.5f));
    EXPECT_EQ(camera->pixelRect(), Rect(320, 90, 160, 180));
}

TEST_F(CameraTest, WorldScreenWorldRoundTrips) {
    struct Pose {
        Vector3 position;
        Vector3 euler;
        Rect viewport;
    };
    // An unrotated camera, one turned about all three axes, and one facing backwards with a
    // viewport that is a quarter of the screen, so errors in rotation or viewport offset cannot
    // cancel out.
    const Pose poses[] = {
        {{0, 0, -10}, {0, 0, 0}, {0, 0, 1, 1}},
        {{4, -3, 2}, {20, 35, 10}, {0, 0, 1, 1}},
        {{-7, 1, 5}, {0, 180, 0}, {0.5f, 0.25f, 0.5f, 0.5f}},
    };
    // Every z is greater than the default near plane of 0.3, so all the points lie in front of it.
    const Vector3 offsets[] = {{0, 0, 10}, {2.5f, -1.5f, 6}, {-4, 3, 25}, {0.1f, 0.2f, 0.5f}};
    for (const bool orthographic : {true, false}) {
        for (const Pose& pose : poses) {
            const Ref<Camera> camera = AddCamera("Camera", pose.position, Quaternion::Euler(pose.euler));
            camera->SetOrthographic(orthographic);
            camera->SetRect(pose.viewport);
            const Transform& t = *camera->transform();
            for (const Vector3& offset : offsets) {
                // A point `offset` in the camera's own frame, so offset.z is its distance in front.
                const Vector3 world = t.position() + t.rotation() * offset;
                // The label records the projection and part of the offset. Inside this loop the
                // local `world` is the point under test and hides the fixture's TestWorld.
                const std::string what = std::string(orthographic ? "ortho " : "persp ") +
                                         std::to_string(offset.x) + "," + std::to_string(offset.z);
                const Vector3 screen = camera->WorldToScreenPoint(world);
                // Screen z is the distance along the camera's forward axis in world units, not a
                // normalised depth. The way back to world space needs it.
                EXPECT_NEAR(screen.z, offset.z, 1e-4f) << what;
                ExpectNear(camera->ScreenToWorldPoint(screen), world, 1e-4f, what);
                const Vector3 viewport = camera->WorldToViewportPoint(world);
                ExpectNear(camera->ViewportToWorldPoint(viewport), world, 1e-4f, what);
                ExpectNear(camera->ViewportToScreenPoint(viewport), screen, 1e-3f, what);
                ExpectNear(camera->ScreenToViewportPoint(screen), viewport, 1e-5f, what);
            }
            // Each pose gets its own camera, removed at once so that they do not pile up. `t`
            // refers to its transform and must not be used after this.
            Object::DestroyImmediate(camera->gameObject());
        }
    }
}

TEST_F(CameraTest, ScreenPointsMapIntoTheViewportRect) {
    const Ref<Camera> camera = AddCamera("Camera");
    camera->SetRect({0.5f, 0, 0.5f, 1});
    // The right half of the screen: its middle is the view's centre.
    ExpectNear(camera->ScreenToViewportPoint({480, 180, 7}), {0.5f, 0.5f, 7}, 1e-6f);
    // Viewport x 0 is the left edge of the rect, at pixel 320 rather than 0, and y 1 is the top at
    // 360. z passes through unchanged.
    ExpectNear(camera->ViewportToScreenPoint({0, 1, 2}), {320, 360, 2}, 1e-4f);
    ExpectNear(camera->WorldToScreenPoint({0, 0, 10}), {480, 180, 10}, 1e-3f);
}

TEST_F(CameraTest, DistanceZeroIsTheCameraPlane) {
    const Vector3 position(1, 2, 3);
    const Ref<Camera> camera = AddCamera("Camera", position, Quaternion::Euler(0, 90, 0));
    // Perspective: every screen point at z 0 is the camera itself.
    ExpectNear(camera->ScreenToWorldPoint({0, 0, 0}), position, 1e-5f);
    ExpectNear(camera->ScreenToWorldPoint({640, 100, 0}), position, 1e-5f);
    // Orthographic: points of the camera's plane, offset across the view (looking along +x, right is -z).
    camera->SetOrthographic(true);
    ExpectNear(camera->ViewportToWorldPoint({0.5f, 1, 0}), position + Vector3(0, 5, 0), 1e-4f);
    // Half the view's width is 5 × 640/360, about 8.89. The camera is yawed by 90 degrees, so this
    // shows up on world z instead of x.
    ExpectNear(camera->ViewportToWorldPoint({1, 0.5f, 0}), position + Vector3(0, 0, -5 * 640.0f / 360.0f),
               1e-4f);
}

TEST_F(CameraTest, RaysStartOnTheNearPlane) {
    const Vector3 position(0, 1, -10);
    const Ref<Camera> camera = AddCamera("Camera", position);
    // (320, 180) is the middle of the screen, so the ray runs along forward. Its origin is 0.3
    // ahead of the camera, at z -9.7.
    const Ray centre = camera->ScreenPointToRay({320, 180, 0});
    ExpectNear(centre.origin(), position + Vector3(0, 0, 0.3f), 1e-5f);
    ExpectNear(centre.direction(), Vector3::forward(), 1e-5f);
    // Perspective: through the same screen point at any distance.
    const Ray corner = camera->ScreenPointToRay({640, 360, 0});
    const Vector3 far = camera->ScreenToWorldPoint({640, 360, 20});
    // Walking the ray by the distance to `far` must land on `far`. That holds only if the
    // direction has unit length and the origin lies on the same line.
    ExpectNear(corner.GetPoint(Vector3::Distance(corner.origin(), far)), far, 1e-3f);
    ExpectNear(camera->ViewportPointToRay({1, 1, 0}).direction(), corner.direction(), 1e-6f);
    // Orthographic: parallel rays along forward.
    camera->SetOrthographic(true);
    const Ray side = camera->ScreenPointToRay({0, 0, 0});
    ExpectNear(side.direction(), Vector3::forward(), 1e-5f);
    // At z 0.3, the near plane distance, ScreenToWorldPoint gives the very point where the
    // orthographic ray starts.
    ExpectNear(side.origin(), camera->ScreenToWorldPoint({0, 0, 0.3f}), 1e-5f);
}

// A screen ray asked again is the one made from scratch, whatever changed in between: scripts ask for
// the same point many times a frame, and the camera keeps its last answer.
TEST_F(CameraTest, AScreenRayFollowsEveryChangeOfWhatItIsMadeFrom) {
    const Ref<GameObject> rig = world.Spawn("Rig");
    const Ref<Camera> camera = AddCamera("Camera", [&](GameObject& go, Camera&) {
        go.transform()->SetParent(rig->transform(), false);
        go.transform()->SetLocalPosition({0, 1, -10});
    });
    // The change lambdas and the checks share this variable by reference, so "another point"
    // alters what the next query asks for.
    Vector3 point(100, 50, 0);
    const auto same = [](const Ray& a, const Ray& b) {
        // Stricter than a tolerance: even 0 and -0 count as different, so a kept answer must equal
        // the recomputed one exactly.
        return std::memcmp(&a, &b, sizeof(Ray)) == 0;  // bit for bit
    };
    // Asked once before any change, so the camera already has an answer that the first change must
    // invalidate.
    Ray last = camera->ScreenPointToRay(point);
    const Ref<RenderTexture> target = RenderTexture::Create(200, 100, 0);
    // The changes add up and their order matters. Field of view comes before the switch to
    // orthographic, where it would no longer shape the ray, and orthographic size comes after it.
    // Each override is set before its reset, and the target is assigned before it is destroyed.
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"the parent moves",
         [&] {
             rig->transform()->SetPosition({3, 0, 0});
         }},
        {"the camera turns", [&] { camera->transform()->SetLocalRotation(Quaternion::Euler(0, 20, 0)); }},
        {"another point",
         [&] {
             point = {600, 300, 0};
         }},
        {"field of view", [&] { camera->SetFieldOfView(40); }},
        {"near plane", [&] { camera->SetNearClipPlane(1); }},
        {"viewport rect",
         [&] {
             camera->SetRect({0.5f, 0, 0.5f, 1});
         }},
        {"aspect", [&] { camera->SetAspect(2); }},
        {"aspect back to the viewport's", [&] { camera->ResetAspect(); }},
        {"orthographic", [&] { camera->SetOrthographic(true); }},
        {"orthographic size", [&] { camera->SetOrthographicSize(2); }},
        {"screen size",
         [&] {
             // With the right-half rect the viewport becomes x 400 to 800 and y 0 to 600, so the
             // point (600, 300) moves from off-centre to the middle of the view.
             world.SetScreen(800, 600);
             world.Step();
         }},
        {"projection override",
         [&] { camera->SetProjectionMatrix(Matrix4x4::Ortho(0, 2, -1, 1, 0.5f, 50)); }},
        {"projection override reset", [&] { camera->ResetProjectionMatrix(); }},
        {"a target", [&] { camera->SetTargetTexture(target); }},
        {"the target destroyed", [&] { Object::DestroyImmediate(target); }},
    };
    for (const auto& [what, change] : changes) {
        change();
        const Ray ray = camera->ScreenPointToRay(point);
        // The viewport route reaches the same ray without going through ScreenPointToRay, which
        // makes it the reference for a fresh result.
        EXPECT_TRUE(same(ray, camera->ViewportPointToRay(camera->ScreenToViewportPoint(point)))) << what;
        // Guards the test itself: a change that left the ray alone would let a stale answer pass
        // the check above.
        EXPECT_FALSE(same(ray, last)) << what << " changes the ray";
        // A second query with nothing changed in between must give the same bits again.
        EXPECT_TRUE(same(camera->ScreenPointToRay(point), ray)) << what;
        last = ray;
    }
}

TEST_F(CameraTest, MatricesIgnoreScaleAndFlipZIntoCameraSpace) {
    const Vector3 position(1, 2, 3);
    const Quaternion rotation = Quaternion::Euler(10, 40, 0);
    const Ref<Camera> camera = AddCamera("Camera", position, rotation);
    const Matrix4x4 unscaled = camera->worldToCameraMatrix();
    // Uneven and negative on purpose: if scale leaked into the view matrix, it would stretch the
    // axes and mirror z.
    camera->transform()->SetLocalScale({2, 3, -1});
    const Matrix4x4 view = camera->worldToCameraMatrix();
    EXPECT_EQ(view, unscaled);
    // Right-handed camera space looking along -z.
    ExpectNear(view.MultiplyPoint3x4(position + rotation * Vector3(0, 0, 4)), {0, 0, -4}, 1e-5f);
    // Right and up keep their sign; only forward is negated.
    ExpectNear(view.MultiplyPoint3x4(position + rotation * Vector3(2, 0, 0)), {2, 0, 0}, 1e-5f);
    ExpectNear(view.MultiplyPoint3x4(position + rotation * Vector3(0, 3, 0)), {0, 3, 0}, 1e-5f);
    EXPECT_EQ(camera->cameraToWorldMatrix() * view, Matrix4x4::identity());
    // The view is applied first and the projection second, so the view stands on the right of the
    // product.
    EXPECT_EQ(camera->worldToClipMatrix(), camera->projectionMatrix() * view);
}

TEST_F(CameraTest, ProjectionOverrideMovesConversionsUntilReset) {
    const Ref<Camera> camera = AddCamera("Camera", {0, 0, -10});
    camera->SetOrthographic(true);
    const Vector3 point(4, 2, 0);
    const Vector3 before = camera->WorldToScreenPoint(point);
    // Size 5 shows 10 units over 360 pixels, or 36 pixels per unit, so the point lands at (464,
    // 252). Its distance is 10 because the camera stands at z -10.
    ExpectNear(before, {320 + 4 * 36.0f, 180 + 2 * 36.0f, 10}, 1e-3f);

    // Twice the view: size 10 over the same aspect.
    const float a = camera->aspect();
    // 20 units over 360 pixels make 18 per unit, half the previous scale, so the same point lands
    // at (392, 216).
    const Matrix4x4 wide = Matrix4x4::Ortho(-10 * a, 10 * a, -10, 10, 0.3f, 1000);
    camera->SetProjectionMatrix(wide);
    EXPECT_TRUE(camera->hasProjectionOverride());
    EXPECT_EQ(camera->projectionMatrix(), wide);
    const Vector3 during = camera->WorldToScreenPoint(point);
    ExpectNear(during, {320 + 4 * 18.0f, 180 + 2 * 18.0f, 10}, 1e-3f);
    ExpectNear(camera->ScreenToWorldPoint(during), point, 1e-4f);
    // The settings no longer shape it.
    camera->SetOrthographicSize(1);
    camera->SetOrthographic(false);
    ExpectNear(camera->WorldToScreenPoint(point), during, 1e-3f);
    EXPECT_EQ(camera->worldToClipMatrix(), wide * camera->worldToCameraMatrix());

    camera->ResetProjectionMatrix();
    // Both settings were changed under the override, so they are put back before the result is
    // compared with `before`.
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(5);
    EXPECT_FALSE(camera->hasProjectionOverride());
    ExpectNear(camera->WorldToScreenPoint(point), before, 1e-3f);
}

TEST_F(CameraTest, InstantiateCopiesTheSettings) {
    // Projection, size, rect, depth and mask all differ from the values checked in
    // DefaultsFollowTheContract, so a copy left at its defaults would fail.
    const Ref<Camera> original = AddCamera("Camera", [](GameObject&, Camera& c) {
        c.SetOrthographic(true);
        c.SetOrthographicSize(7);
        c.SetRect({0, 0, 0.5f, 0.5f});
        c.SetDepth(-3);
        c.SetCullingMask(1 << 8);
        c.SetClearFlags(CameraClearFlags::Depth);
        c.SetBackgroundColor(Color(0.1f, 0.2f, 0.3f, 1));
    });
    const Ref<Camera> copy = Instantiate(original);
    EXPECT_TRUE(copy->orthographic());
    EXPECT_FLOAT_EQ(copy->orthographicSize(), 7);
    EXPECT_EQ(copy->rect(), Rect(0, 0, 0.5f, 0.5f));
    EXPECT_FLOAT_EQ(copy->depth(), -3);
    EXPECT_EQ(copy->cullingMask(), 1 << 8);
    EXPECT_EQ(copy->clearFlags(), CameraClearFlags::Depth);
    EXPECT_EQ(copy->backgroundColor(), Color(0.1f, 0.2f, 0.3f, 1));
}

// Adds nothing to the fixture; it only groups the tests of the static Camera functions under their
// own suite name.
class CameraListTest : public CameraTest {};

TEST_F(CameraListTest, NoCameraIsAValidAnswer) {
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_TRUE(Camera::allCameras().empty());
    EXPECT_EQ(Camera::allCamerasCount(), 0);
}

TEST_F(CameraListTest, MainIsTheFirstEnabledTaggedCameraOnAnActiveObject) {
    // Made before anything asks for cameras, and after.
    const Ref<Camera> untagged = AddCamera("Untagged");
    // The names of these variables describe the starting state only. Both the disabled and the
    // inactive camera are switched on later in the test.
    const Ref<Camera> disabled = AddCamera("Disabled", [](GameObject& go, Camera& c) {
        Tag(go, c);
        c.SetEnabled(false);
    });
    const Ref<Camera> inactive = AddCamera("Inactive", Tag);
    inactive->gameObject()->SetActive(false);
    const Ref<Camera> first = AddCamera("First", Tag);
    EXPECT_EQ(Camera::main(), first);
    const Ref<Camera> second = AddCamera("Second", Tag);

    using List = std::vector<Ref<Camera>>;
    EXPECT_EQ(Camera::main(), first);
    // The list skips the disabled and the inactive camera but includes the untagged one, as the
    // tag matters only to main().
    EXPECT_EQ(Camera::allCameras(), (List{untagged, first, second}));
    EXPECT_EQ(Camera::allCamerasCount(), 3);

    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    // Creation order, not enabling order: the earlier ones come first again.
    disabled->SetEnabled(true);
    inactive->gameObject()->SetActive(true);
    first->SetEnabled(true);
    // `disabled` was created before the other tagged cameras, so it wins as soon as it is enabled.
    EXPECT_EQ(Camera::main(), disabled);
    EXPECT_EQ(Camera::allCameras(), (List{untagged, disabled, inactive, first, second}));

    // The tag is read when asked.
    disabled->gameObject()->SetTag("Untagged");
    EXPECT_EQ(Camera::main(), inactive);

    // A camera pending destruction stays until the end of the frame.
    Object::Destroy(inactive->gameObject());
    EXPECT_EQ(Camera::main(), inactive);
    // The end of this step carries out the pending destruction, and main() moves on to the next
    // tagged camera in creation order.
    world.Step();
    EXPECT_EQ(Camera::main(), first);
    // Destroys only the component, and takes effect without a step.
    Object::DestroyImmediate(first);
    EXPECT_EQ(Camera::main(), second);
    EXPECT_EQ(Camera::allCameras(), (List{untagged, disabled, second}));

    // A copy joins in its creation order.
    const Ref<Camera> copy = Instantiate(second);
    EXPECT_EQ(Camera::allCameras(), (List{untagged, disabled, second, copy}));
    second->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), copy);
    // An earlier camera tagged after the answer was given takes over, and gives it back untagged.
    untagged->gameObject()->SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), untagged);
    untagged->gameObject()->SetTag("Untagged");
    EXPECT_EQ(Camera::main(), copy);
}

TEST_F(CameraListTest, EachWorldSeesOnlyItsOwnCameras) {
    const Ref<Camera> before = AddCamera("Before", Tag);
    EXPECT_EQ(Camera::main(), before);
    world.Restart();
    // Made before anything in the new world asks for cameras: the first question finds the enabled ones.
    const Ref<Camera> off = AddCamera("Off", [](GameObject& go, Camera& c) {
        Tag(go, c);
        c.SetEnabled(false);
    });
    const Ref<Camera> after = AddCamera("After", Tag);
    EXPECT_EQ(Camera::main(), after);
    EXPECT_EQ(Camera::allCameras(), std::vector<Ref<Camera>>{after});
    // Later changes are followed.
    const Ref<Camera> later = AddCamera("Later", Tag);
    after->SetEnabled(false);
    EXPECT_EQ(Camera::main(), later);
    off->SetEnabled(true);
    // Enabled last but created first in this world, so it comes ahead of `later`.
    EXPECT_EQ(Camera::main(), off);
}

TEST_F(CameraListTest, CurrentAndGlobalCallbacksResetWithStaticState) {
    const Ref<Camera> camera = AddCamera("Camera");
    EXPECT_EQ(Camera::current(), nullptr);
    Camera::SetCurrent(camera);
    EXPECT_EQ(Camera::current(), camera);
    Camera::SetCurrent({});
    EXPECT_EQ(Camera::current(), nullptr);

    std::vector<std::string> calls;
    // Builds a subscriber that logs its label, plus " seen" when it receives a live camera. It
    // holds `calls` by reference, so it must not be invoked after `calls` is gone.
    const auto record = [&calls](const char* what) {
        return [&calls, what](Ref<Camera> c) {
            calls.push_back(std::string(what) + (c == nullptr ? "" : " seen"));
        };
    };
    Camera::onPreCull() += record("cull");
    Camera::onPreRender() += record("pre");
    Camera::onPostRender() += record("post");
    // The test invokes the callbacks directly, so no frame has to be rendered.
    Camera::onPreCull()(camera);
    Camera::onPreRender()(camera);
    Camera::onPostRender()(camera);
    EXPECT_EQ(calls, (std::vector<std::string>{"cull seen", "pre seen", "post seen"}));

    Camera::SetCurrent(camera);
    world.Restart();
    EXPECT_FALSE(Camera::current().IsSet());  // cleared, not merely dead
    calls.clear();
    // A subscriber that outlived the restart would still log its bare label for an empty
    // reference, so an empty `calls` proves that all three lists were cleared.
    Camera::onPreCull()(Ref<Camera>());
    Camera::onPreRender()(Ref<Camera>());
    Camera::onPostRender()(Ref<Camera>());
    EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace eng::test
