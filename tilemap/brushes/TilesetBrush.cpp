/*
 * Supplies the default behaviour of a brush and the services that concrete brushes build on. The
 * virtual defaults pass words through unchanged and treat the brush as a single still tile. The
 * AutotileWith overloads narrow a neighbour step by step, from grid position to tile word to brush
 * id, each settling the cases that only it can see. RefreshLinkedBrush lets another brush resolve
 * a word, guarded by a flag that all brushes share, and ComposeTileFlags merges the flags
 * afterwards. Brush lookups go through the tileset, which therefore has to be set before
 * autotiling or linking.
 */
#include "tilemap/brushes/TilesetBrush.h"

#include <utility>

#include "engine/core/StaticState.h"
#include "tilemap/GridweaveTilemap.h"
#include "tilemap/TileFlags.h"
#include "tilemap/chunk/TilemapChunk.h"
#include "tilemap/tileset/Tileset.h"

namespace tilemap {

namespace {

// True while a linked refresh runs, for every brush: linking is one level deep.
eng::StaticState<bool> s_linkedRefresh;

// Raises the linked-refresh flag and clears it on every way out, so a linked brush that throws cannot
// leave every later linked refresh skipped.
class LinkedRefreshScope {
public:
    LinkedRefreshScope() { s_linkedRefresh.get() = true; }
    // Lowers the flag instead of restoring an earlier value. That is enough because
    // RefreshLinkedBrush returns before making a scope while the flag is up, so scopes never nest.
    ~LinkedRefreshScope() { s_linkedRefresh.get() = false; }
    LinkedRefreshScope(const LinkedRefreshScope&) = delete;
    LinkedRefreshScope& operator=(const LinkedRefreshScope&) = delete;
};

// The twelve brush bits (16-27) of the empty word 0xFFFFFFFF, all set.
constexpr int kEmptyWordBrushBits = 4095;

bool HasMode(int mode, AutotilingMode bit) { return (mode & static_cast<int>(bit)) != 0; }

}  // namespace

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
    const int frame = GetAnimFrameIdx();
    // The frame index is the only cache key. If the tileset, the preview tile or the padding
    // changes while the index stays the same, the old corners are returned until animUVCacheFrame
    // is set back to -1.
    if (frame == animUVCacheFrame) return animUVCache;
    const std::uint32_t flags = GetAnimTileData();
    const eng::Rect rect = GetAnimUV();
    const eng::Vector2 texel = tileset->atlasTexture->texelSize();
    const float x0 = rect.xMin() + texel.x * innerPadding, x1 = rect.xMax() - texel.x * innerPadding;
    const float y0 = rect.yMin() + texel.y * innerPadding, y1 = rect.yMax() - texel.y * innerPadding;
    const bool flipH = (flags & TileData::kFlipHorizontal) != 0,
               flipV = (flags & TileData::kFlipVertical) != 0;
    // Flips swap the already inset edges, so the padding still points into the tile.
    const float left = flipH ? x1 : x0, right = flipH ? x0 : x1;
    const float bottom = flipV ? y1 : y0, top = flipV ? y0 : y1;
    if ((flags & TileData::kRotate90) != 0) {
        // A quarter turn clockwise, applied after the flips: the tile's bottom-left corner (left,
        // bottom) lands on the quad's top-left vertex, the third entry.
        animUVCache = {eng::Vector2(right, bottom), eng::Vector2(right, top), eng::Vector2(left, bottom),
                       eng::Vector2(left, top)};
    } else {
        animUVCache = {eng::Vector2(left, bottom), eng::Vector2(right, bottom), eng::Vector2(left, top),
                       eng::Vector2(right, top)};
    }
    // Recorded only once the corners are in, so a failed computation is tried again.
    animUVCacheFrame = frame;
    return animUVCache;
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

bool TilesetBrush::AutotileWith(int selfBrushId, int otherBrushId) {
    if (otherBrushId == selfBrushId && HasMode(autotilingMode, AutotilingMode::Self)) return true;
    // A plain tile (id 0) counts as another brush here; the empty word's 4095 must be kept out or
    // empty cells would connect.
    if (otherBrushId != kEmptyWordBrushBits && otherBrushId != selfBrushId &&
        HasMode(autotilingMode, AutotilingMode::Other)) {
        return true;
    }
    if (!HasMode(autotilingMode, AutotilingMode::Group)) return false;
    // Group 0 stands for a plain tile, so a brush of group 2 beside one asks for the pair (2, 0).
    // A non-zero id that is not registered has no group to ask about and does not connect.
    int otherGroup = 0;
    if (const eng::Ref<TilesetBrush> other = tileset->FindBrush(otherBrushId); other != nullptr) {
        otherGroup = other->autotilingGroup;
    } else if (otherBrushId != 0) {
        return false;
    }
    return tileset->GetGroupAutotiling(autotilingGroup, otherGroup);
}

bool TilesetBrush::AutotileWith(const Tileset& set, int selfBrushId, std::uint32_t otherTileData) {
    const bool empty = otherTileData == TileData::kEmpty;
    if (empty && HasMode(autotilingMode, AutotilingMode::EmptyCells)) return true;
    if (HasMode(autotilingMode, AutotilingMode::Group)) {
        // The tile comes from the set passed in, but the group table is that of this brush's own
        // tileset. A tile whose group does not match is no refusal yet: its brush id is still
        // tested below.
        const Tile* tile = set.GetTile(Tileset::TileIdOf(otherTileData));
        if (tile != nullptr && tileset->GetGroupAutotiling(autotilingGroup, tile->autotilingGroup))
            return true;
    }
    // The empty word has no brush, even where a container still holds one under 4095.
    if (empty) return false;
    return AutotileWith(selfBrushId, static_cast<int>(Tileset::BrushIdOf(otherTileData)));
}

bool TilesetBrush::AutotileWith(eng::Ref<GridweaveTilemap> tilemap, int selfBrushId, int gridX, int gridY) {
    GridweaveTilemap& map = *tilemap;
    const bool inside = gridX >= map.MinGridX() && gridX <= map.MaxGridX() && gridY >= map.MinGridY() &&
                        gridY <= map.MaxGridY();
    // The bounds are inclusive. Without TilemapBounds an outside cell is judged by whatever word
    // GetTileData returns for it.
    if (!inside && HasMode(autotilingMode, AutotilingMode::TilemapBounds)) return true;
    return AutotileWith(*map.Tileset(), selfBrushId, map.GetTileData(gridX, gridY));
}

std::uint32_t TilesetBrush::RefreshLinkedBrush(eng::Ref<GridweaveTilemap> tilemap, int gridX, int gridY,
                                               std::uint32_t tileData) {
    // Stops endless recursion: if brush A has an entry naming B and B has one naming A, B's own
    // call ends here and hands its entry back as it is.
    if (s_linkedRefresh.get()) return tileData;
    const eng::Ref<TilesetBrush> linked = tileset->FindBrush(static_cast<int>(Tileset::BrushIdOf(tileData)));
    if (linked == nullptr) return tileData;
    std::uint32_t refreshed = 0;
    {
        const LinkedRefreshScope scope;
        // The call goes to the linked brush with the full word, so its result may hold a different
        // tile id, and the flags are merged only once the scope has closed.
        refreshed = linked->Refresh(std::move(tilemap), gridX, gridY, tileData);
    }
    return ComposeTileFlags(refreshed, tileData & TileData::kFlagsMask);
}

std::uint32_t TilesetBrush::LinkedResult(eng::Ref<GridweaveTilemap> tilemap, int gridX, int gridY,
                                         std::uint32_t tileData, std::uint32_t entry) {
    return (tileData & TileData::kBrushIdMask) |
           (RefreshLinkedBrush(std::move(tilemap), gridX, gridY, entry) & ~TileData::kBrushIdMask);
}

void TilesetBrush::RegisterIfAnimated(std::uint32_t word, int subtileIndex) {
    eng::Ref<TilesetBrush> brush = tileset->FindBrush(static_cast<int>(Tileset::BrushIdOf(word)));
    if (brush != nullptr && brush->IsAnimated())
        TilemapChunk::RegisterAnimatedBrush(std::move(brush), subtileIndex);
}

bool TilesetBrush::AnyEntryNamesBrush(const std::uint32_t* entries, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        // The empty word has all its brush bits set and would pass for a brush without the first
        // test.
        if (entries[i] != TileData::kEmpty && (entries[i] & TileData::kBrushIdMask) != 0) return true;
    }
    return false;
}

std::uint32_t TilesetBrush::ComposeTileFlags(std::uint32_t tileData, std::uint32_t flags) {
    // On an unrotated word the flags simply toggle, so mirroring twice along one axis cancels out.
    if ((tileData & TileData::kRotate90) == 0) return tileData ^ (flags & TileData::kFlagsMask);
    // The stored flips act before the turn, so the axes trade places: FlipHorizontal on a word
    // with Rotate90 gives Rotate90 and FlipVertical.
    if ((flags & TileData::kFlipHorizontal) != 0) tileData ^= TileData::kFlipVertical;
    if ((flags & TileData::kFlipVertical) != 0) tileData ^= TileData::kFlipHorizontal;
    if ((flags & TileData::kRotate90) != 0) {
        tileData ^= TileData::kRotate90 | TileData::kFlipHorizontal | TileData::kFlipVertical;
    }
    return tileData;
}

}  // namespace tilemap
