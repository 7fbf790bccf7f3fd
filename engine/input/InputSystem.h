#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/EngineModule.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"

namespace eng {

class Component;
class Engine;
class InputAxisTable;
class InputBackend;
class InputFrame;
class ScriptedInputBackend;

/// Runs input in the frame: in the input phase the device backend's events, then the script's, fill the
/// frame and the axis table advances; at the start of the update phase (after the interface's event
/// system) the collider under the pointer gets its mouse messages. The state is per run: reset with the
/// static state. As a module (Engine::Install<InputSystem>()) it registers that per-phase work on an
/// engine.
class InputSystem final : public EngineModule {
public:
    /// Until a device backend is set, the run is headless: no device reports anything and only a script
    /// drives input.
    explicit InputSystem(Engine& engine);

    /// The backend of the devices (null: headless). It must stay usable while set.
    static void SetDeviceBackend(std::shared_ptr<InputBackend> backend);
    static InputBackend* deviceBackend();
    static ScriptedInputBackend& script();
    /// Reads an input file and attaches it; a bad or missing file logs one error, attaches nothing and
    /// gives false.
    static bool AttachScriptFile(const std::string& path);

    /// Picks the collider under a back-buffer position for the mouse messages (null: nothing there).
    /// Without a picker no mouse message is sent.
    using PointerPicker = std::function<Ref<Component>(Vector2 screenPosition)>;
    static void SetPointerPicker(PointerPicker picker);

    static InputFrame& frame();
    static InputAxisTable& axes();

    /// The input phase's work (the engine calls it; benchmarks too).
    static void RunInputPhase(float unscaledDeltaTime);
    /// The mouse messages of this frame (the engine calls it in the update phase).
    static void RunMouseMessages();

    /// Logs one warning naming an axis or button no entry has, once per name per run.
    static void WarnUnknownName(std::string_view name);
    /// The same for a key name.
    static void WarnUnknownKey(std::string_view name);
};

}  // namespace eng
