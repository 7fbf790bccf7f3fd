#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Declare.h"
#include "tilemap/brushes/TilesetBrush.h"

namespace tilemap {

/// Draws every cell from quarters of a 2 x 2 block of tiles (0 bottom-left, 1 bottom-right, 2 top-left,
/// 3 top-right): a quarter shows its own block tile's quarter (an outer corner) unless its three
/// neighbours are all present, when it shows the diagonally opposite tile (an inside quarter).
class FourTileCornerBrush : public TilesetBrush {
    ENG_ASSET(FourTileCornerBrush, TilesetBrush)
public:
    /// 0xFFFFFFFF: unset; with any entry unset cells are drawn whole.
    std::array<std::uint32_t, 4> neighbourTiles{0, 1, 2, 3};
    ENG_FIELDS(neighbourTiles)

    std::uint32_t PreviewTileData() override { return neighbourTiles[0]; }
    /// The cell's brush id and flags with the tile id of entry 0 (no linked refresh).
    std::uint32_t Refresh(eng::Ref<GridweaveTilemap> tilemap, int gridX, int gridY,
                          std::uint32_t tileData) override;
    /// The four quarter entries as they are (no linked refresh, no animation).
    std::optional<std::vector<std::uint32_t>> GetSubtiles(eng::Ref<GridweaveTilemap> tilemap, int gridX,
                                                          int gridY, std::uint32_t tileData) override;
};

}  // namespace tilemap
