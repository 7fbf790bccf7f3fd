/*
 * Holds a block of packed tile words for one part of a tilemap, with the colours and prefab
 * instances of its cells. SetTileData is the centre: it stores the word, refreshes neighbouring
 * brushes, sets the rebuild marks and updates the prefab object. Cells are indexed x + y * width
 * in the word list, the colour list and the prefab entries alike. OnStartup links the chunk to its
 * tilemap and, during play, builds what is marked, while OnRenderUpdate applies material, tint and
 * animation. Tileset, cell size and collider type are read from the parent tilemap.
 */
#include "tilemap/chunk/TilemapChunk.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Gizmos.h"
#include "engine/core/SendMessage.h"
#include "engine/core/StaticState.h"
#include "engine/core/Transform.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Numeric.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/EdgeCollider2D.h"
#include "engine/physics2d/PolygonCollider2D.h"
#include "engine/physics3d/MeshCollider.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Instantiate.h"
#include "tilemap/GridweaveTilemap.h"
#include "tilemap/TileFlags.h"
#include "tilemap/TilemapConstants.h"
#include "tilemap/brushes/EditorColors.h"
#include "tilemap/brushes/TilesetBrush.h"
#include "tilemap/tileset/Tileset.h"
#include "tilemap/tools/TilemapUtils.h"

namespace tilemap {

namespace {

// While a chunk is set here, SetTileData leaves out the neighbour refresh, in whichever chunk it
// runs.
eng::StaticState<eng::Ref<TilemapChunk>> s_currentFillChunk;
// Pixel-snap copies by the instance id of their source material, shared by every chunk.
eng::StaticState<std::unordered_map<int, eng::Ref<eng::Material>>> s_pixelSnapMaterials;

// SetDimensions counts four vertices per cell, so at most 16249 cells fit: 127 by 127 (64516
// vertices) is accepted, 128 by 128 (65536) is not.
constexpr std::int64_t kMaxVerticesPerChunk = 64999;

// -1 for the empty word, else bits 16-27.
int BrushIdOfWord(std::uint32_t word) {
    // The word 0x00050003 gives brush 5. The empty word has to be caught first, since its set bits
    // would otherwise pass for a brush id.
    return word == TileData::kEmpty
               ? -1
               : static_cast<int>((word & TileData::kBrushIdMask) >> TileData::kBrushIdShift);
}

// A null tile counts as having no shape, so lookup results can be passed in unchecked.
bool HasShape(const Tile* tile) {
    return tile != nullptr && tile->collisionShape.shapeType != TileCollisionShapeType::None;
}

}  // namespace

eng::Ref<TilemapChunk>& TilemapChunk::CurrentFillChunk() { return s_currentFillChunk.get(); }

// ---- views of the tilemap ----

eng::Ref<tilemap::Tileset> TilemapChunk::Tileset() const {
    const GridweaveTilemap* tilemap = parentTilemap.Get();
    return tilemap != nullptr ? tilemap->tileset : eng::Ref<tilemap::Tileset>();
}

eng::Vector2 TilemapChunk::CellSize() const {
    const GridweaveTilemap* tilemap = parentTilemap.Get();
    return tilemap != nullptr ? tilemap->cellSize : eng::Vector2();
}

float TilemapChunk::InnerPadding() const {
    const GridweaveTilemap* tilemap = parentTilemap.Get();
    return tilemap != nullptr ? tilemap->innerPadding : 0.0f;
}

void TilemapChunk::FindComponents() {
    meshRenderer = GetComponent<eng::MeshRenderer>();
    meshFilter = GetComponent<eng::MeshFilter>();
}

// Finds the components on first use, so the setters work before OnStartup. The const getters below
// read meshRenderer directly and need it found beforehand.
eng::MeshRenderer& TilemapChunk::Renderer() {
    if (meshRenderer == nullptr) FindComponents();
    return *meshRenderer;
}

int TilemapChunk::SortingLayerID() const { return meshRenderer->sortingLayerID(); }
void TilemapChunk::SetSortingLayerID(int value) { Renderer().SetSortingLayerID(value); }
std::string TilemapChunk::SortingLayerName() const { return meshRenderer->sortingLayerName(); }
void TilemapChunk::SetSortingLayerName(const std::string& value) { Renderer().SetSortingLayerName(value); }
int TilemapChunk::OrderInLayer() const { return meshRenderer->sortingOrder(); }
void TilemapChunk::SetOrderInLayer(int value) { Renderer().SetSortingOrder(value); }

// ---- block ----

void TilemapChunk::SetDimensions(int w, int h) {
    // Multiplied in 64 bits because a size such as 65536 by 65536 would already overflow an int
    // before the limit is tested.
    const std::int64_t cells = static_cast<std::int64_t>(w) * h;
    // A rejected size leaves the former size and words in place.
    if (w <= 0 || h <= 0 || cells * 4 > kMaxVerticesPerChunk) {
        eng::Debug::LogWarning(std::string(TilemapConstants::kWarnInvalidDimensions) + "(" +
                                   std::to_string(w) + ", " + std::to_string(h) + ")",
                               this);
        return;
    }
    width = w;
    height = h;
    // Every word becomes empty even when the size stays the same, which ResetChunk relies on.
    // Colours and prefab entries are not touched here.
    tileDataList.assign(static_cast<std::size_t>(cells), TileData::kEmpty);
}

void TilemapChunk::ResetChunk() {
    // A chunk not sized yet has nothing to empty; the tilemap sizes it next.
    if (HasValidSize()) SetDimensions(width, height);
    needsRebuildMesh = true;
    needsRebuildColliders = true;
}

std::uint32_t TilemapChunk::GetTileData(int x, int y) const {
    // Cells outside the block read as empty. Inside, the rows follow one another: with a width of
    // 10, cell (3, 2) is entry 23.
    if (x < 0 || y < 0 || x >= width || y >= height) return TileData::kEmpty;
    return tileDataList[static_cast<std::size_t>(x + y * width)];
}

std::uint32_t TilemapChunk::GetTileData(const eng::Vector2& localPos) const {
    // A NaN or infinite coordinate names no cell, so it is turned away before the conversion to
    // int.
    if (!std::isfinite(localPos.x) || !std::isfinite(localPos.y)) return TileData::kEmpty;
    const eng::Vector2 cell = CellSize();
    return GetTileData(eng::FloatToInt(localPos.x / cell.x), eng::FloatToInt(localPos.y / cell.y));
}

std::uint32_t TilemapChunk::SetTileData(const eng::Vector2& localPos, std::uint32_t tileData) {
    // The word is handed back unchanged and nothing is stored.
    if (!std::isfinite(localPos.x) || !std::isfinite(localPos.y)) {
        eng::Debug::LogWarning(std::string(TilemapConstants::kWarnNonFinitePosition), this);
        return tileData;
    }
    const eng::Vector2 cell = CellSize();
    return SetTileData(eng::FloatToInt(localPos.x / cell.x), eng::FloatToInt(localPos.y / cell.y), tileData);
}

// Writes one cell and carries out what follows from it, in this order: neighbour refresh, rebuild
// marks, chunks across the border, the store itself, the prefab object, the brush callbacks. A
// cell outside the block is ignored and its word handed back. The result is what the new brush's
// OnPaint returns, or the stored word when there is no tileset or brush.
std::uint32_t TilemapChunk::SetTileData(int x, int y, std::uint32_t tileData) {
    if (x < 0 || y < 0 || x >= width || y >= height) return tileData;
    GridweaveTilemap* tilemap = parentTilemap.Get();
    const eng::Ref<tilemap::Tileset> tilesetRef = Tileset();
    const tilemap::Tileset* set = tilesetRef.Get();

    const std::size_t idx = static_cast<std::size_t>(x + y * width);
    // Read before anything is written: the marks, the neighbour refresh and the erase callback all
    // depend on the former word.
    const std::uint32_t prev = tileDataList[idx];
    const Tile* newTile = set != nullptr ? set->GetTile(tilemap::Tileset::TileIdOf(tileData)) : nullptr;
    const Tile* prevTile = set != nullptr ? set->GetTile(tilemap::Tileset::TileIdOf(prev)) : nullptr;
    const int newBrushId = BrushIdOfWord(tileData);
    const int prevBrushId = BrushIdOfWord(prev);

    std::uint32_t toStore = tileData;
    // Brush 0 is kept out of this shortcut. Two words without a brush can hold different tiles,
    // and AutotileWith is given the whole word, so the neighbours are asked again. Brush 5 over
    // brush 5 skips the refresh; 0 over 0 or 5 over 0 does not.
    if (newBrushId != 0 && newBrushId == prevBrushId) {
        // The same brush (or both empty): only this cell must be refreshed again.
        if (newBrushId >= 1) toStore &= ~TileData::kRefreshed;
    } else if (CurrentFillChunk() == nullptr) {
        // The cell still holds the old word at this point, so both words are passed along.
        toStore = RefreshNeighbours(x, y, toStore, prev, newBrushId);
    } else if (newBrushId >= 1) {
        // During a fill the neighbours are left alone, and a brush cell just loses its refreshed
        // bit.
        toStore &= ~TileData::kRefreshed;
    }

    // Writing the word already stored sets no mark, unless it has no tile, which marks the mesh in
    // any case. A mark set earlier stays set.
    needsRebuildMesh =
        needsRebuildMesh || toStore != prev || (toStore & TileData::kTileIdMask) == TileData::kNoTile;
    if (needsRebuildMesh) {
        // The old tile and brush count as much as the new ones: erasing a tile with a shape has to
        // take its collider away too.
        needsRebuildColliders = needsRebuildColliders || newBrushId > 0 || prevBrushId > 0 ||
                                HasShape(newTile) || HasShape(prevTile);
    }
    // Positions inside the block are skipped, so just the cells across the border are invalidated.
    // With a width of 10, writing cell (9, 4) away from the top and bottom edges reaches x = 10 on
    // three rows; an inner cell reaches none.
    if (tilemap != nullptr && tilemap->colliderType != ColliderType::None && needsRebuildColliders) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx, ny = y + dy;
                if (nx >= 0 && ny >= 0 && nx < width && ny < height) continue;
                tilemap->InvalidateChunkAt(gridPosX + nx, gridPosY + ny);
            }
        }
    }

    // Must come before the prefab step, because CreateTileObject reads the word back from the list
    // for its rotation and flip bits.
    tileDataList[idx] = toStore;

    if (!GridweaveTilemap::DisableTilePrefabCreation()) {
        // An instance with equal prefab data is kept and placed again, so painting the same tile
        // with another rotation turns the existing object.
        if (newTile != nullptr && newTile->prefabData.prefab.IsSet()) {
            CreateTileObject(static_cast<int>(idx), newTile->prefabData);
        } else {
            DestroyTileObject(static_cast<int>(idx));
        }
    }

    if (set == nullptr) return toStore;
    const eng::Ref<TilesetBrush> newBrush = set->FindBrush(newBrushId);
    // The former brush is told only when the brush changes, and before the new one paints. It gets
    // the new word together with its own old id.
    if (newBrushId != prevBrushId) {
        if (const eng::Ref<TilesetBrush> prevBrush = set->FindBrush(prevBrushId); prevBrush != nullptr) {
            prevBrush->OnErase(eng::RefTo(*this), x, y, toStore, prevBrushId);
        }
    }
    if (newBrush != nullptr) return newBrush->OnPaint(eng::RefTo(*this), x, y, toStore);
    return toStore;
}

// Walks the eight cells around (x, y) and clears the refreshed bit of those whose brush autotiles
// with the new or the old word. The centre cell is not written: its word is returned, with the bit
// cleared when it has a brush, and the caller stores it.
std::uint32_t TilemapChunk::RefreshNeighbours(int x, int y, std::uint32_t toStore, std::uint32_t prev,
                                              int newBrushId) {
    GridweaveTilemap* tilemap = parentTilemap.Get();
    const eng::Ref<tilemap::Tileset> tilesetRef = Tileset();
    const tilemap::Tileset* set = tilesetRef.Get();
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (dx == 0 && dy == 0) {
                if (newBrushId >= 1) toStore &= ~TileData::kRefreshed;
                continue;
            }
            if (set == nullptr) continue;
            const int nx = x + dx, ny = y + dy;
            const bool inside = nx >= 0 && ny >= 0 && nx < width && ny < height;
            // Cells across the border can be reached only through the tilemap.
            if (!inside && tilemap == nullptr) continue;
            const std::uint32_t word = inside ? tileDataList[static_cast<std::size_t>(nx + ny * width)]
                                              : tilemap->GetTileData(gridPosX + nx, gridPosY + ny);
            // An empty word reads brush 4095 in bits 16-27: it has no brush.
            if (word == TileData::kEmpty) continue;
            const int brushId = static_cast<int>((word & TileData::kBrushIdMask) >> TileData::kBrushIdShift);
            const eng::Ref<TilesetBrush> brush = set->FindBrush(brushId);
            if (brush == nullptr) continue;
            // The old word is tested too, because a neighbour that had joined the former tile must
            // change when that tile goes.
            if (!brush->AutotileWith(*set, brushId, toStore) && !brush->AutotileWith(*set, brushId, prev))
                continue;
            const std::uint32_t unrefreshed = word & ~TileData::kRefreshed;
            if (inside) {
                // Written straight to the list: SetTileData would also run the prefab step and
                // brush callbacks for a cell whose tile has not changed.
                tileDataList[static_cast<std::size_t>(nx + ny * width)] = unrefreshed;
            } else {
                // The brush id is unchanged, so a chunk receiving this word with a nonzero brush
                // takes the same-brush path of SetTileData and does not spread the refresh
                // further.
                tilemap->SetTileData(gridPosX + nx, gridPosY + ny, unrefreshed);
            }
        }
    }
    return toStore;
}

void TilemapChunk::SetSharedMaterial(eng::Ref<eng::Material> material) {
    Renderer().SetSharedMaterial(material);
    needsRebuildMesh = true;
}

void TilemapChunk::ApplyRendererSettings() {
    const GridweaveTilemap* tilemap = parentTilemap.Get();
    if (tilemap == nullptr) return;
    const tilemap::ChunkRendererSettings& settings = tilemap->chunkRendererSettings;
    eng::MeshRenderer& renderer = Renderer();
    renderer.SetShadowCastingMode(settings.shadowCastingMode);
    renderer.SetReceiveShadows(settings.receiveShadows);
    renderer.SetLightProbeUsage(settings.lightProbeUsage);
    renderer.SetReflectionProbeUsage(settings.reflectionProbeUsage);
    // The engine renderer has no probe anchor yet: settings.probeAnchor is kept on the tilemap only.
}

// Starts from the mesh bounds and widens them to take in the cells with prefab objects, which the
// mesh may not cover.
eng::Bounds TilemapChunk::GetBounds() const {
    const eng::MeshFilter* filter = meshFilter.Get();
    const eng::Mesh* mesh = filter != nullptr ? filter->sharedMesh().Get() : nullptr;
    eng::Bounds bounds = mesh != nullptr ? mesh->bounds() : eng::Bounds();
    const eng::Vector2 cell = CellSize();
    // Without a mesh, or with an empty one, the start is a point at the block corner facing grid
    // position 0. A chunk at gridPosX = -20 with a width of 20 and cells 1 wide starts at local x
    // = 20, one at gridPosX = 0 at local x = 0.
    if (bounds == eng::Bounds()) {
        const float px = gridPosX < 0 ? static_cast<float>(width) : 0.0f;
        const float py = gridPosY < 0 ? static_cast<float>(height) : 0.0f;
        bounds = eng::Bounds(eng::Vector3(px * cell.x, py * cell.y, 0.0f), eng::Vector3::zero());
    }
    // Takes the cell corner that lies away from grid position 0. With a width of 10, entry 23 is
    // column 3, row 2: it adds (4, 3) in cells where both grid positions are zero or more, and (3,
    // 2) where both are negative.
    for (const TileObjData& entry : tileObjList) {
        const int i = entry.tilePos;
        const float px = static_cast<float>((gridPosX >= 0 ? 1 : 0) + i % width);
        const float py = static_cast<float>((gridPosY >= 0 ? 1 : 0) + i / width);
        bounds.Encapsulate(eng::Vector3(px * cell.x, py * cell.y, 0.0f));
    }
    return bounds;
}

// ---- colours ----

TileColor32* TilemapChunk::ColorEntryForWrite(int x, int y) {
    if (x < 0 || y < 0 || x >= width || y >= height) return nullptr;
    // The list is made on the first write; until then GetTileColor answers white for the whole
    // block. The returned pointer holds only until the list is resized, replaced or cleared.
    if (!tileColorList) tileColorList.emplace();
    // A block resized after its colours were set gets white single colours for its new cells.
    const std::size_t cells = tileDataList.size();
    // Grows the list and never shrinks it, so colours already stored are kept.
    if (tileColorList->size() < cells) {
        tileColorList->resize(cells, TileColor32(eng::Color32(255, 255, 255, 255)));
    }
    const std::size_t idx = static_cast<std::size_t>(x + y * width);
    return idx < tileColorList->size() ? &(*tileColorList)[idx] : nullptr;
}

void TilemapChunk::SetTileColor(int x, int y, TileColor32 tileColor, TileColorBlendMode mode) {
    TileColor32* entry = ColorEntryForWrite(x, y);
    if (entry == nullptr) return;
    *entry = TileColor32::Blend(*entry, tileColor, mode);
    needsUpdateColors = true;
}

// Replaces the entry outright, alpha included, where the overload with a mode blends onto the
// present colour.
void TilemapChunk::SetTileColor(int x, int y, eng::Color32 color) {
    TileColor32* entry = ColorEntryForWrite(x, y);
    if (entry == nullptr) return;
    *entry = TileColor32(color);
    needsUpdateColors = true;
}

// False only for a non-finite position, with x and y left as they were. The cell may lie outside
// the block; the callers' own index checks deal with that.
bool TilemapChunk::LocalCellAt(const eng::Vector2& localPos, int& x, int& y) const {
    if (!std::isfinite(localPos.x) || !std::isfinite(localPos.y)) return false;
    const eng::Vector2 cell = CellSize();
    x = eng::FloatToInt(localPos.x / cell.x);
    y = eng::FloatToInt(localPos.y / cell.y);
    return true;
}

void TilemapChunk::SetTileColor(const eng::Vector2& localPos, TileColor32 tileColor,
                                TileColorBlendMode mode) {
    int x = 0, y = 0;
    if (!LocalCellAt(localPos, x, y)) {
        eng::Debug::LogWarning(std::string(TilemapConstants::kWarnNonFinitePosition), this);
        return;
    }
    SetTileColor(x, y, tileColor, mode);
}

void TilemapChunk::SetTileColor(const eng::Vector2& localPos, eng::Color32 color) {
    int x = 0, y = 0;
    if (!LocalCellAt(localPos, x, y)) {
        eng::Debug::LogWarning(std::string(TilemapConstants::kWarnNonFinitePosition), this);
        return;
    }
    SetTileColor(x, y, color);
}

// Unlike the setters, a non-finite position gives the default colour without a warning.
TileColor32 TilemapChunk::GetTileColor(const eng::Vector2& localPos) const {
    int x = 0, y = 0;
    return LocalCellAt(localPos, x, y) ? GetTileColor(x, y) : TileColor32::Default();
}

void TilemapChunk::ClearColors() {
    // Dropping the list turns the cells white again, as GetTileColor reads a missing list as
    // white.
    tileColorList.reset();
    needsUpdateColors = true;
}

void TilemapChunk::SetAllTileColors(const eng::Color& color) {
    // Replaces the former list, sized by the word list, so the old colours are not blended in.
    tileColorList.emplace(tileDataList.size(), TileColor32(eng::Color32(color)));
    needsUpdateColors = true;
}

TileColor32 TilemapChunk::GetTileColor(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return TileColor32::Default();
    if (!tileColorList || tileColorList->empty()) return TileColor32::White();
    const std::size_t idx = static_cast<std::size_t>(x + y * width);
    // The list can be shorter than the block after a resize; cells beyond its end read white until
    // a colour write extends it.
    return idx < tileColorList->size() ? (*tileColorList)[idx] : TileColor32::White();
}

// ---- tile prefab instances ----

tilemap::Tile* TilemapChunk::OnTilePrefabCreationData::Tile() const {
    // Tile, brush and parameters are looked up in the tilemap at each call, not carried in the
    // message, so they reflect the cell as it is then. ParentTilemap must be set.
    return ParentTilemap->GetTile(GridX, GridY);
}

eng::Ref<TilesetBrush> TilemapChunk::OnTilePrefabCreationData::Brush() const {
    return ParentTilemap->GetBrush(GridX, GridY);
}

std::shared_ptr<TypedParameterList> TilemapChunk::OnTilePrefabCreationData::Parameters() const {
    return TilemapUtils::GetParamsFromTileData(ParentTilemap, ParentTilemap->GetTileData(GridX, GridY));
}

// Gives a cell its prefab instance, keeping the present one where it still fits and making a new
// one otherwise. Both ways place the object afresh and send the creation message, so a receiver
// can follow a changed word. Without a prefab or a sized block nothing is made. The index is not
// checked here; the overload with x and y does that.
eng::Ref<eng::GameObject> TilemapChunk::CreateTileObject(int index, const TilePrefabData& data) {
    if (data.prefab == nullptr || width <= 0) return {};
    TileObjData* entry = FindTileObjData(index);
    const int x = index % width, y = index / width;
    const std::uint32_t word = GetTileData(x, y);
    eng::Ref<eng::GameObject> instance;
    // An entry whose object has been destroyed elsewhere fails the last test and gets a new
    // instance.
    if (entry != nullptr && entry->tilePrefabData == data && entry->obj != nullptr) {
        instance = entry->obj;
        PlaceTileObject(*instance, x, y, data, word);
    } else {
        instance = eng::Instantiate(data.prefab, eng::Vector3(), transform()->rotation());
        PlaceTileObject(*instance, x, y, data, word);
        if (entry != nullptr) {
            // The replaced object is queued, not destroyed on the spot, while the entry already
            // points at the new one.
            tileObjsToBeRemoved.push_back(entry->obj);
            entry->tilePrefabData = data;
            entry->obj = instance;
        } else {
            tileObjList.push_back({index, data, instance});
        }
    }
    // Sent last, once the object is placed and listed, since receivers may look at both. The cell
    // is given in tilemap coordinates: local x = 3 in a chunk at gridPosX = 20 is sent as 23.
    instance->SendMessage(TilemapConstants::kTilePrefabCreationMessage,
                          OnTilePrefabCreationData{parentTilemap, gridPosX + x, gridPosY + y},
                          eng::SendMessageOptions::DontRequireReceiver);
    return instance;
}

// Works out the pose from the prefab's own transform at each call, never from the instance's
// present one, so placing a kept object again does not add up turns or flips.
void TilemapChunk::PlaceTileObject(eng::GameObject& instance, int x, int y, const TilePrefabData& data,
                                   std::uint32_t word) {
    const eng::Vector2 cell = CellSize();
    const eng::Transform& prefab = *data.prefab->transform();
    // The cell centre in chunk space: column 3 with cells 0.5 wide gives x = 1.75. The depth comes
    // from the prefab.
    eng::Vector3 p((static_cast<float>(x) + 0.5f) * cell.x, (static_cast<float>(y) + 0.5f) * cell.y,
                   prefab.position().z);
    if (data.offsetMode == 0) {
        // Pixels of the tileset's tiles, all three components by the horizontal pixels per cell.
        const eng::Ref<tilemap::Tileset> set = Tileset();
        // With 16 pixel tiles and cells 0.5 wide there are 32 pixels per unit, so an offset of 8
        // pixels moves the object by 0.25.
        p = p + data.offset / (set->tilePxSize.x / cell.x);
    } else {
        p = p + data.offset;
    }
    const eng::Ref<eng::Transform> target = instance.transform();
    target->SetPosition(transform()->TransformPoint(p));
    // The object becomes a sibling of the chunk, not its child. This has to precede the local
    // rotation and scale below, which are relative to the parent.
    target->SetParent(transform()->parent(), true);
    eng::Quaternion rotation = prefab.localRotation();
    eng::Vector3 scale = prefab.localScale();
    if ((word & TileData::kRotate90) != 0) rotation = rotation * eng::Quaternion::Euler(0.0f, 0.0f, -90.0f);
    const bool flipH = (word & TileData::kFlipHorizontal) != 0, flipV = (word & TileData::kFlipVertical) != 0;
    // Flipping both ways equals a half turn, so the scale keeps its signs; a single flip needs a
    // negative scale on its axis.
    if (flipH && flipV) {
        rotation = rotation * eng::Quaternion::Euler(0.0f, 0.0f, -180.0f);
    } else {
        if (flipH) scale.x = -scale.x;
        if (flipV) scale.y = -scale.y;
    }
    target->SetLocalRotation(rotation);
    target->SetLocalScale(scale);
}

void TilemapChunk::DestroyTileObjectNow(const eng::Ref<eng::GameObject>& obj) {
    if (obj != nullptr) eng::Object::DestroyImmediate(obj);
}

eng::Ref<eng::GameObject> TilemapChunk::CreateTileObject(int x, int y, const TilePrefabData& data) {
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    return CreateTileObject(x + y * width, data);
}

// Takes the entry out and queues its object for removal. Erasing invalidates the iterator, so the
// loop ends there; a cell without an entry changes nothing.
void TilemapChunk::DestroyTileObject(int index) {
    for (auto it = tileObjList.begin(); it != tileObjList.end(); ++it) {
        if (it->tilePos != index) continue;
        tileObjsToBeRemoved.push_back(it->obj);
        tileObjList.erase(it);
        return;
    }
}

void TilemapChunk::DestroyTileObject(int x, int y) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    DestroyTileObject(x + y * width);
}

// Searches the list from the start. The pointer holds only until an entry is added or removed.
TilemapChunk::TileObjData* TilemapChunk::FindTileObjData(int index) {
    for (TileObjData& entry : tileObjList) {
        if (entry.tilePos == index) return &entry;
    }
    return nullptr;
}

eng::Ref<eng::GameObject> TilemapChunk::GetTileObject(int x, int y) {
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    const TileObjData* entry = FindTileObjData(x + y * width);
    return entry != nullptr ? entry->obj : eng::Ref<eng::GameObject>();
}

// Brings the objects in line with the stored words in two passes: first entries whose cell no
// longer has a prefab are dropped, then the cells that have one are created or placed again.
// Without a tileset all entries go.
void TilemapChunk::RefreshTilePrefabs() {
    const eng::Ref<tilemap::Tileset> tilesetRef = Tileset();
    const tilemap::Tileset* set = tilesetRef.Get();
    auto prefabOf = [&](int index) -> const TilePrefabData* {
        // An entry can lie past the end of the block after a resize; it then counts as having no
        // prefab and is removed.
        if (set == nullptr || index < 0 || index >= static_cast<int>(tileDataList.size())) return nullptr;
        const Tile* tile =
            set->GetTile(tilemap::Tileset::TileIdOf(tileDataList[static_cast<std::size_t>(index)]));
        return tile != nullptr && tile->prefabData.prefab.IsSet() ? &tile->prefabData : nullptr;
    };
    // Walk a copy of the cell indices: removing an entry must not skip the next one.
    std::vector<int> indices;
    indices.reserve(tileObjList.size());
    for (const TileObjData& entry : tileObjList) indices.push_back(entry.tilePos);
    for (const int index : indices) {
        if (prefabOf(index) == nullptr) DestroyTileObject(index);
    }
    for (int i = 0; i < static_cast<int>(tileDataList.size()); ++i) {
        // Objects that still fit are kept, but they are placed anew and get the creation message
        // again.
        if (const TilePrefabData* data = prefabOf(i)) CreateTileObject(i, *data);
    }
}

// ---- handlers ----

void TilemapChunk::OnStartup() {
    if (parentTilemap == nullptr) parentTilemap = GetComponentInParent<GridweaveTilemap>();
    FindComponents();
    meshCollider = GetComponent<eng::MeshCollider>();
    // A word list that does not match the size is replaced by an empty one: 90 stored words for a
    // 10 by 10 block become 100 empty cells.
    if (HasValidSize() && tileDataList.size() != static_cast<std::size_t>(width * height)) {
        SetDimensions(width, height);
    }
    // Outside play the chunk is just linked up and nothing is built here.
    if (!eng::Application::isPlaying() || !HasValidSize()) return;
    // Marks already set are kept: a chunk made during play starts before the tilemap's next update,
    // which would otherwise find nothing left to build.
    needsRebuildMesh = needsRebuildMesh || meshFilter->sharedMesh() == nullptr;
    const GridweaveTilemap* tilemap = parentTilemap.Get();
    // Only the 3D case can be recognised by a missing mesh; with 2D colliders a rebuild at startup
    // depends on the mark being set already.
    needsRebuildColliders =
        needsRebuildColliders || (tilemap != nullptr && tilemap->colliderType == ColliderType::Collider3D &&
                                  (meshCollider == nullptr || meshCollider->sharedMesh() == nullptr));
    UpdateMesh();
    UpdateColliders();
}

// Runs the per-frame work once tilemap and tileset are known: one material, then the property
// block, then the animated tiles if there are any.
void TilemapChunk::OnRenderUpdate() {
    GridweaveTilemap* tilemap = parentTilemap.Get();
    if (tilemap == nullptr || tilemap->tileset == nullptr) return;
    eng::MeshRenderer& renderer = Renderer();
    if (renderer.sharedMaterials().size() > 1) {
        eng::Debug::LogWarning(TilemapConstants::kWarnMultipleMaterials, this);
        renderer.SetSharedMaterials({renderer.sharedMaterials().front()});
    }
    const eng::Ref<eng::Material> material = tilemap->Material();
    // A material without the pixel-snap property is used as it is, even when the tilemap asks for
    // snapping.
    if (tilemap->pixelSnap && material->HasProperty(TilemapConstants::kPixelSnapProperty)) {
        renderer.SetSharedMaterial(PixelSnapMaterial(material));
    } else {
        renderer.SetSharedMaterial(material);
    }
    UpdateMaterialPropertyBlock();
    if (!animatedTiles.empty()) UpdateAnimatedTiles();
}

// Chunks with the same source material share one copy, so the source itself is never altered for
// snapping.
eng::Ref<eng::Material> TilemapChunk::PixelSnapMaterial(const eng::Ref<eng::Material>& source) {
    auto& cache = s_pixelSnapMaterials.get();
    const int key = source->GetInstanceID();
    // A copy destroyed in the meantime reads as null; it is made again and replaces the old entry
    // under the same key.
    if (const auto found = cache.find(key); found != cache.end() && found->second != nullptr)
        return found->second;
    const eng::Ref<eng::Material> copy = eng::Material::Create(*source);
    copy->SetName(source->name() + std::string(TilemapConstants::kPixelSnapMaterialSuffix));
    copy->SetHideFlags(eng::HideFlags::DontSave);
    copy->EnableKeyword(TilemapConstants::kPixelSnapKeyword);
    copy->SetFloat(TilemapConstants::kPixelSnapProperty, 1.0f);
    cache[key] = copy;
    return copy;
}

// Uses the tilemap unchecked, so the caller has to make sure there is one, as OnRenderUpdate does.
void TilemapChunk::UpdateMaterialPropertyBlock() {
    const GridweaveTilemap* tilemap = parentTilemap.Get();
    if (!materialPropertyBlock) materialPropertyBlock.emplace();
    eng::MeshRenderer& renderer = Renderer();
    // Reading the present block first keeps properties other than tint and atlas when it is
    // written back.
    renderer.GetPropertyBlock(*materialPropertyBlock);
    materialPropertyBlock->SetColor(TilemapConstants::kColorProperty, tilemap->tintColor);
    const tilemap::Tileset* set = tilemap->tileset.Get();
    if (set != nullptr && set->atlasTexture != nullptr) {
        materialPropertyBlock->SetTexture(TilemapConstants::kMainTexProperty, set->atlasTexture);
    }
    renderer.SetPropertyBlock(*materialPropertyBlock);
}

void TilemapChunk::OnValidateCommand(std::string_view commandName) {
    // After a duplicate two chunks can refer to the same mesh, and filling it for one would change
    // the other; new meshes separate them. Other commands only set the marks.
    if (commandName == TilemapConstants::kUndoRedoCommand ||
        commandName == TilemapConstants::kDuplicateCommand) {
        RecreateMeshes();
    }
    needsRebuildMesh = true;
    needsRebuildColliders = true;
    if (GridweaveTilemap* tilemap = parentTilemap.Get()) tilemap->RequestUpdateMesh();
}

// Gives the filter, and the 3D collider if there is one, new empty meshes. The old ones are
// detached but not destroyed, so another chunk still using them keeps them. Both marks are needed
// because the new meshes hold nothing yet.
void TilemapChunk::RecreateMeshes() {
    eng::MeshFilter* filter = meshFilter.Get();
    if (filter != nullptr) {
        filter->SetSharedMesh({});
        const eng::Ref<eng::Mesh> mesh = eng::Mesh::Create();
        mesh->SetHideFlags(eng::HideFlags::DontSave);
        const GridweaveTilemap* tilemap = parentTilemap.Get();
        const std::string owner = tilemap != nullptr ? tilemap->gameObject()->name() : std::string();
        mesh->SetName(owner + std::string(TilemapConstants::kChunkMeshSuffix));
        filter->SetMesh(mesh);
        needsRebuildMesh = true;
    }
    if (meshCollider == nullptr) meshCollider = GetComponent<eng::MeshCollider>();
    if (eng::MeshCollider* collider = meshCollider.Get()) {
        collider->SetSharedMesh({});
        const eng::Ref<eng::Mesh> mesh = eng::Mesh::Create();
        mesh->SetHideFlags(eng::HideFlags::DontSave);
        const GridweaveTilemap* tilemap = parentTilemap.Get();
        const std::string owner = tilemap != nullptr ? tilemap->gameObject()->name() : std::string();
        mesh->SetName(owner + std::string(TilemapConstants::kChunkColliderMeshSuffix));
        collider->SetSharedMesh(mesh);
        // Remembered as a mesh this chunk made, as opposed to one assigned from elsewhere.
        _generatedColliderMesh = mesh;
    }
    needsRebuildColliders = true;
}

// Lets go of the meshes without destroying them, in contrast to OnChunkDestroyed.
void TilemapChunk::ReleaseMeshes() {
    if (eng::MeshFilter* filter = meshFilter.Get()) filter->SetSharedMesh({});
    if (meshCollider == nullptr) meshCollider = GetComponent<eng::MeshCollider>();
    if (eng::MeshCollider* collider = meshCollider.Get()) collider->SetSharedMesh({});
}

void TilemapChunk::OnChunkDestroyed() {
    const eng::MeshFilter* filter = meshFilter.Get();
    const eng::Ref<eng::Mesh> mesh = filter != nullptr ? filter->sharedMesh() : eng::Ref<eng::Mesh>();
    // RecreateMeshes puts this flag on the meshes it makes, so a mesh without it is left alone.
    // One shared bit is enough to pass the test.
    if (mesh != nullptr &&
        (static_cast<int>(mesh->hideFlags()) & static_cast<int>(eng::HideFlags::DontSave)) != 0) {
        eng::Object::DestroyImmediate(mesh);
    }
    DestroyColliderMeshIfNeeded();
}

void TilemapChunk::DrawColliderGizmos() {
    const GridweaveTilemap* tilemap = parentTilemap.Get();
    if (tilemap == nullptr) return;
    // 3D: the collider mesh is drawn as a wire mesh once the engine has 3D mesh colliders.
    if (tilemap->colliderType == ColliderType::Collider2D) {
        eng::Gizmos::SetColor(EditorColors::ColliderColor());
        // Collider points are in the chunk's own space; the matrix places them in the world and is
        // set back to identity after the loop.
        eng::Gizmos::SetMatrix(transform()->localToWorldMatrix());
        // Normals are drawn at a twentieth of the cell height, 0.05 for cells 1 high.
        const float normalLength = tilemap->cellSize.y * 0.05f;
        const auto drawPath = [&](const std::vector<eng::Vector2>& points) {
            // Comparing i + 1 with the size draws nothing for an empty or one-point path; size() -
            // 1 would wrap around at zero.
            for (std::size_t i = 0; i + 1 < points.size(); ++i) {
                const eng::Vector3 s(points[i].x, points[i].y, 0.0f);
                const eng::Vector3 e(points[i + 1].x, points[i + 1].y, 0.0f);
                eng::Gizmos::DrawLine(s, e);
                if (tilemap->showColliderNormals) {
                    const eng::Vector3 mid = (s + e) * 0.5f;
                    // The normal points to the left of the path's direction: a segment along (1,
                    // 0, 0) gives (0, 1, 0).
                    const eng::Vector3 normal =
                        eng::Vector3::Cross(e - s, eng::Vector3(0.0f, 0.0f, -1.0f)).normalized();
                    eng::Gizmos::DrawLine(mid, mid + normal * normalLength);
                }
            }
        };
        for (const eng::Ref<eng::Collider2D>& ref : GetComponents<eng::Collider2D>()) {
            const eng::Collider2D* collider = ref.Get();
            // Disabled colliders are not drawn.
            if (collider == nullptr || !collider->enabled()) continue;
            if (const auto* edge = dynamic_cast<const eng::EdgeCollider2D*>(collider)) {
                drawPath(edge->points());
            } else if (const auto* polygon = dynamic_cast<const eng::PolygonCollider2D*>(collider)) {
                for (int p = 0; p < polygon->pathCount(); ++p) drawPath(polygon->GetPath(p));
            }
        }
        eng::Gizmos::SetMatrix(eng::Matrix4x4::identity());
    }
    // The gizmo colour outlasts this call, so it is put back to white for whatever draws next.
    eng::Gizmos::SetColor(eng::Color(1.0f, 1.0f, 1.0f, 1.0f));
}

}  // namespace tilemap
