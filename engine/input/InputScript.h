#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputEvent.h"

namespace eng {

/// One line of a script: at `frame`, apply an event, hold or release a named axis, or ask to quit.
struct InputCommand {
    enum class Kind { Event, Axis, Quit };
    int frame = 0;
    Kind kind = Kind::Event;
    InputEvent event;
    std::string axis;                // Kind::Axis
    std::optional<float> axisValue;  // nothing hands the axis back to its bindings
};

/// Frame-stamped input, in non-decreasing frame order; frame 1 is the first frame stepped after the
/// script is attached. Built in code (`script.At(10).Down("space").At(13).Up("space")`) or read from
/// text, one `FRAME COMMAND ARGS` a line (see Parse).
class InputScript {
public:
    /// The largest input file read.
    static constexpr std::size_t kMaxFileBytes = 1024 * 1024;
    static constexpr std::size_t kMaxLineBytes = 4096;

    /// The frame of the commands that follow; lower than the previous one raises ArgumentError.
    InputScript& At(int frame);
    // Key names as for Input::GetKey(string); an unknown one raises ArgumentError.
    InputScript& Down(std::string_view key);
    InputScript& Up(std::string_view key);
    /// Down and up in this frame.
    InputScript& Tap(std::string_view key);
    /// Down now, up `frames` frames later.
    InputScript& Hold(std::string_view key, int frames);
    /// Holds the named axis at `value` (smoothed and raw); nothing hands it back to its bindings.
    InputScript& Axis(std::string name, std::optional<float> value);
    /// Back-buffer pixels.
    InputScript& Mouse(float x, float y);
    InputScript& Button(int button, bool down);
    InputScript& ButtonTap(int button);
    InputScript& Wheel(float notches);
    InputScript& Pad(int controller, bool connected);
    InputScript& PadButton(int controller, int button, bool down);
    InputScript& PadButtonTap(int controller, int button);
    InputScript& PadAxis(int controller, int axis, float value);
    InputScript& Finger(int id, TouchPhase phase, float x, float y);
    InputScript& TouchSupport(bool supported);
    InputScript& Quit();

    const std::vector<InputCommand>& commands() const { return _commands; }
    bool empty() const { return _commands.empty(); }

    /// Reads a script from text. The reader is strict: a text over kMaxFileBytes, a line over
    /// kMaxLineBytes, an unknown verb or key name, a malformed or non-finite number, a negative frame or
    /// a frame lower than the line before rejects the whole script; `error` then names `source`, the
    /// line number and the reason.
    ///
    /// Lines: `FRAME VERB ARGS`; `#` starts a comment; blank lines are skipped; numbers use a dot.
    ///   down KEY | up KEY | tap KEY | hold KEY FRAMES | axis NAME VALUE|off | mouse X Y | wheel N
    ///   button N down|up|tap | pad N connect|disconnect | pad N button K down|up|tap
    ///   pad N axis K VALUE | touch ID began|moved|ended|canceled X Y | touchsupport on|off | quit
    static std::optional<InputScript> Parse(std::string_view text, std::string_view source,
                                            std::string& error);
    /// The script as text that Parse reads back to the same commands: one line a command, in order,
    /// taps and holds as their separate down and up lines, numbers in the shortest form that reads
    /// back exactly.
    std::string ToText() const;
    /// Reads a file with Parse. A missing or unreadable file, or a bad one, logs one error naming it and
    /// gives nothing. The path is only opened, never interpreted.
    static std::optional<InputScript> Load(const std::string& path);

private:
    void Add(int frame, InputCommand command);
    InputScript& AddEvent(const InputEvent& event);
    int _frame = 0;
    std::vector<InputCommand> _commands;
};

}  // namespace eng
