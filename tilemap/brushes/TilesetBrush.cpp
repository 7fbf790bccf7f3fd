#include "tilemap/brushes/TilesetBrush.h"

#include "tilemap/TileFlags.h"
#include "tilemap/tileset/Tileset.h"

namespace tilemap {

std::uint32_t TilesetBrush::PreviewTileData() { return TileData::kEmpty; }

std::uint32_t TilesetBrush::OnPaint(eng::Ref<TilemapChunk>, int, int, std::uint32_t tileData) {
    return tileData;
}

void TilesetBrush::OnErase(eng::Ref<TilemapChunk>, int, int, std::uint32_t, int) {}

std::uint32_t TilesetBrush::Refresh(eng::Ref<GridweaveTilemap>, int, int, std::uint32_t tileData) {
    return tileData;
}

bool TilesetBrush::IsAnimated() { return false; }

eng::Rect TilesetBrush::GetAnimUV() {
    const std::uint32_t tileId = PreviewTileData() & TileData::kTileIdMask;
    const Tileset* owner = tileset.Get();
    if (tileId == TileData::kNoTile || owner == nullptr) return {};
    const Tile* tile = owner->GetTile(static_cast<int>(tileId));
    return tile != nullptr ? tile->uv : eng::Rect{};
}

int TilesetBrush::GetAnimFrameIdx() { return 0; }

std::uint32_t TilesetBrush::GetAnimTileData() { return PreviewTileData(); }

std::array<eng::Vector2, 4> TilesetBrush::GetAnimUVWithPadding(float innerPadding) {
    const std::uint32_t flags = GetAnimTileData();
    const eng::Rect rect = GetAnimUV();
    const eng::Vector2 texel = tileset->atlasTexture->texelSize();
    const float x0 = rect.xMin() + texel.x * innerPadding, x1 = rect.xMax() - texel.x * innerPadding;
    const float y0 = rect.yMin() + texel.y * innerPadding, y1 = rect.yMax() - texel.y * innerPadding;
    const bool flipH = (flags & TileData::kFlipHorizontal) != 0,
               flipV = (flags & TileData::kFlipVertical) != 0;
    const float left = flipH ? x1 : x0, right = flipH ? x0 : x1;
    const float bottom = flipV ? y1 : y0, top = flipV ? y0 : y1;
    if ((flags & TileData::kRotate90) != 0) {
        return {eng::Vector2(right, bottom), eng::Vector2(right, top), eng::Vector2(left, bottom),
                eng::Vector2(left, top)};
    }
    return {eng::Vector2(left, bottom), eng::Vector2(right, bottom), eng::Vector2(left, top),
            eng::Vector2(right, top)};
}

std::optional<std::vector<std::uint32_t>> TilesetBrush::GetSubtiles(eng::Ref<GridweaveTilemap>, int, int,
                                                                    std::uint32_t) {
    return std::nullopt;
}

std::vector<eng::Vector2> TilesetBrush::GetMergedSubtileColliderVertices(eng::Ref<GridweaveTilemap>, int, int,
                                                                         std::uint32_t) {
    return {};
}

void TilesetBrush::OnEnable() {}

// The autotiling rules come with the autotile brushes; until then nothing connects.
bool TilesetBrush::AutotileWith(int, int) { return false; }

bool TilesetBrush::AutotileWith(const Tileset&, int, std::uint32_t) { return false; }

bool TilesetBrush::AutotileWith(eng::Ref<GridweaveTilemap>, int, int, int) { return false; }

std::uint32_t TilesetBrush::ComposeTileFlags(std::uint32_t tileData, std::uint32_t flags) {
    if ((tileData & TileData::kRotate90) == 0) return tileData ^ (flags & TileData::kFlagsMask);
    if ((flags & TileData::kFlipHorizontal) != 0) tileData ^= TileData::kFlipVertical;
    if ((flags & TileData::kFlipVertical) != 0) tileData ^= TileData::kFlipHorizontal;
    if ((flags & TileData::kRotate90) != 0) {
        tileData ^= TileData::kRotate90 | TileData::kFlipHorizontal | TileData::kFlipVertical;
    }
    return tileData;
}

}  // namespace tilemap
