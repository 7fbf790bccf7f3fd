/*
 * Turns drags on the knob into a stored axis value. Initialize, run by both Start and OnEnable,
 * captures the resting state; OnDrag measures from it, OnEndDrag restores it, and both write the
 * value that Update publishes. Publishing is separate from dragging, so a finger held still keeps
 * sending its last value each frame.
 */
#include "flow/touch/TouchJoystick.h"

#include <cmath>
#include <string>

#include "engine/core/Errors.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/ui/CanvasGroup.h"

namespace flow {

void TouchJoystick::SetAlpha(float alpha) {
    if (eng::CanvasGroup* group = _canvasGroup.Get()) group->SetAlpha(alpha);
}

void TouchJoystick::Start() { Initialize(); }

void TouchJoystick::Initialize() {
    const eng::Ref<eng::Canvas> canvas = GetComponentInParent<eng::Canvas>();
    if (canvas != nullptr) _canvasRectTransform = canvas->GetComponent<eng::RectTransform>();
    _canvasGroup = GetComponent<eng::CanvasGroup>();
    SetNeutralPosition();
    // Throwing here leaves the z, render mode and alpha below uncaptured, which is why both drag
    // handlers return early without a camera.
    if (TargetCamera == nullptr) throw eng::InvalidOperationError(std::string(kMissingTargetCameraMessage));
    if (canvas != nullptr) _parentCanvasRenderMode = canvas->renderMode();
    _initialZPosition = transform()->position().z;
    if (const eng::CanvasGroup* group = _canvasGroup.Get()) _initialOpacity = group->alpha();
}

void TouchJoystick::Update() {
    if (JoystickValue.HasListeners() && (HorizontalAxisEnabled || VerticalAxisEnabled)) {
        JoystickValue.Invoke(_joystickValue);
    }
}

void TouchJoystick::SetNeutralPosition() { _neutralPosition = eng::Vector2(transform()->position()); }

void TouchJoystick::SetNeutralPosition(eng::Vector2 newPosition) { _neutralPosition = newPosition; }

eng::Vector2 TouchJoystick::PointerPosition(const eng::PointerEventData& eventData) const {
    // The knob is moved in world space, so on a camera-space canvas the pointer must be converted
    // before the neutral position is subtracted from it.
    if (_parentCanvasRenderMode == eng::RenderMode::ScreenSpaceCamera) {
        return eng::Vector2(TargetCamera->ScreenToWorldPoint(eng::Vector3(eventData.position)));
    }
    return eventData.position;
}

void TouchJoystick::OnDrag(eng::PointerEventData& eventData) {
    // Initialize failed: nothing to convert the pointer with.
    if (TargetCamera == nullptr) return;
    SetAlpha(PressedOpacity);
    _newTargetPosition = PointerPosition(eventData);
    // The length is clamped before disabled axes are cleared, so a slanted drag on one axis falls
    // short of full range: with MaxRange 1.5, (3, 4) becomes (0.9, 1.2), and with vertical off the
    // value is (0.6, 0).
    eng::Vector2 offset = eng::Vector2::ClampMagnitude(_newTargetPosition - _neutralPosition, MaxRange);
    if (!HorizontalAxisEnabled) offset.x = 0.0f;
    if (!VerticalAxisEnabled) offset.y = 0.0f;
    _joystickValue = {EvaluateInputValue(offset.x), EvaluateInputValue(offset.y)};
    const eng::Vector2 knob = _neutralPosition + offset;
    _newJoystickPosition = {knob.x, knob.y, _initialZPosition};
    transform()->SetPosition(_newJoystickPosition);
}

void TouchJoystick::OnEndDrag(eng::PointerEventData&) {
    if (TargetCamera == nullptr) return;
    _newJoystickPosition = {_neutralPosition.x, _neutralPosition.y, _initialZPosition};
    transform()->SetPosition(_newJoystickPosition);
    _joystickValue = eng::Vector2::zero();
    SetAlpha(_initialOpacity);
}

float TouchJoystick::EvaluateInputValue(float vectorPosition) {
    // With MaxRange 1.5, an offset of -0.75 gives 0.5 times -1, so -0.5.
    return eng::Mathf::InverseLerp(0.0f, MaxRange, std::abs(vectorPosition)) *
           eng::Mathf::Sign(vectorPosition);
}

void TouchJoystick::OnEnable() {
    Initialize();
    SetAlpha(_initialOpacity);
}

}  // namespace flow
