/*
 * Chooses the tile to draw in a cell from its legend entry and, for ground, ramps and slabs, from
 * its neighbours. Ground, one-way and background cells have a function each, and a cell of another
 * kind gives no tile there. Ground asks IsSolid about its four neighbours; ramps and slabs look
 * along their row instead. The functions keep no state, so cells can be asked about in any order.
 */
#include "demo/levels/LevelTiles.h"

#include "demo/levels/LevelBrushes.h"

namespace demo::levels {

namespace {

using assets::TileId;

bool IsRamp(CellKind kind) { return kind == CellKind::SlopeUp || kind == CellKind::SlopeDown; }

// Cells of a run of `kind` in row y before (dx -1) or after (dx +1) column x.
int RunLength(const ParsedLevel& level, int x, int y, int dx, CellKind kind) {
    int count = 0;
    for (int cx = x + dx; level.Contains(cx, y) && level.KindAt(cx, y) == kind; cx += dx) ++count;
    return count;
}

}  // namespace

bool IsSolid(const ParsedLevel& level, int x, int y) {
    // This test must come before Contains: a cell above the map is also outside it, and would
    // otherwise count as solid and cost the top row its grass.
    if (y >= level.height) return false;
    if (!level.Contains(x, y)) return true;
    const LegendEntry& entry = level.At(x, y);
    if (entry.kind == CellKind::Brush) return IsGroundBrushCell(entry);
    return entry.kind == CellKind::Ground || IsRamp(entry.kind);
}

bool IsGroundBrushCell(const LegendEntry& entry) {
    if (entry.kind != CellKind::Brush || entry.layer != kGroundLayer) return false;
    const LevelBrush* brush = FindLevelBrush(entry.name);
    return brush != nullptr && brush->kind == BrushKind::Autotile;
}

std::optional<TileChoice> GroundTileAt(const ParsedLevel& level, int x, int y) {
    if (!level.Contains(x, y)) return std::nullopt;
    const CellKind kind = level.KindAt(x, y);
    if (kind == CellKind::SlopeUp) {
        // From the left end, the cells have 0, 1, 2, 3 of their kind before them, giving low,
        // high, low, high.
        const bool high = RunLength(level, x, y, -1, kind) % 2 == 1;
        return TileChoice{high ? TileId::SlopeHigh : TileId::SlopeLow, false};
    }
    if (kind == CellKind::SlopeDown) {
        // Counted to the right, since the mirrored pair ends low: a two-cell fall gives high (one
        // cell after it), then low (none).
        const bool high = RunLength(level, x, y, +1, kind) % 2 == 1;
        return TileChoice{high ? TileId::SlopeHigh : TileId::SlopeLow, true};
    }
    if (kind != CellKind::Ground) return std::nullopt;

    const bool above = IsSolid(level, x, y + 1);
    const bool below = IsSolid(level, x, y - 1);
    const bool left = IsSolid(level, x - 1, y);
    const bool right = IsSolid(level, x + 1, y);
    // Tiles in rows of three (left, centre, right): top, middle, bottom.
    static constexpr TileId kTiles[3][3] = {
        {TileId::GroundTopLeft, TileId::GroundTop, TileId::GroundTopRight},
        {TileId::GroundLeft, TileId::GroundFill, TileId::GroundRight},
        {TileId::GroundBottomLeft, TileId::GroundBottom, TileId::GroundBottomRight},
    };
    // Open above wins over open below, so a floor one cell thick gets top tiles.
    const int row = !above ? 0 : !below ? 2 : 1;
    const int column = (!left && right) ? 0 : (left && !right) ? 2 : 1;
    return TileChoice{kTiles[row][column], false};
}

std::optional<TileChoice> OneWayTileAt(const ParsedLevel& level, int x, int y) {
    if (!level.Contains(x, y) || level.KindAt(x, y) != CellKind::OneWay) return std::nullopt;
    // Unlike ground, a slab does not run on past the map: in column 0 the left side counts as
    // open.
    const bool left = level.Contains(x - 1, y) && level.KindAt(x - 1, y) == CellKind::OneWay;
    const bool right = level.Contains(x + 1, y) && level.KindAt(x + 1, y) == CellKind::OneWay;
    const TileId tile = (!left && right)   ? TileId::SlabLeft
                        : (left && !right) ? TileId::SlabRight
                                           : TileId::SlabMiddle;
    return TileChoice{tile, false};
}

std::optional<TileChoice> BackgroundTileAt(const ParsedLevel& level, int x, int y) {
    if (!level.Contains(x, y)) return std::nullopt;
    const LegendEntry& entry = level.At(x, y);
    if (entry.kind != CellKind::Background) return std::nullopt;
    return TileChoice{entry.tile, false};
}

}  // namespace demo::levels
