/*
 * Keeps an on/off value in step with its check graphic and listeners: clicks, submits and the
 * public setters all end in Set, which ignores an unchanged value and fades the graphic before
 * raising the event.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"

namespace eng {

void Toggle::SetIsOn(bool value) { Set(value, true); }

void Toggle::SetIsOnWithoutNotify(bool value) { Set(value, false); }

void Toggle::Set(bool value, bool notify) {
    if (_isOn == value) return;
    _isOn = value;
    UpdateGraphic(false);
    if (notify) onValueChanged.Invoke(_isOn);
}

void Toggle::UpdateGraphic(bool instant) {
    if (Graphic* check = graphic.Get())
        check->CrossFadeAlpha(_isOn ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
}

void Toggle::Flip() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!_isOn);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    Flip();
}

void Toggle::OnSubmit(BaseEventData& /*eventData*/) { Flip(); }

void Toggle::OnEnable() {
    Selectable::OnEnable();
    // A zero fade time shows the stored value at once on enabling.
    UpdateGraphic(true);
}

}  // namespace eng
