/*
 * Resizes a rectangle by sharing the size change between its two offsets according to the pivot.
 */
#include "foundation/RectTransformHelpers.h"

#include "engine/core/RectTransform.h"

namespace foundation {

void RectTransformHelpers::SetSize(eng::Ref<eng::RectTransform> rectTransform, const eng::Vector2& newSize) {
    const eng::Vector2 delta = newSize - rectTransform->rect().size();
    const eng::Vector2 pivot = rectTransform->pivot();
    const eng::Vector2 offsetMin = rectTransform->offsetMin();
    const eng::Vector2 offsetMax = rectTransform->offsetMax();
    // With pivot x 0.25 and 40 units of extra width, the left edge moves out by 10 and the right
    // by 30.
    rectTransform->SetOffsetMin(offsetMin - eng::Vector2(delta.x * pivot.x, delta.y * pivot.y));
    rectTransform->SetOffsetMax(offsetMax +
                                eng::Vector2(delta.x * (1.0f - pivot.x), delta.y * (1.0f - pivot.y)));
}

}  // namespace foundation
