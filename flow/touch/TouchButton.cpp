/*
 * Drives a button from one state that the pointer handlers, LateUpdate and the enable and disable
 * calls change. Update reads that state each frame to set the look, raise the held event and feed
 * the animator. The press and release events come from the pointer handlers instead, at once or
 * through a delayed call. OnSubmit raises both without going through the state.
 */
#include "flow/touch/TouchButton.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "foundation/animation/AnimatorHelpers.h"

namespace flow {

void TouchButton::Awake() { Initialization(); }

void TouchButton::Initialization() {
    _returnToInitialSpriteAutomatically = true;
    _selectable = GetComponent<eng::Selectable>();
    _image = GetComponent<eng::Image>();
    // Read before Update can change the image, since these are the values the Off state puts back.
    if (const eng::Image* image = _image.Get()) {
        _initialColor = image->color();
        _initialSprite = image->sprite();
    }
    _animator = Animator != nullptr ? Animator : GetComponent<eng::Animator>();
    _canvasGroup = GetComponent<eng::CanvasGroup>();
    if (eng::CanvasGroup* group = _canvasGroup.Get()) {
        // Set first and read back after, so that ResetButton returns to IdleOpacity and not to the
        // alpha the group came with.
        group->SetAlpha(IdleOpacity);
        _initialOpacity = group->alpha();
    }
    ResetButton();
}

void TouchButton::Update() {
    eng::Image* image = _image.Get();
    switch (_currentState) {
        case TouchButtonStates::Off: {
            SetOpacity(IdleOpacity);
            // The initial look goes on first and the highlight over it, so a button that loses the
            // selection drops its highlight on the next Off frame. With the automatic return
            // switched off, the last sprite and colour stay.
            if (image != nullptr && _returnToInitialSpriteAutomatically) {
                image->SetColor(_initialColor);
                image->SetSprite(_initialSprite);
            }
            if (eng::Selectable* selectable = _selectable.Get()) selectable->SetInteractable(true);
            const eng::Ref<eng::EventSystem> events = eng::EventSystem::current();
            if (image != nullptr && events != nullptr &&
                events->currentSelectedGameObject() == gameObject()) {
                if (HighlightedChangeColor) image->SetColor(HighlightedColor);
                if (HighlightedSprite != nullptr) image->SetSprite(HighlightedSprite);
            }
            break;
        }
        case TouchButtonStates::ButtonPressed:
            SetOpacity(PressedOpacity);
            // Listeners run here and may change the state. If one disables the button, this frame
            // still gets the pressed look, the animator already sees Disabled, and the disabled
            // look follows in the next Update.
            OnPointerPressed();
            if (image != nullptr) {
                if (PressedSprite != nullptr) image->SetSprite(PressedSprite);
                if (PressedChangeColor) image->SetColor(PressedColor);
            }
            break;
        case TouchButtonStates::Disabled:
            SetOpacity(DisabledOpacity);
            if (image != nullptr) {
                if (DisabledSprite != nullptr) image->SetSprite(DisabledSprite);
                if (DisabledChangeColor) image->SetColor(DisabledColor);
            }
            if (eng::Selectable* selectable = _selectable.Get()) selectable->SetInteractable(false);
            break;
        // These two keep the look already set; the late update moves them on.
        case TouchButtonStates::ButtonDown:
        case TouchButtonStates::ButtonUp:
            break;
    }
    SetAnimatorStates();
}

void TouchButton::LateUpdate() {
    if (_currentState == TouchButtonStates::ButtonUp) _currentState = TouchButtonStates::Off;
    if (_currentState == TouchButtonStates::ButtonDown) _currentState = TouchButtonStates::ButtonPressed;
}

void TouchButton::OnPointerDown(eng::PointerEventData&) {
    const float now = eng::Time::time();
    // With a BufferDuration of 0.5 and a press accepted at 10.0, one at 10.3 is dropped and one at
    // 10.5 passes. A dropped press leaves the timestamp alone, so it doesn't lengthen the wait.
    if (now - _lastClickTimestamp < BufferDuration) return;
    if (_currentState != TouchButtonStates::Off) return;
    _currentState = TouchButtonStates::ButtonDown;
    _lastClickTimestamp = now;
    // Nothing fires a delayed call while time stands still, so then the event fires at once.
    if (eng::Time::timeScale() != 0.0f && PressedFirstTimeDelay > 0.0f) {
        // The call goes by name, so the string has to match the method listed in ENG_MESSAGES.
        Invoke("InvokePressedFirstTime", PressedFirstTimeDelay);
    } else {
        ButtonPressedFirstTime.Invoke();
    }
}

void TouchButton::InvokePressedFirstTime() { ButtonPressedFirstTime.Invoke(); }

void TouchButton::OnPointerUp(eng::PointerEventData&) {
    // A button disabled while held raises no release event, as Disabled is neither of these
    // states.
    if (_currentState != TouchButtonStates::ButtonDown && _currentState != TouchButtonStates::ButtonPressed)
        return;
    _currentState = TouchButtonStates::ButtonUp;
    // This delay counts from the release, apart from any press delay still running.
    if (eng::Time::timeScale() != 0.0f && ReleasedDelay > 0.0f) {
        Invoke("InvokeReleased", ReleasedDelay);
    } else {
        ButtonReleased.Invoke();
    }
}

void TouchButton::InvokeReleased() { ButtonReleased.Invoke(); }

void TouchButton::OnPointerPressed() {
    _currentState = TouchButtonStates::ButtonPressed;
    ButtonPressed.Invoke();
}

// Clears Disabled as well, so enabling the object again through OnEnable also enables the button.
void TouchButton::ResetButton() {
    SetOpacity(_initialOpacity);
    _currentState = TouchButtonStates::Off;
}

void TouchButton::OnPointerEnter(eng::PointerEventData& eventData) {
    if (!MouseMode) OnPointerDown(eventData);
}

void TouchButton::OnPointerExit(eng::PointerEventData& eventData) {
    if (!MouseMode) OnPointerUp(eventData);
}

void TouchButton::OnEnable() { ResetButton(); }

// Only the state changes here; the opacity, sprite and selectable follow in the next Update.
void TouchButton::DisableButton() { _currentState = TouchButtonStates::Disabled; }

// Leaves every state but Disabled alone, so calling it during a press doesn't cut the press short.
void TouchButton::EnableButton() {
    if (_currentState == TouchButtonStates::Disabled) _currentState = TouchButtonStates::Off;
}

void TouchButton::SetOpacity(float newOpacity) {
    if (eng::CanvasGroup* group = _canvasGroup.Get()) group->SetAlpha(newOpacity);
}

// During ButtonDown and ButtonUp all three bools are false.
void TouchButton::SetAnimatorStates() {
    if (_animator == nullptr) return;
    auto set = [this](const std::string& name, bool value) {
        if (!name.empty()) foundation::AnimatorHelpers::UpdateAnimatorBool(_animator, name, value);
    };
    set(IdleAnimationParameterName, _currentState == TouchButtonStates::Off);
    set(DisabledAnimationParameterName, _currentState == TouchButtonStates::Disabled);
    set(PressedAnimationParameterName, _currentState == TouchButtonStates::ButtonPressed);
}

// Neither the buffer nor the two delays apply here, and ButtonPressed isn't raised.
void TouchButton::OnSubmit(eng::BaseEventData&) {
    ButtonPressedFirstTime.Invoke();
    ButtonReleased.Invoke();
}

}  // namespace flow
