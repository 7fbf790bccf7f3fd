#pragma once

namespace eng {

/// Options of messages sent by name. IncludeInactive is our addition, for objects that must be told
/// something while deactivated.
enum class SendMessageOptions : int {
    RequireReceiver = 0,
    DontRequireReceiver = 1,
    IncludeInactive = 2,
};
constexpr SendMessageOptions operator|(SendMessageOptions a, SendMessageOptions b) {
    return static_cast<SendMessageOptions>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasOption(SendMessageOptions set, SendMessageOptions option) {
    return (static_cast<int>(set) & static_cast<int>(option)) != 0;
}

}  // namespace eng
