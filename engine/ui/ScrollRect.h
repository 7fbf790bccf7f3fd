#pragma once

#include "engine/core/Event.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/RectTransform.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventSystemHandlers.h"

namespace eng {

/// Moves `content` inside `viewport` (its own rect when none) by dragging and by the scroll wheel, on the
/// enabled axes. With Clamped movement the content never leaves the viewport uncovered where it is
/// larger, and never leaves it where it is smaller. The viewport gets a RectMask2D when enabled, so it
/// clips the content's drawing and hits to its rectangle.
class ScrollRect : public MonoBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
    ENG_COMPONENT(ScrollRect, MonoBehaviour)
public:
    enum class MovementType { Unrestricted = 0, Clamped = 2 };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Clamped;
    /// Canvas units the content moves per unit of scroll delta.
    float scrollSensitivity = 1.0f;
    Event<Vector2> onValueChanged;
    ENG_FIELDS(content, viewport, horizontal, vertical, movementType, scrollSensitivity, onValueChanged);

    /// (0, 0) shows the content's bottom-left corner, (1, 1) its top-right; each axis clamped to 0..1.
    /// On an axis where the content is not larger than the viewport it reads 0 (or 1 past the start).
    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(const Vector2& value);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float value);
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetVerticalNormalizedPosition(float value);

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;

    void OnEnable() override;

private:
    struct Bounds {
        Vector2 min;
        Vector2 max;
    };
    const RectTransform* viewRect() const;
    /// The content's corners in the view's own space.
    Bounds ContentBounds() const;
    void SetNormalized(int axis, float value);
    /// Moves the content by `delta` in the view's own space.
    void MoveContent(const Vector2& delta);
    /// The move that brings the content back within the view.
    Vector2 ClampOffset(const Vector2& delta) const;
    bool ScreenToView(const Vector2& screenPoint, Vector2& local) const;

    Vector2 _pointerStart;
    Bounds _contentStart;
    bool _dragging = false;
};

}  // namespace eng
