/*
 * Feeds scripted commands, and commands queued from code, into the input frame and the axis table.
 * Each Poll runs three lists in a fixed order: the releases left by a replaced script, the script
 * lines that are due, then the queue. Script lines also pass through Track, which remembers what
 * they hold, and Attach turns that memory into releases. Queued commands are not tracked, so
 * replacing a script does not let go of what they pressed.
 */
#include "engine/input/ScriptedInputBackend.h"

#include <algorithm>
#include <utility>

#include "engine/core/Application.h"
#include "engine/input/InputAxisTable.h"
#include "engine/input/InputFrame.h"
#include "engine/input/InputSystem.h"

namespace eng {

namespace {

// A repeated press adds no second entry, so Attach makes just one release for it.
template <typename T>
void AddOnce(std::vector<T>& list, const T& value) {
    if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

// Removing a value that is not in the list does nothing, so a script may release what it never
// pressed.
template <typename T>
void RemoveFrom(std::vector<T>& list, const T& value) {
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

InputCommand EventCommand(const InputEvent& event) {
    InputCommand command;
    command.event = event;
    return command;
}

}  // namespace

void ScriptedInputBackend::Attach(InputScript script) {
    // Releases are stored rather than applied, because the frame and the axis table are only at
    // hand in Poll. They are appended, so a second Attach before the next poll keeps the releases
    // of the first.
    for (const int code : _heldKeys) {
        InputEvent release;
        release.type = InputEvent::Type::Key;
        release.code = code;
        release.down = false;
        _releases.push_back(EventCommand(release));
    }
    for (const PadControl& button : _heldPadButtons)
        _releases.push_back(EventCommand(InputEvent::PadButton(button.controller, button.index, false)));
    for (const PadControl& axis : _movedPadAxes)
        _releases.push_back(EventCommand(InputEvent::PadAxis(axis.controller, axis.index, 0.0f)));
    for (std::string& name : _heldAxes) {
        InputCommand release;
        release.kind = InputCommand::Kind::Axis;
        // Moving the name out is fine because _heldAxes is cleared below.
        release.axis = std::move(name);
        release.axisValue = std::nullopt;
        _releases.push_back(std::move(release));
    }
    _heldKeys.clear();
    _heldPadButtons.clear();
    _movedPadAxes.clear();
    _heldAxes.clear();

    _script = std::move(script);
    _attached = true;
    _next = 0;
    _frame = 0;
}

// The held lists are left alone, so a later Attach still releases what the detached script was
// holding.
void ScriptedInputBackend::Detach() {
    _script = InputScript();
    _attached = false;
    _next = 0;
    _frame = 0;
}

void ScriptedInputBackend::Queue(const InputEvent& event) {
    InputCommand command;
    command.event = event;
    _queued.push_back(std::move(command));
}

void ScriptedInputBackend::QueueAxis(std::string name, std::optional<float> value) {
    InputCommand command;
    command.kind = InputCommand::Kind::Axis;
    command.axis = std::move(name);
    command.axisValue = value;
    _queued.push_back(std::move(command));
}

void ScriptedInputBackend::Run(const InputCommand& command, InputFrame& frame, InputAxisTable& axes) {
    switch (command.kind) {
        case InputCommand::Kind::Event:
            frame.Apply(command.event);
            break;
        case InputCommand::Kind::Axis:
            if (!axes.SetOverride(command.axis, command.axisValue))
                InputSystem::WarnUnknownName(command.axis);
            break;
        case InputCommand::Kind::Quit:
            Application::Quit();
            break;
    }
}

void ScriptedInputBackend::Track(const InputCommand& command) {
    if (command.kind == InputCommand::Kind::Axis) {
        // The test is whether a value is present, not what it is: an override of 0 is still held,
        // and only an empty optional lets go.
        command.axisValue ? AddOnce(_heldAxes, command.axis) : RemoveFrom(_heldAxes, command.axis);
        return;
    }
    if (command.kind != InputCommand::Kind::Event) return;
    const InputEvent& event = command.event;
    const PadControl pad{event.controller, event.index};
    switch (event.type) {
        case InputEvent::Type::Key:
            event.down ? AddOnce(_heldKeys, event.code) : RemoveFrom(_heldKeys, event.code);
            break;
        case InputEvent::Type::ControllerButton:
            event.down ? AddOnce(_heldPadButtons, pad) : RemoveFrom(_heldPadButtons, pad);
            break;
        case InputEvent::Type::ControllerAxis:
            // Exactly 0 counts as centred; any other value needs a release when the script is
            // replaced.
            event.x != 0.0f ? AddOnce(_movedPadAxes, pad) : RemoveFrom(_movedPadAxes, pad);
            break;
        default:
            // The remaining event types are not tracked, so Attach makes no release for them.
            break;
    }
}

void ScriptedInputBackend::Poll(InputFrame& frame, InputAxisTable& axes) {
    for (const InputCommand& command : _releases) Run(command, frame, axes);
    _releases.clear();
    if (_attached) {
        // Counted up before the comparison, so the first poll after Attach is frame 1. With lines
        // at frames 0, 1 and 3, the first poll runs two, the second none and the third the last.
        // The loop stops at the first line not yet due, so it relies on commands being in frame
        // order.
        ++_frame;
        const std::vector<InputCommand>& commands = _script.commands();
        // Frame 0 lines have no frame of their own: they join frame 1.
        while (_next < commands.size() && commands[_next].frame <= _frame) {
            Track(commands[_next]);
            Run(commands[_next++], frame, axes);
        }
    }
    // Runs with or without an attached script.
    for (const InputCommand& command : _queued) Run(command, frame, axes);
    _queued.clear();
}

}  // namespace eng
