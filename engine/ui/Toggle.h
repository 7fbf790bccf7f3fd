#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace eng {

/// An on/off switch: a left click or submit flips it. `graphic` (the check mark) shows while on.
class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
    ENG_COMPONENT(Toggle, Selectable)
public:
    Ref<Graphic> graphic;
    Event<bool> onValueChanged;
    ENG_FIELDS(graphic, onValueChanged, _isOn);

    bool isOn() const { return _isOn; }
    /// Raises onValueChanged when the value changes.
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;
    void OnEnable() override;

private:
    void Set(bool value, bool notify);
    void UpdateGraphic(bool instant);
    void Flip();

    bool _isOn = true;
};

}  // namespace eng
