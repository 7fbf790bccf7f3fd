#pragma once

#include <optional>

#include "demo/assets/TileAtlas.h"
#include "demo/levels/ParsedLevel.h"

namespace demo::levels {

/// A tile to draw in a cell, mirrored left-right or not.
struct TileChoice {
    assets::TileId tile = assets::TileId::GroundFill;
    bool flipHorizontal = false;

    bool operator==(const TileChoice&) const = default;
};

/// Whether the cell holds ground or a ramp, or an autotile brush on the ground layer. Cells below the
/// map and to its sides count as solid (the ground runs on past the edges); cells above it do not.
bool IsSolid(const ParsedLevel& level, int x, int y);

/// Whether a legend entry paints an autotile (ground) brush on the ground layer.
bool IsGroundBrushCell(const LegendEntry& entry);

/// The ground layer's tile of a cell (none unless it holds ground or a ramp).
///
/// Ground takes its row from the cells above and below: nothing solid above gives a top tile (grass),
/// something solid above but not below a bottom tile, otherwise a middle one; and its column from the
/// cells beside it: open on the left only gives a left edge, open on the right only a right edge,
/// otherwise the centre (a one-cell column has no side to prefer). Top and bottom edges meet side
/// edges in corner tiles; ramps count as solid neighbours, so the ground under and beside a ramp is
/// fill.
///
/// Ramps rise or fall one cell over two: a rising run alternates low and high tiles from its left end;
/// a falling run is the same pair mirrored, alternating from its right end.
std::optional<TileChoice> GroundTileAt(const ParsedLevel& level, int x, int y);

/// The one-way layer's tile: the slab's left end, middle or right end along a run of one-way cells
/// (a single cell is a middle piece).
std::optional<TileChoice> OneWayTileAt(const ParsedLevel& level, int x, int y);

/// The background layer's tile: the one the cell's legend entry names.
std::optional<TileChoice> BackgroundTileAt(const ParsedLevel& level, int x, int y);

}  // namespace demo::levels
