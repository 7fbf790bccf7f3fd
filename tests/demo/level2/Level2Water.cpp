/*
 * Reads back from the chunk meshes' texture coordinates which animation frame each water quad
 * shows, and checks it against the frame due by the real-time clock. WaterAsPictured takes the
 * snapshot and needs the level's tilemap still alive; ExpectTheWaterOfTheRealClock judges the
 * collected snapshots together, without touching the scene. The number of quads to expect comes
 * from parsing the map text again, so quads missing from the meshes are noticed too.
 */
#include "tests/demo/level2/Level2Water.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <set>
#include <utility>

#include "demo/assets/TileAtlas.h"
#include "demo/levels/Level2Map.h"
#include "demo/levels/LevelParser.h"
#include "demo/scenes/Level2Scene.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "tilemap/GridweaveTilemap.h"
#include "tilemap/TilemapGroup.h"
#include "tilemap/chunk/TilemapChunk.h"
#include "tilemap/tileset/Tileset.h"

namespace demo::test {

namespace {

bool Near(const eng::Vector2& a, float x, float y) {
    return std::abs(a.x - x) < 1e-6f && std::abs(a.y - y) < 1e-6f;
}

// Without a tilemap group, water layer or tileset the result is empty, which later fails the count
// against the map's cells.
std::vector<int> ShownWaterFrames() {
    std::vector<int> frames;
    const eng::Ref<tilemap::TilemapGroup> group = eng::Object::FindObjectOfType<tilemap::TilemapGroup>();
    if (group == nullptr) return frames;
    const eng::Ref<tilemap::GridweaveTilemap> water = (*group)[levels::LevelLayerLayout::kWaterName];
    if (water == nullptr || water->Tileset() == nullptr) return frames;
    const tilemap::Tileset& tileset = *water->Tileset();
    for (const eng::Ref<tilemap::TilemapChunk>& chunk :
         eng::Object::FindObjectsOfType<tilemap::TilemapChunk>()) {
        // The search finds the chunks of every tilemap, so those of other layers are dropped here.
        if (chunk->parentTilemap != water || chunk->MeshFilter() == nullptr) continue;
        const eng::Mesh* mesh = chunk->MeshFilter()->sharedMesh().Get();
        if (mesh == nullptr) continue;
        const std::vector<eng::Vector2>& uv = mesh->uv();
        for (const tilemap::TilemapChunk::AnimatedTileEntry& entry : chunk->animatedTiles) {
            // The entry's index is the quad's first vertex: that one is matched with the tile's
            // minimum corner and the fourth with its maximum, so a change of vertex order breaks
            // the match.
            const auto base = static_cast<std::size_t>(entry.vertexIndex);
            int shown = -1;
            // Relies on the three water tiles having consecutive ids. A quad reaching past the end
            // of the UVs skips the loop and stays -1.
            for (std::size_t frame = 0; frame < 3 && base + 3 < uv.size(); ++frame) {
                const eng::Rect& tile =
                    tileset.tiles[static_cast<std::size_t>(assets::TileId::Water0) + frame].uv;
                if (Near(uv[base], tile.xMin(), tile.yMin()) && Near(uv[base + 3], tile.xMax(), tile.yMax()))
                    shown = static_cast<int>(frame);
            }
            frames.push_back(shown);
        }
    }
    return frames;
}

// Sums the areas' sizes, so a 4 by 2 area adds 8 and overlapping areas would count twice. A failed
// parse gives 0, which the caller's first assertion rejects.
std::size_t Level2WaterCells() {
    const levels::LevelParseResult parsed =
        levels::ParseLevel(levels::Level2MapText(), levels::kLevel2MapSource);
    std::size_t cells = 0;
    if (!parsed) return cells;
    for (const levels::ParsedArea& area : parsed.level->AreasOf(Level2Layout::kWaterArea))
        cells += static_cast<std::size_t>(area.width * area.height);
    return cells;
}

}  // namespace

PicturedWater WaterAsPictured(std::string picture) {
    return {std::move(picture), ShownWaterFrames(), eng::Time::unscaledTimeAsDouble(),
            eng::Time::timeAsDouble()};
}

void ExpectTheWaterOfTheRealClock(const std::vector<PicturedWater>& pictured) {
    const std::size_t cells = Level2WaterCells();
    ASSERT_GT(cells, 0u);
    int pictures = 0;
    std::set<int> frames;
    bool gameClockDiffers = false;
    for (const PicturedWater& water : pictured) {
        if (water.picture.find("-Level2") == std::string::npos) continue;
        ++pictures;
        const int expected = WaterFrameAt(water.realClock);
        SCOPED_TRACE(water.picture + " at " + std::to_string(water.realClock) + " s: frame " +
                     std::to_string(expected));
        EXPECT_EQ(water.shown.size(), cells) << "one animated quad per water cell";
        int others = 0;
        // An unrecognised quad counts as well: shown {1, 1, -1} with 1 expected gives one other.
        for (const int shown : water.shown) others += shown == expected ? 0 : 1;
        EXPECT_EQ(others, 0) << "quads showing another frame; the first shows "
                             << (water.shown.empty() ? -1 : water.shown.front());
        frames.insert(expected);
        // One picture where the clocks disagree is enough, and later agreement does not reset it.
        gameClockDiffers = gameClockDiffers || WaterFrameAt(water.gameClock) != expected;
    }
    EXPECT_EQ(pictures, 4);
    EXPECT_GT(frames.size(), 1u) << "the pictures fall on one frame: a still water would pass";
    EXPECT_TRUE(gameClockDiffers) << "the game clock gives the same frames: it would pass";
}

}  // namespace demo::test
