#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

#include "engine/input/InputEvent.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/math/Vector2.h"

namespace eng {

/// A key going down or up this frame, in event order (for the interface's text and GUI passes).
struct KeyTransition {
    KeyCode code = KeyCode::None;
    bool down = false;
};

/// The input snapshot of one frame: filled in the input phase by BeginFrame, the backends' events
/// (Apply, in order, any number of them) and FinishEvents; read unchanged for the rest of the frame.
///
/// "Down" is true in the frame a control went down, "up" in the frame it went up, "held" is the state
/// after the frame's events: a press and a release in one frame read down, up and not held; a release
/// and a new press read up, down and held. A press of a held control adds no down (key repeat).
class InputFrame {
public:
    static constexpr int kControllerAxes = 20;
    /// Fingers beyond this many at once are ignored.
    static constexpr int kMaxTouches = 32;

    InputFrame();

    /// Starts a frame: forgets the previous frame's downs, ups, wheel and movement, drops touches that
    /// ended, and turns the rest Stationary (or into the end they were given in the frame they began).
    void BeginFrame(float unscaledDeltaTime);
    void Apply(const InputEvent& event);
    /// Ends the frame's events: derives the any-controller buttons and the mouse from the first touch.
    void FinishEvents();

    bool held(KeyCode code) const { return Bit(_held, code); }
    bool down(KeyCode code) const { return Bit(_down, code); }
    bool up(KeyCode code) const { return Bit(_up, code); }
    bool anyHeld() const { return _held.any(); }
    bool anyDown() const { return _down.any(); }

    /// Back-buffer pixels, origin bottom-left; positions outside the buffer are kept as reported.
    Vector2 mousePosition() const { return _mousePosition; }
    /// The pointer's movement during this frame, in pixels.
    Vector2 mouseDelta() const { return _mousePosition - _frameStartMouse; }
    /// Notches this frame (y: away from the user is positive).
    Vector2 scrollDelta() const { return _scroll; }
    /// Whether a mouse has reported anything so far in this run.
    bool mousePresent() const { return _mouseSeen; }

    bool controllerConnected(int controller) const;
    /// The value of an axis (0-19) of controller 1-8 in -1..1; controller 0 gives the value of largest
    /// magnitude over all controllers. Unknown numbers read 0.
    float controllerAxis(int controller, int axis) const;

    bool touchSupported() const { return _touchSupported; }
    /// The fingers of this frame in the order they began.
    const std::vector<Touch>& touches() const { return _touches; }
    const std::vector<KeyTransition>& keyTransitions() const { return _transitions; }

    /// Bumped by every change of any input frame (each start, event and end of a frame, a construction
    /// or an assignment). Only rising, so a reader that keeps what it derived from the frame can tell
    /// with one compare that the frame has not changed since, even across runs and engines.
    static std::uint64_t anyChangeCount() { return s_changes; }

private:
    // Bumps the count whenever a frame is made or copied over.
    struct ChangeMark {
        ChangeMark() { ++s_changes; }
        ChangeMark(const ChangeMark& /*other*/) { ++s_changes; }
        ChangeMark& operator=(const ChangeMark& /*other*/) {
            ++s_changes;
            return *this;
        }
    };
    static inline std::uint64_t s_changes = 0;

    struct Finger {
        int sourceId = 0;
        bool ending = false;                        // the device has lifted it; no more events reach it
        TouchPhase pendingEnd = TouchPhase::Began;  // Ended/Canceled to report next frame; Began = none
        Vector2 frameStart;
    };
    using Bits = std::bitset<keycodes::kCount>;

    static bool Bit(const Bits& bits, KeyCode code) {
        const int c = keycodes::ToInt(code);
        return keycodes::IsValid(c) && bits.test(static_cast<std::size_t>(c));
    }
    void Press(int code);
    void Release(int code);
    void ApplyTouch(const InputEvent& event);
    void MoveTouch(std::size_t index, Vector2 position);
    void EndTouch(std::size_t index, TouchPhase phase, Vector2 position);
    int FreeFingerId() const;
    void ReleaseEverything();
    void SimulateMouse();

    Bits _held;
    Bits _down;
    Bits _up;
    std::vector<KeyTransition> _transitions;
    Vector2 _mousePosition;
    Vector2 _frameStartMouse;
    Vector2 _scroll;
    bool _mouseSeen = false;
    bool _mouseEventThisFrame = false;
    std::array<bool, keycodes::kControllers + 1> _connected{};
    std::array<std::array<float, kControllerAxes>, keycodes::kControllers + 1> _axes{};
    bool _touchSupported = false;
    std::vector<Touch> _touches;
    std::vector<Finger> _fingers;  // parallel to _touches
    int _simulatingFinger = -1;    // the finger id driving the mouse, -1 for none
    float _dt = 0.0f;
    ChangeMark _mark;
};

}  // namespace eng
