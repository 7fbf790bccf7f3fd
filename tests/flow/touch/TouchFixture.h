#pragma once

// A scene for the on-screen controls: an orthographic main camera, an event system and an overlay
// canvas over the 640 x 360 screen, controls placed on it in canvas pixels, the mouse driven through
// the world's scripted input (the event system reads it at the start of each frame's update), and a
// recorder of the character actions and swipes raised on the event manager. Frames are 1/64 s.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/render/Camera.h"
#include "engine/testing/InputDriver.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "flow/input/InputBindings.h"
#include "flow/input/InputManager.h"
#include "tests/flow/FlowTestFakes.h"

namespace flowtest {

class TouchFixture : public ::testing::Test {
protected:
    TouchFixture() {
        flow::InputBindings::RegisterDefaults(eng::Input::axes());
        camera = world
                     .Spawn("Main Camera",
                            [](eng::GameObject& go) {
                                go.SetTag("MainCamera");
                                go.transform()->SetPosition({0.0f, 0.0f, -10.0f});
                                go.AddComponent<eng::Camera>()->SetOrthographic(true);
                            })
                     ->GetComponent<eng::Camera>();
        world.Spawn("EventSystem", [](eng::GameObject& go) { go.AddComponent<eng::EventSystem>(); });
        canvasObject = world.Spawn("Canvas", [](eng::GameObject& go) {
            go.AddComponent<eng::RectTransform>();
            go.AddComponent<eng::Canvas>();
            go.AddComponent<eng::GraphicRaycaster>();
        });
        canvasObject->GetComponent<eng::Canvas>()->UpdateRootPlacement();
    }

    /// A control T on an image at `rect` (canvas pixels, from the bottom left) with a canvas group of
    /// alpha 1; `configure` runs before it wakes.
    template <class T>
    eng::Ref<T> AddControl(
        const std::string& name, const eng::Rect& rect,
        const std::type_identity_t<std::function<void(eng::GameObject&, T&)>>& configure = {},
        eng::Ref<eng::GameObject> parent = {}) {
        const eng::Ref<eng::GameObject> go = eng::GameObject::Create(name);
        go->SetActive(false);
        const eng::Ref<eng::RectTransform> rt = go->AddComponent<eng::RectTransform>();
        rt->SetParent((parent != nullptr ? parent : canvasObject)->transform(), false);
        rt->SetAnchorMin(eng::Vector2::zero());
        rt->SetAnchorMax(eng::Vector2::zero());
        rt->SetPivot(eng::Vector2::zero());
        rt->SetSizeDelta(eng::Vector2(rect.width, rect.height));
        rt->SetAnchoredPosition(eng::Vector2(rect.x, rect.y));
        go->AddComponent<eng::Image>();
        go->AddComponent<eng::CanvasGroup>();
        const eng::Ref<T> control = go->AddComponent<T>();
        if (configure) configure(*go, *control);
        go->SetActive(true);
        return control;
    }

    /// A player-1 input manager in mobile mode.
    eng::Ref<flow::InputManager> SpawnMobileInputManager() {
        return world
            .Spawn("Input Manager",
                   [](eng::GameObject& go) {
                       go.AddComponent<flow::InputManager>()->ForcedMode = flow::InputForcedModes::Mobile;
                   })
            ->GetComponent<flow::InputManager>();
    }

    // One frame each: the pointer moves (and presses or releases) before it.
    void MoveTo(eng::Vector2 p) {
        input.MoveMouse(p.x, p.y);
        world.Step();
    }
    void PressAt(eng::Vector2 p) {
        input.MoveMouse(p.x, p.y);
        input.PressMouse(0);
        world.Step();
    }
    void ReleaseAt(eng::Vector2 p) {
        input.MoveMouse(p.x, p.y);
        input.ReleaseMouse(0);
        world.Step();
    }

    /// Pointer data for calling a handler directly.
    static eng::PointerEventData Pointer(eng::Vector2 position) {
        eng::PointerEventData data;
        data.position = position;
        return data;
    }

    static float Alpha(const eng::Component& control) {
        return control.GetComponent<eng::CanvasGroup>()->alpha();
    }

    eng::test::TestWorld world;
    eng::test::InputDriver& input = world.input();
    eng::Ref<eng::Camera> camera;
    eng::Ref<eng::GameObject> canvasObject;
    ActionRecorder recorder;
};

}  // namespace flowtest
