#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "demo/assets/TileAtlas.h"

namespace demo::levels {

/// What a legend character stands for.
enum class CellKind : std::uint8_t {
    Empty,
    /// Solid ground; the ground builder picks top, fill and edge tiles from the neighbours.
    Ground,
    /// A 2:1 ramp rising to the right: pairs of cells, the low tile first.
    SlopeUp,
    /// A 2:1 ramp falling to the right: the rising pair flipped horizontally.
    SlopeDown,
    /// A slab that can be jumped onto from below.
    OneWay,
    /// A tile of the background, drawn behind without colliders.
    Background,
    /// A copy of a prefab placed at the cell.
    Prefab,
    /// A named cell that places nothing (such as where a moving platform turns back).
    Marker,
    /// A cell a named brush paints on a named tile layer (LevelBrushes.h).
    Brush,
    /// A cell whose tile on a named layer carries a prefab: the layer's chunk makes one copy per cell.
    TilePrefab,
    /// A cell of an area: each 4-connected group of the area's character becomes one object, built by
    /// the area builder of its name (LevelAreas.h). Empty for the tile layers unless the entry also
    /// names a brush.
    Area,
};

/// What a prefab's cell also stands for.
enum class PlacementRole : std::uint8_t { None, Spawn, Exit };

struct LegendEntry {
    char symbol = '.';
    CellKind kind = CellKind::Empty;
    /// The prefab, marker, brush or area name, or the background tile's name.
    std::string name;
    /// The tile layer a brush or tile prefab entry paints (an area's brush too).
    std::string layer;
    /// The brush an area's cells are also painted with (empty for none).
    std::string areaBrush;
    /// The background tile.
    assets::TileId tile = assets::TileId::Count;
    PlacementRole role = PlacementRole::None;
    /// The entry's line in the map text (0 for the built-in empty cell).
    int line = 0;
};

/// A prefab or marker at a cell.
struct Placement {
    std::string name;
    PlacementRole role = PlacementRole::None;
    /// Cell coordinates: x from the left, y from the bottom row (0) up.
    int x = 0;
    int y = 0;
};

/// An area: one 4-connected group of an area character, a filled rectangle of cells.
struct ParsedArea {
    std::string name;
    char symbol = '.';
    /// The area entry's line.
    int line = 0;
    /// The rectangle's bottom-left cell (y from the bottom row up) and its size in cells.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

/// A level map as read: its header, its legend and its cells.
struct ParsedLevel {
    std::string name;
    int width = 0;
    int height = 0;
    /// Texels along a cell's side.
    int tileSize = 0;
    /// The sound group of the level's song.
    std::string music;
    /// Entry 0 is the empty cell '.'; the rest in the order the map lists them.
    std::vector<LegendEntry> legend;
    /// Legend index per cell, rows from the bottom up, each left to right.
    std::vector<std::uint8_t> cells;
    /// In map order: top row first, each left to right.
    std::vector<Placement> prefabs;
    std::vector<Placement> markers;
    /// In map order of each group's top-left cell (top row first, each left to right).
    std::vector<ParsedArea> areas;

    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    /// The cell's entry; the empty entry outside the map.
    const LegendEntry& At(int x, int y) const {
        static const LegendEntry kEmpty;
        if (!Contains(x, y) || legend.empty()) return legend.empty() ? kEmpty : legend.front();
        return legend[cells[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                            static_cast<std::size_t>(x)]];
    }
    CellKind KindAt(int x, int y) const { return At(x, y).kind; }
    /// The spawn's placement (a parsed level has exactly one), none in an empty level.
    std::optional<Placement> Spawn() const {
        for (const Placement& placement : prefabs) {
            if (placement.role == PlacementRole::Spawn) return placement;
        }
        return std::nullopt;
    }
    /// The areas of an area name, in map order.
    std::vector<ParsedArea> AreasOf(std::string_view areaName) const {
        std::vector<ParsedArea> found;
        for (const ParsedArea& area : areas) {
            if (area.name == areaName) found.push_back(area);
        }
        return found;
    }
    /// The placements of a prefab or marker name, in map order.
    std::vector<Placement> PlacementsOf(const std::string& placementName) const {
        std::vector<Placement> found;
        for (const std::vector<Placement>* list : {&prefabs, &markers}) {
            for (const Placement& placement : *list) {
                if (placement.name == placementName) found.push_back(placement);
            }
        }
        return found;
    }
};

}  // namespace demo::levels
