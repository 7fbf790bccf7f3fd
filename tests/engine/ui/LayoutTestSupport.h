/*
 * Gives layout tests a world with a 640 x 360 screen, a canvas and helpers that add child rects to
 * it. SetUp runs before each test body, so the canvas object is there for the first rect to hang
 * from.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/math/Vector2.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystems.h"

namespace eng::test {

/// A world with the interface systems installed and a screen-sized overlay canvas.
class LayoutWorld : public ::testing::Test {
protected:
    void SetUp() override {
        // Installed before the canvas is spawned, so the systems are in place when its components
        // are added.
        world.engine().Install<UISystems>();
        world.SetScreen(640, 360);
        canvasObject = world.Spawn("Canvas", [](GameObject& go) {
            go.AddComponent<RectTransform>();
            go.AddComponent<Canvas>();
        });
        canvas = canvasObject->GetComponent<Canvas>();
    }

    /// A child rect under `parent` with the given anchors and size (pivot in the middle).
    static Ref<RectTransform> AddRect(Ref<GameObject> parent, const std::string& name, Vector2 anchorMin,
                                      Vector2 anchorMax, Vector2 sizeDelta) {
        Ref<GameObject> go = GameObject::Create(name);
        Ref<RectTransform> rect = go->AddComponent<RectTransform>();
        // The world position is not kept, and the anchors and size set next are relative to this
        // parent.
        rect->SetParent(parent->transform(), false);
        rect->SetAnchorMin(anchorMin);
        rect->SetAnchorMax(anchorMax);
        rect->SetSizeDelta(sizeDelta);
        return rect;
    }
    // With both anchors at one point, the size delta is the rect's size.
    static Ref<RectTransform> AddCentred(Ref<GameObject> parent, const std::string& name, Vector2 size) {
        return AddRect(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, size);
    }

    // Declared first and so destroyed last, after the refs below are released.
    TestWorld world;
    Ref<GameObject> canvasObject;
    Ref<Canvas> canvas;
};

}  // namespace eng::test
