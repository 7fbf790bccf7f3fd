/*
 * Turns positions into cells and back, walks and tests the cells of a map, draws a map into a
 * texture and cuts tile sprites out of an atlas. Positions reach cells through GetGridX and
 * GetGridY, and the snap, mouse and collision helpers all build on those two. Two statics are
 * shared between calls: the sprite cache, whose entries outlive the call that made them, and the
 * render camera, set only while CreateTexture2DFromTilemap runs. Apart from the two cell walks, a
 * helper given a tilemap uses it without testing it, so callers must pass a live one.
 */
#include "tilemap/tools/TilemapUtils.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/StaticState.h"
#include "engine/core/Transform.h"
#include "engine/core/runtime/NumberText.h"
#include "engine/input/Input.h"
#include "engine/math/Bounds.h"
#include "engine/math/Numeric.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture2D.h"
#include "engine/render/targets/RenderTexture.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Instantiate.h"
#include "tilemap/GridweaveTilemap.h"
#include "tilemap/TileCoords.h"
#include "tilemap/TilemapConstants.h"
#include "tilemap/TilemapGroup.h"
#include "tilemap/brushes/TilesetBrush.h"
#include "tilemap/tileset/Tileset.h"

namespace tilemap {

namespace {

// Nothing here removes entries. A handle whose sprite was destroyed compares equal to null and is
// refilled in place by CachedTileSprite.
eng::StaticState<std::unordered_map<std::string, eng::Ref<eng::Sprite>>> s_spriteCache;
eng::StaticState<eng::Ref<eng::Camera>> s_renderCamera;

// Puts back what a render to texture changed, on every way out: the camera's and the active target, the
// clone and the render target destroyed, RenderCamera cleared.
class RenderToTextureScope {
public:
    // Records the active target at construction, so the scope has to exist before the first
    // SetActive of the render.
    RenderToTextureScope() : _previousActive(eng::RenderTexture::active()) {}
    ~RenderToTextureScope() {
        // The clone and the active slot let go of the render target before it is destroyed, so
        // neither is left pointing at a dead one. The null tests cover an exit before the handle
        // was assigned.
        if (camera != nullptr) camera->SetTargetTexture(previousTarget);
        eng::RenderTexture::SetActive(_previousActive);
        if (target != nullptr) eng::Object::DestroyImmediate(target);
        // Destroys the whole game object of the clone, not just its camera component.
        if (camera != nullptr) eng::Object::DestroyImmediate(camera->gameObject());
        s_renderCamera.get() = {};
    }
    // A copy would restore and destroy everything a second time.
    RenderToTextureScope(const RenderToTextureScope&) = delete;
    RenderToTextureScope& operator=(const RenderToTextureScope&) = delete;

    eng::Ref<eng::Camera> camera;
    eng::Ref<eng::RenderTexture> previousTarget;
    eng::Ref<eng::RenderTexture> target;

private:
    eng::Ref<eng::RenderTexture> _previousActive;
};

eng::Vector2 MouseLocal(const eng::Ref<GridweaveTilemap>& tilemap, const eng::Camera& camera) {
    // World z is replaced by 0 before the inverse transform, so the camera's depth can't shift the
    // local x and y on a tilted map.
    const eng::Vector3 world = camera.ScreenToWorldPoint(eng::Input::mousePosition());
    const eng::Vector3 local =
        tilemap->transform()->InverseTransformPoint(eng::Vector3(world.x, world.y, 0.0f));
    return {local.x, local.y};
}

}  // namespace

eng::Ref<eng::Material> TilemapUtils::GetDefaultMaterial() {
    return eng::Resources::GetBuiltinResource<eng::Material>(eng::Material::kDefaultSpriteName);
}

int TilemapUtils::GetGridX(const eng::Ref<GridweaveTilemap>& tilemap, const eng::Vector2& localPos) {
    return LocalToGridX(localPos, tilemap->CellSize());
}

int TilemapUtils::GetGridY(const eng::Ref<GridweaveTilemap>& tilemap, const eng::Vector2& localPos) {
    return LocalToGridY(localPos, tilemap->CellSize());
}

eng::Vector2 TilemapUtils::GetGridPosition(const eng::Ref<GridweaveTilemap>& tilemap,
                                           const eng::Vector2& localPos) {
    // The indices are whole numbers stored as floats, which is exact up to 16777216 in either
    // direction.
    return {static_cast<float>(GetGridX(tilemap, localPos)), static_cast<float>(GetGridY(tilemap, localPos))};
}

eng::Vector3 TilemapUtils::GetTileCenterPosition(int gridX, int gridY, const eng::Vector2& cellSize) {
    // Half a cell is added before scaling: cell (2, -1) with cells of 0.5 by 0.5 has its centre at
    // (1.25, -0.25).
    return {(static_cast<float>(gridX) + 0.5f) * cellSize.x, (static_cast<float>(gridY) + 0.5f) * cellSize.y,
            0.0f};
}

eng::Vector2 TilemapUtils::GetTileCenterLocalPosition(const eng::Ref<GridweaveTilemap>& tilemap, int gridX,
                                                      int gridY) {
    const eng::Vector3 centre = GetTileCenterPosition(gridX, gridY, tilemap->CellSize());
    return {centre.x, centre.y};
}

eng::Vector3 TilemapUtils::GetTileCenterWorldPosition(const eng::Ref<GridweaveTilemap>& tilemap, int gridX,
                                                      int gridY) {
    return tilemap->transform()->TransformPoint(GetTileCenterPosition(gridX, gridY, tilemap->CellSize()));
}

eng::Vector2 TilemapUtils::SnapToTileCenter(const eng::Ref<GridweaveTilemap>& tilemap,
                                            const eng::Vector2& localPos) {
    // With cells of 1 by 1, (2.3, -0.4) lies in cell (2, -1) and snaps to (2.5, -0.5).
    return GetTileCenterLocalPosition(tilemap, GetGridX(tilemap, localPos), GetGridY(tilemap, localPos));
}

std::shared_ptr<TypedParameterList> TilemapUtils::GetParamsFromTileData(
    const eng::Ref<GridweaveTilemap>& tilemap, std::uint32_t tileData) {
    Tileset& set = *tilemap->tileset;
    // A brush that is found ends the lookup, even when its parameters pointer is null. The result
    // is the brush's or tile's own list rather than a copy, so a write through it is seen by
    // everything that uses that brush or tile.
    if (const eng::Ref<TilesetBrush> brush = set.FindBrush(static_cast<int>(Tileset::BrushIdOf(tileData)));
        brush != nullptr) {
        return brush->parameters;
    }
    const Tile* tile = set.GetTile(Tileset::TileIdOf(tileData));
    return tile != nullptr ? tile->parameters : nullptr;
}

void TilemapUtils::IterateTilemapWithAction(const eng::Ref<GridweaveTilemap>& tilemap,
                                            const std::function<void(GridweaveTilemap&, int, int)>& action) {
    GridweaveTilemap* map = tilemap.Get();
    if (map == nullptr || !action) return;
    // The bounds are read again at each loop test, so an action that enlarges the map also
    // lengthens the walk.
    for (int gridY = map->MinGridY(); gridY <= map->MaxGridY(); ++gridY) {
        for (int gridX = map->MinGridX(); gridX <= map->MaxGridX(); ++gridX) action(*map, gridX, gridY);
    }
}

void TilemapUtils::IterateTilemapWithAction(
    const eng::Ref<GridweaveTilemap>& tilemap,
    const std::function<void(GridweaveTilemap&, int, int, std::uint32_t)>& action) {
    // Tested here because the lambda below is never empty: the check in the other overload would
    // pass, and calling the empty action would throw.
    if (!action) return;
    IterateTilemapWithAction(tilemap, [&](GridweaveTilemap& map, int gridX, int gridY) {
        // The word is read just before the call, so an action sees what it changed at earlier
        // cells.
        action(map, gridX, gridY, map.GetTileData(gridX, gridY));
    });
}

bool TilemapUtils::HasCollisionInRect(const eng::Ref<GridweaveTilemap>& tilemap, const eng::Rect& localRect) {
    // Both corner cells are included: with cells of 1 by 1, a rectangle from 0.2 to 2.5 covers
    // indices 0, 1 and 2 on that axis. A rectangle of zero size still tests one cell.
    const int x0 = GetGridX(tilemap, localRect.min()), y0 = GetGridY(tilemap, localRect.min());
    const int x1 = GetGridX(tilemap, localRect.max()), y1 = GetGridY(tilemap, localRect.max());
    for (int x = x0; x <= x1; ++x) {
        for (int y = y0; y <= y1; ++y) {
            const Tile* tile = tilemap->GetTile(x, y);
            if (tile != nullptr && tile->collisionShape.shapeType != TileCollisionShapeType::None)
                return true;
        }
    }
    return false;
}

int TilemapUtils::GetMouseGridX(const eng::Ref<GridweaveTilemap>& tilemap, const eng::Camera& camera) {
    return GetGridX(tilemap, MouseLocal(tilemap, camera));
}

int TilemapUtils::GetMouseGridY(const eng::Ref<GridweaveTilemap>& tilemap, const eng::Camera& camera) {
    return GetGridY(tilemap, MouseLocal(tilemap, camera));
}

eng::Ref<eng::Texture2D> TilemapUtils::CreateTexture2DFromTilemap(const eng::Ref<GridweaveTilemap>& tilemap,
                                                                  const eng::Ref<TilemapGroup>& group) {
    GridweaveTilemap& map = *tilemap;
    eng::Bounds bounds = map.MapBounds();
    // Pixels per local unit, taken from the horizontal sizes and used for both axes: tiles 32
    // pixels wide on cells 0.5 wide give 64.
    const float ppu = map.tileset->tilePxSize.x / map.CellSize().x;
    if (group != nullptr)
        group->ForEachTilemap([&](GridweaveTilemap& layer) { bounds.Encapsulate(layer.MapBounds()); });
    const eng::Vector3 size = bounds.size();
    // Bounds of 10 by 5 units at 32 pixels per unit give a texture of 320 by 160.
    const int w = eng::FloatToInt(size.x * ppu), h = eng::FloatToInt(size.y * ppu);
    if (w < 1 || h < 1 || w > eng::RenderTexture::kMaxSize || h > eng::RenderTexture::kMaxSize) {
        eng::Debug::LogError(
            std::string(TilemapConstants::kErrorRenderSize) + eng::FormatInt(w) + " x " + eng::FormatInt(h),
            tilemap);
        return {};
    }
    eng::Ref<eng::Camera> source = eng::Camera::main();
    if (source == nullptr) source = eng::Object::FindObjectOfType<eng::Camera>();
    RenderToTextureScope scope;
    scope.camera = eng::Instantiate(source);
    s_renderCamera.get() = scope.camera;
    eng::Camera& camera = *scope.camera;
    scope.previousTarget = camera.targetTexture();
    scope.target = eng::RenderTexture::Create(w, h, 32, eng::RenderTextureFormat::ARGB32);
    scope.target->Create();
    const eng::Vector3 centre = bounds.center();
    // The centre is moved to z -10 in the map's local space and only then taken to world space, so
    // the camera stands off the map's plane wherever the map is placed.
    camera.transform()->SetPosition(
        map.transform()->TransformPoint(eng::Vector3(centre.x, centre.y, -10.0f)));
    // ReadPixels below copies from the active render target, so this must come before it.
    eng::RenderTexture::SetActive(scope.target);
    camera.SetTargetTexture(scope.target);
    // The orthographic size is half the visible height: 160 pixels at 32 per unit give 2.5, which
    // shows 5 units. It is worked out after the target is set because pixelRect depends on that
    // target.
    camera.SetOrthographicSize(camera.pixelRect().height / (2.0f * ppu));
    camera.Render();
    const eng::Ref<eng::Texture2D> texture = eng::Texture2D::Create(w, h, eng::TextureFormat::ARGB32);
    texture->ReadPixels(eng::Rect(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h)), 0, 0);
    // Uploads the pixels just read. The texture is separate from the render target, so it survives
    // the scope's cleanup and belongs to the caller.
    texture->Apply();
    return texture;
}

eng::Ref<eng::Camera> TilemapUtils::RenderCamera() { return s_renderCamera.get(); }

eng::Ref<eng::Sprite> TilemapUtils::GetOrCreateTileSprite(const eng::Ref<Tileset>& tileset, int tileId,
                                                          float pixelsPerUnit) {
    Tileset& set = *tileset;
    // Settled before the key is built, so a request with 0 and one naming the tileset's own value
    // share a cache entry.
    if (pixelsPerUnit <= 0.0f) pixelsPerUnit = set.PixelsPerUnit();
    const Tile* tile = set.GetTile(tileId);
    // Returning before the cache is touched keeps unknown ids from leaving empty entries.
    if (tile == nullptr) return {};
    return CachedTileSprite(s_spriteCache.get(), set, tileId, *tile, pixelsPerUnit);
}

eng::Ref<eng::Sprite> TilemapUtils::CachedTileSprite(
    std::unordered_map<std::string, eng::Ref<eng::Sprite>>& cache, const Tileset& tileset, int tileId,
    const Tile& tile, float pixelsPerUnit) {
    const std::string_view sep = TilemapConstants::kTileSpriteKeySeparator;
    std::string key = tileset.name();
    key += sep;
    key += eng::FormatInt(tileId);
    key += sep;
    key += eng::FormatFloat(pixelsPerUnit);
    // Inserts an empty handle for a new key. The reference lets the sprite made below be stored
    // without a second lookup, and also replaces a destroyed one.
    eng::Ref<eng::Sprite>& cached = cache[key];
    if (cached != nullptr) return cached;
    const eng::Texture2D& atlas = *tileset.atlasTexture;
    const float w = static_cast<float>(atlas.width()), h = static_cast<float>(atlas.height());
    // The uv rectangle is in fractions of the atlas: x 0.25 and width 0.125 on an atlas 256 pixels
    // wide give x 64 and width 32.
    const eng::Rect rect(tile.uv.x * w, tile.uv.y * h, tile.uv.width * w, tile.uv.height * h);
    cached = eng::Sprite::Create(tileset.atlasTexture, rect, eng::Vector2(0.5f, 0.5f), pixelsPerUnit);
    cached->SetName(key);
    // Keeps a sprite made at run time out of saved scenes.
    cached->SetHideFlags(eng::HideFlags::DontSave);
    return cached;
}

}  // namespace tilemap
