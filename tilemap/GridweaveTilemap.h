#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Declare.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/runtime/Delegate.h"
#include "engine/core/runtime/OrderedMap.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Color32.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics2d/PhysicsMaterial2D.h"
#include "engine/physics3d/PhysicMaterial.h"
#include "engine/render/Material.h"
#include "tilemap/ChunkRendererSettings.h"
#include "tilemap/TileFlags.h"
#include "tilemap/TilemapConstants.h"
#include "tilemap/TilemapGroup.h"
#include "tilemap/chunk/TileColor32.h"
#include "tilemap/tileset/Tileset.h"

namespace eng {
class Camera;
class GameObject;
}  // namespace eng

namespace tilemap {

class TilemapChunk;
class TilesetBrush;

enum class ColliderType : std::int32_t { None = 0, Collider2D = 1, Collider3D = 2 };
enum class Collider2DType : std::int32_t { EdgeCollider2D = 0, PolygonCollider2D = 1 };
/// Order in which each chunk emits its tile quads.
enum class TileSortOrder : std::int32_t { Normal = 0, Reversed = 1 };

/// One tile layer: an unbounded grid of tile data words stored in 60 x 60 chunks, each a TilemapChunk
/// on a child object, created on demand and found by chunk key. Holds the settings its chunks share
/// and tracks the grid bounds, the smallest rectangle holding cell (0, 0) and every cell written.
///
/// Cell writes only mark chunks; meshes and colliders are rebuilt by UpdateMesh, called by the writer
/// or by the next Update after a request. While a camera renders, the tilemap is shifted by that
/// camera's position times (1 - parallaxFactor), and put back before anything else sees it. Cells beyond
/// -1,966,080 .. 1,966,079 on either axis (and non-finite positions) are refused with a warning on
/// write and read as empty.
class GridweaveTilemap : public eng::MonoBehaviour {
    ENG_COMPONENT(GridweaveTilemap, eng::MonoBehaviour)
    ENG_DISALLOW_MULTIPLE
public:
    GridweaveTilemap();

    // Notifications, not serialised; called in the order listeners were added.
    /// At the end of every UpdateMesh.
    eng::Delegate<eng::Ref<GridweaveTilemap>> OnMeshUpdated;
    /// After SetTileData wrote a cell: (tilemap, gridX, gridY, new word).
    eng::Delegate<eng::Ref<GridweaveTilemap>, int, int, std::uint32_t> OnTileChanged;

    // Settings.
    /// Inset of each tile's texture rectangle, in texels.
    float innerPadding = 0.0f;
    /// Thickness of the 3D collider walls.
    float colliderDepth = 0.1f;
    ColliderType colliderType = ColliderType::None;
    Collider2DType collider2DType = Collider2DType::EdgeCollider2D;
    /// The chunks' gizmos draw the 2D collider normals.
    bool showColliderNormals = true;
    TileSortOrder tileSortOrder = TileSortOrder::Normal;
    int sortingLayerID = 0;
    std::string sortingLayerName{TilemapConstants::kDefaultSortingLayerName};
    int orderInLayer = 0;
    eng::Ref<eng::Material> material;
    eng::Color tintColor{0.0f, 0.0f, 0.0f, 0.0f};
    bool pixelSnap = false;
    bool isVisible = true;
    bool autoGrowBounds = true;
    bool autoShrinkBounds = false;
    bool brushPreviewOption = true;
    bool isTrigger = false;
    eng::Ref<eng::PhysicMaterial> physicMaterial;
    eng::Ref<eng::PhysicsMaterial2D> physicMaterial2D;
    eng::Vector2 cellSize;
    eng::Bounds mapBounds;
    eng::Ref<tilemap::Tileset> tileset;
    int minGridX = 0, minGridY = 0, maxGridX = 0, maxGridY = 0;
    eng::Ref<TilemapGroup> parentTilemapGroup;
    eng::Vector2 parallaxFactor{1.0f, 1.0f};
    tilemap::ChunkRendererSettings chunkRendererSettings;
    ENG_FIELDS(innerPadding, colliderDepth, colliderType, collider2DType, showColliderNormals, tileSortOrder,
               sortingLayerID, sortingLayerName, orderInLayer, material, tintColor, pixelSnap, isVisible,
               autoGrowBounds, autoShrinkBounds, brushPreviewOption, isTrigger, physicMaterial,
               physicMaterial2D, cellSize, mapBounds, tileset, minGridX, minGridY, maxGridX, maxGridY,
               parentTilemapGroup, parallaxFactor, chunkRendererSettings)

    // Run-time state.
    /// The next engine update runs UpdateMesh.
    bool updateMeshRequested = false;
    bool refreshCollidersNextFrame = false;
    bool parallaxApplied = false;
    eng::Vector3 savedPosition;
    /// The chunks by chunk key; an entry whose object was destroyed counts as no chunk.
    eng::OrderedMap<std::uint32_t, eng::Ref<TilemapChunk>> chunkTable;

    /// When true, chunks write cells without creating or removing tile prefab instances.
    static bool& DisableTilePrefabCreation();

    // Properties.
    eng::Ref<tilemap::Tileset> Tileset() const { return tileset; }
    /// A tilemap whose cell size is (0, 0) takes the new tileset's tile size in units.
    void SetTileset(eng::Ref<tilemap::Tileset> value);
    /// The default material, with the white tint, is stored first when none is set.
    eng::Ref<eng::Material> Material();
    /// A missing value or the current material changes nothing; another one refreshes every chunk.
    void SetMaterial(eng::Ref<eng::Material> value);
    int SortingLayerID() const { return sortingLayerID; }
    void SetSortingLayerID(int value);
    const std::string& SortingLayerName() const { return sortingLayerName; }
    /// Always reapplies sorting; the name itself does not reach the chunks.
    void SetSortingLayerName(std::string value);
    int OrderInLayer() const { return orderInLayer; }
    /// Stored truncated to a signed 16-bit value.
    void SetOrderInLayer(int value);
    bool IsVisible() const { return isVisible; }
    /// Requests a mesh update when it changes.
    void SetIsVisible(bool value);

    bool IsTrigger() const { return isTrigger; }
    void SetIsTrigger(bool value) { isTrigger = value; }
    eng::Ref<eng::PhysicMaterial> PhysicMaterial() const { return physicMaterial; }
    void SetPhysicMaterial(eng::Ref<eng::PhysicMaterial> value) { physicMaterial = value; }
    eng::Ref<eng::PhysicsMaterial2D> PhysicMaterial2D() const { return physicMaterial2D; }
    void SetPhysicMaterial2D(eng::Ref<eng::PhysicsMaterial2D> value) { physicMaterial2D = value; }
    bool PixelSnap() const { return pixelSnap; }
    void SetPixelSnap(bool value) { pixelSnap = value; }
    bool AutoGrowBounds() const { return autoGrowBounds; }
    void SetAutoGrowBounds(bool value) { autoGrowBounds = value; }
    bool AutoShrinkBounds() const { return autoShrinkBounds; }
    void SetAutoShrinkBounds(bool value) { autoShrinkBounds = value; }
    bool BrushPreviewOption() const { return brushPreviewOption; }
    void SetBrushPreviewOption(bool value) { brushPreviewOption = value; }
    eng::Vector2 CellSize() const { return cellSize; }
    void SetCellSize(const eng::Vector2& value) { cellSize = value; }
    eng::Vector2 ParallaxFactor() const { return parallaxFactor; }
    void SetParallaxFactor(const eng::Vector2& value) { parallaxFactor = value; }
    eng::Color TintColor() const { return tintColor; }
    void SetTintColor(const eng::Color& value) { tintColor = value; }
    int MinGridX() const { return minGridX; }
    int MinGridY() const { return minGridY; }
    int MaxGridX() const { return maxGridX; }
    int MaxGridY() const { return maxGridY; }
    int GridWidth() const { return maxGridX - minGridX + 1; }
    int GridHeight() const { return maxGridY - minGridY + 1; }
    const eng::Bounds& MapBounds() const { return mapBounds; }
    eng::Ref<TilemapGroup> ParentTilemapGroup() const { return parentTilemapGroup; }
    tilemap::ChunkRendererSettings& ChunkRendererSettings() { return chunkRendererSettings; }

    // Cell operations. A local position is converted with LocalToGridX/Y and the cell size.
    /// Writes the word: finds or creates the chunk (also when the write is then dropped because the
    /// cell lies outside the bounds with autoGrowBounds off), writes it, raises OnTileChanged and grows
    /// the bounds. Erasing never shrinks them.
    void SetTileData(int gridX, int gridY, std::uint32_t tileData);
    void SetTileData(const eng::Vector2& localPos, std::uint32_t tileData);
    void SetTile(int gridX, int gridY, int tileId, int brushId, TileFlags flags);
    void SetTile(const eng::Vector2& localPos, int tileId, int brushId, TileFlags flags);
    void Erase(int gridX, int gridY) { SetTileData(gridX, gridY, TileData::kEmpty); }
    void Erase(const eng::Vector2& localPos) { SetTileData(localPos, TileData::kEmpty); }
    /// Creates no chunk; the empty word where no live chunk holds the cell.
    std::uint32_t GetTileData(int gridX, int gridY);
    std::uint32_t GetTileData(const eng::Vector2& localPos);
    /// The tileset's tile of the cell's word; none without a tileset.
    tilemap::Tile* GetTile(int gridX, int gridY);
    tilemap::Tile* GetTile(const eng::Vector2& localPos);
    /// The tileset's brush of the cell's word; none without a tileset.
    eng::Ref<TilesetBrush> GetBrush(int gridX, int gridY);
    eng::Ref<TilesetBrush> GetBrush(const eng::Vector2& localPos);
    /// The cell's tile prefab instance; none without a live chunk.
    eng::Ref<eng::GameObject> GetTileObject(int gridX, int gridY);
    eng::Ref<eng::GameObject> GetTileObject(const eng::Vector2& localPos);
    // Colour writes: the chunk of the cell (made when missing) blends the colour in with the mode; a
    // Color32 is a single colour. With autoGrowBounds off a cell outside the bounds is left alone. Neither
    // the bounds nor OnTileChanged hear of it, and no update is requested.
    void SetTileColor(int gridX, int gridY, TileColor32 color, TileColorBlendMode mode);
    void SetTileColor(int gridX, int gridY, eng::Color32 color, TileColorBlendMode mode);
    void SetTileColor(const eng::Vector2& localPos, TileColor32 color, TileColorBlendMode mode);
    void SetTileColor(const eng::Vector2& localPos, eng::Color32 color, TileColorBlendMode mode);
    /// Creates the chunk when missing. Outside the bounds with autoGrowBounds off: four zero corners.
    TileColor32 GetTileColor(int gridX, int gridY);
    TileColor32 GetTileColor(const eng::Vector2& localPos);
    bool IsGridPositionInBounds(int gridX, int gridY) const;
    bool IsLocalPositionInMapBounds(const eng::Vector2& localPos) const;
    /// The chunk of the cell, created when missing and `create` is true; otherwise possibly none or a
    /// destroyed chunk (which callers treat as none).
    eng::Ref<TilemapChunk> GetOrCreateTileChunk(int gridX, int gridY, bool create = false);
    /// Marks mesh and colliders of the live chunk holding the cell; false when there is none.
    bool InvalidateChunkAt(int gridX, int gridY);

    // Operations on every chunk.
    /// The next engine update runs UpdateMesh.
    void RequestUpdateMesh() { updateMeshRequested = true; }
    /// Rebuilds the chunk table, marks every live chunk as asked and requests a mesh update.
    void Refresh(bool refreshMesh = true, bool refreshColliders = true, bool refreshTilePrefabs = false,
                 bool invalidateBrushes = false);
    /// The chunk table from the children, in child order; a later child with the same key wins.
    void BuildChunkTable();
    void ApplySortingToChunks();
    void ApplyRendererSettingsToChunks();

    // Update cycle.
    /// Rebuilds now: map bounds, every live chunk's mesh (a chunk left with no tile is destroyed at
    /// once), the shrink when autoShrinkBounds is on, the colliders of the chunks kept, OnMeshUpdated.
    void UpdateMesh();
    /// mapBounds from the grid bounds (clamped to hold cell (0, 0)), in local units with zero depth; a
    /// change of its size makes every chunk refresh all its brush cells at its next fill.
    void UpdateMapBounds();
    /// The grid bounds, each widened to hold cell (0, 0), then UpdateMapBounds.
    void SetMapBounds(int minX, int minY, int maxX, int maxY);
    /// The grid bounds become the cells the live chunks cover (and cell (0, 0)).
    void ShrinkBoundsToContent();
    /// Zeroes the bounds and destroys every child object at once, chunk or not; the table's entries
    /// then count as missing.
    void ClearMap();
    /// Mirrors the cells inside the grid bounds; with changeFlags a word without a brush also gets the
    /// mirror flag. Nothing is rebuilt: callers update afterwards.
    void FlipMapHorizontally(bool changeFlags);
    void FlipMapVertically(bool changeFlags);
    /// Turns the block inside the grid bounds a quarter clockwise about its lower-left corner; with
    /// changeFlags a word without a brush also gets Rotate90. The bounds become the turned block even
    /// with autoGrowBounds off. Nothing is rebuilt.
    void RotateMap90(bool changeFlags);
    void ClearAllTileColors();
    void FillTileColor(const eng::Color& color);
    /// Before a camera culls: the tilemap moves by the camera's position times (1 - parallaxFactor).
    void OnCameraPreCull(eng::Ref<eng::Camera> camera);
    /// After the camera rendered: back at the stored position.
    void OnCameraPostRender(eng::Ref<eng::Camera> camera);

    // Engine messages (also run in the editor). Reset is called by level builders, as an editor would.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    /// The deferred update: mesh collider refresh in play, then the requested UpdateMesh.
    void Update() override;
    void OnDestroy() override;
    void OnValidate() override;
    void OnTransformParentChanged() override;
    void Reset() override;

private:
    // The cell under a local position; false (with `warn`, one warning) for a non-finite position.
    bool CellAt(const eng::Vector2& localPos, int& gridX, int& gridY, bool warn) const;
    eng::Ref<TilemapChunk> CreateChunk(int chunkX, int chunkY, std::uint32_t key);
    // Mirrors the grid bounds' cells across the vertical axis (horizontal) or the horizontal one.
    void FlipMap(bool horizontal, bool changeFlags);

    eng::DelegateToken _preCullToken;
    eng::DelegateToken _postRenderToken;
};

}  // namespace tilemap
