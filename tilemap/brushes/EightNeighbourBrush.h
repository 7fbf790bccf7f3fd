#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Declare.h"
#include "tilemap/TileFlags.h"
#include "tilemap/brushes/TilesetBrush.h"

namespace tilemap {

/// Autotiling from all eight neighbours. Bits from bit 0: N, NE, E, SE, S, SW, W, NW (y up); a diagonal
/// counts only when both side neighbours beside it do, which leaves 47 masks. The mask's slot in the
/// fixed mask table picks the cell's table entry.
class EightNeighbourBrush : public TilesetBrush {
    ENG_ASSET(EightNeighbourBrush, TilesetBrush)
public:
    static constexpr int kSlotCount = 49;

    /// One entry per slot of MaskTable; 0xFFFFFFFF: unset.
    std::array<std::uint32_t, kSlotCount> neighbourTiles = FilledTable();
    ENG_FIELDS(neighbourTiles)

    /// Entry k is the mask that selects neighbourTiles[k]: the 47 masks in ascending order, then -1 twice.
    /// Stored tables are laid out by it, so it never changes.
    static const std::array<int, kSlotCount>& MaskTable();
    /// The slot of a mask, -1 for a mask that cannot occur.
    static int SlotOf(int mask);

    /// The eight-neighbour mask of the cell for the brush `brushId`.
    int NeighbourMask(eng::Ref<GridweaveTilemap> tilemap, int gridX, int gridY, int brushId);

    std::uint32_t PreviewTileData() override { return neighbourTiles[0]; }
    std::uint32_t Refresh(eng::Ref<GridweaveTilemap> tilemap, int gridX, int gridY,
                          std::uint32_t tileData) override;
    /// Registers the chosen entry's animated brush; always a whole tile.
    std::optional<std::vector<std::uint32_t>> GetSubtiles(eng::Ref<GridweaveTilemap> tilemap, int gridX,
                                                          int gridY, std::uint32_t tileData) override;

private:
    static std::array<std::uint32_t, kSlotCount> FilledTable() {
        std::array<std::uint32_t, kSlotCount> table{};
        table.fill(TileData::kEmpty);
        return table;
    }
    std::uint32_t ChosenEntry(eng::Ref<GridweaveTilemap> tilemap, int gridX, int gridY,
                              std::uint32_t tileData);
};

}  // namespace tilemap
