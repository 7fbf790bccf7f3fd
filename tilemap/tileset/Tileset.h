#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Declare.h"
#include "engine/core/Ref.h"
#include "engine/core/ScriptableObject.h"
#include "engine/math/Vector2.h"
#include "engine/render/Texture2D.h"
#include "tilemap/TileFlags.h"
#include "tilemap/tileset/Tile.h"

namespace tilemap {

class TilesetBrush;

/// A brush registered in a tileset under an id 1..4095.
struct BrushContainer {
    int id = 0;
    eng::Ref<TilesetBrush> brushAsset;
};

/// An atlas cut into equal tiles and the brushes that paint with them. The chunk, collider and brush
/// code only read it.
class Tileset : public eng::ScriptableObject {
    ENG_ASSET(Tileset, eng::ScriptableObject)
public:
    Tileset();

    eng::Ref<eng::Texture2D> atlasTexture;
    /// Size of one tile in the atlas, in pixels.
    eng::Vector2 tilePxSize{32.0f, 32.0f};
    std::vector<BrushContainer> brushes;
    /// Index = tile id.
    std::vector<Tile> tiles;
    float pixelsPerUnit = 100.0f;
    /// Bit h of entry g: group g autotiles with group h.
    std::array<std::uint32_t, 31> brushAutotilingMask{};

    /// tileData & 0xFFFF.
    static constexpr int TileIdOf(std::uint32_t tileData) {
        return static_cast<int>(tileData & TileData::kTileIdMask);
    }
    /// Bits 16-27, or 0xFFFFFFFF (-1) for the empty word.
    static constexpr std::uint32_t BrushIdOf(std::uint32_t tileData) {
        return tileData == TileData::kEmpty ? 0xFFFFFFFFu
                                            : (tileData & TileData::kBrushIdMask) >> TileData::kBrushIdShift;
    }
    /// The flag bits, left in place.
    static constexpr std::uint32_t FlagsOf(std::uint32_t tileData) { return tileData & TileData::kFlagsMask; }

    /// None for an id below 0 or past the list.
    Tile* GetTile(int tileId);
    const Tile* GetTile(int tileId) const;
    /// The first container with that id, or an empty one (id 0, no asset).
    BrushContainer FindBrushContainer(int brushId) const;
    /// The brush under that id, memoised (an unknown id is remembered as none); none for ids <= 0.
    eng::Ref<TilesetBrush> FindBrush(int brushId) const;

private:
    mutable std::unordered_map<int, eng::Ref<TilesetBrush>> _brushCache;

public:
    ENG_FIELDS(atlasTexture, tilePxSize, brushes, tiles, pixelsPerUnit, brushAutotilingMask)
};

}  // namespace tilemap
