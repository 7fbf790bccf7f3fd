/*
 * Stores a grid of tile words in chunk objects that are children of the tilemap, and routes calls
 * by cell or local position to the right chunk. The chunk table is the shared lookup; it can be
 * rebuilt from the children, and entries whose chunk was destroyed read as null and are skipped or
 * replaced. Writes widen the grid bounds, while meshes and colliders follow later in UpdateMesh,
 * which Update runs once a request flag is set. That pass fixes the bounds, rebuilds meshes,
 * removes empty chunks, optionally shrinks the bounds and then builds colliders. Around each
 * camera's rendering the transform may be shifted for parallax and put back.
 */
#include "tilemap/GridweaveTilemap.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/DelegateBinding.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/StaticState.h"
#include "engine/core/Transform.h"
#include "engine/core/runtime/NumberText.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "tilemap/TileCoords.h"
#include "tilemap/TilemapGroup.h"
#include "tilemap/brushes/TilesetBrush.h"
#include "tilemap/chunk/TilemapChunk.h"
#include "tilemap/tileset/Tileset.h"
#include "tilemap/tools/TilemapUtils.h"

namespace tilemap {

namespace {

eng::StaticState<bool> s_disableTilePrefabCreation;
// The chunks the running UpdateMesh kept, whose colliders it builds after the shrink.
eng::StaticState<std::vector<eng::Ref<TilemapChunk>>> s_updatedChunks;

// A word the whole-map operations may give flags to: a tile without a brush.
bool IsPlainTile(std::uint32_t word) {
    // An empty cell must stay exactly kEmpty, and a word with brush bits is left as it is, so both
    // are kept away from flag changes.
    return word != TileData::kEmpty && (word & TileData::kBrushIdMask) == 0;
}

std::string CellText(int gridX, int gridY) { return std::to_string(gridX) + ", " + std::to_string(gridY); }

}  // namespace

GridweaveTilemap::GridweaveTilemap() = default;

// Hands out the flag itself, so callers read and write it through the reference, and one value
// serves all tilemaps.
bool& GridweaveTilemap::DisableTilePrefabCreation() { return s_disableTilePrefabCreation.get(); }

// ---- properties ----

void GridweaveTilemap::SetTileset(eng::Ref<tilemap::Tileset> value) {
    // Compared before the assignment, which would otherwise hide the change.
    const bool changed = !(value == tileset);
    tileset = value;
    const tilemap::Tileset* set = value.Get();
    // The cell size is derived only while it is still zero, so a size set by hand survives a new
    // tileset. Tiles of 32 pixels at 100 pixels per unit give cells of 0.32.
    if (changed && set != nullptr && cellSize == eng::Vector2(0.0f, 0.0f)) {
        cellSize = set->tilePxSize / set->pixelsPerUnit;
    }
}

eng::Ref<eng::Material> GridweaveTilemap::Material() {
    // The default material comes with the white tint, as at Awake: a tilemap written to before it
    // wakes would otherwise keep the transparent tint and draw nothing.
    if (material == nullptr) {
        material = TilemapUtils::GetDefaultMaterial();
        tintColor = eng::Color(1.0f, 1.0f, 1.0f, 1.0f);
    }
    return material;
}

void GridweaveTilemap::SetMaterial(eng::Ref<eng::Material> value) {
    // Null is ignored, so a material can be replaced through here but not removed.
    if (value == nullptr || value == material) return;
    material = value;
    Refresh(true, true, false, false);
}

void GridweaveTilemap::SetSortingLayerID(int value) {
    const bool changed = value != sortingLayerID;
    sortingLayerID = value;
    if (changed) ApplySortingToChunks();
}

void GridweaveTilemap::SetSortingLayerName(std::string value) {
    sortingLayerName = std::move(value);
    ApplySortingToChunks();
}

void GridweaveTilemap::SetOrderInLayer(int value) {
    // Keeps the low 16 bits as a signed number: 40000 becomes -25536 and 70000 becomes 4464. The
    // comparison uses the truncated value, so 65541 counts as no change when the order is already
    // 5.
    const int truncated =
        static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(value)));
    const bool changed = truncated != orderInLayer;
    orderInLayer = truncated;
    if (changed) ApplySortingToChunks();
}

void GridweaveTilemap::SetIsVisible(bool value) {
    const bool changed = value != isVisible;
    isVisible = value;
    // The change is only requested here; the next Update carries it out, however often the value
    // was switched before.
    if (changed) updateMeshRequested = true;
}

// ---- cells ----

bool GridweaveTilemap::CellAt(const eng::Vector2& localPos, int& gridX, int& gridY, bool warn) const {
    // A NaN or infinite coordinate has no cell, so it is stopped before the conversion to
    // integers. On failure the outputs are left untouched. Callers that write ask for the warning,
    // while reads fail silently and return their empty value.
    if (!std::isfinite(localPos.x) || !std::isfinite(localPos.y)) {
        if (warn) {
            eng::Debug::LogWarning(std::string(TilemapConstants::kWarnNonFinitePosition) + "(" +
                                       eng::FormatFloat(localPos.x) + ", " + eng::FormatFloat(localPos.y) +
                                       ")",
                                   this);
        }
        return false;
    }
    gridX = LocalToGridX(localPos, cellSize);
    gridY = LocalToGridY(localPos, cellSize);
    return true;
}

void GridweaveTilemap::SetTileData(int gridX, int gridY, std::uint32_t tileData) {
    if (!TileCoords::IsCellInRange(gridX, gridY)) {
        eng::Debug::LogWarning(
            std::string(TilemapConstants::kWarnCellOutOfRange) + "(" + CellText(gridX, gridY) + ")", this);
        return;
    }
    // The chunk is made even when the bounds test below drops the write; the next update removes it.
    const eng::Ref<TilemapChunk> chunk = GetOrCreateTileChunk(gridX, gridY, true);
    const int localX = TileCoords::LocalOf(gridX);
    const int localY = TileCoords::LocalOf(gridY);
    // With fixed bounds a cell outside them is dropped here, before the listeners hear of it and
    // before the bounds could widen.
    if (!autoGrowBounds && !IsGridPositionInBounds(gridX, gridY)) return;
    chunk->SetTileData(localX, localY, tileData);
    // Listeners run after the word is stored but before the bounds widen, so inside the callback a
    // cell beyond the old edge still tests as out of bounds.
    if (OnTileChanged.Count() > 0) OnTileChanged(eng::RefTo(*this), gridX, gridY, tileData);
    // Writing an empty word widens the bounds too: with columns 0 to 3, clearing column 7 moves
    // the maximum to 7. Shrinking to content is what takes this back.
    minGridX = std::min(minGridX, gridX);
    maxGridX = std::max(maxGridX, gridX);
    minGridY = std::min(minGridY, gridY);
    maxGridY = std::max(maxGridY, gridY);
}

void GridweaveTilemap::SetTileData(const eng::Vector2& localPos, std::uint32_t tileData) {
    int gridX = 0, gridY = 0;
    if (CellAt(localPos, gridX, gridY, true)) SetTileData(gridX, gridY, tileData);
}

void GridweaveTilemap::SetTile(int gridX, int gridY, int tileId, int brushId, TileFlags flags) {
    SetTileData(gridX, gridY, TileData::Compose(tileId, brushId, flags));
}

void GridweaveTilemap::SetTile(const eng::Vector2& localPos, int tileId, int brushId, TileFlags flags) {
    SetTileData(localPos, TileData::Compose(tileId, brushId, flags));
}

std::uint32_t GridweaveTilemap::GetTileData(int gridX, int gridY) {
    if (!TileCoords::IsCellInRange(gridX, gridY)) return TileData::kEmpty;
    // A word read does not create a chunk, so scanning unused areas costs no objects. A cell
    // without a chunk reads as empty, just like a cell out of range.
    const TilemapChunk* chunk = GetOrCreateTileChunk(gridX, gridY, false).Get();
    if (chunk == nullptr) return TileData::kEmpty;
    return chunk->GetTileData(TileCoords::LocalOf(gridX), TileCoords::LocalOf(gridY));
}

std::uint32_t GridweaveTilemap::GetTileData(const eng::Vector2& localPos) {
    int gridX = 0, gridY = 0;
    return CellAt(localPos, gridX, gridY, false) ? GetTileData(gridX, gridY) : TileData::kEmpty;
}

tilemap::Tile* GridweaveTilemap::GetTile(int gridX, int gridY) {
    tilemap::Tileset* set = tileset.Get();
    if (set == nullptr) return nullptr;
    // The word is reduced to its tile id first, so flags and brush bits play no part in the
    // lookup.
    return set->GetTile(tilemap::Tileset::TileIdOf(GetTileData(gridX, gridY)));
}

tilemap::Tile* GridweaveTilemap::GetTile(const eng::Vector2& localPos) {
    int gridX = 0, gridY = 0;
    return CellAt(localPos, gridX, gridY, false) ? GetTile(gridX, gridY) : nullptr;
}

eng::Ref<TilesetBrush> GridweaveTilemap::GetBrush(int gridX, int gridY) {
    const tilemap::Tileset* set = tileset.Get();
    if (set == nullptr) return {};
    return set->FindBrush(static_cast<int>(tilemap::Tileset::BrushIdOf(GetTileData(gridX, gridY))));
}

eng::Ref<TilesetBrush> GridweaveTilemap::GetBrush(const eng::Vector2& localPos) {
    int gridX = 0, gridY = 0;
    return CellAt(localPos, gridX, gridY, false) ? GetBrush(gridX, gridY) : eng::Ref<TilesetBrush>();
}

eng::Ref<eng::GameObject> GridweaveTilemap::GetTileObject(int gridX, int gridY) {
    if (!TileCoords::IsCellInRange(gridX, gridY)) return {};
    TilemapChunk* chunk = GetOrCreateTileChunk(gridX, gridY, false).Get();
    if (chunk == nullptr) return {};
    return chunk->GetTileObject(TileCoords::LocalOf(gridX), TileCoords::LocalOf(gridY));
}

eng::Ref<eng::GameObject> GridweaveTilemap::GetTileObject(const eng::Vector2& localPos) {
    int gridX = 0, gridY = 0;
    return CellAt(localPos, gridX, gridY, false) ? GetTileObject(gridX, gridY) : eng::Ref<eng::GameObject>();
}

void GridweaveTilemap::SetTileColor(int gridX, int gridY, TileColor32 color, TileColorBlendMode mode) {
    if (!TileCoords::IsCellInRange(gridX, gridY)) {
        eng::Debug::LogWarning(
            std::string(TilemapConstants::kWarnCellOutOfRange) + "(" + CellText(gridX, gridY) + ")", this);
        return;
    }
    // Like a colour read, the write makes the chunk even when the bounds then drop it.
    const eng::Ref<TilemapChunk> chunk = GetOrCreateTileChunk(gridX, gridY, true);
    if (!autoGrowBounds && !IsGridPositionInBounds(gridX, gridY)) return;
    // Unlike a word write, a colour write neither widens the bounds nor raises OnTileChanged.
    chunk->SetTileColor(TileCoords::LocalOf(gridX), TileCoords::LocalOf(gridY), color, mode);
}

void GridweaveTilemap::SetTileColor(int gridX, int gridY, eng::Color32 color, TileColorBlendMode mode) {
    SetTileColor(gridX, gridY, TileColor32(color), mode);
}

void GridweaveTilemap::SetTileColor(const eng::Vector2& localPos, TileColor32 color,
                                    TileColorBlendMode mode) {
    int gridX = 0, gridY = 0;
    if (CellAt(localPos, gridX, gridY, true)) SetTileColor(gridX, gridY, color, mode);
}

void GridweaveTilemap::SetTileColor(const eng::Vector2& localPos, eng::Color32 color,
                                    TileColorBlendMode mode) {
    SetTileColor(localPos, TileColor32(color), mode);
}

TileColor32 GridweaveTilemap::GetTileColor(int gridX, int gridY) {
    if (!TileCoords::IsCellInRange(gridX, gridY)) return TileColor32::Default();
    // A colour read creates the chunk, unlike a word read.
    const eng::Ref<TilemapChunk> chunk = GetOrCreateTileChunk(gridX, gridY, true);
    // There are two fallbacks: a cell out of range gives the default colour above, while an
    // addressable cell outside fixed bounds gives four fully transparent entries.
    if (autoGrowBounds || IsGridPositionInBounds(gridX, gridY)) {
        return chunk->GetTileColor(TileCoords::LocalOf(gridX), TileCoords::LocalOf(gridY));
    }
    const eng::Color32 clear(0, 0, 0, 0);
    return {clear, clear, clear, clear};
}

TileColor32 GridweaveTilemap::GetTileColor(const eng::Vector2& localPos) {
    int gridX = 0, gridY = 0;
    return CellAt(localPos, gridX, gridY, false) ? GetTileColor(gridX, gridY) : TileColor32::Default();
}

bool GridweaveTilemap::IsGridPositionInBounds(int gridX, int gridY) const {
    // Both ends are inclusive, so bounds of 0 to 0 on both axes hold one cell.
    return gridX >= minGridX && gridX <= maxGridX && gridY >= minGridY && gridY <= maxGridY;
}

bool GridweaveTilemap::IsLocalPositionInMapBounds(const eng::Vector2& localPos) const {
    // Tests the box from the last UpdateMapBounds. Cells written since then may have widened the
    // grid bounds without being covered by it yet.
    return mapBounds.Contains(eng::Vector3(localPos.x, localPos.y, 0.0f));
}

// ---- chunks ----

eng::Ref<TilemapChunk> GridweaveTilemap::GetOrCreateTileChunk(int gridX, int gridY, bool create) {
    // An empty table beside existing children means it was not built yet, for instance on a call
    // before Awake. Without this, a lookup would miss those chunks and create duplicates. If no
    // child is a chunk, the scan repeats on the next call.
    if (chunkTable.Count() == 0 && transform()->childCount() > 0) BuildChunkTable();
    const int chunkX = TileCoords::ChunkOf(gridX);
    const int chunkY = TileCoords::ChunkOf(gridY);
    const std::uint32_t key = TileCoords::ChunkKey(chunkX, chunkY);
    eng::Ref<TilemapChunk> found;
    // An entry may outlive its chunk, since UpdateMesh and ClearMap destroy objects without
    // touching the table. Such an entry reads as null here, and a creating call then replaces it
    // under the same key.
    if (const eng::Ref<TilemapChunk>* entry = chunkTable.Find(key)) found = *entry;
    if (found != nullptr || !create || !TileCoords::IsCellInRange(gridX, gridY)) return found;
    return CreateChunk(chunkX, chunkY, key);
}

eng::Ref<TilemapChunk> GridweaveTilemap::CreateChunk(int chunkX, int chunkY, std::uint32_t key) {
    constexpr int n = TileCoords::kChunkSize;
    const eng::Ref<eng::GameObject> object = eng::GameObject::Create(
        std::to_string(chunkX) + std::string(TilemapConstants::kChunkNameSeparator) + std::to_string(chunkY));
    const eng::Ref<TilemapChunk> chunk = object->AddComponent<TilemapChunk>();
    const eng::Ref<eng::Transform> chunkTransform = object->transform();
    chunkTransform->SetParent(transform(), false);
    // Places the chunk at its first cell: with n cells a side, chunk (2, -1) starts 2n cells to
    // the right and n cells below the tilemap's origin.
    chunkTransform->SetLocalPosition(eng::Vector3(cellSize.x * static_cast<float>(chunkX * n),
                                                  cellSize.y * static_cast<float>(chunkY * n), 0.0f));
    chunkTransform->SetLocalRotation(eng::Quaternion::identity());
    chunkTransform->SetLocalScale(eng::Vector3::one());
    object->SetHideFlags(gameObject()->hideFlags() | eng::HideFlags::HideInHierarchy);
    // The reset comes before the assignments below, so nothing it resets can undo them.
    if (eng::Application::isPlaying()) chunk->ResetChunk();
    chunk->parentTilemap = eng::RefTo(*this);
    // BuildChunkTable recomputes the key from these two cell positions, so they must stay
    // multiples of the chunk size that match the key used here.
    chunk->gridPosX = chunkX * n;
    chunk->gridPosY = chunkY * n;
    chunk->SetDimensions(n, n);
    // Going through Material() makes sure a default material and its white tint exist even when
    // the tilemap has not woken yet.
    chunk->SetSharedMaterial(Material());
    chunk->SetSortingLayerID(sortingLayerID);
    chunk->SetOrderInLayer(orderInLayer);
    chunk->ApplyRendererSettings();
    chunkTable.Set(key, chunk);
    return chunk;
}

// Returns false when there is no chunk to invalidate. It looks up without creating one, and unlike
// Refresh it does not itself set updateMeshRequested.
bool GridweaveTilemap::InvalidateChunkAt(int gridX, int gridY) {
    if (!TileCoords::IsCellInRange(gridX, gridY)) return false;
    TilemapChunk* chunk = GetOrCreateTileChunk(gridX, gridY, false).Get();
    if (chunk == nullptr) return false;
    chunk->InvalidateMesh();
    chunk->InvalidateColliders();
    return true;
}

void GridweaveTilemap::Refresh(bool refreshMesh, bool refreshColliders, bool refreshTilePrefabs,
                               bool invalidateBrushes) {
    // Rescans the children first, so chunks that are missing from the table are refreshed as well.
    BuildChunkTable();
    for (auto& [key, ref] : chunkTable) {
        TilemapChunk* chunk = ref.Get();
        if (chunk == nullptr) continue;
        if (refreshMesh) chunk->InvalidateMesh();
        if (refreshColliders) chunk->InvalidateColliders();
        if (refreshTilePrefabs) chunk->RefreshTilePrefabs();
        if (invalidateBrushes) chunk->InvalidateBrushes();
    }
    // The rebuild waits for the next Update, so several refreshes in one frame lead to a single
    // pass.
    updateMeshRequested = true;
}

void GridweaveTilemap::BuildChunkTable() {
    chunkTable.Clear();
    const eng::Ref<eng::Transform> self = transform();
    const int count = self->childCount();
    for (int i = 0; i < count; ++i) {
        const eng::Ref<TilemapChunk> chunk = self->GetChild(i)->GetComponent<TilemapChunk>();
        // Children that are not chunks may sit under the tilemap too; they get no entry.
        if (chunk == nullptr) continue;
        chunkTable.Set(
            TileCoords::ChunkKey(TileCoords::ChunkOf(chunk->gridPosX), TileCoords::ChunkOf(chunk->gridPosY)),
            chunk);
    }
}

void GridweaveTilemap::ApplySortingToChunks() {
    for (auto& [key, ref] : chunkTable) {
        if (TilemapChunk* chunk = ref.Get()) {
            chunk->SetSortingLayerID(sortingLayerID);
            chunk->SetOrderInLayer(orderInLayer);
        }
    }
}

void GridweaveTilemap::ApplyRendererSettingsToChunks() {
    for (auto& [key, ref] : chunkTable) {
        if (TilemapChunk* chunk = ref.Get()) chunk->ApplyRendererSettings();
    }
}

// ---- update cycle ----

void GridweaveTilemap::UpdateMesh() {
    // Runs before the chunks rebuild because a changed map size invalidates their brushes, and the
    // rebuild below should already see that.
    UpdateMapBounds();
    // This list is shared by all tilemaps, so an update started from inside another one clears and
    // refills the same storage.
    std::vector<eng::Ref<TilemapChunk>>& updated = s_updatedChunks.get();
    updated.clear();
    // A brush refreshing its words may write through the tilemap and add chunks: walk a snapshot.
    std::vector<eng::Ref<TilemapChunk>> chunks;
    chunks.reserve(static_cast<std::size_t>(chunkTable.Count()));
    for (auto& [key, ref] : chunkTable) chunks.push_back(ref);
    for (const eng::Ref<TilemapChunk>& ref : chunks) {
        TilemapChunk* chunk = ref.Get();
        if (chunk == nullptr) continue;
        if (chunk->UpdateMesh()) {
            updated.push_back(ref);
        } else {
            // No tile left: the entry stays and counts as missing.
            eng::Object::DestroyImmediate(chunk->gameObject());
        }
    }
    // Runs after the loop so that it measures rebuilt chunks and the empty ones are already gone.
    if (autoShrinkBounds) ShrinkBoundsToContent();
    // Indexed: a collider callback may start another update, which refills the list.
    for (std::size_t i = 0; i < updated.size(); ++i) {
        // Copied, not referenced: if the callback refills the list, its storage may move while
        // this chunk is still in use.
        const eng::Ref<TilemapChunk> ref = updated[i];
        if (TilemapChunk* chunk = ref.Get()) chunk->UpdateColliders();
    }
    // Raised last, so listeners find meshes, bounds and colliders already updated.
    if (OnMeshUpdated.Count() > 0) OnMeshUpdated(eng::RefTo(*this));
}

void GridweaveTilemap::UpdateMapBounds() {
    // The bounds are kept around cell (0, 0): content in columns 3 to 8 gives bounds of 0 to 8.
    minGridX = std::min(minGridX, 0);
    minGridY = std::min(minGridY, 0);
    maxGridX = std::max(maxGridX, 0);
    maxGridY = std::max(maxGridY, 0);
    const eng::Vector3 previousSize = mapBounds.size();
    // Collapsed to the origin first, because Encapsulate can only grow a box and would otherwise
    // keep the old extent.
    mapBounds.SetMax(eng::Vector3::zero());
    mapBounds.SetMin(eng::Vector3::zero());
    // A grid index names the corner where its cell starts, so the far edge needs one more cell: a
    // maximum column of 4 with cells of 0.5 starts at 2.0 and ends at 2.5. Adding the cell to both
    // corners also keeps the box right when a cell size is negative.
    const eng::Vector3 cell(cellSize.x, cellSize.y, 0.0f);
    const eng::Vector3 low(static_cast<float>(minGridX) * cellSize.x,
                           static_cast<float>(minGridY) * cellSize.y, 0.0f);
    const eng::Vector3 high(static_cast<float>(maxGridX) * cellSize.x,
                            static_cast<float>(maxGridY) * cellSize.y, 0.0f);
    mapBounds.Encapsulate(low);
    mapBounds.Encapsulate(low + cell);
    mapBounds.Encapsulate(high);
    mapBounds.Encapsulate(high + cell);
    // Brushes are invalidated only when the size differs, so repeated updates of an unchanged map
    // do not make every chunk refresh them.
    if (mapBounds.size() != previousSize) {
        for (auto& [key, ref] : chunkTable) {
            if (TilemapChunk* chunk = ref.Get()) chunk->InvalidateBrushes();
        }
    }
}

void GridweaveTilemap::SetMapBounds(int minX, int minY, int maxX, int maxY) {
    // Clamping towards zero also settles swapped arguments: a minimum of 5 with a maximum of -3
    // becomes 0 to 0.
    minGridX = std::min(minX, 0);
    minGridY = std::min(minY, 0);
    maxGridX = std::max(maxX, 0);
    maxGridY = std::max(maxY, 0);
    UpdateMapBounds();
}

void GridweaveTilemap::ShrinkBoundsToContent() {
    const eng::Vector2 half = cellSize / 2.0f;
    minGridX = minGridY = maxGridX = maxGridY = 0;
    eng::Bounds box;
    const eng::Ref<eng::Transform> self = transform();
    for (auto& [key, ref] : chunkTable) {
        TilemapChunk* chunk = ref.Get();
        if (chunk == nullptr) continue;
        const eng::Bounds local = chunk->GetBounds();
        const eng::Ref<eng::Transform> chunkTransform = chunk->transform();
        // Goes through world space to turn chunk coordinates into the tilemap's own, since each
        // chunk is offset from the tilemap's origin.
        const eng::Vector3 lo = self->InverseTransformPoint(chunkTransform->TransformPoint(local.min()));
        const eng::Vector3 hi = self->InverseTransformPoint(chunkTransform->TransformPoint(local.max()));
        // The corners move onto the centres of the outermost cells, which then round down to them.
        box.Encapsulate(eng::Vector3(lo.x + half.x, lo.y + half.y, 0.0f));
        box.Encapsulate(eng::Vector3(hi.x - half.x, hi.y - half.y, 0.0f));
    }
    const eng::Vector2 boxMin(box.min().x, box.min().y);
    const eng::Vector2 boxMax(box.max().x, box.max().y);
    minGridX = LocalToGridX(boxMin, cellSize);
    minGridY = LocalToGridY(boxMin, cellSize);
    maxGridX = LocalToGridX(boxMax, cellSize);
    maxGridY = LocalToGridY(boxMax, cellSize);
    // Puts the origin cell back inside the bounds if needed and brings mapBounds in line with the
    // new indices.
    UpdateMapBounds();
}

void GridweaveTilemap::ClearMap() {
    mapBounds = eng::Bounds();
    minGridX = minGridY = maxGridX = maxGridY = 0;
    const eng::Ref<eng::Transform> self = transform();
    for (int count = self->childCount(); count > 0;) {
        // Takes the first child each time, because the others move down as it goes. Children that
        // are not chunks are destroyed as well, and the table entries stay behind as null until a
        // write or a rebuild replaces them.
        eng::Object::DestroyImmediate(self->GetChild(0)->gameObject());
        const int left = self->childCount();
        // A child the engine keeps would make this loop endless.
        if (left >= count) break;
        count = left;
    }
}

void GridweaveTilemap::FlipMap(bool horizontal, bool changeFlags) {
    // Works on a copy of the bounds, because writes and their listeners may change the members
    // while the loops run.
    const int minX = minGridX, minY = minGridY, maxX = maxGridX, maxY = maxGridY;
    std::vector<std::uint32_t> words;
    words.reserve(static_cast<std::size_t>(maxX - minX + 1) * static_cast<std::size_t>(maxY - minY + 1));
    for (int y = minY; y <= maxY; ++y) {
        for (int x = minX; x <= maxX; ++x) {
            // Mirrors around the middle of the bounds: with columns 0 to 4, column 1 takes the
            // word of column 3. All words are read before the first write, as source and target
            // are the same cells and half of them would otherwise be overwritten before being
            // read.
            words.push_back(horizontal ? GetTileData(minX + maxX - x, y) : GetTileData(x, minY + maxY - y));
        }
    }
    const std::uint32_t flag = horizontal ? TileData::kFlipHorizontal : TileData::kFlipVertical;
    std::size_t i = 0;
    for (int y = minY; y <= maxY; ++y) {
        for (int x = minX; x <= maxX; ++x) {
            // The words are taken back in the order they were stored, so both loops must keep
            // walking rows outside and columns inside.
            std::uint32_t word = words[i++];
            if (changeFlags && IsPlainTile(word)) word = TilesetBrush::ComposeTileFlags(word, flag);
            // Empty words are written too, so a cell whose tile moved away is cleared.
            SetTileData(x, y, word);
        }
    }
}

void GridweaveTilemap::FlipMapHorizontally(bool changeFlags) { FlipMap(true, changeFlags); }

void GridweaveTilemap::FlipMapVertically(bool changeFlags) { FlipMap(false, changeFlags); }

void GridweaveTilemap::RotateMap90(bool changeFlags) {
    const int minX = minGridX, minY = minGridY, maxX = maxGridX, maxY = maxGridY;
    std::vector<std::uint32_t> words;
    words.reserve(static_cast<std::size_t>(maxX - minX + 1) * static_cast<std::size_t>(maxY - minY + 1));
    for (int y = minY; y <= maxY; ++y) {
        for (int x = minX; x <= maxX; ++x) words.push_back(GetTileData(x, y));
    }
    // The turned block swaps width and height, so old cells outside the new shape would remain if
    // the map were not cleared. The words must therefore be saved before this point.
    ClearMap();
    // The cleared bounds would drop every write but (0, 0) with autoGrowBounds off: they become the
    // turned block first (what the writes grow them to anyway when autoGrowBounds is on).
    minGridX = std::min(minX, 0);
    minGridY = std::min(minY, 0);
    // The height becomes the width and the other way round: columns 0 to 3 and rows 0 to 1 turn
    // into columns 0 to 1 and rows 0 to 3.
    maxGridX = std::max(minX + (maxY - minY), 0);
    maxGridY = std::max(minY + (maxX - minX), 0);
    std::size_t i = 0;
    for (int y = minY; y <= maxY; ++y) {
        for (int x = minX; x <= maxX; ++x) {
            std::uint32_t word = words[i++];
            if (changeFlags && IsPlainTile(word))
                word = TilesetBrush::ComposeTileFlags(word, TileData::kRotate90);
            // A clockwise quarter turn with y upwards, keeping the block's lower left corner in
            // place. In a map of 4 by 2 cells at the origin, (0, 0) goes to (0, 3), (3, 0) to (0,
            // 0) and (3, 1) to (1, 0).
            SetTileData(minX + (y - minY), minY + (maxX - x), word);
        }
    }
}

void GridweaveTilemap::ClearAllTileColors() {
    for (auto& [key, ref] : chunkTable) {
        if (TilemapChunk* chunk = ref.Get()) chunk->ClearColors();
    }
}

// Reaches only chunks that exist now; a chunk created later does not take this colour from here.
void GridweaveTilemap::FillTileColor(const eng::Color& color) {
    for (auto& [key, ref] : chunkTable) {
        if (TilemapChunk* chunk = ref.Get()) chunk->SetAllTileColors(color);
    }
}

// ---- camera parallax ----

void GridweaveTilemap::OnCameraPreCull(eng::Ref<eng::Camera> camera) {
    // Without parallax there is nothing to shift: moving the transform anyway would have its chunks'
    // colliders rebuilt after every frame.
    if (!parallaxApplied && parallaxFactor.x == 1.0f && parallaxFactor.y == 1.0f) return;
    const eng::Ref<eng::Transform> self = transform();
    // The position is saved once per shift. If a second pre-cull arrives before the post-render,
    // the already shifted position must not be saved as the resting one.
    if (!parallaxApplied) {
        parallaxApplied = true;
        savedPosition = self->position();
    }
    const eng::Vector3 c = camera->transform()->position();
    // A factor of 1 leaves the map in place and 0 moves it along with the camera. With 0.5 and the
    // camera at x = 10, the map is drawn 5 units to the right; z stays as it was.
    self->SetPosition(savedPosition +
                      eng::Vector3(c.x * (1.0f - parallaxFactor.x), c.y * (1.0f - parallaxFactor.y), 0.0f));
}

void GridweaveTilemap::OnCameraPostRender(eng::Ref<eng::Camera> /*camera*/) {
    if (!parallaxApplied) return;
    // Restores the saved position instead of subtracting the shift, so rounding errors do not add
    // up over frames.
    transform()->SetPosition(savedPosition);
    parallaxApplied = false;
}

// ---- engine messages ----

void GridweaveTilemap::Awake() {
    BuildChunkTable();
    for (auto& [key, ref] : chunkTable) {
        if (TilemapChunk* chunk = ref.Get()) {
            eng::GameObject& object = *chunk->gameObject();
            // Adds the flag to those already set, so chunks that came with the object are hidden
            // like newly created ones.
            object.SetHideFlags(object.hideFlags() | eng::HideFlags::HideInHierarchy);
        }
    }
    // A tilemap that already has a material keeps it together with its own tint.
    if (material == nullptr) {
        material = TilemapUtils::GetDefaultMaterial();
        tintColor = eng::Color(1.0f, 1.0f, 1.0f, 1.0f);
    }
}

void GridweaveTilemap::OnEnable() {
    const eng::Ref<GridweaveTilemap> self = eng::RefTo(*this);
    // The tokens are what OnDisable needs to remove exactly these two registrations.
    _preCullToken = eng::Camera::onPreCull().Add(self, &GridweaveTilemap::OnCameraPreCull);
    _postRenderToken = eng::Camera::onPostRender().Add(self, &GridweaveTilemap::OnCameraPostRender);
}

void GridweaveTilemap::OnDisable() {
    eng::Camera::onPreCull().Remove(_preCullToken);
    eng::Camera::onPostRender().Remove(_postRenderToken);
    _preCullToken = {};
    _postRenderToken = {};
    // Disabled while a camera renders: without its post-render call the shift would stay.
    if (parallaxApplied) {
        transform()->SetPosition(savedPosition);
        parallaxApplied = false;
    }
}

void GridweaveTilemap::Update() {
    // This runs before the mesh update below, so a refresh requested there waits for the following
    // Update. Outside play mode the flag stays set.
    if (eng::Application::isPlaying() && refreshCollidersNextFrame) {
        refreshCollidersNextFrame = false;
        for (auto& [key, ref] : chunkTable) {
            if (TilemapChunk* chunk = ref.Get()) chunk->RefreshMeshCollider();
        }
    }
    if (updateMeshRequested) {
        // Cleared before the work starts, so a request made by a brush or listener during
        // UpdateMesh survives and is served next time.
        updateMeshRequested = false;
        refreshCollidersNextFrame = colliderType == ColliderType::Collider3D;
        UpdateMesh();
    }
}

void GridweaveTilemap::OnDestroy() {
    // The objects are collected first, because destroying them may run code that changes the table
    // while it is being walked.
    std::vector<eng::Ref<eng::GameObject>> objects;
    for (auto& [key, ref] : chunkTable) {
        if (TilemapChunk* chunk = ref.Get()) objects.push_back(chunk->gameObject());
    }
    for (const eng::Ref<eng::GameObject>& ref : objects) {
        // A chunk already being destroyed (with the tilemap's object, or by a scene unload) goes in
        // that same destruction; destroying it again from inside it would free it twice.
        const eng::GameObject* object = ref.Get();
        if (object != nullptr && !object->IsPendingDestroy()) eng::Object::DestroyImmediate(ref);
    }
}

void GridweaveTilemap::OnValidate() {
    BuildChunkTable();
    // Looked up again here and on each change of parent, since the cached group depends on where
    // the object sits in the hierarchy.
    parentTilemapGroup = GetComponentInParent<TilemapGroup>();
}

void GridweaveTilemap::OnTransformParentChanged() {
    parentTilemapGroup = GetComponentInParent<TilemapGroup>();
}

void GridweaveTilemap::Reset() {
    ClearMap();
    // Unlike Awake, this replaces a material that is already set, together with its tint.
    material = TilemapUtils::GetDefaultMaterial();
    tintColor = eng::Color(1.0f, 1.0f, 1.0f, 1.0f);
}

}  // namespace tilemap
