#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"

namespace eng {
class RectTransform;
}

namespace foundation {

class RectTransformHelpers {
public:
    /// Resizes the rectangle to `newSize` around its pivot by moving its offsets; the anchors stay.
    static void SetSize(eng::Ref<eng::RectTransform> rectTransform, const eng::Vector2& newSize);
};

}  // namespace foundation
