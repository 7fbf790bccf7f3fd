/*
 * Builds a list of frame-stamped input commands, from chained calls in code or from text, and
 * writes such a list back out as text. The chained methods check their arguments, throw
 * ArgumentError on a bad one, and insert into one list kept in frame order. They share a current
 * frame, 0 at first, which At moves forward and the following calls stamp on their commands. Parse
 * drives these same methods line by line, so script text passes the same checks as code, and it
 * turns their exceptions into one message with the line number. Load reads a file, hands it to
 * Parse and logs the failure.
 */
#include "engine/input/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>

#include "engine/core/Debug.h"
#include "engine/core/Errors.h"
#include "engine/core/runtime/Format.h"
#include "engine/core/runtime/LogText.h"
#include "engine/input/InputFrame.h"
#include "engine/input/KeyNames.h"

namespace eng {

namespace {

KeyCode RequireKey(std::string_view name) {
    const std::optional<KeyCode> code = KeyCodeFromName(name);
    if (!code) throw ArgumentError(Format("unknown key name '{0}'", EscapeForLog(name)));
    return *code;
}

// Both bounds are inclusive, which is why callers pass a count minus one as the upper bound for
// numbers that start at 0.
void RequireRange(int value, int lo, int hi, const char* what) {
    if (value < lo || value > hi) {
        throw ArgumentError(Format("{0} {1} is out of range {2}-{3}", what, value, lo, hi));
    }
}

void RequireFinite(float value) {
    if (!std::isfinite(value)) throw ArgumentError("the number is not finite");
}

}  // namespace

// Keeps _commands sorted by frame, with commands of one frame in the order they were added. With
// frames 10, 10, 13 stored, a new command for frame 10 goes in third place, before the 13.
void InputScript::Add(int frame, InputCommand command) {
    command.frame = frame;
    // After every command of that frame so far: a hold's release precedes lines written later.
    const auto at = std::upper_bound(_commands.begin(), _commands.end(), frame,
                                     [](int f, const InputCommand& c) { return f < c.frame; });
    _commands.insert(at, std::move(command));
}

// The command keeps its default kind, Event, so only the event and the frame need setting.
InputScript& InputScript::AddEvent(const InputEvent& event) {
    InputCommand command;
    command.event = event;
    Add(_frame, std::move(command));
    return *this;
}

// The comparison is with the current frame, not with the last stored command, so a pending release
// does not block earlier frames: At(10), a Hold of 5 frames, then At(12) is valid although a
// command for frame 15 is already stored. Naming the same frame again is allowed.
InputScript& InputScript::At(int frame) {
    if (frame < 0) throw ArgumentError(Format("the frame {0} is negative", frame));
    if (frame < _frame)
        throw ArgumentError(Format("the frame {0} is lower than the frame before ({1})", frame, _frame));
    _frame = frame;
    return *this;
}

InputScript& InputScript::Down(std::string_view key) {
    return AddEvent(InputEvent::KeyEvent(RequireKey(key), true));
}

InputScript& InputScript::Up(std::string_view key) {
    return AddEvent(InputEvent::KeyEvent(RequireKey(key), false));
}

// The name is looked up once, before anything is added, so an unknown key leaves the script
// unchanged. The press must come first: in the opposite order the key would stay held after the
// frame.
InputScript& InputScript::Tap(std::string_view key) {
    const KeyCode code = RequireKey(key);
    AddEvent(InputEvent::KeyEvent(code, true));
    return AddEvent(InputEvent::KeyEvent(code, false));
}

InputScript& InputScript::Hold(std::string_view key, int frames) {
    const KeyCode code = RequireKey(key);
    // Written as a subtraction so that the check itself cannot overflow; it keeps the release
    // frame at or below 1,000,000,000. At frame 999,999,990 a hold of 10 frames passes and one of
    // 11 is refused.
    if (frames < 0 || frames > 1'000'000'000 - _frame) {
        throw ArgumentError(Format("cannot hold for {0} frames", frames));
    }
    AddEvent(InputEvent::KeyEvent(code, true));
    InputCommand release;
    release.event = InputEvent::KeyEvent(code, false);
    // The release is stored ahead of time and the current frame stays where it was, so the next
    // call still adds to the frame of the press. With 0 frames the release lands right behind the
    // press, which equals a tap.
    Add(_frame + frames, std::move(release));
    return *this;
}

// An empty value skips the number check and is stored as it is; it means the axis goes back to its
// bindings.
InputScript& InputScript::Axis(std::string name, std::optional<float> value) {
    if (value) RequireFinite(*value);
    InputCommand command;
    command.kind = InputCommand::Kind::Axis;
    command.axis = std::move(name);
    command.axisValue = value;
    Add(_frame, std::move(command));
    return *this;
}

InputScript& InputScript::Mouse(float x, float y) {
    RequireFinite(x);
    RequireFinite(y);
    return AddEvent(InputEvent::MouseMove(x, y));
}

// The button travels as a key event with its own key code, so ToText writes it as a down or up
// line with the key's name, not as a button line.
InputScript& InputScript::Button(int button, bool down) {
    RequireRange(button, 0, keycodes::kMouseButtons - 1, "mouse button");
    return AddEvent(InputEvent::KeyEvent(keycodes::MouseButton(button), down));
}

// The first call checks the number, so a bad button throws before either event is added.
InputScript& InputScript::ButtonTap(int button) {
    Button(button, true);
    return Button(button, false);
}

// Only vertical scrolling can be scripted; the horizontal part is fixed at 0, and the text form
// carries just the one number.
InputScript& InputScript::Wheel(float notches) {
    RequireFinite(notches);
    return AddEvent(InputEvent::Wheel(0.0f, notches));
}

// Controllers count from 1. Number 0 is refused because InputFrame uses it to mean all controllers
// together, not a device.
InputScript& InputScript::Pad(int controller, bool connected) {
    RequireRange(controller, 1, keycodes::kControllers, "controller");
    return AddEvent(InputEvent::Connect(controller, connected));
}

InputScript& InputScript::PadButton(int controller, int button, bool down) {
    RequireRange(controller, 1, keycodes::kControllers, "controller");
    RequireRange(button, 0, keycodes::kControllerButtons - 1, "controller button");
    return AddEvent(InputEvent::PadButton(controller, button, down));
}

InputScript& InputScript::PadButtonTap(int controller, int button) {
    PadButton(controller, button, true);
    return PadButton(controller, button, false);
}

// The axis number must be one InputFrame has room for, 0 to 19. The value only has to be finite;
// no range is applied to it here.
InputScript& InputScript::PadAxis(int controller, int axis, float value) {
    RequireRange(controller, 1, keycodes::kControllers, "controller");
    RequireRange(axis, 0, InputFrame::kControllerAxes - 1, "controller axis");
    RequireFinite(value);
    return AddEvent(InputEvent::PadAxis(controller, axis, value));
}

InputScript& InputScript::Finger(int id, TouchPhase phase, float x, float y) {
    RequireRange(id, 0, 1'000'000, "finger");
    RequireFinite(x);
    RequireFinite(y);
    return AddEvent(InputEvent::Finger(id, phase, x, y));
}

InputScript& InputScript::TouchSupport(bool supported) {
    return AddEvent(InputEvent::TouchSupported(supported));
}

// The event member stays at its default and carries no meaning for this kind, so readers must look
// at the kind first.
InputScript& InputScript::Quit() {
    InputCommand command;
    command.kind = InputCommand::Kind::Quit;
    Add(_frame, std::move(command));
    return *this;
}

namespace {

// Splits a line into words at spaces and tabs.
std::vector<std::string_view> Words(std::string_view line) {
    // The words are views into the caller's line, not copies, so they may be used only while that
    // text is alive.
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        // After trailing blanks the start is already the end of the line, and this test keeps an
        // empty word out of the list.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// from_chars stops at the first character that does not fit, so comparing the stop with the end
// refuses "12x". Empty text, a leading plus and a value too large for int are refused too. A minus
// sign is accepted; the script methods check the range.
int ParseInt(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end) {
        throw ArgumentError(Format("'{0}' is not a whole number", EscapeForLog(text)));
    }
    return value;
}

// Fixed format means no exponents: "1e3" stops at the e and is refused. from_chars does accept
// "inf" and "nan", hence the separate finite test. It ignores the locale, so the decimal sign is a
// dot everywhere.
float ParseFloat(std::string_view text) {
    float value = 0.0f;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    if (error != std::errc() || stop != end || !std::isfinite(value)) {
        throw ArgumentError(Format("'{0}' is not a finite number", EscapeForLog(text)));
    }
    return value;
}

// The words from `first` to the end, joined by single spaces (key names may contain spaces).
std::string Join(const std::vector<std::string_view>& words, std::size_t first, std::size_t last) {
    std::string out;
    // The word at `last` is not included, which lets hold leave out its frame count. Runs of
    // blanks in the line come out as one space.
    for (std::size_t i = first; i < last; ++i) {
        if (!out.empty()) out += ' ';
        out += words[i];
    }
    return out;
}

// The count includes the frame and the verb, so "mouse X Y" needs 4 words. Extra words are refused
// as well as missing ones.
void Need(const std::vector<std::string_view>& words, std::size_t count, const char* usage) {
    if (words.size() != count) throw ArgumentError(Format("expected '{0}'", usage));
}

// A tap also returns true, so the caller has to look at `tap` before it uses the result.
bool UpOrDown(std::string_view word, bool& tap) {
    tap = word == "tap";
    if (word == "down" || tap) return true;
    if (word == "up") return false;
    throw ArgumentError(Format("expected down, up or tap, not '{0}'", EscapeForLog(word)));
}

// Expects at least two words: w[0] is the frame, which Parse has already applied, and w[1] the
// verb. Only the shape of the line is checked here; key names and number ranges are left to the
// script methods.
void ParseCommand(InputScript& script, const std::vector<std::string_view>& w) {
    const std::string_view verb = w[1];
    if (verb == "down" || verb == "up" || verb == "tap") {
        if (w.size() < 3) throw ArgumentError(Format("expected '{0} KEY'", EscapeForLog(verb)));
        const std::string key = Join(w, 2, w.size());
        if (verb == "down") script.Down(key);
        if (verb == "up") script.Up(key);
        if (verb == "tap") script.Tap(key);
    } else if (verb == "hold") {
        if (w.size() < 4) throw ArgumentError("expected 'hold KEY FRAMES'");
        // The last word is the frame count and those between it and the verb form the key name: in
        // "10 hold left shift 5" words 2 and 3 give "left shift" and the 5 is parsed as frames.
        script.Hold(Join(w, 2, w.size() - 1), ParseInt(w.back()));
    } else if (verb == "axis") {
        Need(w, 4, "axis NAME VALUE");
        script.Axis(std::string(w[2]), w[3] == "off" ? std::nullopt : std::optional<float>(ParseFloat(w[3])));
    } else if (verb == "mouse") {
        Need(w, 4, "mouse X Y");
        script.Mouse(ParseFloat(w[2]), ParseFloat(w[3]));
    } else if (verb == "wheel") {
        Need(w, 3, "wheel N");
        script.Wheel(ParseFloat(w[2]));
    } else if (verb == "button") {
        Need(w, 4, "button N down|up|tap");
        const int button = ParseInt(w[2]);
        bool tap = false;
        const bool down = UpOrDown(w[3], tap);
        tap ? script.ButtonTap(button) : script.Button(button, down);
    } else if (verb == "pad") {
        if (w.size() < 4) throw ArgumentError("expected 'pad N connect|disconnect|button|axis ...'");
        const int controller = ParseInt(w[2]);
        if (w[3] == "connect" || w[3] == "disconnect") {
            Need(w, 4, "pad N connect|disconnect");
            script.Pad(controller, w[3] == "connect");
        } else if (w[3] == "button") {
            Need(w, 6, "pad N button K down|up|tap");
            const int button = ParseInt(w[4]);
            bool tap = false;
            const bool down = UpOrDown(w[5], tap);
            tap ? script.PadButtonTap(controller, button) : script.PadButton(controller, button, down);
        } else if (w[3] == "axis") {
            Need(w, 6, "pad N axis K VALUE");
            script.PadAxis(controller, ParseInt(w[4]), ParseFloat(w[5]));
        } else {
            throw ArgumentError(Format("unknown pad command '{0}'", EscapeForLog(w[3])));
        }
    } else if (verb == "touch") {
        Need(w, 6, "touch ID began|moved|ended|canceled X Y");
        const int id = ParseInt(w[2]);
        TouchPhase phase;
        if (w[3] == "began") {
            phase = TouchPhase::Began;
        } else if (w[3] == "moved") {
            phase = TouchPhase::Moved;
        } else if (w[3] == "ended") {
            phase = TouchPhase::Ended;
        } else if (w[3] == "canceled") {
            phase = TouchPhase::Canceled;
        } else {
            throw ArgumentError(Format("unknown touch phase '{0}'", EscapeForLog(w[3])));
        }
        script.Finger(id, phase, ParseFloat(w[4]), ParseFloat(w[5]));
    } else if (verb == "touchsupport") {
        Need(w, 3, "touchsupport on|off");
        // Both words are tested because the next statement compares with "on" alone and would take
        // a misspelling for "off".
        if (w[2] != "on" && w[2] != "off") throw ArgumentError("expected 'touchsupport on|off'");
        script.TouchSupport(w[2] == "on");
    } else if (verb == "quit") {
        Need(w, 2, "quit");
        script.Quit();
    } else {
        throw ArgumentError(Format("unknown command '{0}'", EscapeForLog(verb)));
    }
}

}  // namespace

// All or nothing: the first bad line discards the commands read so far. `error` is written only on
// failure, and empty text gives an empty script.
std::optional<InputScript> InputScript::Parse(std::string_view text, std::string_view source,
                                              std::string& error) {
    const std::string name(source);
    if (text.size() > kMaxFileBytes) {
        error = Format("Input script '{0}': the file is larger than {1} bytes", EscapeForLog(name),
                       kMaxFileBytes);
        return std::nullopt;
    }
    InputScript script;
    std::size_t lineNumber = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Counted before any line is skipped, so blank and comment lines count and the number
        // matches what an editor shows.
        ++lineNumber;
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // Moved on before the line is handled, so the `continue` for a blank line cannot loop on
        // it forever. For a last line without a newline this passes the end of the text and stops
        // the loop.
        pos = end + 1;
        try {
            // Measured on the raw line, so a trailing comment counts towards the limit.
            if (line.size() > kMaxLineBytes) {
                throw ArgumentError(Format("the line is longer than {0} bytes", kMaxLineBytes));
            }
            // Words does not split at a carriage return, so with Windows line ends it would stick
            // to the last word and "quit" would be an unknown command.
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            if (const std::size_t hash = line.find('#'); hash != std::string_view::npos)
                line = line.substr(0, hash);
            const std::vector<std::string_view> words = Words(line);
            if (words.empty()) continue;
            if (words.size() < 2) throw ArgumentError("expected 'FRAME COMMAND ARGS'");
            script.At(ParseInt(words[0]));
            ParseCommand(script, words);
        } catch (const ArgumentError& e) {
            error = Format("Input script '{0}' line {1}: {2}", EscapeForLog(name), lineNumber,
                           std::string(e.what()));
            return std::nullopt;
        }
    }
    return script;
}

namespace {

std::string NumberText(float value) {
    // Fixed notation, which Parse reads; the shortest such form gives the same float back. The longest
    // (the smallest subnormal) takes 47 characters.
    char buffer[64];
    // to_chars writes no terminating null, so the string is built from the returned end pointer.
    char* end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr;
    return std::string(buffer, end);
}

// Gives the part of a line after the frame number, in the words ParseCommand reads. An empty
// result means the event has no text form, and ToText leaves it out.
std::string EventText(const InputEvent& e) {
    const std::string down = e.down ? "down" : "up";
    switch (e.type) {
        case InputEvent::Type::Key:
            return down + " " + KeyName(static_cast<KeyCode>(e.code));
        case InputEvent::Type::MouseMove:
            return "mouse " + NumberText(e.x) + " " + NumberText(e.y);
        case InputEvent::Type::Wheel:
            return "wheel " + NumberText(e.y);
        case InputEvent::Type::ControllerConnect:
            return Format("pad {0} {1}", e.controller, e.down ? "connect" : "disconnect");
        case InputEvent::Type::ControllerButton:
            return Format("pad {0} button {1} {2}", e.controller, e.index, down);
        case InputEvent::Type::ControllerAxis:
            return Format("pad {0} axis {1} {2}", e.controller, e.index, NumberText(e.x));
        case InputEvent::Type::Touch: {
            // Indexed by the numeric value of the phase, so the names must stay in the order of
            // the TouchPhase enumerators.
            static constexpr const char* kPhases[] = {"began", "moved", "stationary", "ended", "canceled"};
            return Format("touch {0} {1} {2} {3}", e.index, kPhases[static_cast<int>(e.phase)],
                          NumberText(e.x), NumberText(e.y));
        }
        case InputEvent::Type::TouchSupport:
            return e.down ? "touchsupport on" : "touchsupport off";
        default:
            return "";  // a focus loss comes from the window, never from a script
    }
}

}  // namespace

// The stored order is already by frame, so the lines pass the frame check when read back. A hold
// of 5 frames made at frame 10 comes out as a down line at 10 and an up line at 15.
std::string InputScript::ToText() const {
    std::string text;
    for (const InputCommand& command : _commands) {
        std::string line;
        if (command.kind == InputCommand::Kind::Quit) {
            line = "quit";
        } else if (command.kind == InputCommand::Kind::Axis) {
            line =
                "axis " + command.axis + " " + (command.axisValue ? NumberText(*command.axisValue) : "off");
        } else {
            line = EventText(command.event);
        }
        if (line.empty()) continue;
        text += std::to_string(command.frame) + " " + line + "\n";
    }
    return text;
}

std::optional<InputScript> InputScript::Load(const std::string& path) {
    // Binary mode keeps the bytes as they are in the file, so the size limit counts real bytes;
    // Parse removes the carriage returns itself.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Debug::LogError(Format("Input script '{0}': the file cannot be opened", EscapeForLog(path)));
        return std::nullopt;
    }
    // Read at most one byte past the limit so an oversized file is refused without reading it all.
    std::string text(kMaxFileBytes + 1, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer sets the fail and end-of-file flags, which is the normal case
    // here, so only bad() counts as a read error.
    if (file.bad()) {
        Debug::LogError(Format("Input script '{0}': the file cannot be read", EscapeForLog(path)));
        return std::nullopt;
    }
    // Cuts the buffer to the bytes read. If the extra byte was filled, the text is one over the
    // limit and Parse refuses it.
    text.resize(static_cast<std::size_t>(file.gcount()));
    std::string error;
    std::optional<InputScript> script = Parse(text, path, error);
    // The message already names the path and, for a bad line, its number, so it is logged
    // unchanged.
    if (!script) Debug::LogError(error);
    return script;
}

}  // namespace eng
