#pragma once

#include "engine/math/Vector2.h"
#include "engine/ui/BaseEventData.h"

namespace eng {

enum class MoveDirection { Left = 0, Up = 1, Right = 2, Down = 3, None = 4 };

/// A navigation move: the raw axes and the direction they resolve to.
class AxisEventData : public BaseEventData {
public:
    using BaseEventData::BaseEventData;

    Vector2 moveVector;
    MoveDirection moveDir = MoveDirection::None;
};

}  // namespace eng
