/*
 * Converts key names to codes and codes back to names. Both directions search kKeyNames first and
 * then fall back on rules for the regular families: letters, digits, keypad digits, function keys,
 * mouse buttons and controller buttons. The ranges in FromPattern and KeyName must be changed
 * together, so that a name produced by KeyName reads back as the same code.
 */
#include "engine/input/KeyNames.h"

#include <charconv>

namespace eng {

namespace {

// A whole decimal number in lo..hi, nothing else.
std::optional<int> ParseSmall(std::string_view text, int lo, int hi) {
    // Two digits are enough for the largest limit passed in, 19. A leading zero is refused, so
    // "f01" is not read as F1, while a lone "0" is accepted.
    if (text.empty() || text.size() > 2 || (text.size() > 1 && text[0] == '0')) return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first non-digit without an error, so "1a" is only caught by
    // comparing end with the end of the text.
    if (error != std::errc() || end != text.data() + text.size() || value < lo || value > hi)
        return std::nullopt;
    return value;
}

// On a mismatch the text is left as it was, so the caller can try another prefix on the same view.
bool TakePrefix(std::string_view& text, std::string_view prefix) {
    if (!text.starts_with(prefix)) return false;
    text.remove_prefix(prefix.size());
    return true;
}

std::optional<KeyCode> FromPattern(std::string_view name) {
    // One-character names are settled here, so "f" is the letter key and does not reach the
    // function key prefix below. The character's value is itself the code.
    if (name.size() == 1) {
        const char c = name[0];
        if (c >= 'a' && c <= 'z') return static_cast<KeyCode>(c);
        if (c >= '0' && c <= '9') return static_cast<KeyCode>(c);
        return std::nullopt;
    }
    if (name.size() == 3 && name[0] == '[' && name[2] == ']' && name[1] >= '0' && name[1] <= '9') {
        return static_cast<KeyCode>(keycodes::ToInt(KeyCode::Keypad0) + (name[1] - '0'));
    }
    std::string_view rest = name;
    if (TakePrefix(rest, "f")) {
        if (const auto n = ParseSmall(rest, 1, 15))
            return static_cast<KeyCode>(keycodes::ToInt(KeyCode::F1) + *n - 1);
        return std::nullopt;
    }
    if (TakePrefix(rest, "mouse ")) {
        if (const auto n = ParseSmall(rest, 0, keycodes::kMouseButtons - 1)) return keycodes::MouseButton(*n);
        return std::nullopt;
    }
    if (!TakePrefix(rest, "joystick ")) return std::nullopt;
    // Stays 0, meaning any controller, when "button " follows "joystick " directly.
    int controller = 0;
    if (!TakePrefix(rest, "button ")) {
        const std::size_t space = rest.find(' ');
        if (space == std::string_view::npos) return std::nullopt;
        const auto n = ParseSmall(rest.substr(0, space), 1, keycodes::kControllers);
        if (!n) return std::nullopt;
        controller = *n;
        rest.remove_prefix(space + 1);
        if (!TakePrefix(rest, "button ")) return std::nullopt;
    }
    if (const auto k = ParseSmall(rest, 0, keycodes::kControllerButtons - 1)) {
        // For "joystick 2 button 5" this gives 330 + 20 * 2 + 5 = 375.
        return keycodes::ControllerButton(controller, *k);
    }
    return std::nullopt;
}

}  // namespace

std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
    // The table goes first because names such as "page up" or "[" match no pattern.
    for (const KeyNameEntry& entry : kKeyNames) {
        if (entry.name == name) return entry.code;
    }
    return FromPattern(name);
}

std::string KeyName(KeyCode code) {
    for (const KeyNameEntry& entry : kKeyNames) {
        if (entry.code == code) return std::string(entry.name);
    }
    const int c = keycodes::ToInt(code);
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return std::string(1, static_cast<char>(c));
    if (c >= keycodes::ToInt(KeyCode::Keypad0) && c <= keycodes::ToInt(KeyCode::Keypad9)) {
        return "[" + std::to_string(c - keycodes::ToInt(KeyCode::Keypad0)) + "]";
    }
    if (c >= keycodes::ToInt(KeyCode::F1) && c <= keycodes::ToInt(KeyCode::F15)) {
        return "f" + std::to_string(c - keycodes::ToInt(KeyCode::F1) + 1);
    }
    const int mouse0 = keycodes::ToInt(KeyCode::Mouse0);
    if (c >= mouse0 && c < mouse0 + keycodes::kMouseButtons) return "mouse " + std::to_string(c - mouse0);
    const int pad0 = keycodes::ToInt(KeyCode::JoystickButton0);
    if (c >= pad0 && c < keycodes::kCount) {
        // Reverses ControllerButton: 375 - 330 = 45, then 45 / 20 = 2 and 45 % 20 = 5, giving
        // "joystick 2 button 5".
        const int controller = (c - pad0) / keycodes::kControllerButtons;
        const int button = (c - pad0) % keycodes::kControllerButtons;
        if (controller == 0) return "joystick button " + std::to_string(button);
        return "joystick " + std::to_string(controller) + " button " + std::to_string(button);
    }
    // Reached by None, by the gaps between the ranges (297 for example) and by numbers outside
    // them.
    return "";
}

}  // namespace eng
