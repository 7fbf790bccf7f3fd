#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/BaseEventData.h"
#include "engine/ui/RaycastResult.h"

namespace eng {

/// The state of one pointer: the mouse (id -1 for the left button, -2 right, -3 middle) or a finger
/// (its finger id).
class PointerEventData : public BaseEventData {
public:
    enum class InputButton { Left = 0, Right = 1, Middle = 2 };
    static constexpr int kMouseLeftId = -1;
    static constexpr int kMouseRightId = -2;
    static constexpr int kMouseMiddleId = -3;

    using BaseEventData::BaseEventData;

    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    int pointerId = kMouseLeftId;
    InputButton button = InputButton::Left;
    bool eligibleForClick = false;
    int clickCount = 0;
    float clickTime = 0.0f;  // unscaled time of the last click
    Vector2 scrollDelta;
    bool useDragThreshold = true;
    bool dragging = false;

    /// The object the pointer is over (the lowest object of the hovered chain that got enter).
    Ref<GameObject> pointerEnter;
    /// The object that got pointer-down.
    Ref<GameObject> pointerPress;
    /// The raw hit when pressed, whether or not it handles down.
    Ref<GameObject> rawPointerPress;
    /// The object that will get click on release.
    Ref<GameObject> pointerClick;
    /// The object receiving the drag events.
    Ref<GameObject> pointerDrag;
    /// The current hit and the hit when pressed.
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    /// Objects of the hovered chain that received enter and have not yet received exit.
    std::vector<Ref<GameObject>> hovered;

    bool IsPointerMoving() const { return delta.sqrMagnitude() > 0.0f; }
    bool IsScrolling() const { return scrollDelta.sqrMagnitude() > 0.0f; }
};

}  // namespace eng
