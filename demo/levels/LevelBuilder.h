#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "demo/assets/TileAtlas.h"
#include "demo/levels/ParsedLevel.h"
#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace eng {
class GameObject;
}

namespace tilemap {
class GridweaveTilemap;
class TilemapGroup;
class Tileset;
}  // namespace tilemap

namespace demo::levels {

/// The settings of the level's four tile layers (named as kLevelLayerNames) and their brushes.
struct LevelLayerLayout {
    static constexpr const char* kGroundName = "Ground";
    static constexpr const char* kOneWayName = "OneWay";
    static constexpr const char* kBackgroundName = "Background";
    static constexpr const char* kWaterName = "Water";
    /// The object of the tilemap group, parent of the four layers.
    static constexpr const char* kGroupName = "Tilemaps";
    /// The background scrolls at half the camera's horizontal speed.
    static constexpr eng::Vector2 kBackgroundParallax{0.5f, 1.0f};
    /// Texels of a slab's top band that collide, of kTilePixels.
    static constexpr int kSlabPixels = 6;
    /// The water brush's frames a second.
    static constexpr int kWaterFramesPerSecond = 4;
    /// The backdrop brush's variants and their weights.
    static constexpr std::array<assets::TileId, 3> kBackdropTiles = {
        assets::TileId::Backdrop0, assets::TileId::Backdrop1, assets::TileId::Backdrop2};
    static constexpr std::array<float, 3> kBackdropWeights = {6.0f, 2.0f, 1.0f};
    /// The vertex-paint brush multiplies each corner within kShadeRadius of a shaded cell's centre by
    /// this colour: its own four corners, and the corners its neighbours share with it, so a corner
    /// deep in the cave (four shaded cells around it) darkens four times and the cave's edge less.
    static constexpr eng::Color kShadeColor{0.8f, 0.8f, 0.86f, 1.0f};
    static constexpr float kShadeRadius = 0.75f;
};

/// The ground brush's tile for each four-neighbour mask (N | E << 1 | S << 2 | W << 3): a lone cell,
/// column and run pieces, corners, edges and the fill.
inline constexpr std::array<assets::TileId, 16> kGroundBrushTiles = {
    assets::TileId::GroundSingle,      assets::TileId::GroundColumnBottom, assets::TileId::GroundRunLeft,
    assets::TileId::GroundBottomLeft,  assets::TileId::GroundColumnTop,    assets::TileId::GroundColumn,
    assets::TileId::GroundTopLeft,     assets::TileId::GroundLeft,         assets::TileId::GroundRunRight,
    assets::TileId::GroundBottomRight, assets::TileId::GroundRunMiddle,    assets::TileId::GroundBottom,
    assets::TileId::GroundTopRight,    assets::TileId::GroundRight,        assets::TileId::GroundTop,
    assets::TileId::GroundFill,
};

/// An area of the map and the object its builder made.
struct BuiltArea {
    std::string name;
    /// The cells (x, y from the bottom row, width, height).
    ParsedArea cells;
    /// The same rectangle in world units.
    eng::Rect worldRect;
    eng::Ref<eng::GameObject> object;
};

/// What the builder made: the tile layers, the objects placed from the legend (in map order) and where
/// things are. Cell (x, y) covers [x, x + 1] x [y, y + 1] in world units.
struct BuiltLevel {
    /// Parent of everything built.
    eng::Ref<eng::GameObject> root;
    /// The group of the tile layers (a child of the root), which finds each by name.
    eng::Ref<tilemap::TilemapGroup> tilemaps;
    eng::Ref<tilemap::GridweaveTilemap> ground;
    eng::Ref<tilemap::GridweaveTilemap> oneWay;
    eng::Ref<tilemap::GridweaveTilemap> background;
    eng::Ref<tilemap::GridweaveTilemap> water;
    std::vector<eng::Ref<eng::GameObject>> objects;
    /// In map order.
    std::vector<BuiltArea> areas;
    /// The centre of the spawn's cell.
    eng::Vector3 spawn;
    /// The whole map.
    eng::Bounds bounds;
};

/// The centre of a cell in world units.
eng::Vector3 CellCentre(int x, int y);

/// The tileset of the generated atlas: one tile per assets::TileId, ground and ramps colliding with
/// their drawn outline, slabs with their top band, water and background tiles not at all; with the
/// brushes of kLevelBrushes registered, each under its kind's name ("Ground" the four-neighbour
/// autotile brush of kGroundBrushTiles, "Water" the animated brush, "Backdrop" the random brush).
eng::Ref<tilemap::Tileset> MakeLevelTileset();

/// The tileset brush id a level brush paints with (the autotile brushes share one); 0 when unknown.
int LevelBrushId(const tilemap::Tileset& tileset, std::string_view levelBrushName);

/// The first fault the builder finds in a parsed level, beyond what the parser checks: a prefab or tile
/// prefab the game does not have (neither a level object nor in the prefab registry), an area without
/// a registered builder, a spawn that is not the first checkpoint along the level, a moving platform
/// without a PlatformEnd marker to its right in its row. "<source>:<line>: <reason>" naming the legend
/// entry's line; empty when the level can be built.
std::string CheckLevel(const ParsedLevel& level, std::string_view source);

/// Builds the level into the active scene. The tile layers are children of the root's tilemap group
/// (kGroupName): the background tilemap (no colliders, drawn behind, parallax kBackgroundParallax), the
/// ground tilemap (platform layer, edge colliders), the one-way tilemap (one-way layer, edge colliders)
/// and the water tilemap (no colliders, drawn in front), all pixel snapped, in chunks of 60 x 60, with
/// meshes and colliders made now. Brush cells carry their brush's id (the map's rectangle is the
/// layer's bounds, so the ground runs on past its edges); shaded brushes' cells get their corners
/// darkened by the vertex-paint brush; a tile prefab cell's tile makes the layer's chunk place one copy
/// of the prefab there. Then each area's object, made by its builder, and a copy of the legend's
/// prefab at each placement, the moving platform travelling from its cell to its marker. A level
/// CheckLevel faults logs that one error and builds nothing.
std::optional<BuiltLevel> BuildLevel(const ParsedLevel& level, std::string_view source);

/// Parses the map text and builds it; a parse fault logs its one error and builds nothing.
std::optional<BuiltLevel> BuildLevelFromText(std::string_view text, std::string_view source);

}  // namespace demo::levels
