/*
 * Checks the two views that let a tile's prefab show the tile itself, one through a mesh and one
 * through a sprite, and the helpers they go with. A prefab with the view is set on tile 6; writing
 * that tile into a cell creates an instance, which takes its tile, sorting and material from the
 * tilemap. Sprites come from a cache shared by cells, which must survive the loss of a sprite. The
 * last test turns a mouse position into a grid cell.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Mesh.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/InputDriver.h"
#include "tests/tilemap/brushes/BrushFixture.h"
#include "tilemap/TilemapConstants.h"
#include "tilemap/chunk/TilePrefabMeshView.h"
#include "tilemap/chunk/TilePrefabSpriteView.h"
#include "tilemap/tools/TilemapUtils.h"

namespace tilemap::test {
namespace {

using eng::Vector2;
using eng::Vector3;

constexpr std::uint32_t W(int tileId) { return TileData::Compose(tileId, 0, {}); }

TEST_F(BrushTest, MeshViewDrawsTheCellTile) {
    const eng::Ref<eng::GameObject> prefab =
        world.Spawn("Panel", [](eng::GameObject& go) { go.AddComponent<TilePrefabMeshView>(); });
    // Must be set before the cell is written, because the write is what creates the instance.
    tileset->tiles[6].prefabData.prefab = prefab;
    tilemap->SetSortingLayerID(3);
    tilemap->SetOrderInLayer(7);
    tilemap->SetTintColor(eng::Color(1, 0, 0, 1));
    tilemap->SetTileData(2, 3, W(6));
    const eng::Ref<eng::GameObject> panel = tilemap->GetTileObject(2, 3);
    ASSERT_NE(panel, nullptr);
    const eng::Ref<TilePrefabMeshView> view = panel->GetComponent<TilePrefabMeshView>();
    EXPECT_TRUE(view->parentTilemap.SameObject(tilemap));
    const eng::Ref<eng::Mesh> mesh = panel->GetComponent<eng::MeshFilter>()->sharedMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->name(), TilemapConstants::kTilePrefabMeshName);
    // The quad is centred on the instance's origin, so a cell of size 1 reaches from -0.5 to 0.5.
    EXPECT_EQ(mesh->vertices(),
              (std::vector<Vector3>{{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}}));
    // Tile 6 is the third tile of the bottom row: u runs from 2 * 0.25 = 0.5 to 0.75 and v from 0
    // to 0.5.
    EXPECT_EQ(mesh->uv(), (std::vector<Vector2>{{0.5f, 0}, {0.75f, 0}, {0.5f, 0.5f}, {0.75f, 0.5f}}));
    EXPECT_EQ(mesh->triangles().size(), 6u);
    const eng::Ref<eng::MeshRenderer> renderer = panel->GetComponent<eng::MeshRenderer>();
    EXPECT_TRUE(renderer->sharedMaterial().SameObject(tilemap->Material()));
    EXPECT_EQ(renderer->sortingLayerID(), 3);
    EXPECT_EQ(renderer->sortingOrder(), 7);

    // A frame has to pass before the tint and the atlas texture are read from the renderer's
    // property block.
    world.Step();
    eng::MaterialPropertyBlock block;
    renderer->GetPropertyBlock(block);
    EXPECT_EQ(block.GetColor(TilemapConstants::kColorProperty), eng::Color(1, 0, 0, 1));
    EXPECT_TRUE(block.GetTexture(TilemapConstants::kMainTexProperty).SameObject(tileset->atlasTexture));
    EXPECT_FALSE(view->BuildTileMesh(tilemap, W(999))) << "no such tile";

    // A reference to a destroyed engine object compares equal to null, which is how the test sees
    // that the mesh went too.
    eng::Object::DestroyImmediate(panel);
    EXPECT_EQ(mesh, nullptr) << "the view's mesh goes with it";
}

TEST_F(BrushTest, SpriteViewShowsASharedSpriteOfTheCellTile) {
    const eng::Ref<eng::GameObject> prefab =
        world.Spawn("Sign", [](eng::GameObject& go) { go.AddComponent<TilePrefabSpriteView>(); });
    tileset->tiles[6].prefabData.prefab = prefab;
    tileset->SetName("Terrain");
    tilemap->SetOrderInLayer(4);
    tilemap->SetTileData(2, 3, W(6));
    tilemap->SetTileData(4, 3, W(6));
    const eng::Ref<eng::Sprite> sprite =
        tilemap->GetTileObject(2, 3)->GetComponent<eng::SpriteRenderer>()->sprite();
    ASSERT_NE(sprite, nullptr);
    // Column 2 of the bottom row, in pixels: x = 2 * 32 = 64 and y = 0.
    EXPECT_EQ(sprite->rect(), eng::Rect(64, 0, 32, 32));
    EXPECT_EQ(sprite->pivot(), Vector2(16, 16)) << "the centre, in pixels";
    // The 32-pixel tile must fill a cell one unit wide, hence 32 pixels per unit. The same number
    // ends the sprite's name, after the tileset name and the tile id.
    EXPECT_EQ(sprite->pixelsPerUnit(), 32.0f);
    EXPECT_EQ(sprite->name(), "Terrain_6_32");
    EXPECT_EQ(tilemap->GetTileObject(2, 3)->GetComponent<eng::SpriteRenderer>()->sortingOrder(), 4);
    EXPECT_TRUE(
        tilemap->GetTileObject(4, 3)->GetComponent<eng::SpriteRenderer>()->sprite().SameObject(sprite));

    // The cache may still hold an entry for the destroyed sprite. The next cell must get a live
    // one and not that dead reference.
    eng::Object::DestroyImmediate(sprite);
    // Set on the prefab, so that the instance made for the next cell carries both the switch and
    // the order 9 instead of the tilemap's 4.
    prefab->GetComponent<TilePrefabSpriteView>()->keepRendererSorting = true;
    prefab->GetComponent<eng::SpriteRenderer>()->SetSortingOrder(9);
    tilemap->SetTileData(6, 3, W(6));
    const eng::Ref<eng::SpriteRenderer> third =
        tilemap->GetTileObject(6, 3)->GetComponent<eng::SpriteRenderer>();
    ASSERT_NE(third->sprite(), nullptr) << "a new sprite under the same key";
    EXPECT_EQ(third->sprite()->name(), "Terrain_6_32");
    EXPECT_EQ(third->sortingOrder(), 9) << "the renderer keeps its own sorting";
}

TEST_F(BrushTest, TileSpritesAreCachedByTilesetTileAndScale) {
    tileset->SetName("Terrain");
    // Without a scale argument the tileset's own value of 100 is used, so this is a different
    // cache key from the explicit 32 below.
    const eng::Ref<eng::Sprite> sprite = TilemapUtils::GetOrCreateTileSprite(tileset, 5);
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(TilemapUtils::GetOrCreateTileSprite(tileset, 5).SameObject(sprite));
    EXPECT_EQ(sprite->name(), "Terrain_5_100") << "the tileset's pixels per unit";
    EXPECT_EQ(sprite->rect(), eng::Rect(32, 0, 32, 32));
    EXPECT_FALSE(TilemapUtils::GetOrCreateTileSprite(tileset, 5, 32.0f).SameObject(sprite));
    // The tileset has 216 tiles, so id 999 has none and gives null.
    EXPECT_EQ(TilemapUtils::GetOrCreateTileSprite(tileset, 999), nullptr);
}

TEST_F(BrushTest, PointerCellThroughACamera) {
    world.SetScreen(640, 360);
    const eng::Ref<eng::GameObject> cameraObject =
        world.Spawn("Camera", [](eng::GameObject& go) { go.AddComponent<eng::Camera>(); });
    cameraObject->transform()->SetPosition(Vector3(0, 0, -10));
    eng::Camera& camera = *cameraObject->GetComponent<eng::Camera>();
    camera.SetOrthographic(true);
    // Half the view height is 5 units, so 360 pixels cover 10 units, or 36 pixels per unit, with
    // the screen centre (320, 180) at world (0, 0).
    camera.SetOrthographicSize(5);
    world.Step();
    world.input().MoveMouse(410, 126);
    // The new mouse position is read only after another frame has run.
    world.Step();
    // x is (410 - 320) / 36 = 2.5, which is cell 2; y is (126 - 180) / 36 = -1.5, which rounds
    // down to cell -2.
    EXPECT_EQ(TilemapUtils::GetMouseGridX(tilemap, camera), 2);
    EXPECT_EQ(TilemapUtils::GetMouseGridY(tilemap, camera), -2);
    // Moving the tilemap one unit right makes the same pointer 1.5 in its local space, so the cell
    // is counted from the tilemap and not from the world origin.
    object->transform()->SetPosition(Vector3(1, 0, 0));
    EXPECT_EQ(TilemapUtils::GetMouseGridX(tilemap, camera), 1);
}

}  // namespace
}  // namespace tilemap::test
