/*
 * Keeps the input state of a run in one static object and drives it twice per frame. The input
 * phase opens the frame, lets the device and then the script write into it, closes it and advances
 * the axes. Later, before Update, the finished frame and the picker's answer go to the mouse
 * messages. The static functions share that state through State(), and the constructor only
 * registers the two steps on an engine.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <optional>
#include <unordered_set>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/StaticState.h"
#include "engine/core/Time.h"
#include "engine/core/runtime/Format.h"
#include "engine/input/InputAxisTable.h"
#include "engine/input/InputBackend.h"
#include "engine/input/InputFrame.h"
#include "engine/input/MouseMessages.h"
#include "engine/input/ScriptedInputBackend.h"

namespace eng {

namespace {

constexpr const char* kInputPhaseName = "input.frame";
constexpr const char* kMouseMessagesName = "input.mouse";

// With is_transparent on both the hash and the equality, the set can be searched by string_view
// without building a std::string first.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
struct NameEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return a == b; }
};
using NameSet = std::unordered_set<std::string, NameHash, NameEqual>;

// True the first time a name is seen (so an unknown name asked every frame allocates only once).
bool FirstTime(NameSet& set, std::string_view name) {
    if (set.find(name) != set.end()) return false;
    set.emplace(name);
    return true;
}

struct InputState {
    InputFrame frame;
    InputAxisTable axes;
    std::shared_ptr<InputBackend> device;
    ScriptedInputBackend script;
    InputSystem::PointerPicker picker;
    MouseMessages mouse;
    // Two sets, so the same text can be warned about once as an axis or button and once as a key.
    NameSet warnedNames;
    NameSet warnedKeys;
};

InputState& State() {
    static StaticState<InputState> state;
    return *state;
}

}  // namespace

InputSystem::InputSystem(Engine& engine) {
    // The lambda reads the delta when the phase runs, not when it is registered.
    engine.AddSystem(Phase::Input, kInputPhaseName, [] { RunInputPhase(Time::unscaledDeltaTime()); });
    // Registered after the interface's event system, which also runs before Update.
    engine.AddSystem(
        Phase::Update, kMouseMessagesName, [] { RunMouseMessages(); }, Engine::SystemOrder::Before);
}

void InputSystem::SetDeviceBackend(std::shared_ptr<InputBackend> backend) {
    State().device = std::move(backend);
}

InputBackend* InputSystem::deviceBackend() { return State().device.get(); }

ScriptedInputBackend& InputSystem::script() { return State().script; }

bool InputSystem::AttachScriptFile(const std::string& path) {
    std::optional<InputScript> script = InputScript::Load(path);
    // A failed load returns before Attach, so a script that is already running carries on
    // undisturbed.
    if (!script) return false;
    State().script.Attach(std::move(*script));
    return true;
}

void InputSystem::SetPointerPicker(PointerPicker picker) {
    InputState& state = State();
    state.picker = std::move(picker);
    // The hovered and pressed colliders came from the old picker; they are forgotten without an
    // Exit or Up message.
    state.mouse.Reset();
}

InputFrame& InputSystem::frame() { return State().frame; }

InputAxisTable& InputSystem::axes() { return State().axes; }

void InputSystem::RunInputPhase(float unscaledDeltaTime) {
    InputState& state = State();
    state.frame.BeginFrame(unscaledDeltaTime);
    // The device's events first, then the script's.
    if (state.device) state.device->Poll(state.frame, state.axes);
    state.script.Poll(state.frame, state.axes);
    state.frame.FinishEvents();
    // Axes come last because they are computed from the frame, which must already hold the events
    // of both the device and the script.
    state.axes.Update(state.frame, unscaledDeltaTime);
}

void InputSystem::RunMouseMessages() {
    InputState& state = State();
    if (!state.picker) return;
    // Copied: a handler may replace the picker.
    const PointerPicker picker = state.picker;
    // The picker runs once per frame, even when the pointer has not moved, so a collider that
    // moves under a resting pointer is noticed too.
    state.mouse.Run(state.frame, picker(state.frame.mousePosition()));
}

void InputSystem::WarnUnknownName(std::string_view name) {
    if (FirstTime(State().warnedNames, name)) {
        Debug::LogWarning(Format("Input: no axis or button is named '{0}'", std::string(name)));
    }
}

void InputSystem::WarnUnknownKey(std::string_view name) {
    if (FirstTime(State().warnedKeys, name)) {
        Debug::LogWarning(Format("Input: unknown key name '{0}'", std::string(name)));
    }
}

}  // namespace eng
