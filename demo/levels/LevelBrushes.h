#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace demo::levels {

/// The tile layers a level map names, by name. Each is a tilemap of that object name under the level's
/// tilemap group.
inline constexpr std::string_view kBackgroundLayer = "Background";
inline constexpr std::string_view kGroundLayer = "Ground";
inline constexpr std::string_view kOneWayLayer = "OneWay";
inline constexpr std::string_view kWaterLayer = "Water";
inline constexpr std::array<std::string_view, 4> kLevelLayerNames = {kBackgroundLayer, kGroundLayer,
                                                                     kOneWayLayer, kWaterLayer};

inline constexpr bool IsLevelLayer(std::string_view name) {
    for (const std::string_view layer : kLevelLayerNames) {
        if (layer == name) return true;
    }
    return false;
}

/// How a brush picks a cell's tile.
enum class BrushKind : std::uint8_t {
    /// From the four side neighbours painted with an autotile brush (the ground's pieces).
    Autotile,
    /// Every cell shows the same frame of the water, floor(t * 4) mod 3 of the real-time clock.
    Animated,
    /// A weighted pick among the backdrop variants, drawn from the seeded global generator.
    Random,
};

/// A brush a legend entry can name.
struct LevelBrush {
    std::string_view name;
    BrushKind kind;
    /// Its cells' corners are darkened by the vertex-paint brush (the cave).
    bool shaded;
};

/// The brushes by name. The autotile brushes are one tileset brush, so the cave's ground joins the
/// ground outside it; the shaded ones differ only in their corner colours.
inline constexpr std::array<LevelBrush, 5> kLevelBrushes = {{
    {"Ground", BrushKind::Autotile, false},
    {"CaveGround", BrushKind::Autotile, true},
    {"Water", BrushKind::Animated, false},
    {"Backdrop", BrushKind::Random, false},
    {"CaveBackdrop", BrushKind::Random, true},
}};

/// The brush of that name; none when unknown.
inline constexpr const LevelBrush* FindLevelBrush(std::string_view name) {
    for (const LevelBrush& brush : kLevelBrushes) {
        if (brush.name == name) return &brush;
    }
    return nullptr;
}

}  // namespace demo::levels
