/*
 * Renders tilemaps into textures through TilemapUtils and judges the result by size and by single
 * pixels. The fixture paints the atlas in one flat colour per tile and clears the main camera to
 * blue, so one pixel at a cell's centre tells which tile, or no tile, was drawn there. The drawing
 * tests set tiles, rebuild the mesh and step the world before they ask for a texture. They also
 * check what a render leaves behind: no extra camera, and in the single-map test the same active
 * render target as before.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/math/Color32.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture2D.h"
#include "engine/render/targets/RenderTexture.h"
#include "tests/tilemap/brushes/BrushFixture.h"
#include "tilemap/TilemapGroup.h"
#include "tilemap/tools/TilemapUtils.h"

namespace tilemap::test {
namespace {

using eng::Color32;

constexpr std::uint32_t W(int tileId) { return TileData::Compose(tileId, 0, {}); }

/// A rasterising world whose main camera clears to blue; tile t of the atlas is a solid colour.
class RenderToTextureTest : public BrushTest {
protected:
    RenderToTextureTest() {
        world.EnableRasterisation();
        eng::Texture2D& atlas = *tileset->atlasTexture;
        // Tiles are 32 pixels square, and the rows below y 32 hold the ids from 4 up. Pixel (40,
        // 50) gets the colour of tile 1 + 0 = 1, pixel (40, 10) that of tile 1 + 4 = 5.
        for (int y = 0; y < atlas.height(); ++y) {
            for (int x = 0; x < atlas.width(); ++x)
                atlas.SetPixel32(x, y, ColourOf(x / 32 + (y < 32 ? 4 : 0)));
        }
        atlas.Apply();
        tilemap->Material();  // the default material, white tint
        const eng::Ref<eng::GameObject> cameraObject = world.Spawn("Main", [](eng::GameObject& go) {
            go.SetTag("MainCamera");
            eng::Camera& camera = *go.AddComponent<eng::Camera>();
            camera.SetOrthographic(true);
            camera.SetOrthographicSize(5);
            camera.SetClearFlags(eng::CameraClearFlags::SolidColor);
            // ColourOf gives zero blue for any tile, so a blue pixel can only be background.
            camera.SetBackgroundColor(eng::Color(0, 0, 1, 1));
        });
        cameraObject->transform()->SetPosition(eng::Vector3(0, 0, -10));
    }
    // Tile 0 gives (0, 250, 0), tile 1 (40, 220, 0) and tile 2 (80, 190, 0). At tile 7 the red 280
    // wraps to 24, which still differs from the tiles before it.
    static Color32 ColourOf(int tile) {
        return Color32(static_cast<std::uint8_t>(40 * tile), static_cast<std::uint8_t>(250 - 30 * tile), 0,
                       255);
    }
    // Counts the live cameras. The fixture spawns one, so a count above 1 after a render means
    // that a temporary camera was left in the world.
    std::size_t Cameras() { return eng::Object::FindObjectsOfType<eng::Camera>().size(); }
};

TEST_F(RenderToTextureTest, MapIsDrawnAtTheTilesetsPixelsPerCell) {
    tilemap->SetTileData(0, 0, W(0));
    tilemap->SetTileData(3, 1, W(1));
    tilemap->UpdateMesh();
    world.Step();  // the chunks take their atlas in the render update
    // Kept to show that rendering puts the previously active target back.
    const eng::Ref<eng::RenderTexture> before = eng::RenderTexture::active();
    const eng::Ref<eng::Texture2D> texture = TilemapUtils::CreateTexture2DFromTilemap(tilemap, {});
    ASSERT_NE(texture, nullptr);
    // The tiles at (0, 0) and (3, 1) span 4 by 2 cells, and 32 pixels per cell make 128 by 64.
    EXPECT_EQ(texture->width(), 128);
    EXPECT_EQ(texture->height(), 64);
    // Each probe is a cell centre: cell (3, 1) has its centre at 3 * 32 + 16 = 112 and 32 + 16 =
    // 48. The third probe, (48, 16), falls in cell (1, 0), which was never set.
    EXPECT_EQ(texture->GetPixel32(16, 16), ColourOf(0));
    EXPECT_EQ(texture->GetPixel32(112, 48), ColourOf(1));
    EXPECT_EQ(texture->GetPixel32(48, 16), Color32(0, 0, 255, 255)) << "the background";
    EXPECT_EQ(TilemapUtils::RenderCamera(), nullptr);
    EXPECT_EQ(Cameras(), 1u) << "the clone is gone";
    EXPECT_TRUE(eng::RenderTexture::active() == before);
}

// With a group as second argument the texture covers the tiles of all its layers, not just those
// of the tilemap passed first.
TEST_F(RenderToTextureTest, GroupLayersGrowTheTexture) {
    const eng::Ref<eng::GameObject> groupObject =
        world.Spawn("Layers", [](eng::GameObject& go) { go.AddComponent<TilemapGroup>(); });
    object->transform()->SetParent(groupObject->transform());
    const eng::Ref<eng::GameObject> second = eng::GameObject::Create("Second");
    const eng::Ref<GridweaveTilemap> layer = second->AddComponent<GridweaveTilemap>();
    layer->SetCellSize({1, 1});
    layer->SetTileset(tileset);
    second->transform()->SetParent(groupObject->transform());
    tilemap->SetTileData(0, 0, W(0));
    tilemap->SetTileData(3, 1, W(1));
    // Two columns beyond the first layer's last tile, so the width grows from 4 to 6 cells: 6 * 32
    // = 192. The height stays at 2 rows.
    layer->SetTileData(5, 0, W(2));
    tilemap->UpdateMesh();
    layer->UpdateMesh();
    world.Step();  // the chunks take their atlas in the render update
    const eng::Ref<eng::Texture2D> texture =
        TilemapUtils::CreateTexture2DFromTilemap(tilemap, groupObject->GetComponent<TilemapGroup>());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 192);
    EXPECT_EQ(texture->height(), 64);
    // The centre of cell (5, 0): 5 * 32 + 16 = 176.
    EXPECT_EQ(texture->GetPixel32(176, 16), ColourOf(2)) << "the second layer's tile";
}

TEST_F(RenderToTextureTest, OversizedMapGivesOneErrorAndClonesNothing) {
    // One tile is enough: at 32 pixels per cell, column 300 begins 9600 pixels from cell 0. The
    // request is refused with a null texture.
    tilemap->SetTileData(300, 0, W(0));
    world.log().Expect(eng::LogType::Error, "cannot be rendered");
    EXPECT_EQ(TilemapUtils::CreateTexture2DFromTilemap(tilemap, {}), nullptr);
    EXPECT_EQ(Cameras(), 1u);
    EXPECT_EQ(TilemapUtils::RenderCamera(), nullptr);
}

}  // namespace
}  // namespace tilemap::test
