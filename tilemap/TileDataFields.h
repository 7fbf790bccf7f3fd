#pragma once

#include <cstdint>

namespace tilemap {

/// The parts of one tile data word, for tools that edit them separately. The Refreshed bit has no
/// field: splitting a word and building it again clears it.
class TileDataFields {
public:
    bool flipVertical = false;
    bool flipHorizontal = false;
    bool rotate90 = false;
    int brushId = 0;
    int tileId = 0xFFFF;

    /// An empty cell.
    TileDataFields() = default;
    explicit TileDataFields(std::uint32_t tileData) { SetData(tileData); }

    /// Splits the word; the empty word gives brush id 0 and tile id 0xFFFF.
    void SetData(std::uint32_t tileData);
    /// The word of the parts; the empty word when there is neither tile nor brush, whatever the flags.
    std::uint32_t BuildData() const;
    std::uint32_t Data() const { return BuildData(); }
    bool IsEmpty() const { return brushId == 0 && tileId == 0xFFFF; }
};

}  // namespace tilemap
