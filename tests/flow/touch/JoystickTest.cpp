/*
 * Checks the touch joysticks by calling their drag handlers directly and stepping the world. A
 * handler moves the knob at once, while listeners get the value as frames run, so knob checks can
 * follow the call but value checks need a step first. What a joystick sends is appended to one
 * shared vector, whose last entry describes the latest frame. The dynamic variant is held to the
 * same reach, measured from the pressed point.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "flow/touch/TouchDynamicJoystick.h"
#include "flow/touch/TouchJoystick.h"
#include "tests/flow/touch/TouchFixture.h"

namespace flowtest {
namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector2;
using eng::Vector3;
using flow::TouchDynamicJoystick;
using flow::TouchJoystick;

// Evaluates each argument once. The do-while makes it a single statement, so it can be the
// unbraced body of a loop, as in the missing-camera test.
#define EXPECT_VEC2_NEAR(actual, expected)                 \
    do {                                                   \
        const Vector2 a_ = (actual);                       \
        const Vector2 e_ = (expected);                     \
        EXPECT_NEAR(a_.x, e_.x, 1e-5f) << "x of " #actual; \
        EXPECT_NEAR(a_.y, e_.y, 1e-5f) << "y of " #actual; \
    } while (false)

// Joysticks whose knob starts at the world origin on a world-space canvas, so that pointer positions
// are world positions; the last value each sent is kept.
class JoystickTest : public TouchFixture {
protected:
    JoystickTest() {
        worldCanvas = world.Spawn("World Canvas", [](GameObject& go) {
            go.AddComponent<eng::RectTransform>();
            go.AddComponent<eng::Canvas>()->SetRenderMode(eng::RenderMode::WorldSpace);
        });
    }

    // The identity wrapper keeps configure out of template deduction, so a plain lambda converts
    // to the std::function and T comes from the caller or the default. configure runs last, before
    // the control is activated, and can override what is set here.
    template <class T = TouchJoystick>
    Ref<T> SpawnJoystick(const std::type_identity_t<std::function<void(T&)>>& configure = {},
                         bool withCamera = true) {
        return AddControl<T>(
            "Knob", {0, 0, 1, 1},
            [&](GameObject& go, T& joystick) {
                // A non-zero depth, so that a drag which reset z would show up in the range test.
                go.transform()->SetLocalPosition({0.0f, 0.0f, 0.25f});
                if (withCamera) joystick.TargetCamera = camera;
                joystick.JoystickValue.AddListener([this](Vector2 value) { sent.push_back(value); });
                if (configure) configure(joystick);
            },
            worldCanvas);
    }

    static Vector2 Knob(const eng::Component& joystick) { return Vector2(joystick.transform()->position()); }

    Ref<GameObject> worldCanvas;
    std::vector<Vector2> sent;
};

TEST_F(JoystickTest, TheKnobStaysWithinRangeAndTheValueScalesWithIt) {
    struct Row {
        Vector2 drag;
        bool vertical;
        Vector2 value;
        Vector2 knob;
    };
    // The knob reaches 1.5 units and the value is its offset divided by that reach. (3, 4) has
    // length 5, so it is cut to 1.5 * (0.6, 0.8) = (0.9, 1.2). Without the vertical axis y is
    // dropped after that cut: x stays 0.9, whereas dropping y first would give 1.5.
    const Row rows[] = {
        {{3.0f, 0.0f}, true, {1.0f, 0.0f}, {1.5f, 0.0f}},
        {{0.75f, 0.0f}, true, {0.5f, 0.0f}, {0.75f, 0.0f}},
        {{3.0f, 4.0f}, true, {0.6f, 0.8f}, {0.9f, 1.2f}},
        {{-3.0f, -4.0f}, true, {-0.6f, -0.8f}, {-0.9f, -1.2f}},
        {{3.0f, 4.0f}, false, {0.6f, 0.0f}, {0.9f, 0.0f}},
        {{0.0f, 2.0f}, false, {0.0f, 0.0f}, {0.0f, 0.0f}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << row.drag.x << ", " << row.drag.y << (row.vertical ? "" : " no vertical"));
        const Ref<TouchJoystick> joystick =
            SpawnJoystick([&](TouchJoystick& j) { j.VerticalAxisEnabled = row.vertical; });
        world.Step();
        eng::PointerEventData data = Pointer(row.drag);
        joystick->OnDrag(data);
        world.Step();
        EXPECT_VEC2_NEAR(sent.back(), row.value);
        EXPECT_VEC2_NEAR(Knob(*joystick), row.knob);
        EXPECT_FLOAT_EQ(joystick->transform()->position().z, 0.25f);
        EXPECT_FLOAT_EQ(Alpha(*joystick), 0.5f);
        // The joystick sends every frame into the shared vector, so it must be gone before the
        // next row reads the last entry.
        eng::Object::DestroyImmediate(joystick->gameObject());
    }
}

TEST_F(JoystickTest, AfterTheDragTheKnobReturnsAndTheMovementIsZeroEveryFrame) {
    const Ref<flow::InputManager> manager = SpawnMobileInputManager();
    const Ref<TouchJoystick> joystick = SpawnJoystick([&](TouchJoystick& j) {
        j.JoystickValue.AddPersistentListener(
            manager, static_cast<void (flow::InputManager::*)(Vector2)>(&flow::InputManager::SetMovement),
            "SetMovement");
    });
    world.Step();
    eng::PointerEventData data = Pointer({3.0f, 0.0f});
    joystick->OnDrag(data);
    world.Step();
    EXPECT_VEC2_NEAR(manager->PrimaryMovement(), Vector2(1.0f, 0.0f));

    // Ending the drag resets knob and opacity inside the call; no step runs before these two
    // checks.
    joystick->OnEndDrag(data);
    EXPECT_VEC2_NEAR(Knob(*joystick), Vector2::zero());
    EXPECT_FLOAT_EQ(Alpha(*joystick), 1.0f);
    for (int frame = 0; frame < 3; ++frame) {
        manager->SetMovement({0.3f, 0.3f});  // whatever else wrote it, the joystick's value wins
        world.Step();
        EXPECT_VEC2_NEAR(manager->PrimaryMovement(), Vector2::zero());
    }
}

TEST_F(JoystickTest, OnACameraCanvasThePointerGoesThroughTheCamera) {
    const Ref<TouchJoystick> joystick = SpawnJoystick();
    world.Step();
    joystick->SetParentCanvasRenderMode(eng::RenderMode::ScreenSpaceCamera);
    const Vector2 screen{340.0f, 190.0f};
    const Vector2 target(camera->ScreenToWorldPoint(Vector3(screen)));
    // (340, 190) lies 20 pixels right of and 10 above the middle of the 640 x 360 screen. The
    // target must be far enough from the origin to prove that the knob moved, and inside the 1.5
    // reach so that the cut does not alter it.
    ASSERT_GT(target.magnitude(), 0.1f);
    ASSERT_LT(target.magnitude(), 1.5f);
    eng::PointerEventData data = Pointer(screen);
    joystick->OnDrag(data);
    EXPECT_VEC2_NEAR(Knob(*joystick), target);
}

TEST_F(JoystickTest, WithoutATargetCameraItReportsAndMovesNothing) {
    const Ref<TouchJoystick> joystick = SpawnJoystick({}, false);
    world.Step();
    eng::PointerEventData data = Pointer({3.0f, 0.0f});
    joystick->OnDrag(data);
    world.Step();
    EXPECT_VEC2_NEAR(Knob(*joystick), Vector2::zero());
    // An empty list passes too: sending nothing and sending zeros are both accepted.
    for (const Vector2& value : sent) EXPECT_VEC2_NEAR(value, Vector2::zero());
    // Enabling and starting each initialise it.
    world.log().Expect(eng::LogType::Exception, std::string(TouchJoystick::kMissingTargetCameraMessage), 2);
}

TEST_F(JoystickTest, TheDynamicJoystickCentresOnThePressAndPutsItsKnobBack) {
    const Ref<eng::Sprite> sprite =
        eng::Sprite::Create(eng::Texture2D::Create(2, 2), {0, 0, 2, 2}, {0.5f, 0.5f});
    const Ref<TouchDynamicJoystick> joystick =
        SpawnJoystick<TouchDynamicJoystick>([&](TouchDynamicJoystick& j) { j.JoystickKnobImage = sprite; });
    world.Step();
    // Taken before the press moves the joystick; the comparison after the drag covers the depth as
    // well.
    const Vector3 initialLocal = joystick->transform()->localPosition();
    const eng::Ref<eng::Transform> knobImage =
        joystick->transform()->Find(std::string(TouchDynamicJoystick::kKnobObjectName));
    ASSERT_NE(knobImage, nullptr);
    EXPECT_EQ(knobImage->GetComponent<eng::Image>()->sprite(), sprite);
    EXPECT_VEC2_NEAR(Vector2(knobImage->position()), Knob(*joystick));

    // The press moves the centre to (2, 1). The drag to (5, 1) is 3 units right of it, cut to 1.5,
    // so the knob ends at x = 2 + 1.5 = 3.5 and the value is a full (1, 0).
    eng::PointerEventData data = Pointer({2.0f, 1.0f});
    joystick->OnPointerDown(data);
    data.position = {5.0f, 1.0f};
    joystick->OnDrag(data);
    world.Step();
    EXPECT_VEC2_NEAR(sent.back(), Vector2(1.0f, 0.0f));
    EXPECT_VEC2_NEAR(Knob(*joystick), Vector2(3.5f, 1.0f));

    joystick->OnEndDrag(data);
    EXPECT_EQ(joystick->transform()->localPosition(), initialLocal);
    world.Step();
    EXPECT_VEC2_NEAR(sent.back(), Vector2::zero());
}

}  // namespace
}  // namespace flowtest
