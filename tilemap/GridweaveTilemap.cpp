#include "tilemap/GridweaveTilemap.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"
#include "engine/core/Transform.h"
#include "engine/core/runtime/NumberText.h"
#include "engine/math/Quaternion.h"
#include "tilemap/TileCoords.h"
#include "tilemap/TilemapGroup.h"
#include "tilemap/brushes/TilesetBrush.h"
#include "tilemap/chunk/TilemapChunk.h"
#include "tilemap/tileset/Tileset.h"
#include "tilemap/tools/TilemapUtils.h"

namespace tilemap {

namespace {

eng::StaticState<bool> s_disableTilePrefabCreation;

std::string CellText(int gridX, int gridY) { return std::to_string(gridX) + ", " + std::to_string(gridY); }

}  // namespace

GridweaveTilemap::GridweaveTilemap() = default;

bool& GridweaveTilemap::DisableTilePrefabCreation() { return s_disableTilePrefabCreation.get(); }

// ---- properties ----

void GridweaveTilemap::SetTileset(eng::Ref<tilemap::Tileset> value) {
    const bool changed = !(value == tileset);
    tileset = value;
    const tilemap::Tileset* set = value.Get();
    if (changed && set != nullptr && cellSize == eng::Vector2(0.0f, 0.0f)) {
        cellSize = set->tilePxSize / set->pixelsPerUnit;
    }
}

eng::Ref<eng::Material> GridweaveTilemap::Material() {
    if (material == nullptr) material = TilemapUtils::GetDefaultMaterial();
    return material;
}

void GridweaveTilemap::SetMaterial(eng::Ref<eng::Material> value) {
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
    const int truncated =
        static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(value)));
    const bool changed = truncated != orderInLayer;
    orderInLayer = truncated;
    if (changed) ApplySortingToChunks();
}

void GridweaveTilemap::SetIsVisible(bool value) {
    const bool changed = value != isVisible;
    isVisible = value;
    if (changed) updateMeshRequested = true;
}

// ---- cells ----

bool GridweaveTilemap::CellAt(const eng::Vector2& localPos, int& gridX, int& gridY, bool warn) const {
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
    if (!autoGrowBounds && !IsGridPositionInBounds(gridX, gridY)) return;
    chunk->SetTileData(localX, localY, tileData);
    if (OnTileChanged.Count() > 0) OnTileChanged(eng::RefTo(*this), gridX, gridY, tileData);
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

TileColor32 GridweaveTilemap::GetTileColor(int gridX, int gridY) {
    if (!TileCoords::IsCellInRange(gridX, gridY)) return TileColor32::Default();
    // A colour read creates the chunk, unlike a word read.
    const eng::Ref<TilemapChunk> chunk = GetOrCreateTileChunk(gridX, gridY, true);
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
    return gridX >= minGridX && gridX <= maxGridX && gridY >= minGridY && gridY <= maxGridY;
}

bool GridweaveTilemap::IsLocalPositionInMapBounds(const eng::Vector2& localPos) const {
    return mapBounds.Contains(eng::Vector3(localPos.x, localPos.y, 0.0f));
}

// ---- chunks ----

eng::Ref<TilemapChunk> GridweaveTilemap::GetOrCreateTileChunk(int gridX, int gridY, bool create) {
    if (chunkTable.Count() == 0 && transform()->childCount() > 0) BuildChunkTable();
    const int chunkX = TileCoords::ChunkOf(gridX);
    const int chunkY = TileCoords::ChunkOf(gridY);
    const std::uint32_t key = TileCoords::ChunkKey(chunkX, chunkY);
    eng::Ref<TilemapChunk> found;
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
    chunkTransform->SetLocalPosition(eng::Vector3(cellSize.x * static_cast<float>(chunkX * n),
                                                  cellSize.y * static_cast<float>(chunkY * n), 0.0f));
    chunkTransform->SetLocalRotation(eng::Quaternion::identity());
    chunkTransform->SetLocalScale(eng::Vector3::one());
    object->SetHideFlags(gameObject()->hideFlags() | eng::HideFlags::HideInHierarchy);
    if (eng::Application::isPlaying()) chunk->ResetChunk();
    chunk->parentTilemap = eng::RefTo(*this);
    chunk->gridPosX = chunkX * n;
    chunk->gridPosY = chunkY * n;
    chunk->SetDimensions(n, n);
    chunk->SetSharedMaterial(Material());
    chunk->SetSortingLayerID(sortingLayerID);
    chunk->SetOrderInLayer(orderInLayer);
    chunk->ApplyRendererSettings();
    chunkTable.Set(key, chunk);
    return chunk;
}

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
    BuildChunkTable();
    for (auto& [key, ref] : chunkTable) {
        TilemapChunk* chunk = ref.Get();
        if (chunk == nullptr) continue;
        if (refreshMesh) chunk->InvalidateMesh();
        if (refreshColliders) chunk->InvalidateColliders();
        if (refreshTilePrefabs) chunk->RefreshTilePrefabs();
        if (invalidateBrushes) chunk->InvalidateBrushes();
    }
    updateMeshRequested = true;
}

void GridweaveTilemap::BuildChunkTable() {
    chunkTable.Clear();
    const eng::Ref<eng::Transform> self = transform();
    const int count = self->childCount();
    for (int i = 0; i < count; ++i) {
        const eng::Ref<TilemapChunk> chunk = self->GetChild(i)->GetComponent<TilemapChunk>();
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

}  // namespace tilemap
