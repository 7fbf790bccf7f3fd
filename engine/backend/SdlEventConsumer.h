#pragma once

union SDL_Event;

namespace eng {

/// Receives the window's input events. The window keeps its own events (quit, close, focus, resize);
/// everything a player does goes here.
class SdlEventConsumer {
public:
    virtual ~SdlEventConsumer() = default;
    /// Keyboard, text, mouse, wheel, controller, joystick and touch events, unchanged, in arrival order
    /// (input phase).
    virtual void OnSdlEvent(const SDL_Event& event) = 0;
    /// Called once per input phase after the events of the frame were handed over (also when there were
    /// none).
    virtual void OnEventsPumped() {}
};

}  // namespace eng
