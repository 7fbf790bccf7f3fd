#pragma once

#include "engine/core/Event.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace eng {

/// A value between minValue and maxValue, set by code, by dragging (pressing anywhere on it jumps the
/// handle there) or by navigating along its direction. The fill rect stretches from the start to the
/// value; the handle sits at the value.
class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
    ENG_COMPONENT(Slider, Selectable)
public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    Event<float> onValueChanged;
    ENG_FIELDS(fillRect, handleRect, direction, onValueChanged, _minValue, _maxValue, _wholeNumbers, _value);

    float minValue() const { return _minValue; }
    /// Re-clamps the value (notifying when it changes).
    void SetMinValue(float value);
    float maxValue() const { return _maxValue; }
    void SetMaxValue(float value);
    bool wholeNumbers() const { return _wholeNumbers; }
    void SetWholeNumbers(bool value);

    float value() const { return _value; }
    /// Clamped to the range (and rounded half to even with whole numbers); raises onValueChanged when the
    /// stored value changes.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    /// 0 at minValue, 1 at maxValue.
    float normalizedValue() const;
    void SetNormalizedValue(float value);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnMove(AxisEventData& eventData) override;
    void OnEnable() override;

private:
    void Set(float value, bool notify);
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& eventData);
    int axis() const;
    bool reversed() const;
    float stepSize() const;

    float _minValue = 0.0f;
    float _maxValue = 1.0f;
    bool _wholeNumbers = false;
    float _value = 0.0f;
};

}  // namespace eng
