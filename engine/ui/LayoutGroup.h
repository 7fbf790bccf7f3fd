#pragma once

#include <vector>

#include "engine/core/Declare.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/ui/TextAnchor.h"

namespace eng {

class RectTransform;

/// Padding inside a layout group, in pixels.
struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
    ENG_RECORD_FIELDS(left, right, top, bottom)
};

/// Minimum, preferred and flexible size of something laid out, along one axis.
struct LayoutSizes {
    float min = 0.0f;
    float preferred = 0.0f;
    float flexible = 0.0f;
};

/// Places its active children (sibling order; those with an ignoring LayoutElement are skipped) inside
/// its rect. The layout pass lays out every group before drawing; sizes go bottom up (a group's
/// totals come from its children), placement top down.
class LayoutGroup : public MonoBehaviour {
    ENG_COMPONENT(LayoutGroup, MonoBehaviour)
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    ENG_FIELDS(padding, childAlignment)

    /// Totals along an axis (0 horizontal, 1 vertical) from the last size calculation.
    const LayoutSizes& totals(int axis) const { return _totals[axis]; }

    /// Internal, for the rebuilder: computes totals from the children's sizes.
    virtual void CalculateLayout() {}
    /// Internal, for the rebuilder: places the children inside the current rect.
    virtual void SetLayout() {}

    /// The sizes of `child` along `axis` as a layout group sees them: LayoutElement overrides, a
    /// nested group's totals, then the largest preferred size of its graphics.
    static LayoutSizes ChildSizes(const RectTransform& child, int axis);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformChildrenChanged() override;
    void OnRectTransformDimensionsChange() override;

    RectTransform* rect() const;
    /// Active, not ignored rect children in sibling order (valid within one call).
    void CollectChildren(std::vector<RectTransform*>& out) const;
    /// The top or left inset that aligns content of `requiredSpace` (padding excluded).
    float StartOffset(int axis, float requiredSpace) const;
    float AlignmentOnAxis(int axis) const;
    static void SetChildAlongAxis(RectTransform& child, int axis, float position, float size);
    static void SetChildAlongAxis(RectTransform& child, int axis, float position);
    void SetTotals(int axis, float min, float preferred, float flexible);
    void MarkDirty();

    std::vector<RectTransform*> _children;

private:
    LayoutSizes _totals[2];
};

}  // namespace eng
