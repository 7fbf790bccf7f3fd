#pragma once

#include <limits>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/render/Sprite.h"  // complete for the serialised sprites
#include "engine/ui/EventSystemHandlers.h"
#include "flow/touch/TouchButtonStates.h"

namespace eng {
class Animator;
class CanvasGroup;
class Image;
class Selectable;
}  // namespace eng

namespace flow {

/// An on-screen button. A press fires ButtonPressedFirstTime (after an optional delay), every frame of
/// holding fires ButtonPressed, a release fires ButtonReleased (after an optional delay); the look
/// (canvas-group alpha, sprite, colour, animator bools) follows the state. A press is ignored until the
/// previous one has ended, and within BufferDuration of the last accepted one.
class TouchButton : public eng::MonoBehaviour,
                    public eng::IPointerDownHandler,
                    public eng::IPointerUpHandler,
                    public eng::IPointerEnterHandler,
                    public eng::IPointerExitHandler,
                    public eng::ISubmitHandler {
    ENG_COMPONENT(TouchButton, eng::MonoBehaviour)
public:
    static constexpr std::string_view kIdleAnimationParameterName = "Idle";
    static constexpr std::string_view kDisabledAnimationParameterName = "Disabled";
    static constexpr std::string_view kPressedAnimationParameterName = "Pressed";

    // Binding.
    /// On press, after PressedFirstTimeDelay.
    eng::Event<> ButtonPressedFirstTime;
    /// On release, after ReleasedDelay.
    eng::Event<> ButtonReleased;
    /// Every frame while held.
    eng::Event<> ButtonPressed;
    // Sprite swap: the look while disabled, held, and selected by the event system.
    eng::Ref<eng::Sprite> DisabledSprite;
    bool DisabledChangeColor = false;
    eng::Color DisabledColor = eng::Color::white();
    eng::Ref<eng::Sprite> PressedSprite;
    bool PressedChangeColor = false;
    eng::Color PressedColor = eng::Color::white();
    eng::Ref<eng::Sprite> HighlightedSprite;
    bool HighlightedChangeColor = false;
    eng::Color HighlightedColor = eng::Color::white();
    // Opacity: the canvas group's alpha per state.
    float PressedOpacity = 1.0f;
    float IdleOpacity = 1.0f;
    float DisabledOpacity = 1.0f;
    // Delays of the two events, in seconds.
    float PressedFirstTimeDelay = 0.0f;
    float ReleasedDelay = 0.0f;
    // Buffer.
    /// Minimum seconds between two accepted presses.
    float BufferDuration = 0.0f;
    // Animation.
    /// Used instead of the object's own animator when set.
    eng::Ref<eng::Animator> Animator;
    /// Bool parameters set to whether the state is Off, Disabled and ButtonPressed; empty names are
    /// skipped.
    std::string IdleAnimationParameterName{kIdleAnimationParameterName};
    std::string DisabledAnimationParameterName{kDisabledAnimationParameterName};
    std::string PressedAnimationParameterName{kPressedAnimationParameterName};
    // Mouse mode.
    /// False: the pointer entering and leaving act as press and release; true: only real presses count.
    bool MouseMode = false;
    ENG_FIELDS(ButtonPressedFirstTime, ButtonReleased, ButtonPressed, DisabledSprite, DisabledChangeColor,
               DisabledColor, PressedSprite, PressedChangeColor, PressedColor, HighlightedSprite,
               HighlightedChangeColor, HighlightedColor, PressedOpacity, IdleOpacity, DisabledOpacity,
               PressedFirstTimeDelay, ReleasedDelay, BufferDuration, Animator, IdleAnimationParameterName,
               DisabledAnimationParameterName, PressedAnimationParameterName, MouseMode)
    ENG_MESSAGES(InvokePressedFirstTime, InvokeReleased)

    /// While Off, the button goes back to its initial sprite and colour; set at initialisation.
    bool ReturnToInitialSpriteAutomatically() const { return _returnToInitialSpriteAutomatically; }
    void SetReturnToInitialSpriteAutomatically(bool value) { _returnToInitialSpriteAutomatically = value; }
    TouchButtonStates CurrentState() const { return _currentState; }
    void SetCurrentState(TouchButtonStates value) { _currentState = value; }

    /// Initialization.
    void Awake() override;
    /// Takes the selectable, the image (its colour and sprite), the animator and the canvas group (at
    /// IdleOpacity, which becomes the initial alpha), then ResetButton.
    virtual void Initialization();
    /// The look of the state; while held, OnPointerPressed.
    void Update() override;
    /// ButtonDown becomes ButtonPressed and ButtonUp becomes Off.
    void LateUpdate() override;
    void OnPointerDown(eng::PointerEventData& eventData) override;
    virtual void InvokePressedFirstTime();
    void OnPointerUp(eng::PointerEventData& eventData) override;
    virtual void InvokeReleased();
    /// ButtonPressed, and its event.
    virtual void OnPointerPressed();
    /// Off, with the initial alpha.
    virtual void ResetButton();
    void OnPointerEnter(eng::PointerEventData& eventData) override;
    void OnPointerExit(eng::PointerEventData& eventData) override;
    void OnEnable() override;
    virtual void DisableButton();
    virtual void EnableButton();
    virtual void SetOpacity(float newOpacity);
    virtual void SetAnimatorStates();
    /// A submit from navigation: the press and the release events at once.
    void OnSubmit(eng::BaseEventData& eventData) override;

protected:
    eng::Ref<eng::CanvasGroup> _canvasGroup;
    float _initialOpacity = 1.0f;
    eng::Ref<eng::Animator> _animator;
    eng::Ref<eng::Image> _image;
    eng::Ref<eng::Sprite> _initialSprite;
    eng::Color _initialColor = eng::Color::white();
    /// Game time of the last accepted press; before any press none, so the first is never buffered.
    float _lastClickTimestamp = -std::numeric_limits<float>::infinity();
    eng::Ref<eng::Selectable> _selectable;

private:
    bool _returnToInitialSpriteAutomatically = false;
    TouchButtonStates _currentState = TouchButtonStates::Off;
};

}  // namespace flow
