#pragma once

#include "engine/ui/LayoutGroup.h"

namespace eng {

/// Lines its children up along one axis with spacing; across that axis each child fills the padded
/// rect or sits at the child alignment.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
    ENG_COMPONENT(HorizontalOrVerticalLayoutGroup, LayoutGroup)
public:
    float spacing = 0.0f;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    /// Whether the group sets the children's sizes (otherwise only their positions).
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool reverseArrangement = false;
    ENG_FIELDS(spacing, childForceExpandWidth, childForceExpandHeight, childControlWidth, childControlHeight,
               reverseArrangement)

protected:
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

private:
    LayoutSizes SizesFor(const RectTransform& child, int axis, bool control, bool expand) const;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
    ENG_COMPONENT(HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup)
public:
    void CalculateLayout() override;
    void SetLayout() override;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
    ENG_COMPONENT(VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup)
public:
    void CalculateLayout() override;
    void SetLayout() override;
};

}  // namespace eng
