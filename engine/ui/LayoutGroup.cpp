/*
 * Gives layout groups their shared tools: measuring one child, gathering the children to place,
 * turning alignment into an inset and writing child rects. CalculateLayout and SetLayout are empty
 * in the base, so a derived group supplies the arrangement and stores its result through
 * SetTotals, where a parent group reads it back through ChildSizes. Enabling, disabling, child
 * changes and size changes all end in MarkDirty, which only queues a rebuild.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"

namespace eng {

namespace {

LayoutElement* EnabledLayoutElement(const GameObject& object) {
    for (Component* c : object.components()) {
        auto* element = dynamic_cast<LayoutElement*>(c);
        if (element != nullptr && element->enabled()) return element;
    }
    return nullptr;
}

}  // namespace

// Sizes build up in layers: the first active group's totals, or failing that the largest sizes
// among the enabled graphics, then the LayoutElement's overrides on top. A nested group must have
// calculated its layout already, because its stored totals are read as they are.
LayoutSizes LayoutGroup::ChildSizes(const RectTransform& child, int axis) {
    LayoutSizes sizes;
    const GameObject& object = *child.owner();
    bool fromGroup = false;
    for (Component* c : object.components()) {
        if (auto* group = dynamic_cast<LayoutGroup*>(c); group != nullptr && group->isActiveAndEnabled()) {
            sizes = group->totals(axis);
            fromGroup = true;
            break;
        }
    }
    if (!fromGroup) {
        for (Component* c : object.components()) {
            auto* graphic = dynamic_cast<Graphic*>(c);
            if (graphic == nullptr || !graphic->enabled()) continue;
            const float preferred = axis == 0 ? graphic->preferredWidth() : graphic->preferredHeight();
            const float min = axis == 0 ? graphic->minWidth() : graphic->minHeight();
            sizes.preferred = std::max(sizes.preferred, preferred);
            sizes.min = std::max(sizes.min, min);
        }
    }
    if (LayoutElement* element = EnabledLayoutElement(object)) {
        const float min = axis == 0 ? element->minWidth : element->minHeight;
        const float preferred = axis == 0 ? element->preferredWidth : element->preferredHeight;
        const float flexible = axis == 0 ? element->flexibleWidth : element->flexibleHeight;
        // A negative field means no override, while zero is a real one. With a measured preferred
        // size of 80, an element with min 100 and preferred -1 gives min 100, and the last step
        // raises preferred to 100.
        if (min >= 0.0f) sizes.min = min;
        if (preferred >= 0.0f) sizes.preferred = preferred;
        if (flexible >= 0.0f) sizes.flexible = flexible;
    }
    sizes.preferred = std::max(sizes.preferred, sizes.min);
    return sizes;
}

void LayoutGroup::OnEnable() { MarkDirty(); }

void LayoutGroup::OnDisable() { MarkDirty(); }

void LayoutGroup::OnTransformChildrenChanged() { MarkDirty(); }

void LayoutGroup::OnRectTransformDimensionsChange() { MarkDirty(); }

void LayoutGroup::MarkDirty() {
    if (RectTransform* r = rect()) LayoutRebuilder::MarkLayoutForRebuild(Ref<RectTransform>(r));
}

RectTransform* LayoutGroup::rect() const {
    if (owner() == nullptr) return nullptr;
    return dynamic_cast<RectTransform*>(owner()->transform().Get());
}

// Tests activeSelf, so only the child's own switch counts here, not that of its ancestors.
// Children without a RectTransform are skipped.
void LayoutGroup::CollectChildren(std::vector<RectTransform*>& out) const {
    out.clear();
    RectTransform* self = rect();
    if (self == nullptr) return;
    for (Transform* t : self->children()) {
        auto* child = dynamic_cast<RectTransform*>(t);
        if (child == nullptr || !child->owner()->activeSelf()) continue;
        if (LayoutElement* element = EnabledLayoutElement(*child->owner());
            element && element->ignoreLayout) {
            continue;
        }
        out.push_back(child);
    }
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    return axis == 0 ? HorizontalFraction(childAlignment) : VerticalFractionFromTop(childAlignment);
}

// Needs a RectTransform on the owner. With width 200, padding 10 on both sides and 100 required,
// the surplus is 80, so a fraction of 0.5 starts at 10 + 40 = 50. Content that is too large makes
// the surplus negative and moves the start back.
float LayoutGroup::StartOffset(int axis, float requiredSpace) const {
    const float withPadding =
        requiredSpace + static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    const Rect r = rect()->rect();
    const float available = axis == 0 ? r.width : r.height;
    const float surplus = available - withPadding;
    return static_cast<float>(axis == 0 ? padding.left : padding.top) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float position, float size) {
    child.SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top,
                                        position, size);
}

// Passes the child's current size on, because the edge call sets inset and size together.
void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float position) {
    const Rect r = child.rect();
    SetChildAlongAxis(child, axis, position, axis == 0 ? r.width : r.height);
}

// The axis indexes a two-element array, so it must be 0 or 1.
void LayoutGroup::SetTotals(int axis, float min, float preferred, float flexible) {
    _totals[axis] = LayoutSizes{min, preferred, flexible};
}

}  // namespace eng
