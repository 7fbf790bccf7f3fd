/*
 * Lays children out in a row or column, with one shared algorithm for both directions.
 * CalcAlongAxis sums or maximises the children's sizes into totals, and SetChildrenAlongAxis later
 * reads those totals to share out the real rect, so the calculation for an axis has to come before
 * its placement. SizesFor feeds both passes, which keeps measured and placed sizes consistent. The
 * horizontal and vertical classes differ only in the isVertical flag they pass.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "engine/core/RectTransform.h"
#include "engine/math/Mathf.h"

namespace eng {

LayoutSizes HorizontalOrVerticalLayoutGroup::SizesFor(const RectTransform& child, int axis, bool control,
                                                      bool expand) const {
    LayoutSizes sizes;
    if (control) {
        sizes = ChildSizes(child, axis);
    } else {
        const Rect r = child.rect();
        // A child whose size the group doesn't control can't shrink or grow, so its present size
        // serves as both minimum and preferred.
        sizes.min = sizes.preferred = axis == 0 ? r.width : r.height;
    }
    // Forced expansion gives a weight of at least 1 but keeps a larger one, so a child with weight
    // 3 still gets three times the share of a child raised to 1.
    if (expand) sizes.flexible = std::max(sizes.flexible, 1.0f);
    return sizes;
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    CollectChildren(_children);
    const float combinedPadding = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    // True when this axis runs across the line of children: height for a row, width for a column.
    const bool alongOtherAxis = isVertical != (axis == 1);
    float totalMin = combinedPadding;
    float totalPreferred = combinedPadding;
    float totalFlexible = 0.0f;
    for (RectTransform* child : _children) {
        const LayoutSizes s = SizesFor(*child, axis, control, expand);
        if (alongOtherAxis) {
            // Across the line the children overlap in extent, so the largest one decides the
            // total; along it their sizes add up.
            totalMin = std::max(s.min + combinedPadding, totalMin);
            totalPreferred = std::max(s.preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(s.flexible, totalFlexible);
        } else {
            totalMin += s.min + spacing;
            totalPreferred += s.preferred + spacing;
            totalFlexible += s.flexible;
        }
    }
    if (!alongOtherAxis && !_children.empty()) {
        // The loop added a gap after every child, but n children have only n - 1 gaps between
        // them.
        totalMin -= spacing;
        totalPreferred -= spacing;
    }
    SetTotals(axis, totalMin, std::max(totalMin, totalPreferred), totalFlexible);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    CollectChildren(_children);
    // Reversal changes only the order of placement; the sums and maxima in the totals don't depend
    // on order.
    if (reverseArrangement) std::reverse(_children.begin(), _children.end());
    const Rect own = rect()->rect();
    const float size = axis == 0 ? own.width : own.height;
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    const float alignment = AlignmentOnAxis(axis);
    const bool alongOtherAxis = isVertical != (axis == 1);
    const float combinedPadding = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    if (alongOtherAxis) {
        const float innerSize = size - combinedPadding;
        for (RectTransform* child : _children) {
            const LayoutSizes s = SizesFor(*child, axis, control, expand);
            // A flexible child may stretch to the padded size, others stop at preferred, and
            // neither goes below its minimum. With 180 inside the padding, minimum 50 and
            // preferred 100, the result is 180 if flexible and 100 if not.
            const float required = Mathf::Clamp(innerSize, s.min, s.flexible > 0.0f ? size : s.preferred);
            const float start = StartOffset(axis, required);
            if (control) {
                SetChildAlongAxis(*child, axis, start, required);
            } else {
                const Rect r = child->rect();
                // The child keeps its own size, and the alignment fraction places it within the
                // slot: a 40 wide child in a 100 slot at 0.5 moves by 30.
                const float offsetInCell = (required - (axis == 0 ? r.width : r.height)) * alignment;
                SetChildAlongAxis(*child, axis, start + offsetInCell);
            }
        }
        return;
    }
    const LayoutSizes& total = totals(axis);
    float position = static_cast<float>(axis == 0 ? padding.left : padding.top);
    float flexibleMultiplier = 0.0f;
    const float surplus = size - total.preferred;
    if (surplus > 0.0f) {
        if (total.flexible == 0.0f) {
            // Nothing can absorb the spare room, so the whole line is moved by the alignment.
            // Padding is removed first because StartOffset is given content size alone, as in the
            // branch above.
            position = StartOffset(axis, total.preferred - combinedPadding);
        } else {
            // Spare length per unit of weight: 60 left over with a total weight of 3 gives 20 per
            // unit.
            flexibleMultiplier = surplus / total.flexible;
        }
    }
    float minToPreferred = 0.0f;
    if (total.min != total.preferred) {
        // How far every child moves from minimum to preferred when space is short: size 250
        // between totals of 200 and 300 gives 0.5. The test above avoids dividing by zero.
        minToPreferred = Mathf::Clamp01((size - total.min) / (total.preferred - total.min));
    }
    for (RectTransform* child : _children) {
        const LayoutSizes s = SizesFor(*child, axis, control, expand);
        const float childSize =
            Mathf::Lerp(s.min, s.preferred, minToPreferred) + s.flexible * flexibleMultiplier;
        if (control) {
            SetChildAlongAxis(*child, axis, position, childSize);
        } else {
            const Rect r = child->rect();
            const float offsetInCell = (childSize - (axis == 0 ? r.width : r.height)) * alignment;
            SetChildAlongAxis(*child, axis, position + offsetInCell);
        }
        // Advances by the slot size, not the child's own size, so uncontrolled children keep their
        // share of the space.
        position += childSize + spacing;
    }
}

void HorizontalLayoutGroup::CalculateLayout() {
    CalcAlongAxis(0, false);
    CalcAlongAxis(1, false);
}

void HorizontalLayoutGroup::SetLayout() {
    SetChildrenAlongAxis(0, false);
    SetChildrenAlongAxis(1, false);
}

void VerticalLayoutGroup::CalculateLayout() {
    CalcAlongAxis(0, true);
    CalcAlongAxis(1, true);
}

void VerticalLayoutGroup::SetLayout() {
    SetChildrenAlongAxis(0, true);
    SetChildrenAlongAxis(1, true);
}

}  // namespace eng
