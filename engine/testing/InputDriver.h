#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/input/InputScript.h"
#include "engine/input/Touch.h"

namespace eng::test {

class TestWorld;

/// Drives the test world's input: attach a script, or press, release and move controls from code.
/// Everything done from code takes effect in the next frame's input phase, after that frame's script
/// lines. Making a driver installs input on the world's engine, the collider mouse messages included.
class InputDriver {
public:
    explicit InputDriver(TestWorld& world);

    /// Frame 1 of the script is the next frame stepped.
    void Attach(InputScript script);
    /// Reads and attaches an input file; false (with one logged error) when it is missing or bad.
    bool AttachFile(const std::string& path);
    void Detach();

    void Press(std::string_view key);
    void Release(std::string_view key);
    /// Press and release in the next frame.
    void Tap(std::string_view key);
    void MoveMouse(float x, float y);
    void PressMouse(int button = 0);
    void ReleaseMouse(int button = 0);
    void Wheel(float notches);
    void ConnectPad(int controller);
    void DisconnectPad(int controller);
    void PadButton(int controller, int button, bool down);
    void PadAxis(int controller, int axis, float value);
    void Finger(int id, TouchPhase phase, float x, float y);
    void SetTouchSupported(bool supported);
    /// Holds the named axis at a value; nothing hands it back to its bindings.
    void SetAxis(std::string name, std::optional<float> value);
    /// Reports a window focus loss, as the window would (the engine hears of it too).
    void LoseFocus();

private:
    void Queue(InputScript& script);
    TestWorld& _world;
};

}  // namespace eng::test
