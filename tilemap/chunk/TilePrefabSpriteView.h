#pragma once

#include "engine/core/Declare.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "tilemap/chunk/TilemapChunk.h"

namespace tilemap {

class GridweaveTilemap;

/// On a tile prefab: shows the cell's tile as a sprite cut from the atlas (pivot at the centre, the
/// tileset's pixels per cell as pixels per unit), shared through a class-wide cache.
class TilePrefabSpriteView : public eng::MonoBehaviour {
    ENG_COMPONENT(TilePrefabSpriteView, eng::MonoBehaviour)
    ENG_REQUIRES(eng::SpriteRenderer)
public:
    ENG_MESSAGES(OnTilePrefabCreation)

    /// If true, the sorting layer and sorting order won't be changed with the values of the tilemap.
    bool keepRendererSorting = false;
    ENG_FIELDS(keepRendererSorting)

    void OnTilePrefabCreation(TilemapChunk::OnTilePrefabCreationData data);
    /// Shows the cell's sprite, with the tilemap's sorting unless kept; nothing without a sprite.
    static void ApplyTileSprite(const eng::Ref<GridweaveTilemap>& tilemap, int gridX, int gridY,
                                eng::SpriteRenderer& renderer, bool keepRendererSorting);
    /// The cached sprite of the cell's tile (made again when destroyed); none without a tile.
    static eng::Ref<eng::Sprite> GetOrCreateSprite(const eng::Ref<GridweaveTilemap>& tilemap, int gridX,
                                                   int gridY);
};

}  // namespace tilemap
