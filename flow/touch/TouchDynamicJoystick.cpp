/*
 * Lets a joystick start from the point where it is touched. Start records the resting position and
 * may build a knob image, a press sets the neutral point, and the end of a drag can put the
 * joystick back.
 */
#include "flow/touch/TouchDynamicJoystick.h"

#include <string>

#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"

namespace flow {

void TouchDynamicJoystick::Start() {
    Initialize();
    _initialPosition = transform()->localPosition();
    // The resting position is stored above this return because OnEndDrag needs it with or without
    // a knob image.
    if (JoystickKnobImage == nullptr) return;
    _knob = eng::GameObject::Create(std::string(kKnobObjectName));
    const eng::Ref<eng::RectTransform> knob = _knob->AddComponent<eng::RectTransform>();
    knob->SetParent(transform(), false);
    // Placed through its anchors, on the joystick's own origin (its pivot), at the joystick's position.
    const eng::RectTransform* joystick = dynamic_cast<const eng::RectTransform*>(transform().Get());
    // Without a RectTransform there is no pivot to read, so the middle is used.
    const eng::Vector2 origin = joystick != nullptr ? joystick->pivot() : eng::Vector2(0.5f, 0.5f);
    knob->SetAnchorMin(origin);
    knob->SetAnchorMax(origin);
    knob->SetAnchoredPosition3D(eng::Vector3::zero());
    knob->SetLocalScale(transform()->localScale());
    _knob->AddComponent<eng::Image>()->SetSprite(JoystickKnobImage);
}

void TouchDynamicJoystick::OnPointerDown(eng::PointerEventData& eventData) {
    if (TargetCamera == nullptr) return;
    SetNeutralPosition(PointerPosition(eventData));
}

void TouchDynamicJoystick::OnEndDrag(eng::PointerEventData& eventData) {
    // The base handler goes first so that the restored position is the last one written.
    TouchJoystick::OnEndDrag(eventData);
    if (RestorePosition) transform()->SetLocalPosition(_initialPosition);
}

}  // namespace flow
