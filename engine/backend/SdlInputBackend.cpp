/*
 * Turns SDL events into engine input events and finds the collider under the pointer. OnSdlEvent
 * translates keys, buttons, axes and positions and queues the results; OnEventsPumped adds focus
 * loss and touch support once the frame's events are in; Poll then applies the queue to the input
 * frame in arrival order. Controllers and fingers keep state between events, so a connect or
 * finger-down has to come before the events that refer to it. Window positions go through the
 * mapping source, which is asked again for each event and so follows a changed layout.
 */
#include "engine/backend/SdlInputBackend.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/InputFrame.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/render/Camera.h"

namespace eng {

namespace {

struct ScancodeKey {
    SDL_Scancode scancode;
    KeyCode key;
};

// Keys outside the consecutive runs that KeyFromScancode handles by arithmetic. The table is
// searched from the top, and a key in neither place produces no event.
constexpr ScancodeKey kScancodes[] = {
    {SDL_SCANCODE_RETURN, KeyCode::Return},
    {SDL_SCANCODE_ESCAPE, KeyCode::Escape},
    {SDL_SCANCODE_BACKSPACE, KeyCode::Backspace},
    {SDL_SCANCODE_TAB, KeyCode::Tab},
    {SDL_SCANCODE_SPACE, KeyCode::Space},
    {SDL_SCANCODE_MINUS, KeyCode::Minus},
    {SDL_SCANCODE_EQUALS, KeyCode::Equals},
    {SDL_SCANCODE_LEFTBRACKET, KeyCode::LeftBracket},
    {SDL_SCANCODE_RIGHTBRACKET, KeyCode::RightBracket},
    {SDL_SCANCODE_BACKSLASH, KeyCode::Backslash},
    {SDL_SCANCODE_SEMICOLON, KeyCode::Semicolon},
    {SDL_SCANCODE_APOSTROPHE, KeyCode::Quote},
    {SDL_SCANCODE_GRAVE, KeyCode::BackQuote},
    {SDL_SCANCODE_COMMA, KeyCode::Comma},
    {SDL_SCANCODE_PERIOD, KeyCode::Period},
    {SDL_SCANCODE_SLASH, KeyCode::Slash},
    {SDL_SCANCODE_CAPSLOCK, KeyCode::CapsLock},
    {SDL_SCANCODE_SCROLLLOCK, KeyCode::ScrollLock},
    {SDL_SCANCODE_PAUSE, KeyCode::Pause},
    {SDL_SCANCODE_INSERT, KeyCode::Insert},
    {SDL_SCANCODE_HOME, KeyCode::Home},
    {SDL_SCANCODE_PAGEUP, KeyCode::PageUp},
    {SDL_SCANCODE_DELETE, KeyCode::Delete},
    {SDL_SCANCODE_END, KeyCode::End},
    {SDL_SCANCODE_PAGEDOWN, KeyCode::PageDown},
    {SDL_SCANCODE_RIGHT, KeyCode::RightArrow},
    {SDL_SCANCODE_LEFT, KeyCode::LeftArrow},
    {SDL_SCANCODE_DOWN, KeyCode::DownArrow},
    {SDL_SCANCODE_UP, KeyCode::UpArrow},
    {SDL_SCANCODE_NUMLOCKCLEAR, KeyCode::Numlock},
    {SDL_SCANCODE_KP_DIVIDE, KeyCode::KeypadDivide},
    {SDL_SCANCODE_KP_MULTIPLY, KeyCode::KeypadMultiply},
    {SDL_SCANCODE_KP_MINUS, KeyCode::KeypadMinus},
    {SDL_SCANCODE_KP_PLUS, KeyCode::KeypadPlus},
    {SDL_SCANCODE_KP_ENTER, KeyCode::KeypadEnter},
    {SDL_SCANCODE_KP_0, KeyCode::Keypad0},
    {SDL_SCANCODE_KP_PERIOD, KeyCode::KeypadPeriod},
    {SDL_SCANCODE_KP_EQUALS, KeyCode::KeypadEquals},
    {SDL_SCANCODE_CLEAR, KeyCode::Clear},
    {SDL_SCANCODE_LCTRL, KeyCode::LeftControl},
    {SDL_SCANCODE_LSHIFT, KeyCode::LeftShift},
    {SDL_SCANCODE_LALT, KeyCode::LeftAlt},
    {SDL_SCANCODE_RCTRL, KeyCode::RightControl},
    {SDL_SCANCODE_RSHIFT, KeyCode::RightShift},
    {SDL_SCANCODE_RALT, KeyCode::RightAlt},
};

// Relies on the engine's key codes being consecutive from the base: Offset(KeyCode::A, 2) has to
// be the code for C.
KeyCode Offset(KeyCode base, int by) { return static_cast<KeyCode>(keycodes::ToInt(base) + by); }

}  // namespace

// Gives the whole back-buffer pixel under a window position, with y counted from the bottom. At
// scale 2, no offset and a buffer 180 high, wy 0 gives y 179 and wy 359 gives y 0. Flooring rather
// than truncating keeps the border outside: one window pixel left of the picture gives x -1, not
// 0.
Vector2 ScreenMapping::WindowToBuffer(float wx, float wy) const {
    // A scale of zero or less would divide by zero or mirror the picture, so it counts as 1.
    const float s = static_cast<float>(std::max(scale, 1));
    const float x = std::floor((wx - static_cast<float>(offsetX)) / s);
    const float y = static_cast<float>(bufferHeight - 1) - std::floor((wy - static_cast<float>(offsetY)) / s);
    return Vector2(x, y);
}

SdlInputBackend::SdlInputBackend(MappingSource mapping, bool openControllers) : _mapping(std::move(mapping)) {
    _pending.reserve(64);
    // SDL counts subsystem starts, so the result is remembered and the destructor gives back just
    // what was taken here. When this is skipped or fails, AddController opens no device.
    if (openControllers) _subsystem = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

SdlInputBackend::~SdlInputBackend() {
    // Handles are closed while the controller subsystem is still running, because quitting it
    // first would leave them dangling.
    for (Controller& c : _controllers) {
        if (c.handle != nullptr) SDL_GameControllerClose(c.handle);
    }
    if (_subsystem) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        // The window or the audio device may still use SDL; the last one out shuts it down.
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }
}

// Maps physical key positions, not the characters of the current layout. Runs that are consecutive
// on both sides are shifted by their distance from the first key, so SDL_SCANCODE_C, two past A,
// becomes KeyCode::C.
std::optional<KeyCode> SdlInputBackend::KeyFromScancode(int scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return Offset(KeyCode::A, scancode - SDL_SCANCODE_A);
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
        return Offset(KeyCode::Alpha1, scancode - SDL_SCANCODE_1);
    }
    // SDL places 0 after 9, while Alpha0 is not reached by counting up from Alpha1, so it needs
    // its own case. The keypad's 0 is in the table for the same reason.
    if (scancode == SDL_SCANCODE_0) return KeyCode::Alpha0;
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return Offset(KeyCode::F1, scancode - SDL_SCANCODE_F1);
    // F13 does not follow F12 directly in SDL's scancodes, so the function keys take two runs.
    if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F15) {
        return Offset(KeyCode::F13, scancode - SDL_SCANCODE_F13);
    }
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9) {
        return Offset(KeyCode::Keypad1, scancode - SDL_SCANCODE_KP_1);
    }
    for (const ScancodeKey& entry : kScancodes) {
        if (entry.scancode == scancode) return entry.key;
    }
    return std::nullopt;
}

// SDL numbers the middle button before the right one; here right is 1 and middle is 2. The extra
// buttons from SDL_BUTTON_X1 on become 3 to 6, and -1 tells the caller to drop the event.
int SdlInputBackend::MouseButtonNumber(int sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return sdlButton >= SDL_BUTTON_X1 && sdlButton <= SDL_BUTTON_X1 + 3
                       ? sdlButton - SDL_BUTTON_X1 + 3
                       : -1;
    }
}

// The result is independent of SDL's own numbering. Buttons without a case give -1, and OnSdlEvent
// drops them.
int SdlInputBackend::ControllerButtonNumber(int sdlButton) {
    switch (sdlButton) {
        case SDL_CONTROLLER_BUTTON_A:
            return 0;
        case SDL_CONTROLLER_BUTTON_B:
            return 1;
        case SDL_CONTROLLER_BUTTON_X:
            return 2;
        case SDL_CONTROLLER_BUTTON_Y:
            return 3;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return 4;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return 5;
        case SDL_CONTROLLER_BUTTON_BACK:
            return 6;
        case SDL_CONTROLLER_BUTTON_START:
            return 7;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return 8;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return 9;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return 10;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return 11;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return 12;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return 13;
        case SDL_CONTROLLER_BUTTON_GUIDE:
            return 14;
        default:
            return -1;
    }
}

// Returns the engine's axis number and a value from -1 to 1. The clamp matters at the low end,
// where -32768 / 32767 falls just below -1. A raw left-stick y of 32767, fully down in SDL, comes
// out as axis 1 with -1.
std::optional<std::pair<int, float>> SdlInputBackend::ControllerAxis(int sdlAxis, std::int16_t raw) {
    const float value = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
    switch (sdlAxis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            return std::pair{0, value};
        case SDL_CONTROLLER_AXIS_LEFTY:
            return std::pair{1, -value};  // SDL's y grows downwards
        case SDL_CONTROLLER_AXIS_RIGHTX:
            return std::pair{3, value};
        case SDL_CONTROLLER_AXIS_RIGHTY:
            return std::pair{4, -value};
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            // Triggers run from 0 to 1, so a reading below rest counts as released.
            return std::pair{8, std::max(value, 0.0f)};
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            return std::pair{9, std::max(value, 0.0f)};
        default:
            return std::nullopt;
    }
}

// Numbers start at 1. Null means the number is out of range, its slot is free, or its controller
// was added without a device to open.
_SDL_GameController* SdlInputBackend::controller(int number) const {
    if (number < 1 || number > keycodes::kControllers) return nullptr;
    return _controllers[static_cast<std::size_t>(number - 1)].handle;
}

// Finds a controller by SDL's instance id, which button, axis and removal events carry. The result
// is the slot index plus 1, leaving 0 to mean unknown.
int SdlInputBackend::ControllerNumber(std::int32_t instanceId) const {
    for (std::size_t i = 0; i < _controllers.size(); ++i) {
        if (_controllers[i].instanceId == instanceId) return static_cast<int>(i) + 1;
    }
    return 0;
}

// Without a mapping source the position passes through as it is, with y still counted from the
// top.
Vector2 SdlInputBackend::MapWindow(float wx, float wy) const {
    return _mapping ? _mapping().WindowToBuffer(wx, wy) : Vector2(wx, wy);
}

void SdlInputBackend::AddController(int deviceIndex) {
    SDL_GameController* handle = _subsystem ? SDL_GameControllerOpen(deviceIndex) : nullptr;
    // Without a device to open (a synthetic event) the index stands in for the instance id, so the
    // events that follow still find their controller.
    const std::int32_t id = handle != nullptr ? SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(handle))
                                              : static_cast<std::int32_t>(deviceIndex);
    // A controller can be announced twice. SDL counts opens of the same device, so the second open
    // is closed again and the first handle stays valid.
    if (ControllerNumber(id) != 0) {
        if (handle != nullptr) SDL_GameControllerClose(handle);
        return;
    }
    // Numbers in connection order; a freed number is reused.
    for (std::size_t i = 0; i < _controllers.size(); ++i) {
        // A negative instance id marks a free slot. Taking the first one means that if controller
        // 1 of two leaves, the next to connect becomes 1 while the other remains 2.
        if (_controllers[i].instanceId >= 0) continue;
        _controllers[i] = Controller{handle, id};
        Push(InputEvent::Connect(static_cast<int>(i) + 1, true));
        return;
    }
    if (handle != nullptr) SDL_GameControllerClose(handle);  // more controllers than numbers
}

void SdlInputBackend::RemoveController(std::int32_t instanceId) {
    const int number = ControllerNumber(instanceId);
    if (number == 0) return;
    Controller& c = _controllers[static_cast<std::size_t>(number - 1)];
    if (c.handle != nullptr) SDL_GameControllerClose(c.handle);
    // Resetting the slot frees its number and stops later events with the old id from matching.
    c = Controller{};
    Push(InputEvent::Connect(number, false));
}

// Gives a finger the same source id from down to up. An unknown finger gets one when create is
// set, and -1 tells the caller to ignore the event.
int SdlInputBackend::FingerSource(std::int64_t touchId, std::int64_t fingerId, bool create) {
    for (const FingerKey& key : _fingers) {
        if (key.touchId == touchId && key.fingerId == fingerId) return key.sourceId;
    }
    if (!create) return -1;
    // A finger beyond the limit is not recorded, so its later motion and up events find no source
    // and are dropped as well.
    if (_fingers.size() >= static_cast<std::size_t>(InputFrame::kMaxTouches)) return -1;
    const int source = _nextFingerSource;
    // Ids move on instead of being reused at once, so a finger that lifts and lands again within
    // one frame counts as a new touch. After 1,000,000,000 they start again from 0.
    _nextFingerSource = _nextFingerSource == 1'000'000'000 ? 0 : _nextFingerSource + 1;
    _fingers.push_back({touchId, fingerId, source});
    return source;
}

void SdlInputBackend::OnSdlEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A held key makes SDL repeat the down event; passing those on would look like fresh
            // presses.
            if (event.key.repeat != 0) return;
            if (const auto key = KeyFromScancode(event.key.keysym.scancode)) {
                Push(InputEvent::KeyEvent(*key, event.type == SDL_KEYDOWN));
            }
            return;
        }
        case SDL_MOUSEMOTION: {
            // SDL can imitate a mouse from touches. Those events are dropped here and for buttons
            // and wheel, as the finger itself is already reported.
            if (event.motion.which == SDL_TOUCH_MOUSEID) return;
            const Vector2 p =
                MapWindow(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
            Push(InputEvent::MouseMove(p.x, p.y));
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID) return;
            const int button = MouseButtonNumber(event.button.button);
            if (button < 0) return;
            const Vector2 p =
                MapWindow(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            // The position goes first, so the press or release is applied with the pointer where
            // it happened even if no motion event came before.
            Push(InputEvent::MouseMove(p.x, p.y));
            Push(InputEvent::KeyEvent(keycodes::MouseButton(button), event.type == SDL_MOUSEBUTTONDOWN));
            return;
        }
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID) return;
            // With flipped (natural) scrolling SDL reports reversed amounts; the sign is turned
            // back so a given amount means the same direction on every setup.
            const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            Push(InputEvent::Wheel(static_cast<float>(event.wheel.x) * flip,
                                   static_cast<float>(event.wheel.y) * flip));
            return;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // SDL's added event carries a device index, whereas the removed event below carries an
            // instance id; the two are not interchangeable.
            AddController(event.cdevice.which);
            return;
        case SDL_CONTROLLERDEVICEREMOVED:
            RemoveController(event.cdevice.which);
            return;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const int number = ControllerNumber(event.cbutton.which);
            const int button = ControllerButtonNumber(event.cbutton.button);
            if (number == 0 || button < 0) return;
            Push(InputEvent::PadButton(number, button, event.type == SDL_CONTROLLERBUTTONDOWN));
            return;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const int number = ControllerNumber(event.caxis.which);
            const auto axis = ControllerAxis(event.caxis.axis, event.caxis.value);
            if (number == 0 || !axis) return;
            Push(InputEvent::PadAxis(number, axis->first, axis->second));
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // The reverse case: touches that SDL makes up from the mouse are dropped, since the
            // mouse events already cover them.
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
            const bool down = event.type == SDL_FINGERDOWN;
            // Only a finger-down may create a source, so a stray motion or up cannot start a
            // touch.
            const int source = FingerSource(event.tfinger.touchId, event.tfinger.fingerId, down);
            if (source < 0) return;
            // One mapping is read for both steps: SDL gives finger positions as fractions of the
            // window, which are scaled to window pixels and then to the buffer. In a window 640
            // wide, x 0.5 becomes pixel 320.
            const ScreenMapping m = _mapping ? _mapping() : ScreenMapping{};
            const Vector2 p = m.WindowToBuffer(event.tfinger.x * static_cast<float>(m.windowWidth),
                                               event.tfinger.y * static_cast<float>(m.windowHeight));
            const TouchPhase phase = down                         ? TouchPhase::Began
                                     : event.type == SDL_FINGERUP ? TouchPhase::Ended
                                                                  : TouchPhase::Moved;
            Push(InputEvent::Finger(source, phase, p.x, p.y));
            if (event.type == SDL_FINGERUP) {
                // The finger is forgotten after its Ended event has taken the source id, which
                // frees its place under the touch limit.
                std::erase_if(_fingers, [&](const FingerKey& k) {
                    return k.touchId == event.tfinger.touchId && k.fingerId == event.tfinger.fingerId;
                });
            }
            return;
        }
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Push(InputEvent::LoseFocus());
            return;
        default:
            return;
    }
}

void SdlInputBackend::OnEventsPumped() {
    // The window turns focus changes into the engine's focus report, delivered after this pump.
    if (Engine* engine = Engine::currentOrNull()) {
        if (engine->focusLossPending()) Push(InputEvent::LoseFocus());
    }
    const int devices = SDL_GetNumTouchDevices();
    // Reports touch support when the number of devices changes, not in each frame.
    if (devices != _touchDevices) {
        _touchDevices = devices;
        Push(InputEvent::TouchSupported(devices > 0));
    }
}

// Arrival order matters, because a press and release within one frame must not be swapped.
// Clearing keeps the queue's storage for the next frame.
void SdlInputBackend::Poll(InputFrame& frame, InputAxisTable& /*axes*/) {
    for (const InputEvent& event : _pending) frame.Apply(event);
    _pending.clear();
}

// Returns the nearest enabled collider whose shape contains the point where the camera's ray
// crosses that collider's own z plane. Null means there is no main camera, the ray runs parallel
// to those planes, or nothing was hit. The static lists are shared by all calls, so it must not
// run on two threads at once.
Ref<Component> PickColliderUnderPointer(Vector2 screenPosition) {
    Camera* camera = Camera::main().Get();
    if (camera == nullptr) return nullptr;
    const Ray ray = camera->ScreenPointToRay(Vector3(screenPosition.x, screenPosition.y, 0.0f));
    if (ray.direction().z == 0.0f) return nullptr;  // the ray never meets a plane of constant z
    const bool hitTriggers = Physics2D::queriesHitTriggers();
    Ref<Component> best;
    float bestDistance = 0.0f;
    // Creation order, so a strict comparison keeps the earliest of equally near colliders. This runs
    // every frame: the list is kept, so it allocates nothing once it has grown, and a ray straight
    // along z (any unrotated camera) meets every collider's plane at the same point, so only the
    // colliders over that point, from the physics index, need a closer look.
    static std::vector<Component*> colliders;
    colliders.clear();
    static std::array<Ref<Collider2D>, 64> under;
    const int found = ray.direction().x == 0.0f && ray.direction().y == 0.0f
                          ? Physics2D::OverlapPointNonAlloc(Vector2(ray.origin().x, ray.origin().y), under,
                                                            Physics2D::AllLayers)
                          : -1;
    // A full buffer may have left colliders out, so 64 hits, like a slanted ray, fall back to
    // checking every collider.
    if (found >= 0 && found < static_cast<int>(under.size())) {
        for (int i = 0; i < found; ++i) colliders.push_back(under[static_cast<std::size_t>(i)].Get());
    } else {
        detail::FindComponents(Collider2D::StaticType(), colliders, /*firstOnly=*/false);
    }
    for (Component* component : colliders) {
        Collider2D* collider = static_cast<Collider2D*>(component);
        if (collider == nullptr || !collider->enabled() || (collider->isTrigger() && !hitTriggers)) continue;
        const float z = collider->transform()->position().z;
        // Solves the ray for the collider's plane: from z -10 with direction z 1, a collider at z
        // 0 is at distance 10 and one at z 5 at 15, so the first wins. A negative distance lies
        // behind the ray's origin.
        const float distance = (z - ray.origin().z) / ray.direction().z;
        if (distance < 0.0f || (best.IsSet() && !(distance < bestDistance))) continue;
        const Vector3 point = ray.GetPoint(distance);
        // The shape is tested at this collider's own crossing point, because a slanted ray meets
        // each plane at a different x and y.
        if (!collider->OverlapPoint(Vector2(point.x, point.y))) continue;
        best = Ref<Component>(collider);
        bestDistance = distance;
    }
    return best;
}

}  // namespace eng
