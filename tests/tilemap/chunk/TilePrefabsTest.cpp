/*
 * Checks the life of prefab instances that belong to cells: creation, placement, the message sent
 * to them, reuse and removal. Writing a word whose tile names a prefab creates or reuses an
 * instance at once, while an instance that is no longer wanted is only queued and goes at the next
 * UpdateMesh. A recorder on the prefab shares its log with every copy, so a test can read all
 * messages in one place. The last tests cover which parameter list a cell reports, the brush's or
 * the tile's.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "tests/tilemap/brushes/BrushFixture.h"
#include "tilemap/tools/TilemapUtils.h"

namespace tilemap::test {
namespace {

using eng::Vector3;
using Payload = TilemapChunk::OnTilePrefabCreationData;

/// Logs every creation payload; copies share the log.
class CreationRecorder : public eng::MonoBehaviour {
    ENG_COMPONENT(CreationRecorder, eng::MonoBehaviour)
public:
    std::shared_ptr<std::vector<Payload>> log = std::make_shared<std::vector<Payload>>();
    // Listed as a field so that an instance takes over the pointer from the prefab; the prefab's
    // log then also holds what its instances receive.
    ENG_FIELDS(log)
    ENG_MESSAGES(OnTilePrefabCreation)
    void OnTilePrefabCreation(Payload payload) { log->push_back(payload); }
};

constexpr std::uint32_t W(int tileId, TileFlags flags = TileFlags::None) {
    return TileData::Compose(tileId, 0, flags);
}

/// The tilemap at world (10, 0, 0); tile 6 names a prefab at world z -1 with local scale (2, 2, 1),
/// offset (16, 0, 0) in pixels.
class TilePrefabTest : public BrushTest {
protected:
    TilePrefabTest() {
        object->transform()->SetPosition(Vector3(10, 0, 0));
        prefab = world.Spawn("Torch", [](eng::GameObject& go) { go.AddComponent<CreationRecorder>(); });
        prefab->transform()->SetPosition(Vector3(0, 0, -1));
        prefab->transform()->SetLocalScale(Vector3(2, 2, 1));
        // Taken from the prefab once; later messages to its instances arrive in this same list.
        log = prefab->GetComponent<CreationRecorder>()->log;
        tileset->tiles[6].prefabData.prefab = prefab;
        tileset->tiles[6].prefabData.offset = Vector3(16, 0, 0);
    }
    // Looks the instance up again on each call, so it returns null once the cell has none.
    eng::Ref<eng::GameObject> Instance(int x, int y) { return tilemap->GetTileObject(x, y); }

    eng::Ref<eng::GameObject> prefab;
    std::shared_ptr<std::vector<Payload>> log;
};

TEST_F(TilePrefabTest, InstancesArePlacedOnTheirCellAndToldWhichItIs) {
    tilemap->SetTileData(2, 3, W(6));
    const eng::Ref<eng::GameObject> torch = Instance(2, 3);
    ASSERT_NE(torch, nullptr);
    EXPECT_FALSE(torch.SameObject(prefab));
    EXPECT_TRUE(torch->transform()->parent().SameObject(object->transform())) << "a child of the tilemap";
    // x is 10 + 2.5 for the cell's centre plus 16 / 32 = 0.5 for the pixel offset, which makes 13.
    // The z of -1 comes from the prefab.
    EXPECT_EQ(torch->transform()->position(), Vector3(13, 3.5f, -1)) << "half a cell right of the centre";
    ASSERT_EQ(log->size(), 1u);
    const Payload& payload = log->back();
    EXPECT_TRUE(payload.ParentTilemap.SameObject(tilemap));
    EXPECT_EQ(payload.GridX, 2);
    EXPECT_EQ(payload.GridY, 3);
    // Compares addresses: the payload gives the tile inside the tileset and not a copy.
    EXPECT_EQ(payload.Tile(), &tileset->tiles[6]);
    EXPECT_EQ(payload.Parameters(), tileset->tiles[6].parameters);

    // Offset mode 1 takes the offset in units, so 0.25 is added to the centre's 0.5 to give y =
    // 0.75.
    tileset->tiles[6].prefabData.offsetMode = 1;
    tileset->tiles[6].prefabData.offset = Vector3(0, 0.25f, 0);
    tilemap->SetTileData(-58, 0, W(6));
    EXPECT_EQ(Instance(-58, 0)->transform()->position(), Vector3(10 - 57.5f, 0.75f, -1)) << "in units";
    EXPECT_EQ(log->back().GridX, -58) << "a cell of chunk (-1, 0)";

    struct Case {
        TileFlags flags;
        float angle;
        Vector3 scale;
    };
    // Both flips together become a half turn with positive scale, while a single flip negates one
    // axis of the prefab's own scale of 2. The position is the same in all four cases, so the
    // offset is not turned or mirrored with the tile.
    for (const Case& c :
         {Case{TileFlags::FlipHorizontal | TileFlags::FlipVertical, 180, {2, 2, 1}},
          Case{TileFlags::Rotate90 | TileFlags::FlipHorizontal, 270, {-2, 2, 1}},
          Case{TileFlags::FlipVertical, 0, {2, -2, 1}}, Case{TileFlags::Rotate90, 270, {2, 2, 1}}}) {
        tilemap->SetTileData(2, 3, W(6, c.flags));
        const eng::Ref<eng::Transform> t = Instance(2, 3)->transform();
        // Adding 360 before the remainder makes a turn of -90 read as 270.
        EXPECT_NEAR(std::fmod(t->eulerAngles().z + 360.0f, 360.0f), c.angle, 1e-3f)
            << static_cast<int>(c.flags);
        EXPECT_EQ(t->localScale(), c.scale) << static_cast<int>(c.flags);
        EXPECT_EQ(t->position(), Vector3(12.5f, 3.75f, -1)) << static_cast<int>(c.flags);
    }
}

TEST_F(TilePrefabTest, InstancesAreReusedReplacedAndRemovedWithTheirCells) {
    tilemap->SetTileData(2, 3, W(6));
    const eng::Ref<eng::GameObject> first = Instance(2, 3);
    // Changes a setting that doesn't affect the instance, so the cell must keep its object.
    tileset->tiles[6].prefabData.showTileWithPrefab = true;  // equal prefab data for instances
    tilemap->SetTileData(2, 3, W(6, TileFlags::FlipHorizontal));
    EXPECT_TRUE(Instance(2, 3).SameObject(first)) << "the same instance, placed again";
    EXPECT_EQ(first->transform()->localScale(), Vector3(-2, 2, 1));
    EXPECT_EQ(log->size(), 2u) << "and told again";

    const eng::Ref<eng::GameObject> crate = world.Spawn("Crate");
    // A different prefab can't reuse the old instance. The new one is there at once, and for a
    // while both exist.
    tileset->tiles[6].prefabData.prefab = crate;
    tilemap->SetTileData(2, 3, W(6));
    const eng::Ref<eng::GameObject> second = Instance(2, 3);
    EXPECT_FALSE(second.SameObject(first));
    EXPECT_NE(first, nullptr) << "the old instance stays until the next mesh fill";
    tilemap->UpdateMesh();
    EXPECT_EQ(first, nullptr);

    // Erasing follows the same rule: the object outlives its cell until the mesh is filled.
    tilemap->Erase(2, 3);
    EXPECT_NE(second, nullptr);
    tilemap->UpdateMesh();
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(Instance(2, 3), nullptr);

    GridweaveTilemap::DisableTilePrefabCreation() = true;
    tilemap->SetTileData(4, 4, W(6));
    EXPECT_EQ(Instance(4, 4), nullptr);
    // The switch belongs to the class and not to one tilemap, so left on it would stop prefab
    // creation in later tests.
    GridweaveTilemap::DisableTilePrefabCreation() = false;
}

TEST_F(TilePrefabTest, RefreshRemovesEveryInstanceWhoseTileLostItsPrefab) {
    tileset->tiles[7].prefabData = tileset->tiles[6].prefabData;
    tilemap->SetTileData(0, 0, W(6));
    tilemap->SetTileData(1, 0, W(7));
    tilemap->SetTileData(2, 0, W(6));
    TilemapChunk& chunk = ChunkAt(0, 0);
    ASSERT_EQ(chunk.tileObjList.size(), 3u);
    // Changing the tileset alone doesn't touch the three instances; they wait for the refresh
    // below.
    tileset->tiles[6].prefabData.prefab = {};
    tileset->tiles[7].prefabData.prefab = {};
    tileset->tiles[5].prefabData.prefab = prefab;
    tilemap->SetTileData(3, 0, W(0));
    // Index 3 is cell (3, 0). Writing the list directly leaves the cell with a prefab tile but no
    // instance, which the refresh has to create.
    chunk.tileDataList[3] = W(5);  // a word written without the prefab sync
    chunk.RefreshTilePrefabs();
    ASSERT_EQ(chunk.tileObjList.size(), 1u) << "consecutive entries are all examined";
    EXPECT_EQ(chunk.tileObjList[0].tilePos, 3);
    // The three old instances are queued here and not yet destroyed, since no mesh fill has run.
    EXPECT_EQ(chunk.tileObjsToBeRemoved.size(), 3u);
}

TEST_F(TilePrefabTest, BrushCellsReportTheBrushParameters) {
    const eng::Ref<TilesetBrush> brush = Add<TilesetBrush>();
    brush->parameters->AddParam("torch", true);
    // The word has both tile 6, which brings the prefab, and brush 1, whose parameters take
    // priority over the tile's in the payload.
    tilemap->SetTileData(1, 1, TileData::Compose(6, 1, {}));
    ASSERT_EQ(log->size(), 1u);
    EXPECT_EQ(log->back().Parameters(), brush->parameters);
    EXPECT_TRUE(log->back().Brush().SameObject(brush));

    // Destroys without waiting for a mesh fill. An empty reference is accepted and does nothing.
    TilemapChunk::DestroyTileObjectNow(Instance(1, 1));
    EXPECT_EQ(Instance(1, 1), nullptr);
    TilemapChunk::DestroyTileObjectNow({});
    // Writes the word the cell already holds; the missing instance must still be noticed and made
    // again.
    tilemap->SetTileData(1, 1, TileData::Compose(6, 1, {}));
    EXPECT_NE(Instance(1, 1), nullptr) << "a destroyed instance is replaced on the next create";
}

TEST_F(TilePrefabTest, ParametersOfWords) {
    const eng::Ref<TilesetBrush> brush = Add<TilesetBrush>();
    // The order of choice is the registered brush's list, then the tile's, and null for an empty
    // word.
    EXPECT_EQ(TilemapUtils::GetParamsFromTileData(tilemap, TileData::Compose(6, 1, {})), brush->parameters);
    EXPECT_EQ(TilemapUtils::GetParamsFromTileData(tilemap, W(6)), tileset->tiles[6].parameters);
    EXPECT_EQ(TilemapUtils::GetParamsFromTileData(tilemap, TileData::Compose(6, 9, {})),
              tileset->tiles[6].parameters)
        << "an unregistered brush id: the tile's list";
    EXPECT_EQ(TilemapUtils::GetParamsFromTileData(tilemap, TileData::kEmpty), nullptr);
}

}  // namespace
}  // namespace tilemap::test
