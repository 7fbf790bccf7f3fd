/*
 * Splits a tile data word into editable parts and packs them again, treating the empty word
 * specially both ways.
 */
#include "tilemap/TileDataFields.h"

#include "tilemap/TileFlags.h"

namespace tilemap {

void TileDataFields::SetData(std::uint32_t tileData) {
    flipVertical = (tileData & TileData::kFlipVertical) != 0;
    flipHorizontal = (tileData & TileData::kFlipHorizontal) != 0;
    rotate90 = (tileData & TileData::kRotate90) != 0;
    // Masking the empty word would give brush id 4095 instead of 0.
    brushId = tileData == TileData::kEmpty
                  ? 0
                  : static_cast<int>((tileData & TileData::kBrushIdMask) >> TileData::kBrushIdShift);
    tileId = static_cast<int>(tileData & TileData::kTileIdMask);
}

std::uint32_t TileDataFields::BuildData() const {
    // Without this test, empty parts without flags would pack to 0x0000FFFF, which differs from
    // the empty word.
    if (IsEmpty()) return TileData::kEmpty;
    return ((static_cast<std::uint32_t>(brushId) << TileData::kBrushIdShift) & 0x0FFFFFFFu) |
           (static_cast<std::uint32_t>(tileId) & TileData::kTileIdMask) |
           (rotate90 ? TileData::kRotate90 : 0u) | (flipHorizontal ? TileData::kFlipHorizontal : 0u) |
           (flipVertical ? TileData::kFlipVertical : 0u);
}

}  // namespace tilemap
