#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace eng {

class GraphicRaycaster;

/// One object under a pointer, as a raycaster found it.
struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<GraphicRaycaster> module;
    float distance = 0.0f;
    /// Position of the hit graphic in its canvas's drawing order (higher is on top).
    int depth = 0;
    int sortingLayer = 0;
    int sortingOrder = 0;
    /// Overlay canvases sit above camera and world canvases.
    bool overlay = false;
    Vector2 screenPosition;
    Vector3 worldPosition;

    bool isValid() const { return gameObject != nullptr; }
    void Clear() { *this = RaycastResult{}; }
};

}  // namespace eng
