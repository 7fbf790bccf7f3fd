#pragma once

#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/render/Sprite.h"  // complete for the serialised sprite
#include "engine/ui/EventSystemHandlers.h"
#include "flow/touch/TouchJoystick.h"

namespace flow {

/// A joystick whose neutral position is wherever the pointer goes down. It can show a knob image of its
/// own, and put the knob back where it started after each drag.
class TouchDynamicJoystick : public TouchJoystick, public eng::IPointerDownHandler {
    ENG_COMPONENT(TouchDynamicJoystick, TouchJoystick)
public:
    /// The name of the knob image object made at start.
    static constexpr std::string_view kKnobObjectName = "DynamicJoystickKnob";

    // Dynamic joystick.
    /// Shown by a child image made at start, when set.
    eng::Ref<eng::Sprite> JoystickKnobImage;
    /// After a drag the knob returns to its first local position.
    bool RestorePosition = true;
    ENG_FIELDS(TargetCamera, PressedOpacity, HorizontalAxisEnabled, VerticalAxisEnabled, MaxRange,
               JoystickValue, JoystickKnobImage, RestorePosition)

    /// Initialize, then remembers the knob's local position and makes the knob image.
    void Start() override;
    /// The touched point becomes the neutral position.
    void OnPointerDown(eng::PointerEventData& eventData) override;
    void OnEndDrag(eng::PointerEventData& eventData) override;

protected:
    eng::Vector3 _initialPosition = eng::Vector3::zero();
    eng::Ref<eng::GameObject> _knob;
};

}  // namespace flow
