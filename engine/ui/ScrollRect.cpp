/*
 * Scrolls a content rect inside a view, working out its moves in the view's own space. Dragging,
 * the wheel and the normalized setters all end in MoveContent, which converts the move to the
 * content's parent space and raises onValueChanged. Drag and wheel moves are first corrected by
 * ClampOffset, while the setters limit their value to 0..1 instead. OnDrag measures from the
 * pointer and bounds that OnBeginDrag saved, and does nothing until that call has succeeded.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransformUtility.h"

namespace eng {

// Null when no viewport is set and the own transform is not a RectTransform, so callers check the
// result.
const RectTransform* ScrollRect::viewRect() const {
    if (const RectTransform* view = viewport.Get()) return view;
    return dynamic_cast<const RectTransform*>(transform().Get());
}

// Rotated content yields the upright box around its four corners. Without a view or content the
// bounds are empty.
ScrollRect::Bounds ScrollRect::ContentBounds() const {
    const RectTransform* view = viewRect();
    const RectTransform* c = content.Get();
    if (view == nullptr || c == nullptr) return {};
    const std::array<Vector3, 4> corners = c->GetWorldCorners();
    // Starts inside out, so the first corner replaces all four limits.
    Bounds b{Vector2(Mathf::Infinity, Mathf::Infinity),
             Vector2(Mathf::NegativeInfinity, Mathf::NegativeInfinity)};
    for (const Vector3& corner : corners) {
        const Vector3 p = view->InverseTransformPoint(corner);
        b.min = Vector2(Mathf::Min(b.min.x, p.x), Mathf::Min(b.min.y, p.y));
        b.max = Vector2(Mathf::Max(b.max.x, p.x), Mathf::Max(b.max.y, p.y));
    }
    return b;
}

// The share of the hidden length that lies before the view's min edge. With a view from 0 to 100
// and content from -50 to 250, 200 units are hidden and 50 lie before the view, which gives 0.25.
Vector2 ScrollRect::normalizedPosition() const {
    const RectTransform* view = viewRect();
    if (view == nullptr || content == nullptr) return Vector2::zero();
    const Rect r = view->rect();
    const Bounds b = ContentBounds();
    float n[2];
    const float viewMin[2] = {r.xMin(), r.yMin()};
    const float viewSize[2] = {r.width, r.height};
    for (int axis = 0; axis < 2; ++axis) {
        const float contentMin = axis == 0 ? b.min.x : b.min.y;
        const float contentSize = axis == 0 ? b.max.x - b.min.x : b.max.y - b.min.y;
        const float hidden = contentSize - viewSize[axis];
        // Nothing is hidden, so the division below would have a zero or negative divisor. The axis
        // reads as one end or the other.
        if (hidden <= 0.0f) {
            n[axis] = viewMin[axis] > contentMin ? 1.0f : 0.0f;
        } else {
            n[axis] = (viewMin[axis] - contentMin) / hidden;
        }
    }
    return {n[0], n[1]};
}

// Inverts normalizedPosition: with a view min of 0 and 200 units hidden, 0.25 puts the content's
// min edge at -50. For smaller content the hidden length is negative, so 0 lines up the min edges
// and 1 the max edges.
void ScrollRect::SetNormalized(int axis, float value) {
    const RectTransform* view = viewRect();
    if (view == nullptr || content == nullptr) return;
    value = Mathf::Clamp01(value);
    const Rect r = view->rect();
    const Bounds b = ContentBounds();
    const float contentMin = axis == 0 ? b.min.x : b.min.y;
    const float contentSize = axis == 0 ? b.max.x - b.min.x : b.max.y - b.min.y;
    const float viewMin = axis == 0 ? r.xMin() : r.yMin();
    const float viewSize = axis == 0 ? r.width : r.height;
    const float hidden = contentSize - viewSize;
    const float newMin = viewMin - value * hidden;
    const float offset = newMin - contentMin;
    // A negligible move is dropped, so setting the current value again does not raise
    // onValueChanged.
    if (std::fabs(offset) < 1e-6f) return;
    MoveContent(axis == 0 ? Vector2(offset, 0.0f) : Vector2(0.0f, offset));
}

// The axes move one after the other, so listeners can be called twice, the first time with only x
// changed.
void ScrollRect::SetNormalizedPosition(const Vector2& value) {
    SetNormalized(0, value.x);
    SetNormalized(1, value.y);
}

void ScrollRect::SetHorizontalNormalizedPosition(float value) { SetNormalized(0, value); }

void ScrollRect::SetVerticalNormalizedPosition(float value) { SetNormalized(1, value); }

// A zero move returns early and raises no event.
void ScrollRect::MoveContent(const Vector2& delta) {
    RectTransform* c = content.Get();
    const RectTransform* view = viewRect();
    if (c == nullptr || view == nullptr || (delta.x == 0.0f && delta.y == 0.0f)) return;
    // From the view's space to the content's parent space, where anchoredPosition lives.
    Vector3 moved = view->TransformVector(Vector3(delta.x, delta.y, 0.0f));
    if (const Transform* parent = c->parentUnchecked()) moved = parent->InverseTransformVector(moved);
    c->SetAnchoredPosition(c->anchoredPosition() + Vector2(moved.x, moved.y));
    onValueChanged.Invoke(normalizedPosition());
}

// Returns a correction to add to `delta`, not the limited delta itself. With a view from 0 to 100
// and content from -50 to 250, a delta of 80 would put the min edge at 30, so the result is -30
// and the net move is 50.
Vector2 ScrollRect::ClampOffset(const Vector2& delta) const {
    const RectTransform* view = viewRect();
    if (view == nullptr || movementType == MovementType::Unrestricted) return Vector2::zero();
    const Rect r = view->rect();
    const Bounds b = ContentBounds();
    float offset[2] = {0.0f, 0.0f};
    for (int axis = 0; axis < 2; ++axis) {
        float min = (axis == 0 ? b.min.x : b.min.y) + (axis == 0 ? delta.x : delta.y);
        float max = (axis == 0 ? b.max.x : b.max.y) + (axis == 0 ? delta.x : delta.y);
        const float viewMin = axis == 0 ? r.xMin() : r.yMin();
        const float viewMax = axis == 0 ? r.xMax() : r.yMax();
        if (max - min <= viewMax - viewMin) {
            // Smaller content stays inside the view.
            if (min < viewMin)
                offset[axis] = viewMin - min;
            else if (max > viewMax)
                offset[axis] = viewMax - max;
        } else {
            // Larger content must cover the view, so a gap at either edge is closed.
            if (min > viewMin)
                offset[axis] = viewMin - min;
            else if (max < viewMax)
                offset[axis] = viewMax - max;
        }
    }
    return {offset[0], offset[1]};
}

// No canvas is treated like a null event camera: the screen point is taken as a world point.
bool ScrollRect::ScreenToView(const Vector2& screenPoint, Vector2& local) const {
    const RectTransform* view = viewRect();
    if (view == nullptr) return false;
    const Ref<Canvas> canvas = GetComponentInParent<Canvas>();
    const CanvasCamera* camera = canvas != nullptr ? canvas->eventCamera() : nullptr;
    return RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, screenPoint, camera, local);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    _dragging = false;
}

// The flag is set last, so a press point that misses the view's plane leaves the drag off and
// OnDrag ignores it.
void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left || !isActiveAndEnabled()) return;
    // From the press, so the distance covered before the drag began counts too.
    if (!ScreenToView(eventData.pressPosition, _pointerStart)) return;
    _contentStart = ContentBounds();
    _dragging = true;
}

// Aims at a position measured from the drag's start instead of adding up steps, so the content
// lines up with the pointer again after being held at an edge. If the content's min edge began at
// -50 and the pointer has moved 30, the target is -20; from a current -30 the delta is 10.
void ScrollRect::OnDrag(PointerEventData& eventData) {
    if (!_dragging || eventData.button != PointerEventData::InputButton::Left || !isActiveAndEnabled())
        return;
    Vector2 local;
    if (!ScreenToView(eventData.position, local)) return;
    const Bounds now = ContentBounds();
    // Where the drag wants the content, relative to where it is now.
    Vector2 delta(_contentStart.min.x + (local.x - _pointerStart.x) - now.min.x,
                  _contentStart.min.y + (local.y - _pointerStart.y) - now.min.y);
    // A disabled axis loses both its delta and its correction, so a drag never shifts the content
    // along it.
    if (!horizontal) delta.x = 0.0f;
    if (!vertical) delta.y = 0.0f;
    const Vector2 clamp = ClampOffset(delta);
    MoveContent(Vector2(delta.x + (horizontal ? clamp.x : 0.0f), delta.y + (vertical ? clamp.y : 0.0f)));
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    _dragging = false;
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
    if (!isActiveAndEnabled()) return;
    Vector2 delta = eventData.scrollDelta;
    // Wheel up shows what lies above: the content moves down.
    delta.y = -delta.y;
    // With one axis enabled, the stronger wheel component drives it. For vertical only, a delta of
    // (3, -1) at this point becomes (0, 3).
    if (vertical && !horizontal) {
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0.0f;
    }
    if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0.0f;
    }
    delta = Vector2(delta.x * scrollSensitivity, delta.y * scrollSensitivity);
    const Vector2 clamp = ClampOffset(delta);
    MoveContent(Vector2(delta.x + clamp.x, delta.y + clamp.y));
}

// The mask goes on the view's object, which may differ from this one. The check keeps repeated
// enabling from adding a second mask.
void ScrollRect::OnEnable() {
    const RectTransform* view = viewRect();
    if (view == nullptr) return;
    const Ref<GameObject> owner = view->gameObject();
    if (owner->GetComponent<RectMask2D>() == nullptr) owner->AddComponent<RectMask2D>();
}

}  // namespace eng
