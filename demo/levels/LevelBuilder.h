#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "demo/levels/ParsedLevel.h"
#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace eng {
class GameObject;
}

namespace tilemap {
class GridweaveTilemap;
class Tileset;
}  // namespace tilemap

namespace demo::levels {

/// The settings of the level's three tile layers.
struct LevelLayerLayout {
    static constexpr const char* kGroundName = "Ground";
    static constexpr const char* kOneWayName = "OneWay";
    static constexpr const char* kBackgroundName = "Background";
    /// The background scrolls at half the camera's horizontal speed.
    static constexpr eng::Vector2 kBackgroundParallax{0.5f, 1.0f};
    /// Texels of a slab's top band that collide, of kTilePixels.
    static constexpr int kSlabPixels = 6;
};

/// What the builder made: the tile layers, the objects placed from the legend (in map order) and where
/// things are. Cell (x, y) covers [x, x + 1] x [y, y + 1] in world units.
struct BuiltLevel {
    /// Parent of everything built.
    eng::Ref<eng::GameObject> root;
    eng::Ref<tilemap::GridweaveTilemap> ground;
    eng::Ref<tilemap::GridweaveTilemap> oneWay;
    eng::Ref<tilemap::GridweaveTilemap> background;
    std::vector<eng::Ref<eng::GameObject>> objects;
    /// The centre of the spawn's cell.
    eng::Vector3 spawn;
    /// The whole map.
    eng::Bounds bounds;
};

/// The centre of a cell in world units.
eng::Vector3 CellCentre(int x, int y);

/// The tileset of the generated atlas: one tile per assets::TileId, ground and ramps colliding with
/// their drawn outline, slabs with their top band, background tiles not at all.
eng::Ref<tilemap::Tileset> MakeLevelTileset();

/// The first fault the builder finds in a parsed level, beyond what the parser checks: a prefab the
/// game does not have, a spawn that is not the first checkpoint along the level, a moving platform
/// without a PlatformEnd marker to its right in its row. "<source>:<line>: <reason>" naming the legend
/// entry's line; empty when the level can be built.
std::string CheckLevel(const ParsedLevel& level, std::string_view source);

/// Builds the level into the active scene: the ground tilemap (platform layer, edge colliders), the
/// one-way tilemap (one-way layer, edge colliders) and the background tilemap (no colliders, drawn
/// behind, parallax kBackgroundParallax), all pixel snapped, with meshes and colliders made now; then
/// a copy of the legend's prefab at each placement, the moving platform travelling from its cell to
/// its marker. A level CheckLevel faults logs that one error and builds nothing.
std::optional<BuiltLevel> BuildLevel(const ParsedLevel& level, std::string_view source);

/// Parses the map text and builds it; a parse fault logs its one error and builds nothing.
std::optional<BuiltLevel> BuildLevelFromText(std::string_view text, std::string_view source);

}  // namespace demo::levels
