/*
 * Keeps the table of 32 layer names and translates between names, layer numbers and bit masks.
 * Lookups and renames share one table, built on first use.
 */
#include "engine/core/LayerMask.h"

#include <array>

#include "engine/core/StaticState.h"
#include "engine/math/Numeric.h"

namespace eng {

namespace {

// Slots 3, 6 and 7 stay empty, as do 8 to 31 until the game names them.
std::array<std::string, 32> BuiltInNames() {
    std::array<std::string, 32> names;
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    return names;
}

std::array<std::string, 32>& Names() {
    static std::array<std::string, 32> names = [] {
        // Registered once, on first use; the reset drops names the game has set.
        OnStaticReset([] { Names() = BuiltInNames(); });
        return BuiltInNames();
    }();
    return names;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Without this, an empty name would match the first unnamed slot, 3.
    if (name.empty()) return -1;
    const auto& names = Names();
    for (int i = 0; i < 32; ++i) {
        if (names[static_cast<std::size_t>(i)] == name) return i;
    }
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer > 31) return {};
    return Names()[static_cast<std::size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (std::string_view name : names) {
        const int layer = NameToLayer(name);
        // Unknown names add nothing: "Default", "UI" and an unknown name set just bits 0 and 5.
        if (layer >= 0) mask |= static_cast<int>(LayerBit(layer));
    }
    return mask;
}

bool LayerMask::SetLayerName(int layer, std::string_view name) {
    if (layer < 8 || layer > 31) return false;
    Names()[static_cast<std::size_t>(layer)] = std::string(name);
    return true;
}

}  // namespace eng
