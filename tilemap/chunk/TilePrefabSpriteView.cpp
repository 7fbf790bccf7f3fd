/*
 * Puts the sprite of a cell's tile on a prefab instance's sprite renderer. The creation message
 * passes the cell to ApplyTileSprite, which gets the sprite from GetOrCreateSprite and then,
 * unless told otherwise, copies the tilemap's sorting. Sprites live in one static map, so
 * instances showing the same tile can share them.
 */
#include "tilemap/chunk/TilePrefabSpriteView.h"

#include <string>
#include <unordered_map>

#include "engine/core/StaticState.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "tilemap/GridweaveTilemap.h"
#include "tilemap/tileset/Tileset.h"
#include "tilemap/tools/TilemapUtils.h"

namespace tilemap {

namespace {

eng::StaticState<std::unordered_map<std::string, eng::Ref<eng::Sprite>>> s_sprites;

}  // namespace

void TilePrefabSpriteView::OnTilePrefabCreation(TilemapChunk::OnTilePrefabCreationData data) {
    if (data.ParentTilemap == nullptr) return;
    ApplyTileSprite(data.ParentTilemap, data.GridX, data.GridY, *GetComponent<eng::SpriteRenderer>(),
                    keepRendererSorting);
}

void TilePrefabSpriteView::ApplyTileSprite(const eng::Ref<GridweaveTilemap>& tilemap, int gridX, int gridY,
                                           eng::SpriteRenderer& renderer, bool keepRendererSorting) {
    const eng::Ref<eng::Sprite> sprite = GetOrCreateSprite(tilemap, gridX, gridY);
    // Without a tile the renderer keeps its present sprite and sorting.
    if (sprite == nullptr) return;
    renderer.SetSprite(sprite);
    if (!keepRendererSorting) {
        renderer.SetSortingLayerID(tilemap->SortingLayerID());
        renderer.SetSortingOrder(tilemap->OrderInLayer());
    }
}

eng::Ref<eng::Sprite> TilePrefabSpriteView::GetOrCreateSprite(const eng::Ref<GridweaveTilemap>& tilemap,
                                                              int gridX, int gridY) {
    GridweaveTilemap& map = *tilemap;
    const eng::Ref<Tileset> tileset = map.tileset;
    const int tileId = Tileset::TileIdOf(map.GetTileData(gridX, gridY));
    const Tile* tile = tileset->GetTile(tileId);
    if (tile == nullptr) return {};
    // Makes the sprite as wide as a cell: 16 pixel tiles on cells 0.5 wide give 32 pixels per
    // unit. Only the width is used, so height follows the same scale.
    const float pixelsPerUnit = tileset->tilePxSize.x / map.CellSize().x;
    return TilemapUtils::CachedTileSprite(s_sprites.get(), *tileset, tileId, *tile, pixelsPerUnit);
}

}  // namespace tilemap
