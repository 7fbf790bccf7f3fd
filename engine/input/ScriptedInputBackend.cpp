#include "engine/input/ScriptedInputBackend.h"

#include <utility>

#include "engine/core/Application.h"
#include "engine/input/InputAxisTable.h"
#include "engine/input/InputFrame.h"
#include "engine/input/InputSystem.h"

namespace eng {

void ScriptedInputBackend::Attach(InputScript script) {
    _script = std::move(script);
    _attached = true;
    _next = 0;
    _frame = 0;
}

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

void ScriptedInputBackend::Poll(InputFrame& frame, InputAxisTable& axes) {
    if (_attached) {
        ++_frame;
        const std::vector<InputCommand>& commands = _script.commands();
        // Frame 0 lines have no frame of their own: they join frame 1.
        while (_next < commands.size() && commands[_next].frame <= _frame)
            Run(commands[_next++], frame, axes);
    }
    for (const InputCommand& command : _queued) Run(command, frame, axes);
    _queued.clear();
}

}  // namespace eng
