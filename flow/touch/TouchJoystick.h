#pragma once

#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"  // complete for the serialised camera
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystemHandlers.h"

namespace eng {
class CanvasGroup;
class RectTransform;
}  // namespace eng

namespace flow {

/// An on-screen joystick: this object is the knob. Dragging moves the knob up to MaxRange from its
/// neutral position, and the offset becomes a value in -1..1 per axis, sent through JoystickValue every
/// frame (so the bound movement receives (0, 0) after a release). Needs TargetCamera: without it
/// Initialize fails and the joystick ignores the pointer.
class TouchJoystick : public eng::MonoBehaviour, public eng::IDragHandler, public eng::IEndDragHandler {
    ENG_COMPONENT(TouchJoystick, eng::MonoBehaviour)
public:
    static constexpr std::string_view kMissingTargetCameraMessage =
        "TouchJoystick needs a TargetCamera to place its knob.";

    // Camera.
    /// Converts the pointer from screen to world on a camera-space canvas; required.
    eng::Ref<eng::Camera> TargetCamera;
    // Pressed behaviour.
    /// The canvas group's alpha while dragged.
    float PressedOpacity = 0.5f;
    // Axis.
    bool HorizontalAxisEnabled = true;
    bool VerticalAxisEnabled = true;
    /// Largest distance of the knob from its neutral position.
    float MaxRange = 1.5f;
    // Binding.
    eng::Event<eng::Vector2> JoystickValue;
    ENG_FIELDS(TargetCamera, PressedOpacity, HorizontalAxisEnabled, VerticalAxisEnabled, MaxRange,
               JoystickValue)

    /// The render mode of the parent canvas, remembered at initialisation.
    eng::RenderMode ParentCanvasRenderMode() const { return _parentCanvasRenderMode; }
    void SetParentCanvasRenderMode(eng::RenderMode value) { _parentCanvasRenderMode = value; }

    void Start() override;
    /// Finds the parent canvas and the canvas group, takes the knob's position as the neutral one, then
    /// fails without TargetCamera; remembers the render mode, the knob's z and the alpha.
    virtual void Initialize();
    /// Sends the value every frame while JoystickValue is bound and an axis is enabled.
    void Update() override;
    /// The knob's current position becomes the neutral one.
    virtual void SetNeutralPosition();
    virtual void SetNeutralPosition(eng::Vector2 newPosition);
    void OnDrag(eng::PointerEventData& eventData) override;
    /// The knob goes back to its neutral position and the value to (0, 0).
    void OnEndDrag(eng::PointerEventData& eventData) override;
    /// |value| mapped from 0..MaxRange to 0..1 (clamped), with the sign of value.
    virtual float EvaluateInputValue(float vectorPosition);
    /// Initialize, and the initial alpha back.
    void OnEnable() override;

protected:
    /// The pointer in the knob's space: through TargetCamera on a camera-space canvas, else as it is.
    eng::Vector2 PointerPosition(const eng::PointerEventData& eventData) const;
    void SetAlpha(float alpha);

    eng::RenderMode _parentCanvasRenderMode = eng::RenderMode::ScreenSpaceOverlay;
    eng::Vector2 _neutralPosition = eng::Vector2::zero();
    eng::Vector2 _joystickValue = eng::Vector2::zero();
    eng::Ref<eng::RectTransform> _canvasRectTransform;
    eng::Vector2 _newTargetPosition = eng::Vector2::zero();
    eng::Vector3 _newJoystickPosition = eng::Vector3::zero();
    float _initialZPosition = 0.0f;
    eng::Ref<eng::CanvasGroup> _canvasGroup;
    float _initialOpacity = 1.0f;
};

}  // namespace flow
