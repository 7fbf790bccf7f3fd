#pragma once

#include "engine/core/Ref.h"

namespace eng {
class RectTransform;
}

namespace flow {

/// Scrolls a scroll view so that one of its items sits in the middle. The interface manager finds it
/// on its level scroller.
class IScrollRectCenterer {
public:
    virtual ~IScrollRectCenterer() = default;
    virtual void CenterOnItem(eng::Ref<eng::RectTransform> target) = 0;
};

}  // namespace flow
