#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Declare.h"
#include "tilemap/brushes/TilesetBrush.h"

namespace tilemap {

/// A candidate of a random brush.
struct RandomTileData {
    std::uint32_t tileData = 0;
    /// The weight; 0 after construction, 1 for entries converted from the old list.
    float probabilityFactor = 0.0f;
    ENG_RECORD_FIELDS(tileData, probabilityFactor)
};

/// Gives each cell a weighted random candidate, optionally with random flip and rotate bits. A cell
/// keeps its pick until its word is written, an autotiling neighbour changes, the bounds grow or the
/// chunk refreshes all its brushes.
class RandomBrush : public TilesetBrush {
    ENG_ASSET(RandomBrush, TilesetBrush)
public:
    /// The old form of the candidate list, kept for old assets: OnEnable moves it into RandomTileList
    /// (use RandomTileList instead).
    std::optional<std::vector<std::uint32_t>> randomTiles;
    std::vector<RandomTileData> RandomTileList;
    /// Which of the bits 29-31 (Rotate90, FlipHorizontal, FlipVertical) are drawn at random.
    std::uint32_t randomizeFlagsMask = 0;
    /// If activated, the brush id for this brush will be overwritten by the brush id of the selected
    /// tile. This should be activated to support animated brushes.
    bool overrideBrushId = false;
    ENG_FIELDS(randomTiles, RandomTileList, randomizeFlagsMask, overrideBrushId)

    // Not serialised: RandomTileList by ascending weight and the sum of the weights.
    std::optional<std::vector<RandomTileData>> sortedList;
    float sumProbabilityFactor = 0.0f;

    /// Converts old data, then InvalidateSortedList.
    void OnEnable() override;
    /// Sorts the candidates by ascending weight (equal weights keep their order) and sums the weights
    /// (at least the smallest positive float).
    void InvalidateSortedList();
    /// The weighted pick of one uniform draw; 0xFFFFFFFF without candidates.
    std::uint32_t GetRandomTile();

    /// The first candidate's word; 0xFFFFFFFF without candidates.
    std::uint32_t PreviewTileData() override;
    /// A random candidate (with its linked refresh) under the cell's brush id and the drawn flags, or the
    /// candidate's own brush id with overrideBrushId; the word unchanged without candidates.
    std::uint32_t Refresh(eng::Ref<GridweaveTilemap> tilemap, int gridX, int gridY,
                          std::uint32_t tileData) override;
};

}  // namespace tilemap
