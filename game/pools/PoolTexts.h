#pragma once

namespace game::pooltexts {

/// Category of items that name none.
inline constexpr const char* kDefaultCategory = "Default";
/// Instance names are "<prefab> [#<n>]", like the waves pools' copies; the key is the text before the
/// separator.
inline constexpr const char* kInstanceSeparator = " [#";
inline constexpr const char* kInstanceClosing = "]";
/// The object of a manager made on demand is named this prefix followed by "ObjectPool".
inline constexpr const char* kManagerNamePrefix = "[Auto] ";

}  // namespace game::pooltexts
