/*
 * Picks a weighted random word for a cell. InvalidateSortedList prepares the sorted copy and
 * weight sum that GetRandomTile reads; Refresh draws from them, rolls the flag bits, runs the
 * linked brush and settles which brush id the word carries. After RandomTileList changes,
 * InvalidateSortedList has to run again, since a filled sorted copy is reused as it is.
 */
#include "tilemap/brushes/RandomBrush.h"

#include <algorithm>
#include <utility>

#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "tilemap/TileFlags.h"
#include "tilemap/tileset/Tileset.h"

namespace tilemap {

void RandomBrush::OnEnable() {
    if (RandomTileList.empty() && randomTiles && !randomTiles->empty()) {
        for (const std::uint32_t word : *randomTiles) RandomTileList.push_back({word, 1.0f});
        randomTiles.reset();
    }
    InvalidateSortedList();
}

void RandomBrush::InvalidateSortedList() {
    std::vector<RandomTileData> sorted = RandomTileList;
    std::stable_sort(sorted.begin(), sorted.end(), [](const RandomTileData& a, const RandomTileData& b) {
        return a.probabilityFactor < b.probabilityFactor;
    });
    float sum = 0.0f;
    for (const RandomTileData& entry : RandomTileList) sum += entry.probabilityFactor;
    sumProbabilityFactor = std::max(sum, eng::Mathf::Epsilon);
    sortedList = std::move(sorted);
}

std::uint32_t RandomBrush::GetRandomTile() {
    float r = eng::Random::value();
    if (!sortedList || sortedList->empty()) InvalidateSortedList();
    // Weights 1 and 3 give shares 0.25 and 0.75: a draw of 0.6 passes the first, drops to 0.35 and
    // picks the second.
    for (const RandomTileData& entry : *sortedList) {
        const float p = entry.probabilityFactor / sumProbabilityFactor;
        if (r <= p) return entry.tileData;
        r -= p;
    }
    // Reached when rounding leaves r above the last share, or when the weights are all 0.
    return sortedList->empty() ? TileData::kEmpty : sortedList->back().tileData;
}

std::uint32_t RandomBrush::PreviewTileData() {
    return RandomTileList.empty() ? TileData::kEmpty : RandomTileList.front().tileData;
}

std::uint32_t RandomBrush::Refresh(eng::Ref<GridweaveTilemap> tilemap, int gridX, int gridY,
                                   std::uint32_t tileData) {
    if (RandomTileList.empty()) return tileData;
    std::uint32_t w = GetRandomTile();
    if (randomizeFlagsMask != 0) {
        const auto d = static_cast<std::uint32_t>(eng::Random::Range(0, 8));
        // With mask 0x80000000, d = 5 shifts to 0xA0000000 and only 0x80000000 is kept; bits
        // outside the mask stay the candidate's.
        w = (w & ~randomizeFlagsMask) | ((d << 29) & randomizeFlagsMask);
    }
    const std::uint32_t linked = RefreshLinkedBrush(std::move(tilemap), gridX, gridY, w);
    std::uint32_t e = (w & TileData::kFlagsMask) | (linked & ~TileData::kFlagsMask);
    const eng::Ref<TilesetBrush> picked = tileset->FindBrush(OwnBrushId(e));
    if (picked != nullptr && picked->IsAnimated()) {
        // An animated brush must stay named in the word, so the candidate's own brush id is kept
        // and only the tile id comes from the linked refresh.
        e = (w & 0xFFFF0000u) | (linked & TileData::kTileIdMask);
    }
    if (overrideBrushId) return e;
    return (tileData & TileData::kBrushIdMask) | (e & ~TileData::kBrushIdMask);
}

}  // namespace tilemap
