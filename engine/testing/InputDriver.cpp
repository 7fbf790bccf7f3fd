/*
 * Turns calls from test code into input for the input system's scripted backend. Most calls build
 * a small InputScript and pass it to Queue, which forwards its events; touch support, axes and
 * focus loss go to the backend directly. Whole scripts attach to that same backend. The
 * constructor installs the InputSystem on the world's engine, which the other calls depend on.
 */
#include "engine/testing/InputDriver.h"

#include <utility>

#include "engine/backend/SdlInputBackend.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputBackend.h"
#include "engine/testing/TestWorld.h"

namespace eng::test {

// Keeps a reference to the world for LoseFocus, so the world must outlive the driver.
InputDriver::InputDriver(TestWorld& world) : _world(world) {
    world.engine().Install<InputSystem>();
    InputSystem::SetPointerPicker(PickColliderUnderPointer);
}

void InputDriver::Attach(InputScript script) { InputSystem::script().Attach(std::move(script)); }

bool InputDriver::AttachFile(const std::string& path) { return InputSystem::AttachScriptFile(path); }

void InputDriver::Detach() { InputSystem::script().Detach(); }

// Code-driven input reuses the script builder's checks, then queues its events for the next frame.
void InputDriver::Queue(InputScript& script) {
    for (const InputCommand& command : script.commands()) {
        // Passes on event commands alone, in script order; a command of another kind is skipped.
        if (command.kind == InputCommand::Kind::Event) InputSystem::script().Queue(command.event);
    }
}

void InputDriver::Press(std::string_view key) {
    InputScript s;
    s.Down(key);
    Queue(s);
}

void InputDriver::Release(std::string_view key) {
    InputScript s;
    s.Up(key);
    Queue(s);
}

// Both halves go through one script, so they are queued together in the order the builder stored
// them.
void InputDriver::Tap(std::string_view key) {
    InputScript s;
    s.Tap(key);
    Queue(s);
}

void InputDriver::MoveMouse(float x, float y) {
    InputScript s;
    s.Mouse(x, y);
    Queue(s);
}

void InputDriver::PressMouse(int button) {
    InputScript s;
    s.Button(button, true);
    Queue(s);
}

void InputDriver::ReleaseMouse(int button) {
    InputScript s;
    s.Button(button, false);
    Queue(s);
}

void InputDriver::Wheel(float notches) {
    InputScript s;
    s.Wheel(notches);
    Queue(s);
}

void InputDriver::ConnectPad(int controller) {
    InputScript s;
    s.Pad(controller, true);
    Queue(s);
}

void InputDriver::DisconnectPad(int controller) {
    InputScript s;
    s.Pad(controller, false);
    Queue(s);
}

void InputDriver::PadButton(int controller, int button, bool down) {
    InputScript s;
    s.PadButton(controller, button, down);
    Queue(s);
}

void InputDriver::PadAxis(int controller, int axis, float value) {
    InputScript s;
    s.PadAxis(controller, axis, value);
    Queue(s);
}

void InputDriver::Finger(int id, TouchPhase phase, float x, float y) {
    InputScript s;
    s.Finger(id, phase, x, y);
    Queue(s);
}

void InputDriver::SetTouchSupported(bool supported) {
    InputSystem::script().Queue(InputEvent::TouchSupported(supported));
}

void InputDriver::SetAxis(std::string name, std::optional<float> value) {
    InputSystem::script().QueueAxis(std::move(name), value);
}

// Reports the loss twice: the queued event reaches input in the next frame's input phase, while
// the world records its report at once, so focusReports() already ends in false when this returns.
void InputDriver::LoseFocus() {
    InputSystem::script().Queue(InputEvent::LoseFocus());
    _world.ReportFocus(false);
}

}  // namespace eng::test
