#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/input/KeyCode.h"

namespace eng {

/// The key names of GetKey(string) and of axis bindings, all lower case. Besides the table below:
/// "a"-"z", "0"-"9", "f1"-"f15", "[0]"-"[9]" (keypad), "mouse 0"-"mouse 6", "joystick button 0"-"19"
/// (any controller) and "joystick N button K" (controller N = 1-8, K = 0-19).
struct KeyNameEntry {
    std::string_view name;
    KeyCode code;
};

inline constexpr KeyNameEntry kKeyNames[] = {
    {"backspace", KeyCode::Backspace},
    {"tab", KeyCode::Tab},
    {"clear", KeyCode::Clear},
    {"return", KeyCode::Return},
    {"pause", KeyCode::Pause},
    {"escape", KeyCode::Escape},
    {"space", KeyCode::Space},
    {"'", KeyCode::Quote},
    {",", KeyCode::Comma},
    {"-", KeyCode::Minus},
    {".", KeyCode::Period},
    {"/", KeyCode::Slash},
    {";", KeyCode::Semicolon},
    {"=", KeyCode::Equals},
    {"[", KeyCode::LeftBracket},
    {"\\", KeyCode::Backslash},
    {"]", KeyCode::RightBracket},
    {"`", KeyCode::BackQuote},
    {"delete", KeyCode::Delete},
    {"[.]", KeyCode::KeypadPeriod},
    {"[/]", KeyCode::KeypadDivide},
    {"[*]", KeyCode::KeypadMultiply},
    {"[-]", KeyCode::KeypadMinus},
    {"[+]", KeyCode::KeypadPlus},
    {"enter", KeyCode::KeypadEnter},
    {"equals", KeyCode::KeypadEquals},
    {"up", KeyCode::UpArrow},
    {"down", KeyCode::DownArrow},
    {"right", KeyCode::RightArrow},
    {"left", KeyCode::LeftArrow},
    {"insert", KeyCode::Insert},
    {"home", KeyCode::Home},
    {"end", KeyCode::End},
    {"page up", KeyCode::PageUp},
    {"page down", KeyCode::PageDown},
    {"numlock", KeyCode::Numlock},
    {"caps lock", KeyCode::CapsLock},
    {"scroll lock", KeyCode::ScrollLock},
    {"right shift", KeyCode::RightShift},
    {"left shift", KeyCode::LeftShift},
    {"right ctrl", KeyCode::RightControl},
    {"left ctrl", KeyCode::LeftControl},
    {"right alt", KeyCode::RightAlt},
    {"left alt", KeyCode::LeftAlt},
};

/// The code of a key name, or nothing for an unknown name (names compare exactly).
std::optional<KeyCode> KeyCodeFromName(std::string_view name);
/// The name of a code ("" for a number without one).
std::string KeyName(KeyCode code);

}  // namespace eng
