/*
 * Funnels left clicks and submits into Press, so a single state check guards onClick for both.
 */
#include "engine/ui/Button.h"

namespace eng {

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    Press();
}

void Button::OnSubmit(BaseEventData& /*eventData*/) { Press(); }

}  // namespace eng
