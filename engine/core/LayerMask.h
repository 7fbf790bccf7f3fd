#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace eng {

/// A set of layers as a bit mask, and the engine's layer names (0 "Default", 2 "Ignore Raycast",
/// 5 "UI"; the game names layers 8-31).
struct LayerMask {
    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int mask) : value(mask) {}  // NOLINT: converts like an int
    constexpr operator int() const { return value; }

    /// -1 for an unknown or empty name.
    static int NameToLayer(std::string_view name);
    /// Empty for a layer without a name or out of range.
    static std::string LayerToName(int layer);
    static int GetMask(std::initializer_list<std::string_view> names);
    /// Names a layer (8-31; the built-in ones cannot be renamed). Returns false when refused.
    static bool SetLayerName(int layer, std::string_view name);
};

}  // namespace eng
