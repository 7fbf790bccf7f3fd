/*
 * Keeps a number within a range and shows it by moving the anchors of a fill rect and a handle
 * rect. A press or drag becomes a fraction along the track and then a value, while a move along
 * the slider's axis adds or subtracts one step. Both paths, like the public setters, end in Set(),
 * the one place here that assigns the stored value.
 */
#include "engine/ui/Slider.h"

#include "engine/core/RectTransform.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransformUtility.h"

namespace eng {

// The explicit redraw is needed because a new limit shifts the normalised position even when the
// value stays put. With value 0.5 and limits 0 to 1, changing the minimum to -1 makes Set() return
// early, yet the handle belongs at 0.75.
void Slider::SetMinValue(float value) {
    if (_minValue == value) return;
    _minValue = value;
    Set(_value, true);
    UpdateVisuals();
}

void Slider::SetMaxValue(float value) {
    if (_maxValue == value) return;
    _maxValue = value;
    Set(_value, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool value) {
    if (_wholeNumbers == value) return;
    _wholeNumbers = value;
    Set(_value, true);
    UpdateVisuals();
}

void Slider::SetValue(float value) { Set(value, true); }

void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

// Sorting the limits lets the clamp work when minValue is above maxValue. An unchanged result
// returns before any redraw or event.
void Slider::Set(float value, bool notify) {
    float v = Mathf::Clamp(value, Mathf::Min(_minValue, _maxValue), Mathf::Max(_minValue, _maxValue));
    if (_wholeNumbers) v = Mathf::Round(v);
    if (v == _value) return;
    _value = v;
    // Redraws before notifying, so listeners find the stored value and the anchors already in
    // step.
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(_value);
}

float Slider::normalizedValue() const {
    // A range of zero length has no fraction to compute, so it counts as the start.
    if (_minValue == _maxValue) return 0.0f;
    return Mathf::InverseLerp(_minValue, _maxValue, _value);
}

// Goes through SetValue(), so rounding and the event apply: 0.26 on a whole-number range of 0 to
// 10 gives 2.6 and stores 3.
void Slider::SetNormalizedValue(float value) { SetValue(Mathf::Lerp(_minValue, _maxValue, value)); }

int Slider::axis() const {
    return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
}

bool Slider::reversed() const {
    return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
}

// One unit for whole numbers, otherwise a tenth of the range: 0.5 for 0 to 5.
float Slider::stepSize() const { return _wholeNumbers ? 1.0f : (_maxValue - _minValue) * 0.1f; }

void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    const int a = axis();
    if (RectTransform* fill = fillRect.Get()) {
        Vector2 anchorMin = Vector2::zero();
        Vector2 anchorMax = Vector2::one();
        // The fill grows from the end that stands for minValue. At n = 0.25, RightToLeft sets
        // anchorMin.x to 0.75 and covers the right quarter, while LeftToRight sets anchorMax.x to
        // 0.25.
        if (reversed()) {
            (a == 0 ? anchorMin.x : anchorMin.y) = 1.0f - n;
        } else {
            (a == 0 ? anchorMax.x : anchorMax.y) = n;
        }
        fill->SetAnchorMin(anchorMin);
        fill->SetAnchorMax(anchorMax);
    }
    if (RectTransform* handle = handleRect.Get()) {
        Vector2 anchorMin = Vector2::zero();
        Vector2 anchorMax = Vector2::one();
        const float at = reversed() ? 1.0f - n : n;
        (a == 0 ? anchorMin.x : anchorMin.y) = at;
        (a == 0 ? anchorMax.x : anchorMax.y) = at;
        handle->SetAnchorMin(anchorMin);
        handle->SetAnchorMax(anchorMax);
    }
}

void Slider::UpdateDrag(const PointerEventData& eventData) {
    // The handle moves within its parent's rect (the fill's parent without a handle; else this rect).
    const RectTransform* area = nullptr;
    if (const RectTransform* handle = handleRect.Get())
        area = dynamic_cast<const RectTransform*>(handle->parentUnchecked());
    if (area == nullptr) {
        if (const RectTransform* fill = fillRect.Get())
            area = dynamic_cast<const RectTransform*>(fill->parentUnchecked());
    }
    if (area == nullptr) area = dynamic_cast<const RectTransform*>(transform().Get());
    if (area == nullptr) return;
    const Ref<Canvas> canvas = GetComponentInParent<Canvas>();
    const CanvasCamera* camera = canvas != nullptr ? canvas->eventCamera() : nullptr;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, eventData.position, camera, local))
        return;
    const Rect r = area->rect();
    const int a = axis();
    const float size = a == 0 ? r.width : r.height;
    // Guards the division below against a collapsed area.
    if (size <= 0.0f) return;
    // Subtracting the rect's origin measures from its left or bottom edge: with r.x = -100, width
    // 200 and local.x = -50, t is 0.25. Clamping holds the value at a limit when the pointer
    // leaves the area.
    float t = Mathf::Clamp01(((a == 0 ? local.x - r.x : local.y - r.y)) / size);
    if (reversed()) t = 1.0f - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    if (eventData.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !IsInteractable())
        return;
    UpdateDrag(eventData);
}

void Slider::OnDrag(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !IsInteractable())
        return;
    UpdateDrag(eventData);
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) { eventData.useDragThreshold = false; }

void Slider::OnMove(AxisEventData& eventData) {
    // Along its own axis a move changes the value, unless navigation leads somewhere that way.
    Ref<Selectable> next;
    bool along = false;
    switch (eventData.moveDir) {
        case MoveDirection::Left:
            along = axis() == 0;
            next = FindSelectableOnLeft();
            break;
        case MoveDirection::Right:
            along = axis() == 0;
            next = FindSelectableOnRight();
            break;
        case MoveDirection::Up:
            along = axis() == 1;
            next = FindSelectableOnUp();
            break;
        case MoveDirection::Down:
            along = axis() == 1;
            next = FindSelectableOnDown();
            break;
        case MoveDirection::None:
            break;
    }
    // The base class handles moves across the axis, moves that have a target and moves on an
    // inactive or non-interactable slider.
    if (!along || next != nullptr || !isActiveAndEnabled() || !IsInteractable()) {
        Selectable::OnMove(eventData);
        return;
    }
    const bool increase = eventData.moveDir == MoveDirection::Right || eventData.moveDir == MoveDirection::Up;
    // A reversed direction flips the sign, so on RightToLeft a Left move adds a step.
    SetValue(_value + (increase != reversed() ? stepSize() : -stepSize()));
}

// Fits the stored value to the limits without raising the event. Set() skips the redraw when
// nothing changed, so the anchors are refreshed separately.
void Slider::OnEnable() {
    Selectable::OnEnable();
    Set(_value, false);
    UpdateVisuals();
}

}  // namespace eng
