#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Declare.h"
#include "tilemap/TileFlags.h"
#include "tilemap/brushes/TilesetBrush.h"

namespace tilemap {

/// Autotiling from the four side neighbours: the mask N | E << 1 | S << 2 | W << 3 (y up) of the
/// neighbours that belong to the terrain picks the cell's table entry.
class FourNeighbourBrush : public TilesetBrush {
    ENG_ASSET(FourNeighbourBrush, TilesetBrush)
public:
    /// Indexed by the four-neighbour mask; 0xFFFFFFFF: unset.
    std::array<std::uint32_t, 16> neighbourTiles = FilledTable();
    ENG_FIELDS(neighbourTiles)

    /// The mask of the cell's side neighbours that autotile with the brush `brushId`.
    int NeighbourMask(eng::Ref<GridweaveTilemap> tilemap, int gridX, int gridY, int brushId);

    std::uint32_t PreviewTileData() override { return neighbourTiles[0]; }
    std::uint32_t Refresh(eng::Ref<GridweaveTilemap> tilemap, int gridX, int gridY,
                          std::uint32_t tileData) override;
    /// Registers the chosen entry's animated brush; always a whole tile.
    std::optional<std::vector<std::uint32_t>> GetSubtiles(eng::Ref<GridweaveTilemap> tilemap, int gridX,
                                                          int gridY, std::uint32_t tileData) override;

private:
    static std::array<std::uint32_t, 16> FilledTable() {
        std::array<std::uint32_t, 16> table{};
        table.fill(TileData::kEmpty);
        return table;
    }
};

}  // namespace tilemap
