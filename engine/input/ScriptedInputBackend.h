#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/InputBackend.h"
#include "engine/input/InputScript.h"

namespace eng {

/// Replays a script frame by frame, and events queued from code for the next frame. Devices keep their
/// state after the script's last line.
class ScriptedInputBackend : public InputBackend {
public:
    /// Replaces the script; its frame 1 is the next frame polled. What the running script holds (keys,
    /// mouse and controller buttons, controller axes off centre, named axes) is let go as a lost focus
    /// would: the releases come first in the next poll, before the new script's frame 1.
    void Attach(InputScript script);
    void Detach();
    bool attached() const { return _attached; }
    /// The script frame of the last poll (0 before the first).
    int frame() const { return _frame; }
    /// Applied in the next poll, after the script's commands of that frame.
    void Queue(const InputEvent& event);
    void QueueAxis(std::string name, std::optional<float> value);

    void Poll(InputFrame& frame, InputAxisTable& axes) override;

private:
    void Run(const InputCommand& command, InputFrame& frame, InputAxisTable& axes);
    // Notes what a script command leaves held, or lets go.
    void Track(const InputCommand& command);

    // What the script holds: key codes as its events give them, controller buttons and axes as
    // (controller, index), named axes.
    struct PadControl {
        int controller = 0;
        int index = 0;
        bool operator==(const PadControl&) const = default;
    };
    std::vector<int> _heldKeys;
    std::vector<PadControl> _heldPadButtons;
    std::vector<PadControl> _movedPadAxes;
    std::vector<std::string> _heldAxes;
    // The releases of a replaced script, applied first in the next poll.
    std::vector<InputCommand> _releases;

    InputScript _script;
    bool _attached = false;
    std::size_t _next = 0;
    int _frame = 0;
    std::vector<InputCommand> _queued;
};

}  // namespace eng
