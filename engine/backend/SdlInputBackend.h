#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/backend/SdlEventConsumer.h"
#include "engine/core/Ref.h"
#include "engine/input/InputBackend.h"
#include "engine/input/InputEvent.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"

struct _SDL_GameController;

namespace eng {

/// How window pixels (origin top-left) land on the back buffer (origin bottom-left): the presenter's
/// whole-number scale and letterbox offset, the back-buffer size and the window size.
struct ScreenMapping {
    int scale = 1;
    int offsetX = 0;
    int offsetY = 0;
    int bufferWidth = 0;
    int bufferHeight = 0;
    int windowWidth = 0;
    int windowHeight = 0;

    /// Window pixel (wx, wy) to back-buffer pixel: x = floor((wx - ox) / s), y = H - 1 - floor((wy - oy) /
    /// s). Positions outside the buffer are kept as they are.
    Vector2 WindowToBuffer(float wx, float wy) const;
};

/// The player's devices through SDL: the window's registered input consumer. It translates the window's
/// events as they are handed over (keyboard through a scancode table, mouse, wheel, game controllers with
/// hot-plug, touch fingers) and gives them to the input frame at the next poll, in order. Key repeat is
/// dropped, and so are mouse events SDL makes from touches and touch events it makes from the mouse (the
/// input layer simulates the mouse itself). A window focus loss releases everything.
class SdlInputBackend final : public SdlEventConsumer, public InputBackend {
public:
    using MappingSource = std::function<ScreenMapping()>;

    /// `mapping` is asked for each positioned event. With `openControllers`, the game-controller
    /// subsystem is started so controllers can be opened and closed as they come and go.
    explicit SdlInputBackend(MappingSource mapping, bool openControllers = true);
    ~SdlInputBackend() override;
    SdlInputBackend(const SdlInputBackend&) = delete;
    SdlInputBackend& operator=(const SdlInputBackend&) = delete;

    void OnSdlEvent(const SDL_Event& event) override;
    /// Notices focus losses the window reported to the engine during this pump, and touch devices.
    void OnEventsPumped() override;
    void Poll(InputFrame& frame, InputAxisTable& axes) override;

    /// The open controller of number 1-8 (for rumble), or null.
    _SDL_GameController* controller(int number) const;
    /// The number of the controller with that joystick instance id, 0 for none.
    int ControllerNumber(std::int32_t instanceId) const;

    // The translation tables (SDL's enumeration values in, our numbers out).
    static std::optional<KeyCode> KeyFromScancode(int scancode);
    /// Mouse button 0-6 of an SDL button (1 left, 2 middle, 3 right, 4-7 extra); -1 for none.
    static int MouseButtonNumber(int sdlButton);
    /// Controller button 0-14 of an SDL controller button; -1 for none.
    static int ControllerButtonNumber(int sdlButton);
    /// Our axis number and value of an SDL controller axis reading; sticks -1..1 with up positive,
    /// triggers 0..1. Nothing for an unknown axis.
    static std::optional<std::pair<int, float>> ControllerAxis(int sdlAxis, std::int16_t raw);

private:
    struct Controller {
        _SDL_GameController* handle = nullptr;
        std::int32_t instanceId = -1;
    };
    struct FingerKey {
        std::int64_t touchId = 0;
        std::int64_t fingerId = 0;
        int sourceId = 0;
    };

    void Push(const InputEvent& event) { _pending.push_back(event); }
    Vector2 MapWindow(float wx, float wy) const;
    void AddController(int deviceIndex);
    void RemoveController(std::int32_t instanceId);
    int FingerSource(std::int64_t touchId, std::int64_t fingerId, bool create);

    MappingSource _mapping;
    bool _subsystem = false;
    std::vector<InputEvent> _pending;
    std::array<Controller, keycodes::kControllers> _controllers{};
    std::vector<FingerKey> _fingers;
    int _nextFingerSource = 0;
    int _touchDevices = -1;
};

}  // namespace eng

namespace eng {

class Component;

/// The collider under a back-buffer position for the mouse messages: the main camera's ray through it
/// meets each enabled 2D collider at the collider's plane; the nearest along the ray wins, ties by
/// creation order; triggers count while queries hit triggers. Null without a main camera.
Ref<Component> PickColliderUnderPointer(Vector2 screenPosition);

}  // namespace eng
