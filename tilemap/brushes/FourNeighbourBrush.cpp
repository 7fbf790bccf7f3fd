/*
 * Picks one of 16 table entries from the four side neighbours. Refresh and GetSubtiles both derive
 * the mask from the cell's own brush id, so the word written and the brush registered for
 * animation come from the same entry.
 */
#include "tilemap/brushes/FourNeighbourBrush.h"

#include <utility>

namespace tilemap {

int FourNeighbourBrush::NeighbourMask(eng::Ref<GridweaveTilemap> tilemap, int gridX, int gridY, int brushId) {
    // Neighbours to the north and west give 1 | 8 = 9. The four bits span exactly 0 to 15, so
    // callers index the 16 entries without a range check.
    int mask = 0;
    if (AutotileWith(tilemap, brushId, gridX, gridY + 1)) mask |= 1;
    if (AutotileWith(tilemap, brushId, gridX + 1, gridY)) mask |= 2;
    if (AutotileWith(tilemap, brushId, gridX, gridY - 1)) mask |= 4;
    if (AutotileWith(tilemap, brushId, gridX - 1, gridY)) mask |= 8;
    return mask;
}

std::uint32_t FourNeighbourBrush::Refresh(eng::Ref<GridweaveTilemap> tilemap, int gridX, int gridY,
                                          std::uint32_t tileData) {
    const int mask = NeighbourMask(tilemap, gridX, gridY, OwnBrushId(tileData));
    // The mask is computed first, since this call gives the tilemap away.
    return LinkedResult(std::move(tilemap), gridX, gridY, tileData, neighbourTiles[mask]);
}

std::optional<std::vector<std::uint32_t>> FourNeighbourBrush::GetSubtiles(eng::Ref<GridweaveTilemap> tilemap,
                                                                          int gridX, int gridY,
                                                                          std::uint32_t tileData) {
    // Only an entry naming a brush can animate; the neighbours need no second look otherwise.
    if (AnyEntryNamesBrush(neighbourTiles.data(), neighbourTiles.size())) {
        RegisterIfAnimated(
            neighbourTiles[NeighbourMask(std::move(tilemap), gridX, gridY, OwnBrushId(tileData))], -1);
    }
    return std::nullopt;
}

}  // namespace tilemap
