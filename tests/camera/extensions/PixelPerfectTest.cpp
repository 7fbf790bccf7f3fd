/*
 * Checks that a camera and its sprites land exactly on a pixel grid. The camera part picks a
 * whole-number scale from the screen size, derives the view size and the grid step from it, and
 * rounds positions to that step. The sprite part uses the step of the camera part, so the sprite
 * tests spawn the rig first. Most position checks use scale 1, where the step is 1/32 and floats
 * hold its multiples exactly, which allows comparisons without tolerance.
 */
#include <gtest/gtest.h>

#include <functional>

#include "camera/Lensrig2D.h"
#include "camera/extensions/PixelPerfect.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "tests/camera/RigTestSupport.h"

namespace camera::test {
namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector2;
using eng::Vector3;

/// A rig with the pixel-perfect camera on its object, the rig following at once.
class PixelPerfectTest : public RigTest {
protected:
    // The camera callback runs before the pixel component is added, so a changed projection or
    // parent is already in place when that component starts. Configure comes last and can override
    // its defaults.
    Ref<PixelPerfect> SpawnPixelRig(const std::function<void(PixelPerfect&)>& configure = {},
                                    const std::function<void(GameObject&)>& camera = {}) {
        rig = SpawnRig([&](GameObject& go, Lensrig2D& r) {
            r.HorizontalSmoothness = 0.0f;
            r.VerticalSmoothness = 0.0f;
            if (camera) camera(go);
            pixels = go.AddComponent<PixelPerfect>();
            if (configure) configure(*pixels);
        });
        return pixels;
    }

    void DestroyRig() { eng::Object::DestroyImmediate(rig->gameObject()); }

    Ref<Lensrig2D> rig;
    Ref<PixelPerfect> pixels;
};

TEST_F(PixelPerfectTest, ScaleStepAndSizeFollowTheScreen) {
    // A new screen size applies at the next frame.
    world.SetScreen(1136, 640);
    world.Step();
    SpawnPixelRig();
    EXPECT_EQ(pixels->ViewportScale(), 13.0f);
    // At 32 pixels per unit, half of 640 rows is 10 units, and scale 13 makes that 10 / 13 =
    // 0.76923. The step is one screen pixel in world units: 1 / (32 * 13) = 0.0024.
    EXPECT_NEAR(rig->TargetCamera()->orthographicSize(), 0.7692308f, 1e-6f);
    EXPECT_NEAR(pixels->PixelStep(), 0.00240385f, 1e-8f);
    EXPECT_NEAR(rig->ScreenSizeInWorld().y, 2.0f * 0.7692308f, 1e-5f);
    DestroyRig();

    struct Row {
        const char* label;
        int width;
        int height;
        ViewportAutoScale mode;
        int zoom;
        float scale;
        float size;
    };
    // On the big screen the default mode gave 13, floor gives 12 and ceil 13, so the raw ratio
    // lies between the two. In the rounding row a half goes to the even neighbour, giving 2, and a
    // screen too small for the target still gets scale 1 and not 0.
    for (const Row& row : {
             Row{"floor", 1136, 640, ViewportAutoScale::Floor, 1, 12.0f, 640.0f * 0.5f / 32.0f / 12.0f},
             Row{"ceil", 1136, 640, ViewportAutoScale::Ceil, 1, 13.0f, 640.0f * 0.5f / 32.0f / 13.0f},
             Row{"none on a big screen", 1136, 640, ViewportAutoScale::None, 1, 1.0f, 10.0f},
             Row{"none with zoom 2", 1136, 640, ViewportAutoScale::None, 2, 1.0f, 5.0f},
             Row{"round halves to even", 200, 125, ViewportAutoScale::Round, 1, 2.0f,
                 125.0f * 0.5f / 32.0f / 2.0f},
             Row{"a screen smaller than the target", 40, 30, ViewportAutoScale::Floor, 1, 1.0f,
                 30.0f * 0.5f / 32.0f},
         }) {
        SCOPED_TRACE(row.label);
        world.SetScreen(row.width, row.height);
        world.Step();
        SpawnPixelRig([&](PixelPerfect& p) {
            p.viewportAutoScale = row.mode;
            p.zoom = row.zoom;
        });
        EXPECT_EQ(pixels->ViewportScale(), row.scale);
        EXPECT_NEAR(rig->TargetCamera()->orthographicSize(), row.size, 1e-5f);
        // Zoom adds to the scale rather than multiplying it, and 1 is the neutral value. Scale 1
        // with zoom 2 gives 1 + 2 - 1 = 2, hence a step of 1/64 and a size of 10 / 2 = 5.
        EXPECT_NEAR(pixels->PixelStep(), 1.0f / (32.0f * (row.scale + static_cast<float>(row.zoom) - 1.0f)),
                    1e-8f);
        DestroyRig();
    }
}

TEST_F(PixelPerfectTest, TheCameraSnapsToTheGridWithHalvesToEven) {
    // Scale 1 on the 640 × 360 screen: the step is 1/32, exactly representable.
    SpawnPixelRig([](PixelPerfect& p) { p.viewportAutoScale = ViewportAutoScale::None; });
    const float step = pixels->PixelStep();
    ASSERT_EQ(step, 1.0f / 32.0f);
    const Ref<eng::Transform> target = SpawnTarget(Vector3::zero());
    rig->AddCameraTarget(target);
    struct Row {
        float steps;
        float snapped;
    };
    // Offsets are given in steps. Both 1.5 and 2.5 go to 2, and -0.5 goes to 0, so halves don't
    // drift in one direction; y gets the negated value to cover the other sign in the same row.
    for (const Row row :
         {Row{1.5f, 2.0f}, Row{2.5f, 2.0f}, Row{-0.5f, 0.0f}, Row{3.4f, 3.0f}, Row{-3.6f, -4.0f}}) {
        SCOPED_TRACE(row.steps);
        target->SetPosition({row.steps * step, -row.steps * step, 0.0f});
        world.Step();
        EXPECT_EQ(rig->LocalPosition().x, row.snapped * step);
        EXPECT_EQ(rig->LocalPosition().y, -row.snapped * step);
        EXPECT_EQ(rig->LocalPosition().z, -10.0f);
    }

    // Snapping to the art grid while the camera keeps the screen-pixel grid.
    pixels->snapMovementToGrid = true;
    pixels->snapCameraToGrid = false;
    // At scale 1 an art pixel and a screen pixel are both 1/32 of a unit, so 0.3 of a step goes to
    // 0 on either grid.
    target->SetPosition({0.3f * step, 0.0f, 0.0f});
    world.Step();
    EXPECT_EQ(rig->LocalPosition().x, 0.0f);
}

TEST_F(PixelPerfectTest, AParentOffTheOriginIsSnappedToo) {
    struct Row {
        Vector3 parent;
        Vector3 after;
    };
    const float step = 1.0f / 32.0f;
    // The rig's local position is rounded relative to its parent, so a parent between grid lines
    // would shift the camera off the grid. In the last row 0.02 is 0.64 of a step and goes up to
    // one, 2.5 steps go to 2, and the depth of 3.3 is left alone.
    for (const Row row :
         {Row{Vector3::zero(), Vector3::zero()}, Row{{0.001f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
          Row{{0.02f, 2.5f * step, 3.3f}, {step, 2.0f * step, 3.3f}}}) {
        SCOPED_TRACE(row.parent.x);
        const Ref<GameObject> parent = GameObject::Create("Parent");
        parent->transform()->SetPosition(row.parent);
        SpawnPixelRig([](PixelPerfect& p) { p.viewportAutoScale = ViewportAutoScale::None; },
                      [&](GameObject& go) { go.transform()->SetParent(parent->transform(), false); });
        world.Step();
        ExpectNear(parent->transform()->position(), row.after, 0.0f);
        DestroyRig();
        eng::Object::DestroyImmediate(parent);
    }
}

TEST_F(PixelPerfectTest, APerspectiveCameraDisablesIt) {
    SpawnPixelRig({}, [](GameObject& go) { go.GetComponent<eng::Camera>()->SetOrthographic(false); });
    EXPECT_FALSE(pixels->enabled());
    // A step of -1 marks that there is no grid, and the camera below then follows its target to
    // positions that aren't multiples of any step.
    EXPECT_EQ(pixels->PixelStep(), -1.0f);
    const Ref<eng::Transform> target = SpawnTarget({0.01f, 0.013f, 0.0f});
    rig->AddCameraTarget(target);
    world.Step();
    EXPECT_EQ(rig->LocalPosition().x, 0.01f);
    EXPECT_EQ(rig->LocalPosition().y, 0.013f);
}

/// A 32-pixels-per-unit sprite object beside a pixel-perfect rig of step 1/32.
class PixelPerfectSpriteTest : public PixelPerfectTest {
protected:
    Ref<PixelPerfectSprite> SpawnSprite(const Vector3& position, const Vector3& scale,
                                        const std::function<void(PixelPerfectSprite&)>& configure = {}) {
        Ref<PixelPerfectSprite> snapper;
        world.Spawn("Sprite", [&](GameObject& go) {
            go.transform()->SetPosition(position);
            go.transform()->SetLocalScale(scale);
            const Ref<eng::SpriteRenderer> renderer = go.AddComponent<eng::SpriteRenderer>();
            // A texture of 32 pixels at 32 pixels per unit is one unit wide at scale 1, so the
            // sprite's pixels match the rig's grid.
            renderer->SetSprite(
                eng::Sprite::Create(eng::Texture2D::Create(32, 32), {0, 0, 32, 32}, {0.5f, 0.5f}, 32.0f));
            snapper = go.AddComponent<PixelPerfectSprite>();
            if (configure) configure(*snapper);
        });
        return snapper;
    }
};

TEST_F(PixelPerfectSpriteTest, SnapsAtStartAndAfterEveryMoveWhenMoving) {
    SpawnPixelRig([](PixelPerfect& p) { p.viewportAutoScale = ViewportAutoScale::None; });
    const float step = pixels->PixelStep();
    for (const bool moving : {false, true}) {
        SCOPED_TRACE(moving);
        const Ref<PixelPerfectSprite> sprite =
            SpawnSprite({2.5f * step, 0.4f * step, 7.0f}, Vector3::one(),
                        [&](PixelPerfectSprite& s) { s.isAMovingObject = moving; });
        world.Step();
        // Both kinds of sprite are snapped once at the start: 2.5 steps to 2 and 0.4 to 0, with
        // the depth kept. After the second move only the moving one is snapped again, from 3.6
        // steps to 4.
        ExpectNear(sprite->transform()->position(), {2.0f * step, 0.0f, 7.0f}, 0.0f);
        sprite->transform()->SetPosition({3.6f * step, 1.0f, 7.0f});
        world.Step();
        ExpectNear(sprite->transform()->position(),
                   moving ? Vector3(4.0f * step, 1.0f, 7.0f) : Vector3(3.6f * step, 1.0f, 7.0f), 0.0f);
        eng::Object::DestroyImmediate(sprite->gameObject());
    }
}

TEST_F(PixelPerfectSpriteTest, SpriteScaleSetsAMultipleOfTheArtSizeAndGivesTheOldScaleBack) {
    SpawnPixelRig([](PixelPerfect& p) { p.viewportAutoScale = ViewportAutoScale::None; });
    const Ref<PixelPerfectSprite> sprite = SpawnSprite(
        Vector3::zero(), {-3.0f, 2.0f, 4.0f}, [](PixelPerfectSprite& s) { s.isAMovingObject = true; });
    world.Step(2);
    ExpectNear(sprite->transform()->localScale(), {-3.0f, 2.0f, 4.0f}, 0.0f);
    struct Row {
        int spriteScale;
        Vector3 scale;
    };
    // A positive value multiplies the art size and a negative one divides it, so -2 gives 1/2. The
    // sign of x survives because it mirrors the sprite, and z is never touched. The last row, 0,
    // has to bring back the scale from before the first change, not the one of the row above.
    for (const Row row :
         {Row{-2, {-0.5f, 0.5f, 4.0f}}, Row{3, {-3.0f, 3.0f, 4.0f}}, Row{0, {-3.0f, 2.0f, 4.0f}}}) {
        SCOPED_TRACE(row.spriteScale);
        sprite->spriteScale = row.spriteScale;
        world.Step();
        ExpectNear(sprite->transform()->localScale(), row.scale, 0.0f);
    }
}

TEST_F(PixelPerfectSpriteTest, WithoutAWorkingPixelPerfectCameraNothingSnaps) {
    for (const bool perspective : {false, true}) {
        SCOPED_TRACE(perspective);
        if (perspective) {
            SpawnPixelRig({}, [](GameObject& go) { go.GetComponent<eng::Camera>()->SetOrthographic(false); });
        } else {
            rig = SpawnRig();
        }
        const Ref<PixelPerfectSprite> sprite =
            SpawnSprite({0.3f, 0.0f, 0.0f}, Vector3::one(), [](PixelPerfectSprite& s) {
                s.isAMovingObject = true;
                s.spriteScale = 2;
            });
        world.Step(2);
        // The two cases differ here: a plain rig has no pixel component to find, while the
        // perspective one has a component that disabled itself. Finding one is therefore not
        // enough for a sprite to snap.
        EXPECT_EQ(sprite->Pixels() != nullptr, perspective);
        EXPECT_EQ(sprite->transform()->position().x, 0.3f);
        // The sprite scale of 2 asked for above would show as 2 here, so an unchanged 1 means that
        // scaling is skipped along with snapping.
        EXPECT_EQ(sprite->transform()->localScale().x, 1.0f);
        eng::Object::DestroyImmediate(sprite->gameObject());
        DestroyRig();
    }
}

}  // namespace
}  // namespace camera::test
