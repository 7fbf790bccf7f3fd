#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Declare.h"
#include "engine/math/Vector2.h"
#include "tilemap/TileFlags.h"
#include "tilemap/brushes/FourNeighbourBrush.h"

namespace tilemap {

/// A four-neighbour brush that also fills concave corners. Entries 3, 6, 7, 9, 11, 12, 13, 14, 15 of
/// neighbourTiles are the 3 x 3 block of the terrain (6 top-left, 14 top, 12 top-right, 7 left, 15 centre,
/// 13 right, 3 bottom-left, 11 bottom, 9 bottom-right). A cell no block tile fits, or with a concave
/// corner beside an edge or with two of them, is drawn from four quarter tiles.
class FourNeighbourCornerBrush : public FourNeighbourBrush {
    ENG_ASSET(FourNeighbourCornerBrush, FourNeighbourBrush)
public:
    /// Entry k shows the notch of a missing diagonal in quarter 3 - k (0 top-right, 1 top-left,
    /// 2 bottom-right, 3 bottom-left); its other quarters are interior. 0xFFFFFFFF: unset.
    std::array<std::uint32_t, 4> innerCornerTiles{TileData::kEmpty, TileData::kEmpty, TileData::kEmpty,
                                                  TileData::kEmpty};
    ENG_FIELDS(innerCornerTiles)

    /// What Classify found, shared by every corner brush and overwritten by the next call.
    struct Classification {
        int brushId = 0;
        int mask = 0;
        std::uint32_t chosenWord = 0;
        /// Corner i (quarter i: bottom-left, bottom-right, top-left, top-right) has both side
        /// neighbours and misses the diagonal one.
        std::array<bool, 4> innerCorners{};
        /// The cell is drawn from quarters.
        bool compose = false;
    };

    /// Classifies the cell's neighbourhood into the shared record.
    void Classify(eng::Ref<GridweaveTilemap> tilemap, int gridX, int gridY, std::uint32_t tileData);
    /// The record of the last Classify.
    static const Classification& LastClassification();

    std::uint32_t PreviewTileData() override { return neighbourTiles[6]; }
    std::uint32_t Refresh(eng::Ref<GridweaveTilemap> tilemap, int gridX, int gridY,
                          std::uint32_t tileData) override;
    /// The four quarter words (each after its linked refresh, concave corners put in), or none for a
    /// whole tile; animated quarters are registered with the chunk being filled.
    std::optional<std::vector<std::uint32_t>> GetSubtiles(eng::Ref<GridweaveTilemap> tilemap, int gridX,
                                                          int gridY, std::uint32_t tileData) override;
    /// The collision outline of a composed cell as segments in cell units (points 2k and 2k + 1): each
    /// quarter tile's shape, with the word's flags applied, clipped to its quarter. Empty for a whole
    /// tile.
    std::vector<eng::Vector2> GetMergedSubtileColliderVertices(eng::Ref<GridweaveTilemap> tilemap, int gridX,
                                                               int gridY, std::uint32_t tileData) override;
};

}  // namespace tilemap
