#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/Declare.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "tilemap/chunk/TilemapChunk.h"

namespace tilemap {

class GridweaveTilemap;

/// On a tile prefab: draws the cell's tile as one quad of the cell's size centred on the object, with the
/// tilemap's material, sorting, tint and atlas.
///
/// Engine messages: Awake (also reached from OnValidate) finds the renderer, filter and tilemap, the
/// creation message builds the mesh, LateUpdate updates the property block, OnDestroy frees the mesh.
class TilePrefabMeshView : public eng::MonoBehaviour {
    ENG_COMPONENT(TilePrefabMeshView, eng::MonoBehaviour)
    ENG_REQUIRES(eng::MeshRenderer, eng::MeshFilter)
public:
    ENG_MESSAGES(OnTilePrefabCreation)

    /// Found among the parents when missing.
    eng::Ref<GridweaveTilemap> parentTilemap;
    eng::Ref<eng::MeshRenderer> meshRenderer;
    eng::Ref<eng::MeshFilter> meshFilter;
    std::optional<eng::MaterialPropertyBlock> materialPropertyBlock;
    ENG_FIELDS(parentTilemap)

    void OnTilePrefabCreation(TilemapChunk::OnTilePrefabCreationData data);
    /// The tile of the word as the quad; false, changing nothing, without such a tile.
    bool BuildTileMesh(const eng::Ref<GridweaveTilemap>& tilemap, std::uint32_t tileData);

protected:
    void Awake() override { Init(); }
    void OnValidate() override { Init(); }
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Init();
    eng::Ref<eng::Mesh> _ownMesh;
};

}  // namespace tilemap
