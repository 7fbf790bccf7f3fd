/*
 * Runs a held on-screen control as a small state machine. The pointer handlers set ButtonDown and
 * ButtonUp, LateUpdate settles those into ButtonPressed and Off, and Update sends the axis value
 * only in ButtonPressed.
 */
#include "flow/touch/TouchAxis.h"

#include "engine/ui/CanvasGroup.h"

namespace flow {

using character::ButtonStates;

// Does nothing until Start has stored the group, so an earlier ResetButton leaves the alpha that
// Start reads alone.
void TouchAxis::SetAlpha(float alpha) {
    if (eng::CanvasGroup* group = _canvasGroup.Get()) group->SetAlpha(alpha);
}

void TouchAxis::Start() {
    _canvasGroup = GetComponent<eng::CanvasGroup>();
    if (const eng::CanvasGroup* group = _canvasGroup.Get()) _initialOpacity = group->alpha();
    ResetButton();
}

void TouchAxis::OnEnable() { ResetButton(); }

void TouchAxis::ResetButton() {
    _currentState = ButtonStates::Off;
    SetAlpha(_initialOpacity);
}

void TouchAxis::OnPointerDown(eng::PointerEventData&) {
    if (_currentState != ButtonStates::Off) return;
    _currentState = ButtonStates::ButtonDown;
    SetAlpha(PressedOpacity);
    AxisPressedFirstTime.Invoke();
}

void TouchAxis::OnPointerUp(eng::PointerEventData&) {
    // ButtonDown counts too, so a tap that ends before the late update still sends its release and
    // the closing 0.
    if (_currentState != ButtonStates::ButtonDown && _currentState != ButtonStates::ButtonPressed) return;
    _currentState = ButtonStates::ButtonUp;
    SetAlpha(_initialOpacity);
    AxisReleased.Invoke();
    AxisPressed.Invoke(0.0f);
}

void TouchAxis::OnPointerEnter(eng::PointerEventData& eventData) {
    if (!MouseMode) OnPointerDown(eventData);
}

void TouchAxis::OnPointerExit(eng::PointerEventData& eventData) {
    if (!MouseMode) OnPointerUp(eventData);
}

void TouchAxis::Update() {
    if (_currentState == ButtonStates::ButtonPressed) AxisPressed.Invoke(AxisValue);
}

// A press is refused during ButtonUp, so a new one has to wait for this step.
void TouchAxis::LateUpdate() {
    if (_currentState == ButtonStates::ButtonUp) _currentState = ButtonStates::Off;
    if (_currentState == ButtonStates::ButtonDown) _currentState = ButtonStates::ButtonPressed;
}

}  // namespace flow
