/*
 * Draws a cell from four quarters, each picked in GetSubtiles from the three neighbours around
 * that quarter as AutotileWith judges them, while Refresh supplies the whole-tile word.
 */
#include "tilemap/brushes/FourTileCornerBrush.h"

#include "tilemap/TileFlags.h"

namespace tilemap {

std::uint32_t FourTileCornerBrush::Refresh(eng::Ref<GridweaveTilemap>, int, int, std::uint32_t tileData) {
    return (tileData & ~TileData::kTileIdMask) | (neighbourTiles[0] & TileData::kTileIdMask);
}

std::optional<std::vector<std::uint32_t>> FourTileCornerBrush::GetSubtiles(eng::Ref<GridweaveTilemap> tilemap,
                                                                           int gridX, int gridY,
                                                                           std::uint32_t tileData) {
    for (const std::uint32_t entry : neighbourTiles) {
        if (entry == TileData::kEmpty) return std::nullopt;
    }
    const int brushId = OwnBrushId(tileData);
    const auto at = [&](int dx, int dy) { return AutotileWith(tilemap, brushId, gridX + dx, gridY + dy); };
    const bool n = at(0, 1), ne = at(1, 1), e = at(1, 0), se = at(1, -1), s = at(0, -1), sw = at(-1, -1),
               w = at(-1, 0), nw = at(-1, 1);
    const std::array<std::uint32_t, 4>& t = neighbourTiles;
    // The order is bottom-left, bottom-right, top-left, top-right. With w and s present but sw
    // missing, the bottom-left quarter stays t[0]; once sw is present too it becomes t[3].
    return std::vector<std::uint32_t>{w && s && sw ? t[3] : t[0], s && se && e ? t[2] : t[1],
                                      n && nw && w ? t[1] : t[2], n && ne && e ? t[0] : t[3]};
}

}  // namespace tilemap
