#pragma once

#include "character/ButtonStates.h"
#include "engine/core/Event.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventSystemHandlers.h"

namespace eng {
class CanvasGroup;
}

namespace flow {

/// An on-screen control for one axis (an arrow): while pressed it sends AxisValue every frame, and 0
/// once on release. Its state advances like an input button's: ButtonDown on press, ButtonPressed
/// from the late update, ButtonUp on release, Off from the late update.
class TouchAxis : public eng::MonoBehaviour,
                  public eng::IPointerDownHandler,
                  public eng::IPointerUpHandler,
                  public eng::IPointerEnterHandler,
                  public eng::IPointerExitHandler {
    ENG_COMPONENT(TouchAxis, eng::MonoBehaviour)
public:
    // Binding.
    /// On press.
    eng::Event<> AxisPressedFirstTime;
    /// On release.
    eng::Event<> AxisReleased;
    /// Every frame while pressed, with AxisValue; with 0 on release.
    eng::Event<float> AxisPressed;
    // Pressed behaviour.
    /// The canvas group's alpha while pressed.
    float PressedOpacity = 0.5f;
    /// Sent while pressed (-1 or 1 for an arrow).
    float AxisValue = 0.0f;
    // Mouse mode.
    /// False: the pointer entering and leaving act as press and release; true: only real presses count.
    bool MouseMode = false;
    ENG_FIELDS(AxisPressedFirstTime, AxisReleased, AxisPressed, PressedOpacity, AxisValue, MouseMode)

    character::ButtonStates CurrentState() const { return _currentState; }
    void SetCurrentState(character::ButtonStates value) { _currentState = value; }

    /// Takes the canvas group and its alpha, then ResetButton.
    void Start() override;
    void OnEnable() override;
    /// Off, with the initial alpha.
    virtual void ResetButton();
    /// Only from Off.
    void OnPointerDown(eng::PointerEventData& eventData) override;
    /// Only while pressed.
    void OnPointerUp(eng::PointerEventData& eventData) override;
    void OnPointerEnter(eng::PointerEventData& eventData) override;
    void OnPointerExit(eng::PointerEventData& eventData) override;
    void Update() override;
    void LateUpdate() override;

protected:
    eng::Ref<eng::CanvasGroup> _canvasGroup;
    float _initialOpacity = 1.0f;
    character::ButtonStates _currentState = character::ButtonStates::Off;

private:
    void SetAlpha(float alpha);
};

}  // namespace flow
