#pragma once

#include <array>
#include <cstdint>

#include "engine/core/Transform.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace eng {

/// A Transform that also places a rectangle inside its parent's rectangle.
///
/// With the parent's rect P: size = P.size ⊙ (anchorMax − anchorMin) + sizeDelta; the rect in own space
/// starts at −pivot ⊙ size; the local position's x and y put the pivot at
/// P.min + P.size ⊙ lerp(anchorMin, anchorMax, pivot) + anchoredPosition (z is kept). A parent without a
/// rect counts as a zero rect at its origin. Every setter keeps the local position of this transform and
/// of its rectangle descendants up to date.
///
/// A move of the local position through the Transform setters becomes the anchored position (measured
/// from the current anchors), so does a reparenting that changed the local position (the world pose was
/// kept); a reparenting that kept the local position keeps the anchored position and places the rect
/// by its anchors in the new parent.
class RectTransform : public Transform {
    ENG_OBJECT(RectTransform, Transform)
public:
    enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };

    RectTransform() = default;

    Vector2 anchorMin() const { return _anchorMin; }
    void SetAnchorMin(const Vector2& value);
    Vector2 anchorMax() const { return _anchorMax; }
    void SetAnchorMax(const Vector2& value);
    Vector2 pivot() const { return _pivot; }
    /// Keeps anchoredPosition, so the rectangle moves around the new pivot.
    void SetPivot(const Vector2& value);
    /// Follows moves made through the Transform setters too (the offset from the anchors changes).
    Vector2 anchoredPosition() const {
        SyncFromTransform();
        return _anchoredPosition;
    }
    void SetAnchoredPosition(const Vector2& value);
    /// anchoredPosition with the local z.
    Vector3 anchoredPosition3D() const;
    void SetAnchoredPosition3D(const Vector3& value);
    Vector2 sizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(const Vector2& value);
    /// anchoredPosition − sizeDelta ⊙ pivot: the lower-left corner relative to the lower-left anchor.
    Vector2 offsetMin() const;
    /// Moves only the minimum edge.
    void SetOffsetMin(const Vector2& value);
    /// anchoredPosition + sizeDelta ⊙ (1 − pivot): the upper-right corner relative to the upper-right anchor.
    Vector2 offsetMax() const;
    /// Moves only the maximum edge.
    void SetOffsetMax(const Vector2& value);

    /// The rectangle in this transform's own space (before its scale).
    Rect rect() const;

    /// Corners in own space: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetLocalCorners() const;
    void GetLocalCorners(Vector3 (&corners)[4]) const;
    /// Corners in world space (every parent's scale included): bottom-left, top-left, top-right,
    /// bottom-right.
    std::array<Vector3, 4> GetWorldCorners() const;
    void GetWorldCorners(Vector3 (&corners)[4]) const;

    /// Sets sizeDelta so the size along `axis` is `size`, with the current anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    /// Anchors this rect to one parent edge, `inset` from it, `size` long along that axis.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    /// Internal: a root canvas drives its own rect: anchors at 0, sizeDelta = size, and its pose placed
    /// by the canvas instead of the parent's rect. Clearing returns to placement by the parent.
    void SetDrivenSize(const Vector2& size);
    void ClearDriven();
    bool isDriven() const { return _driven; }

    /// Grows with every change of this rect's size or of an ancestor's, so layout can see what moved.
    std::uint64_t dimensionsVersion() const;

    /// Recomputes the local x and y from the parent's rect, for this transform and its rectangle
    /// descendants. Setters call it; the layout pass calls it for every canvas, which covers reparenting.
    void RefreshPlacement();
    /// Places every rect ancestor, top down, then this one: reads after a reparenting see fresh values.
    void RefreshChain() const;

    ENG_FIELDS(_anchorMin, _anchorMax, _pivot, _anchoredPosition, _sizeDelta, _placedLocal)

private:
    // A move of the local position by the Transform setters (or a reparenting that kept the world pose)
    // becomes the anchored position.
    void SyncFromTransform() const;
    // `parent` is ParentRect() computed by the caller: a walk from the top passes each rect down rather
    // than reading the chain above again at every level (sizes never depend on placement).
    void SyncFromTransform(const Rect& parent) const;
    void PlaceSelf();
    void PlaceSelf(const Rect& parent);
    void RefreshPlacement(const Rect& parent);
    Rect RectIn(const Rect& parent) const;
    // The rect's size or origin changed: place children again and tell the components.
    void DimensionsChanged();
    // The parent's rect, or a zero rect for a parent without one.
    Rect ParentRect() const;

    Vector2 _anchorMin = {0.5f, 0.5f};
    Vector2 _anchorMax = {0.5f, 0.5f};
    Vector2 _pivot = {0.5f, 0.5f};
    mutable Vector2 _anchoredPosition = Vector2::zero();
    // The local x and y this rect last placed itself at.
    mutable Vector2 _placedLocal = Vector2::zero();
    Vector2 _sizeDelta = {100.0f, 100.0f};
    bool _driven = false;
    // The offsets as last set, so they read back exactly; any other setter drops them.
    mutable bool _offsetsCached = false;
    Vector2 _cachedOffsetMin;
    Vector2 _cachedOffsetMax;
    std::uint64_t _dimensionsVersion = 0;
};

}  // namespace eng
