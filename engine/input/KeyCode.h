#pragma once

namespace eng {

/// Keys, mouse buttons and controller buttons by number. The numbers are fixed because settings store
/// them:
/// - printable keys use their lower-case ASCII code (Space 32, digits 48-57, letters 97-122), with
///   Backspace 8, Tab 9, Return 13, Escape 27 and Delete 127;
/// - the keypad 256-272, the arrows 273-276, Insert to PageDown 277-281, F1-F15 282-296;
/// - lock and modifier keys 300-308 (right before left), mouse buttons 323-329;
/// - controller buttons 0-19 of any controller 330-349, then 20 codes per controller for controllers
///   1-8 (controller n button k is 330 + 20 n + k).
enum class KeyCode : int {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Clear = 12,
    Return = 13,
    Pause = 19,
    Escape = 27,
    Space = 32,
    Quote = 39,
    Comma = 44,
    Minus = 45,
    Period = 46,
    Slash = 47,
    Alpha0 = 48,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Semicolon = 59,
    Equals = 61,
    LeftBracket = 91,
    Backslash = 92,
    RightBracket = 93,
    BackQuote = 96,
    A = 97,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Delete = 127,
    Keypad0 = 256,
    Keypad1,
    Keypad2,
    Keypad3,
    Keypad4,
    Keypad5,
    Keypad6,
    Keypad7,
    Keypad8,
    Keypad9,
    KeypadPeriod = 266,
    KeypadDivide = 267,
    KeypadMultiply = 268,
    KeypadMinus = 269,
    KeypadPlus = 270,
    KeypadEnter = 271,
    KeypadEquals = 272,
    UpArrow = 273,
    DownArrow = 274,
    RightArrow = 275,
    LeftArrow = 276,
    Insert = 277,
    Home = 278,
    End = 279,
    PageUp = 280,
    PageDown = 281,
    F1 = 282,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    F13,
    F14,
    F15,
    Numlock = 300,
    CapsLock = 301,
    ScrollLock = 302,
    RightShift = 303,
    LeftShift = 304,
    RightControl = 305,
    LeftControl = 306,
    RightAlt = 307,
    LeftAlt = 308,
    Mouse0 = 323,
    Mouse1,
    Mouse2,
    Mouse3,
    Mouse4,
    Mouse5,
    Mouse6,
    JoystickButton0 = 330,
    Joystick1Button0 = 350,
    Joystick2Button0 = 370,
    Joystick3Button0 = 390,
    Joystick4Button0 = 410,
    Joystick5Button0 = 430,
    Joystick6Button0 = 450,
    Joystick7Button0 = 470,
    Joystick8Button0 = 490,
};

namespace keycodes {

inline constexpr int kMouseButtons = 7;
inline constexpr int kControllers = 8;
inline constexpr int kControllerButtons = 20;
/// One past the highest code.
inline constexpr int kCount = 510;

constexpr int ToInt(KeyCode code) { return static_cast<int>(code); }
constexpr bool IsValid(int code) { return code >= 0 && code < kCount; }
/// Mouse button 0-6.
constexpr KeyCode MouseButton(int button) { return static_cast<KeyCode>(ToInt(KeyCode::Mouse0) + button); }
/// Button 0-19 of controller 1-8, or of any controller for controller 0.
constexpr KeyCode ControllerButton(int controller, int button) {
    return static_cast<KeyCode>(ToInt(KeyCode::JoystickButton0) + kControllerButtons * controller + button);
}
constexpr bool IsAnyControllerButton(int code) {
    return code >= ToInt(KeyCode::JoystickButton0) && code < ToInt(KeyCode::Joystick1Button0);
}

}  // namespace keycodes

}  // namespace eng
