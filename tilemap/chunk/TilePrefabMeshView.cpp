/*
 * Draws a tile on a prefab instance as a small mesh of its own. The creation message leads to
 * BuildTileMesh, which looks up the tile, copies the tilemap's material and sorting to the
 * renderer and fills the mesh. LateUpdate then keeps the tint and atlas current through the
 * property block. The stored tilemap links the two: LateUpdate does nothing until it and the
 * renderer are known.
 */
#include "tilemap/chunk/TilePrefabMeshView.h"

#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"
#include "tilemap/GridweaveTilemap.h"
#include "tilemap/TilemapConstants.h"
#include "tilemap/tileset/Tileset.h"

namespace tilemap {

void TilePrefabMeshView::Init() {
    meshRenderer = GetComponent<eng::MeshRenderer>();
    meshFilter = GetComponent<eng::MeshFilter>();
    // A tilemap that is already set is kept; the parents are searched only when there is none.
    if (parentTilemap == nullptr) parentTilemap = GetComponentInParent<GridweaveTilemap>();
}

void TilePrefabMeshView::OnTilePrefabCreation(TilemapChunk::OnTilePrefabCreationData data) {
    if (data.ParentTilemap == nullptr) return;
    BuildTileMesh(data.ParentTilemap, data.ParentTilemap->GetTileData(data.GridX, data.GridY));
}

bool TilePrefabMeshView::BuildTileMesh(const eng::Ref<GridweaveTilemap>& tilemap, std::uint32_t tileData) {
    // Stored before the tile lookup, so LateUpdate follows this tilemap even when the call returns
    // false.
    parentTilemap = tilemap;
    GridweaveTilemap& map = *tilemap;
    const Tile* tile = map.tileset->GetTile(Tileset::TileIdOf(tileData));
    if (tile == nullptr) return false;
    // Looked up here as well, so the build does not depend on Init having run.
    if (meshRenderer == nullptr) meshRenderer = GetComponent<eng::MeshRenderer>();
    if (meshFilter == nullptr) meshFilter = GetComponent<eng::MeshFilter>();
    meshRenderer->SetSharedMaterial(map.Material());
    meshRenderer->SetSortingLayerID(map.SortingLayerID());
    meshRenderer->SetSortingOrder(map.OrderInLayer());
    const eng::Vector2 h = map.CellSize() * 0.5f;
    // A mesh is made only when the filter has none; one already there is cleared and refilled.
    // _ownMesh records just the mesh made here, and OnDestroy destroys no other.
    if (meshFilter->sharedMesh() == nullptr) {
        _ownMesh = eng::Mesh::Create();
        _ownMesh->SetHideFlags(eng::HideFlags::DontSave);
        _ownMesh->SetName(std::string(TilemapConstants::kTilePrefabMeshName));
        meshFilter->SetSharedMesh(_ownMesh);
    }
    eng::Mesh& mesh = *meshFilter->sharedMesh();
    const eng::Rect& uv = tile->uv;
    mesh.Clear();
    mesh.SetVertices(std::vector<eng::Vector3>{
        {-h.x, -h.y, 0.0f}, {h.x, -h.y, 0.0f}, {-h.x, h.y, 0.0f}, {h.x, h.y, 0.0f}});
    // The chunk's two triangles per quad.
    mesh.SetTriangles(std::vector<int>{3, 0, 2, 0, 3, 1});
    // Same corner order as the vertices: bottom-left, bottom-right, top-left, top-right. Changing
    // one list without the other would turn or mirror the tile.
    mesh.SetUVs(
        0,
        std::vector<eng::Vector2>{
            {uv.xMin(), uv.yMin()}, {uv.xMax(), uv.yMin()}, {uv.xMin(), uv.yMax()}, {uv.xMax(), uv.yMax()}});
    mesh.RecalculateNormals();
    return true;
}

void TilePrefabMeshView::LateUpdate() {
    const GridweaveTilemap* tilemap = parentTilemap.Get();
    if (tilemap == nullptr || meshRenderer == nullptr) return;
    if (!materialPropertyBlock) materialPropertyBlock.emplace();
    // The renderer's current block is read first, so writing it back changes the tint and atlas
    // and keeps its other properties.
    meshRenderer->GetPropertyBlock(*materialPropertyBlock);
    materialPropertyBlock->SetColor(TilemapConstants::kColorProperty, tilemap->tintColor);
    const Tileset* set = tilemap->tileset.Get();
    if (set != nullptr && set->atlasTexture != nullptr) {
        materialPropertyBlock->SetTexture(TilemapConstants::kMainTexProperty, set->atlasTexture);
    }
    meshRenderer->SetPropertyBlock(*materialPropertyBlock);
}

void TilePrefabMeshView::OnDestroy() {
    if (_ownMesh != nullptr) eng::Object::DestroyImmediate(_ownMesh);
}

}  // namespace tilemap
