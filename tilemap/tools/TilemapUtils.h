#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Ref.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "tilemap/tileset/TypedParameterList.h"

namespace eng {
class Camera;
class Texture2D;
}  // namespace eng

namespace tilemap {

class GridweaveTilemap;
class TilemapGroup;
class Tileset;
struct Tile;

/// Static helpers of the tilemap.
class TilemapUtils {
public:
    /// The engine's built-in sprite material; tilemaps without a material draw with it.
    static eng::Ref<eng::Material> GetDefaultMaterial();

    // Cells and positions in the tilemap's local space (cell centre: ((x + 0.5) * cellSize.x, ...)).
    /// LocalToGridX / LocalToGridY with the tilemap's cell size (floored with the bias).
    static int GetGridX(const eng::Ref<GridweaveTilemap>& tilemap, const eng::Vector2& localPos);
    static int GetGridY(const eng::Ref<GridweaveTilemap>& tilemap, const eng::Vector2& localPos);
    static eng::Vector2 GetGridPosition(const eng::Ref<GridweaveTilemap>& tilemap,
                                        const eng::Vector2& localPos);
    /// z = 0.
    static eng::Vector3 GetTileCenterPosition(int gridX, int gridY, const eng::Vector2& cellSize);
    static eng::Vector2 GetTileCenterLocalPosition(const eng::Ref<GridweaveTilemap>& tilemap, int gridX,
                                                   int gridY);
    /// The cell centre (z = 0) through the tilemap's transform.
    static eng::Vector3 GetTileCenterWorldPosition(const eng::Ref<GridweaveTilemap>& tilemap, int gridX,
                                                   int gridY);
    /// The centre of the cell under the position.
    static eng::Vector2 SnapToTileCenter(const eng::Ref<GridweaveTilemap>& tilemap,
                                         const eng::Vector2& localPos);

    /// The parameters of the word's brush when the tileset has it, else of its tile; none without either.
    static std::shared_ptr<TypedParameterList> GetParamsFromTileData(
        const eng::Ref<GridweaveTilemap>& tilemap, std::uint32_t tileData);
    /// Every cell of the grid bounds, rows bottom to top, each left to right; nothing for a destroyed
    /// tilemap or a missing action.
    static void IterateTilemapWithAction(const eng::Ref<GridweaveTilemap>& tilemap,
                                         const std::function<void(GridweaveTilemap&, int, int)>& action);
    /// The same, with the cell's word.
    static void IterateTilemapWithAction(
        const eng::Ref<GridweaveTilemap>& tilemap,
        const std::function<void(GridweaveTilemap&, int, int, std::uint32_t)>& action);
    /// Whether a cell from the rectangle's min corner to its max corner has a tile with a collision shape.
    static bool HasCollisionInRect(const eng::Ref<GridweaveTilemap>& tilemap, const eng::Rect& localRect);

    /// The cell under the mouse pointer seen through the camera (the pointer's world point, z dropped,
    /// in the tilemap's local space).
    static int GetMouseGridX(const eng::Ref<GridweaveTilemap>& tilemap, const eng::Camera& camera);
    static int GetMouseGridY(const eng::Ref<GridweaveTilemap>& tilemap, const eng::Camera& camera);

    /// The map drawn into a new texture at the tileset's pixels per cell: the tilemap's bounds, grown by
    /// every layer's of the group (each in its own local space), seen by a clone of the main camera (else
    /// of the first camera found) with its own settings, placed over the centre and sized to the texture.
    /// A size outside 1..RenderTexture::kMaxSize logs one error and gives none before anything is
    /// cloned. The clone, its render target and the active target are put back on every way out.
    static eng::Ref<eng::Texture2D> CreateTexture2DFromTilemap(const eng::Ref<GridweaveTilemap>& tilemap,
                                                               const eng::Ref<TilemapGroup>& group);
    /// The camera clone of a running CreateTexture2DFromTilemap; none outside it.
    static eng::Ref<eng::Camera> RenderCamera();

    /// The tile's sprite cut from the atlas, pivot at its centre, cached by key (tileset name, tile id and
    /// pixels per unit, joined by TilemapConstants::kTileSpriteKeySeparator) for the whole run and made
    /// again when destroyed. Pixels per unit 0 or less: the tileset's. None for an unknown tile id.
    static eng::Ref<eng::Sprite> GetOrCreateTileSprite(const eng::Ref<Tileset>& tileset, int tileId,
                                                       float pixelsPerUnit = 0.0f);
    /// The sprite of that key in the cache, made (and named with the key) when missing or destroyed.
    static eng::Ref<eng::Sprite> CachedTileSprite(
        std::unordered_map<std::string, eng::Ref<eng::Sprite>>& cache, const Tileset& tileset, int tileId,
        const Tile& tile, float pixelsPerUnit);
};

}  // namespace tilemap
