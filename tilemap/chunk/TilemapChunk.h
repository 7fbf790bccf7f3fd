#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Declare.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Color32.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "tilemap/GridweaveTilemap.h"
#include "tilemap/chunk/TileColor32.h"
#include "tilemap/chunk/TilePrefabData.h"
#include "tilemap/tileset/TypedParameterList.h"

namespace eng {
class Mesh;
class MeshCollider;
}  // namespace eng

namespace tilemap {

class ColliderPaths;
class TilesetBrush;

/// One block of a tilemap's cells (60 x 60 as the tilemap creates it) on a child object of the
/// tilemap: one tile data word per cell (index x + y * width), drawn as one generated mesh with the
/// tilemap's material and the tileset's atlas, with optional corner colours, tile prefab instances and
/// generated colliders. Cell coordinates here are local, 0..width-1 and 0..height-1; cells outside the
/// block are reached through the tilemap.
///
/// Engine messages: Awake finds the renderer and filter, Start runs OnStartup, LateUpdate the render update,
/// OnValidate the validation, OnDestroy OnChunkDestroyed, OnDrawGizmos the collider gizmos.
class TilemapChunk : public eng::MonoBehaviour {
    ENG_COMPONENT(TilemapChunk, eng::MonoBehaviour)
    ENG_REQUIRES(eng::MeshRenderer, eng::MeshFilter)
public:
    /// A tile prefab instance of one cell.
    struct TileObjData {
        /// Cell index x + y * width.
        int tilePos = 0;
        TilePrefabData tilePrefabData;
        eng::Ref<eng::GameObject> obj;
        ENG_RECORD_FIELDS(tilePos, tilePrefabData, obj)
    };

    /// What a cell's prefab instance is told when it is created or placed again, through the message
    /// TilemapConstants::kTilePrefabCreationMessage.
    struct OnTilePrefabCreationData {
        eng::Ref<GridweaveTilemap> ParentTilemap;
        /// The cell, in grid coordinates.
        int GridX = 0, GridY = 0;
        /// The tilemap's tile of the cell.
        tilemap::Tile* Tile() const;
        /// The tilemap's brush of the cell.
        eng::Ref<TilesetBrush> Brush() const;
        /// The parameters of the cell word's brush, else of its tile; none without either.
        std::shared_ptr<TypedParameterList> Parameters() const;
    };

    /// A quad whose UVs follow a brush animation.
    struct AnimatedTileEntry {
        int vertexIndex = 0;
        /// 0-3 for a subtile quad, -1 for a whole tile.
        int subtileIndex = -1;
        eng::Ref<TilesetBrush> brush;
    };

    /// What a mesh fill found.
    enum class MeshFillOutcome {
        /// Every word is empty: the chunk holds no tile.
        NoContent,
        Drawn,
        /// No tileset, atlas or tilemap (or another fill is running): the words stay for a later fill.
        CannotDraw,
    };

    TilemapChunk() = default;

    eng::Ref<GridweaveTilemap> parentTilemap;
    /// Grid cell of the local cell (0, 0).
    int gridPosX = 0, gridPosY = 0;
    int width = -1, height = -1;
    std::vector<std::uint32_t> tileDataList;
    /// Absent until a colour is set; then one entry per cell.
    std::optional<std::vector<TileColor32>> tileColorList;
    std::vector<TileObjData> tileObjList;
    /// Replaced or removed instances, destroyed at the end of the next mesh fill.
    std::vector<eng::Ref<eng::GameObject>> tileObjsToBeRemoved;
    ENG_FIELDS(parentTilemap, gridPosX, gridPosY, width, height, tileDataList, tileColorList, tileObjList,
               tileObjsToBeRemoved)

    // State shared with the tilemap, the brushes and the mesh and collider builds.
    /// UV channel 0 of the mesh, kept between fills.
    std::optional<std::vector<eng::Vector2>> uvList;
    std::vector<AnimatedTileEntry> animatedTiles;
    std::optional<eng::MaterialPropertyBlock> materialPropertyBlock;
    eng::Ref<eng::MeshCollider> meshCollider;
    bool hasColliders2D = false;
    bool needsRebuildColliders = false;
    eng::Ref<eng::MeshFilter> meshFilter;
    eng::Ref<eng::MeshRenderer> meshRenderer;
    bool needsRebuildMesh = false;
    bool needsUpdateColors = false;
    bool invalidateBrushes = false;

    /// The chunk whose mesh is being filled (none outside a fill); writes made during a fill skip the
    /// neighbour refresh.
    static eng::Ref<TilemapChunk>& CurrentFillChunk();

    // Read-only views of the tilemap's settings and the block.
    eng::Ref<tilemap::Tileset> Tileset() const;
    int Width() const { return width; }
    int Height() const { return height; }
    eng::Vector2 CellSize() const;
    float InnerPadding() const;
    eng::Ref<eng::MeshFilter> MeshFilter() const { return meshFilter; }
    bool HasValidSize() const { return width > 0 && height > 0; }
    // Pass-throughs to the mesh renderer.
    int SortingLayerID() const;
    void SetSortingLayerID(int value);
    std::string SortingLayerName() const;
    void SetSortingLayerName(const std::string& value);
    int OrderInLayer() const;
    void SetOrderInLayer(int value);

    /// Sizes the block and empties every cell; a non-positive size or more than 64999 / 4 cells is
    /// refused with a warning, keeping the old size and words.
    void SetDimensions(int w, int h);
    /// Empties the block and marks mesh and colliders for rebuild.
    void ResetChunk();
    /// Stores the word at the local cell, refreshes the brush state of autotiling neighbours (also in
    /// other chunks, through the tilemap) and marks mesh and colliders. Returns the word the new
    /// brush's OnPaint returned (the stored word without a brush); nothing happens outside the block.
    std::uint32_t SetTileData(int x, int y, std::uint32_t tileData);
    /// The cell (int)(pos / cellSize), truncated toward zero; a non-finite position is refused.
    std::uint32_t SetTileData(const eng::Vector2& localPos, std::uint32_t tileData);
    /// The empty word outside the block.
    std::uint32_t GetTileData(int x, int y) const;
    std::uint32_t GetTileData(const eng::Vector2& localPos) const;
    void InvalidateMesh() { needsRebuildMesh = true; }
    void InvalidateColliders() { needsRebuildColliders = true; }
    void InvalidateBrushes() { invalidateBrushes = true; }
    void SetSharedMaterial(eng::Ref<eng::Material> material);
    /// Copies the tilemap's chunk renderer settings to the mesh renderer.
    void ApplyRendererSettings();
    /// Brings object, renderer and mesh up to date: a full refill when marked, else only the vertex
    /// colours when those changed. False only when every word is empty (the mesh is then left as it
    /// was); a chunk that cannot draw gets an empty mesh, keeps its words and stays marked.
    bool UpdateMesh();
    /// Fills the class-wide buffers and uvList from the words, refreshing brush words that need it and
    /// destroying the queued prefab instances. One fill at a time: a nested request is refused with an
    /// error.
    MeshFillOutcome FillMeshData();
    /// Appends one quad for the cell: a whole tile (subtileIndex -1) or the quarter at that corner.
    void ProcessTileQuad(int x, int y, std::uint32_t tileData, int subtileIndex, const eng::Rect& uvRect,
                         const eng::Vector2& offset, const eng::Vector2& size);
    /// Refills the class-wide colour buffer with exactly the colours a fill would emit.
    void UpdateColors();
    /// With the tilemap's Reversed order, reverses the quads in the class-wide triangle buffer.
    void ReverseQuadOrder();
    /// Every tangent (1, 0, 0, -1).
    static void FillTangents(eng::Mesh& mesh);
    /// For brushes, from GetSubtiles or Refresh during a fill: the quad of the cell being processed
    /// (its subtile quad when subtileIndex >= 0) follows the brush's animation. Nothing outside a fill.
    static void RegisterAnimatedBrush(eng::Ref<TilesetBrush> brush, int subtileIndex);
    /// Rewrites the UVs of the animated quads from their brushes' current frames.
    void UpdateAnimatedTiles();
    /// Brings the collider components in line with the tilemap's collider settings and rebuilds their
    /// shapes when marked. True when nothing had to be rebuilt, else FillColliderMeshData's result.
    bool UpdateColliders();
    /// Builds the outline of the cells' collision shapes and hands it to the colliders; false, changing
    /// nothing, without a tileset or colliders, and false when no cell has a shape. One build runs at a
    /// time: a build asked for while another runs is refused with an error.
    bool FillColliderMeshData();
    /// RemoveCollinearPoints on every path, in list order.
    static void SimplifyEdges(ColliderPaths& paths);
    /// Drops the points of the path that lie on the line through their neighbours; an open path keeps
    /// its ends and a closed one stays closed.
    static void RemoveCollinearPoints(ColliderPaths& paths, int path);
    /// One two-point path per pair of consecutive points of every path, in order.
    static ColliderPaths SplitIntoSegments(const ColliderPaths& paths);
    /// (b - a) x (c - a).
    static float Cross(const eng::Vector2& a, const eng::Vector2& b, const eng::Vector2& c);
    static float Cross2D(const eng::Vector2& u, const eng::Vector2& v);
    /// Assigns the mesh collider's convex setting to it again, so that it reads its mesh again.
    void RefreshMeshCollider();
    /// Destroys the collider mesh when it is a generated one (don't-save flags).
    void DestroyColliderMeshIfNeeded();
    /// Local bounds of the mesh, or the chunk's corner point when it has none, grown by the cells of
    /// its prefab instances.
    eng::Bounds GetBounds() const;

    // Corner colours. A write outside the block changes nothing; the first one gives every cell a white
    // single colour (as does one finding the list shorter than the block) and every one marks the colours.
    /// Blends the colour into the cell's with the mode.
    void SetTileColor(int x, int y, TileColor32 tileColor, TileColorBlendMode mode);
    /// Replaces the cell's colour with the single colour.
    void SetTileColor(int x, int y, eng::Color32 color);
    /// The cell (int)(pos / cellSize), truncated toward zero; a non-finite position is refused with a
    /// warning.
    void SetTileColor(const eng::Vector2& localPos, TileColor32 tileColor, TileColorBlendMode mode);
    void SetTileColor(const eng::Vector2& localPos, eng::Color32 color);
    /// Default outside the block, White without colours.
    TileColor32 GetTileColor(int x, int y) const;
    /// Default for a non-finite position.
    TileColor32 GetTileColor(const eng::Vector2& localPos) const;
    void ClearColors();
    void SetAllTileColors(const eng::Color& color);

    // Tile prefab instances: children of the tilemap, one per cell whose tile names a prefab.
    /// Creates the cell's instance, reuses it (placed again) when the entry's prefab data equals `data`
    /// and the instance still exists, or replaces it (the old one queued for the end of the next mesh
    /// fill); then sends the creation message. None when `data` names no prefab.
    eng::Ref<eng::GameObject> CreateTileObject(int index, const TilePrefabData& data);
    eng::Ref<eng::GameObject> CreateTileObject(int x, int y, const TilePrefabData& data);
    /// Removes the cell's entry and queues its instance for removal.
    void DestroyTileObject(int index);
    void DestroyTileObject(int x, int y);
    /// The first entry of the cell index, or none.
    TileObjData* FindTileObjData(int index);
    /// The cell's instance; none outside the block.
    eng::Ref<eng::GameObject> GetTileObject(int x, int y);
    /// Brings the instances in line with the words.
    void RefreshTilePrefabs();
    /// Puts the instance at the cell's centre plus the offset (pixels of the tileset's tiles in offset
    /// mode 0, else units), under the tilemap, with the prefab's rotation and scale and the word's quarter
    /// turn and mirrors (both mirrors: a half turn).
    void PlaceTileObject(eng::GameObject& instance, int x, int y, const TilePrefabData& data,
                         std::uint32_t word);
    /// Destroys the object at once when it still exists.
    static void DestroyTileObjectNow(const eng::Ref<eng::GameObject>& obj);

    // Handlers (see the class comment for the messages that run them).
    /// Finds the tilemap and components, repairs the block, and in play builds mesh and colliders.
    void OnStartup();
    /// Material (pixel-snap copy when asked), tint and atlas for the renderer; nothing without a
    /// tileset.
    void OnRenderUpdate();
    /// Fresh meshes after one of the two editor commands; marks everything for rebuild.
    void OnValidateCommand(std::string_view commandName);
    /// Drops the mesh references without destroying the meshes.
    void ReleaseMeshes();
    /// Destroys the generated meshes.
    void OnChunkDestroyed();
    void DrawColliderGizmos();

    void Awake() override { FindComponents(); }
    void Start() override { OnStartup(); }
    void LateUpdate() override { OnRenderUpdate(); }
    void OnValidate() override { OnValidateCommand({}); }
    void OnDestroy() override { OnChunkDestroyed(); }
    void OnDrawGizmos() override { DrawColliderGizmos(); }

private:
    // The renderer and filter are needed from creation on, before Start.
    void FindComponents();
    eng::MeshRenderer& Renderer();
    void RecreateMeshes();
    void UpdateMaterialPropertyBlock();
    eng::Ref<eng::Material> PixelSnapMaterial(const eng::Ref<eng::Material>& source);
    // Visits the 3 x 3 block around the cell, clearing Refreshed on neighbours whose brush autotiles with
    // the new or the previous word; returns the word to store.
    std::uint32_t RefreshNeighbours(int x, int y, std::uint32_t toStore, std::uint32_t prev, int newBrushId);
    // The colour entry of the cell for a write, the list made or grown to the block first; none outside it.
    TileColor32* ColorEntryForWrite(int x, int y);
    // The local cell of a position, truncated toward zero; false for a non-finite position.
    bool LocalCellAt(const eng::Vector2& localPos, int& x, int& y) const;

    // The collider mesh this chunk generated: freed with the chunk even after its collider is gone.
    eng::Ref<eng::Mesh> _generatedColliderMesh;
};

}  // namespace tilemap
