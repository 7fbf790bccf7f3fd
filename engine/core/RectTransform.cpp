/*
 * Turns anchors, pivot, anchored position and size delta into a local position, and turns moves
 * made on the transform back into an anchored position. _placedLocal links the two directions: it
 * records the x and y last placed or absorbed, so a differing local position reveals an outside
 * move. A setter typically absorbs such a move first, then stores its value, then calls PlaceSelf
 * for a pure move or DimensionsChanged when the rect itself may change, which also places rect
 * descendants and tells the behaviours.
 */
#include "engine/core/RectTransform.h"

#include "engine/core/Dispatch.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"

namespace eng {

namespace {

// Each axis has its own factor: from (0, 0) to (1, 1) with t (0.5, 0) the result is (0.5, 0).
Vector2 LerpComponents(const Vector2& a, const Vector2& b, const Vector2& t) {
    return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
}

// Exact comparison: a setter given the stored value changes nothing, so repeated layout is free.
bool Same(const Vector2& a, const Vector2& b) { return a.x == b.x && a.y == b.y; }

// By the engine's type record, as a dynamic cast would answer, at a fraction of its cost: layout
// walks every rect of every canvas each frame.
RectTransform* AsRect(Transform* t) {
    // The type test is what makes the static_cast valid, so it must stay in front of it.
    return t != nullptr && t->GetType().IsSubclassOf(RectTransform::StaticType())
               ? static_cast<RectTransform*>(t)
               : nullptr;
}
const RectTransform* AsRect(const Transform* t) { return AsRect(const_cast<Transform*>(t)); }

// Tells the behaviours of the object, and of the stretched rect descendants whose size follows it,
// that their rects changed.
void NotifyDimensions(RectTransform& rect) {
    if (GameObject* owner = rect.owner()) {
        if (owner->activeInHierarchy()) {
            for (Component* c : owner->components()) {
                auto* behaviour = dynamic_cast<MonoBehaviour*>(c);
                if (behaviour == nullptr || !behaviour->isActiveAndEnabled()) continue;
                detail::GuardedCall(*behaviour, [&] { behaviour->OnRectTransformDimensionsChange(); });
            }
        }
    }
    for (Transform* child : rect.children()) {
        RectTransform* r = AsRect(child);
        if (r == nullptr) continue;
        const Vector2 span = r->anchorMax() - r->anchorMin();
        // With equal anchors the size is just sizeDelta, whatever the parent does, so the walk
        // stops at such a child.
        if (span.x != 0.0f || span.y != 0.0f) NotifyDimensions(*r);
    }
}

}  // namespace

void RectTransform::SetAnchorMin(const Vector2& value) {
    CheckAlive();
    // Must run before the anchor changes: a pending transform move is measured from the anchors in
    // force when it was made.
    SyncFromTransform();
    if (Same(_anchorMin, value)) return;
    _anchorMin = value;
    DimensionsChanged();
}

void RectTransform::SetAnchorMax(const Vector2& value) {
    CheckAlive();
    SyncFromTransform();
    if (Same(_anchorMax, value)) return;
    _anchorMax = value;
    DimensionsChanged();
}

void RectTransform::SetPivot(const Vector2& value) {
    CheckAlive();
    SyncFromTransform();
    if (Same(_pivot, value)) return;
    _pivot = value;
    DimensionsChanged();
}

void RectTransform::SetAnchoredPosition(const Vector2& value) {
    CheckAlive();
    SyncFromTransform();
    if (Same(_anchoredPosition, value)) return;
    _anchoredPosition = value;
    _offsetsCached = false;
    PlaceSelf();
}

Vector3 RectTransform::anchoredPosition3D() const {
    return {_anchoredPosition.x, _anchoredPosition.y, localPosition().z};
}

void RectTransform::SetAnchoredPosition3D(const Vector3& value) {
    CheckAlive();
    SyncFromTransform();
    _anchoredPosition = {value.x, value.y};
    _offsetsCached = false;
    const Vector3 local = localPosition();
    // x and y are written back as they were, so the sync inside PlaceSelf finds no move and leaves
    // the new anchored position alone. PlaceSelf keeps z, so z has to be set here.
    if (local.z != value.z) SetLocalPosition({local.x, local.y, value.z});
    PlaceSelf();
}

void RectTransform::SetSizeDelta(const Vector2& value) {
    CheckAlive();
    SyncFromTransform();
    if (Same(_sizeDelta, value)) return;
    _sizeDelta = value;
    DimensionsChanged();
}

void RectTransform::SyncFromTransform() const {
    const Vector3 local = localPosition();
    // Exact equality means nothing has moved since the last placement, which spares the walk up
    // the parents in ParentRect.
    if (local.x == _placedLocal.x && local.y == _placedLocal.y) return;
    SyncFromTransform(ParentRect());
}

void RectTransform::SyncFromTransform(const Rect& parentRect) const {
    const Vector3 local = localPosition();
    if (local.x == _placedLocal.x && local.y == _placedLocal.y) return;
    // Measured from the anchors as they are now, so a reparenting that kept the world pose keeps it.
    const Rect parent = _driven ? Rect::zero() : parentRect;
    // The point where the pivot sits at anchored position zero. For a parent from -100 to 100 with
    // both anchors at 0 it is -100, so a local x of 30 gives an anchored x of 130.
    const Vector2 reference = parent.min() + parent.size() * LerpComponents(_anchorMin, _anchorMax, _pivot);
    _anchoredPosition = Vector2(local.x, local.y) - reference;
    _placedLocal = {local.x, local.y};
    _offsetsCached = false;
}

Vector2 RectTransform::offsetMin() const {
    SyncFromTransform();
    if (_offsetsCached) return _cachedOffsetMin;
    // With anchored position 20, size delta 100 and pivot 0.5 this gives -30, and offsetMax gives
    // 70.
    return _anchoredPosition - _sizeDelta * _pivot;
}

Vector2 RectTransform::offsetMax() const {
    SyncFromTransform();
    if (_offsetsCached) return _cachedOffsetMax;
    return _anchoredPosition + _sizeDelta * (Vector2::one() - _pivot);
}

void RectTransform::SetOffsetMin(const Vector2& value) {
    CheckAlive();
    const Vector2 delta = value - offsetMin();
    if (delta.x == 0.0f && delta.y == 0.0f) return;
    // Read before the fields below change, while it still describes the edge that has to stay put.
    const Vector2 keptMax = offsetMax();
    _sizeDelta -= delta;
    // Shifting by the share beyond the pivot holds the maximum edge still. With offsets -30 and 70
    // and pivot 0.5, a new minimum of -10 gives delta 20, size delta 80 and anchored position 30,
    // so the maximum is still 30 + 40 = 70.
    _anchoredPosition += delta * (Vector2::one() - _pivot);
    DimensionsChanged();
    // Set after DimensionsChanged, which clears the flag.
    _offsetsCached = true;
    _cachedOffsetMin = value;
    _cachedOffsetMax = keptMax;
}

void RectTransform::SetOffsetMax(const Vector2& value) {
    CheckAlive();
    const Vector2 delta = value - offsetMax();
    if (delta.x == 0.0f && delta.y == 0.0f) return;
    const Vector2 keptMin = offsetMin();
    _sizeDelta += delta;
    // The mirror of SetOffsetMin: the pivot share holds the minimum edge. From offsets -30 and 70
    // with pivot 0.5, a new maximum of 90 gives size delta 120 and anchored position 30, so the
    // minimum stays at -30.
    _anchoredPosition += delta * _pivot;
    DimensionsChanged();
    _offsetsCached = true;
    _cachedOffsetMin = keptMin;
    _cachedOffsetMax = value;
}

Rect RectTransform::ParentRect() const {
    // Recurses upward through rect() until it meets a driven rect or a parent without a rect.
    if (const RectTransform* parent = AsRect(parentUnchecked())) return parent->rect();
    return Rect::zero();
}

Rect RectTransform::rect() const { return RectIn(_driven ? Rect::zero() : ParentRect()); }

Rect RectTransform::RectIn(const Rect& parentRect) const {
    const Rect parent = _driven ? Rect::zero() : parentRect;
    // A parent 200 wide, anchors 0 and 1 and a size delta of -20 give a width of 180; with pivot
    // 0.5 the origin is then -90.
    const Vector2 size = parent.size() * (_anchorMax - _anchorMin) + _sizeDelta;
    const Vector2 origin = -(_pivot * size);
    return {origin, size};
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    const Rect r = rect();
    return {Vector3(r.xMin(), r.yMin(), 0.0f), Vector3(r.xMin(), r.yMax(), 0.0f),
            Vector3(r.xMax(), r.yMax(), 0.0f), Vector3(r.xMax(), r.yMin(), 0.0f)};
}

void RectTransform::GetLocalCorners(Vector3 (&corners)[4]) const {
    const auto local = GetLocalCorners();
    for (int i = 0; i < 4; ++i) corners[i] = local[static_cast<std::size_t>(i)];
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    // The world matrix depends on the local positions of the ancestors, so they are brought up to
    // date first.
    RefreshChain();
    auto corners = GetLocalCorners();
    const Matrix4x4 toWorld = localToWorldMatrix();
    for (Vector3& c : corners) c = toWorld.MultiplyPoint3x4(c);
    return corners;
}

void RectTransform::GetWorldCorners(Vector3 (&corners)[4]) const {
    const auto world = GetWorldCorners();
    for (int i = 0; i < 4; ++i) corners[i] = world[static_cast<std::size_t>(i)];
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    CheckAlive();
    SyncFromTransform();
    const int i = static_cast<int>(axis);
    const Rect parent = ParentRect();
    const float parentSize = i == 0 ? parent.width : parent.height;
    // What the anchors do not already supply: with a parent 200 wide and anchors 0.25 and 0.75, a
    // size of 150 needs a delta of 150 - 100 = 50.
    const float delta = size - parentSize * (_anchorMax[i] - _anchorMin[i]);
    if (_sizeDelta[i] == delta) return;
    _sizeDelta[i] = delta;
    DimensionsChanged();
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    CheckAlive();
    SyncFromTransform();
    const int i = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool end = edge == Edge::Top || edge == Edge::Right;
    const float anchor = end ? 1.0f : 0.0f;
    // Places the pivot relative to the chosen edge. For the right edge with inset 10, size 100 and
    // pivot 0.5 it is -10 - 50 = -60, which puts the rect's right side 10 inside the parent's.
    const float position = end ? -inset - size * (1.0f - _pivot[i]) : inset + size * _pivot[i];
    // Anchors and size already match, so at most the position differs and no dimension change is
    // announced.
    if (_anchorMin[i] == anchor && _anchorMax[i] == anchor && _sizeDelta[i] == size) {
        if (_anchoredPosition[i] == position) return;
        _anchoredPosition[i] = position;
        _offsetsCached = false;
        PlaceSelf();
        return;
    }
    _anchorMin[i] = anchor;
    _anchorMax[i] = anchor;
    _sizeDelta[i] = size;
    _anchoredPosition[i] = position;
    DimensionsChanged();
}

void RectTransform::SetDrivenSize(const Vector2& size) {
    // Becoming driven counts as a change even when the numbers match, since the parent's rect
    // stops contributing.
    const bool changed = !_driven || _sizeDelta.x != size.x || _sizeDelta.y != size.y ||
                         _anchorMin.x != 0.0f || _anchorMin.y != 0.0f || _anchorMax.x != 0.0f ||
                         _anchorMax.y != 0.0f;
    // Set before DimensionsChanged, so that its placement pass already treats the rect as driven.
    _driven = true;
    if (!changed) return;
    _anchorMin = Vector2::zero();
    _anchorMax = Vector2::zero();
    _sizeDelta = size;
    DimensionsChanged();
}

void RectTransform::ClearDriven() {
    if (!_driven) return;
    _driven = false;
    DimensionsChanged();
}

std::uint64_t RectTransform::dimensionsVersion() const {
    std::uint64_t sum = 0;
    for (const Transform* t = this; t != nullptr; t = t->parentUnchecked()) {
        // The counters only go up, so while the chain of parents stays the same, a change in one
        // of them cannot be cancelled out by another.
        if (const RectTransform* r = AsRect(t)) sum += r->_dimensionsVersion;
    }
    return sum;
}

void RectTransform::PlaceSelf() {
    // A driven rect is not moved here; its current position is just recorded, so it does not look
    // like an outside move later.
    if (_driven) {
        SyncFromTransform();
        const Vector3 local = localPosition();
        _placedLocal = {local.x, local.y};
        return;
    }
    PlaceSelf(ParentRect());
}

void RectTransform::PlaceSelf(const Rect& parent) {
    // Absorbs an outside move first; otherwise the placement below would overwrite it with the old
    // anchored position.
    SyncFromTransform(parent);
    if (_driven) {
        const Vector3 local = localPosition();
        _placedLocal = {local.x, local.y};
        return;
    }
    const Vector2 at =
        parent.min() + parent.size() * LerpComponents(_anchorMin, _anchorMax, _pivot) + _anchoredPosition;
    const Vector3 local = localPosition();
    if (local.x != at.x || local.y != at.y) SetLocalPosition({at.x, at.y, local.z});
    _placedLocal = at;
}

void RectTransform::RefreshPlacement() { RefreshPlacement(ParentRect()); }

void RectTransform::RefreshPlacement(const Rect& parent) {
    PlaceSelf(parent);
    // Computed once and handed to the children, so they need not walk up the chain again. A child
    // without a rect ends the descent on its branch.
    const Rect own = RectIn(parent);
    for (Transform* child : children()) {
        if (RectTransform* r = AsRect(child)) r->RefreshPlacement(own);
    }
}

void RectTransform::RefreshChain() const {
    // Top down, so each parent rect is placed before its child reads it. Rect sizes never depend on
    // placement, only positions do.
    RectTransform* chain[64];
    int count = 0;
    for (Transform* t = const_cast<RectTransform*>(this); t != nullptr && count < 64;
         t = t->parentUnchecked()) {
        if (RectTransform* r = AsRect(t)) chain[count++] = r;
    }
    // The chain was filled from this rect upward, so counting down starts at the outermost one.
    for (int i = count - 1; i >= 0; --i) chain[i]->PlaceSelf();
}

void RectTransform::DimensionsChanged() {
    _offsetsCached = false;
    ++_dimensionsVersion;
    MarkChanged();
    // Placement comes before notification, so behaviours that read child rects in their callback
    // find them already placed.
    RefreshPlacement();
    NotifyDimensions(*this);
}

}  // namespace eng
