#include "flow/touch/TouchDynamicJoystick.h"

#include <string>

#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"

namespace flow {

void TouchDynamicJoystick::Start() {
    Initialize();
    _initialPosition = transform()->localPosition();
    if (JoystickKnobImage == nullptr) return;
    _knob = eng::GameObject::Create(std::string(kKnobObjectName));
    const eng::Ref<eng::RectTransform> knob = _knob->AddComponent<eng::RectTransform>();
    knob->SetParent(transform());
    knob->SetPosition(transform()->position());
    knob->SetLocalScale(transform()->localScale());
    _knob->AddComponent<eng::Image>()->SetSprite(JoystickKnobImage);
}

void TouchDynamicJoystick::OnPointerDown(eng::PointerEventData& eventData) {
    if (TargetCamera == nullptr) return;
    SetNeutralPosition(PointerPosition(eventData));
}

void TouchDynamicJoystick::OnEndDrag(eng::PointerEventData& eventData) {
    TouchJoystick::OnEndDrag(eventData);
    if (RestorePosition) transform()->SetLocalPosition(_initialPosition);
}

}  // namespace flow
