/*
 * Checks when a GridweaveTilemap turns written words into meshes, colliders and bounds, and what
 * its operations on the whole map do to those words. Writes change the cells at once, while
 * drawing, removal of emptied chunks and map bounds wait for an update, either requested for the
 * next frame or run directly with UpdateMesh. Further tests cover mirroring, rotation, clearing,
 * destruction, the parent group, default material and tile colours. The fixture adds an atlas so
 * chunks can draw, and the tests read chunk state through ChunkAt, which does not create missing
 * chunks.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/physics2d/EdgeCollider2D.h"
#include "engine/physics3d/MeshCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"
#include "tests/tilemap/TilemapFixture.h"
#include "tilemap/TilemapGroup.h"
#include "tilemap/tools/TilemapUtils.h"

namespace tilemap::test {
namespace {

/// A recording brush that also logs the mesh fill's refresh of each of its cells.
class RefreshLoggingBrush : public RecordingBrush {
    ENG_ASSET(RefreshLoggingBrush, RecordingBrush)
public:
    // Cells in the order in which they were refreshed; tests clear it between updates to see the
    // work of a single one.
    std::vector<std::string> refreshes;

    std::uint32_t Refresh(eng::Ref<GridweaveTilemap>, int gridX, int gridY, std::uint32_t tileData) override {
        refreshes.push_back(std::to_string(gridX) + "," + std::to_string(gridY));
        // Returns the word unchanged, so the refresh leaves the map as the test wrote it.
        return tileData;
    }
};

/// The tilemap fixture with an atlas, so that chunks draw.
class TilemapUpdateTest : public TilemapTest {
protected:
    // Four tiles of a quarter of the width each make 128 * 0.25 = 32 pixels, so a tile is 32 x 32.
    TilemapUpdateTest() { tileset->atlasTexture = eng::Texture2D::Create(128, 32); }

    // Gives -1 when the chunk, its mesh filter or its mesh is missing, which keeps that apart from
    // a mesh that exists with 0 vertices. A drawn tile adds 4.
    int VertexCount(int gridX, int gridY) {
        TilemapChunk* chunk = ChunkAt(gridX, gridY);
        if (chunk == nullptr || chunk->meshFilter == nullptr) return -1;
        const eng::Mesh* mesh = chunk->meshFilter->sharedMesh().Get();
        return mesh != nullptr ? mesh->vertexCount() : -1;
    }
    // The bounds are cell indices and include the maximum cell, so a single cell at the origin
    // reads (0, 0, 0, 0).
    void ExpectBounds(int minX, int minY, int maxX, int maxY) {
        EXPECT_EQ(tilemap->MinGridX(), minX);
        EXPECT_EQ(tilemap->MinGridY(), minY);
        EXPECT_EQ(tilemap->MaxGridX(), maxX);
        EXPECT_EQ(tilemap->MaxGridY(), maxY);
    }
};

TEST_F(TilemapUpdateTest, RequestsAreServedOnceByTheNextUpdateAndWritesAloneBuildNothing) {
    int updates = 0;
    // Counts finished updates, which the vertex count alone could not show if an update ran twice
    // with the same result.
    tilemap->OnMeshUpdated += [&](eng::Ref<GridweaveTilemap> map) {
        EXPECT_EQ(map, tilemap);
        ++updates;
    };
    tilemap->SetTileData(0, 0, 1);
    world.Step(2);
    // The new chunk started in play and drew itself once; later writes wait for an update.
    EXPECT_EQ(VertexCount(0, 0), 4);
    tilemap->SetTileData(1, 0, 1);
    world.Step(2);
    // Two cells are written but still one is drawn: the second write into a chunk that has already
    // started does not draw by itself.
    EXPECT_EQ(VertexCount(0, 0), 4);
    EXPECT_EQ(updates, 0);

    tilemap->Refresh();
    // The second request before the frame must merge with the first, giving one update in the next
    // step. That update draws both cells, 2 * 4 = 8 vertices.
    tilemap->Refresh();
    EXPECT_EQ(updates, 0);
    world.Step();
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(VertexCount(0, 0), 8);
    world.Step(3);
    EXPECT_EQ(updates, 1);
}

TEST_F(TilemapUpdateTest, AnEmptiedChunkGoesAtTheUpdateAndAChunkThatCannotDrawStays) {
    tilemap->colliderType = ColliderType::Collider2D;
    tilemap->SetTileData(1, 1, 1);
    // Cell 70 falls into a different chunk from cell 1, hence the two children below.
    tilemap->SetTileData(70, 1, 1);
    tilemap->UpdateMesh();
    const eng::Ref<TilemapChunk> first = tilemap->GetOrCreateTileChunk(1, 1);
    ASSERT_EQ(ChildCount(), 2);

    // Erasing the last word leaves the chunk in place until the update destroys it; the reference
    // held from before then compares equal to null.
    tilemap->Erase(1, 1);
    tilemap->UpdateMesh();
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(ChunkAt(1, 1), nullptr);
    EXPECT_EQ(ChildCount(), 1);
    // Writing to the place of a destroyed chunk has to make a new one, not reach for the old
    // reference.
    tilemap->SetTileData(2, 2, 1);
    ASSERT_NE(ChunkAt(2, 2), nullptr);
    EXPECT_EQ(ChildCount(), 2);
    EXPECT_EQ(tilemap->GetTileData(2, 2), 1u);

    // Without an atlas nothing draws, yet the words stay and still give colliders.
    tileset->atlasTexture = {};
    tilemap->SetTileData(3, 2, 1);
    tilemap->UpdateMesh();
    TilemapChunk* chunk = ChunkAt(2, 2);
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(tilemap->GetTileData(3, 2), 1u);
    // The value 0 means a mesh without vertices, not a missing one, which would give -1.
    EXPECT_EQ(VertexCount(2, 2), 0);
    // Cells (2, 2) and (3, 2) touch, so one edge collider encloses both.
    EXPECT_EQ(chunk->GetComponents<eng::EdgeCollider2D>().size(), 1u);
    // A second update must keep the chunk as well: removal depends on its words being empty, not
    // on its mesh being empty.
    tilemap->UpdateMesh();
    EXPECT_NE(ChunkAt(2, 2), nullptr);
}

TEST_F(TilemapUpdateTest, MapBoundsFollowTheGridBoundsAndHoldTheOrigin) {
    // With no cells written the grid bounds are the single cell (0, 0), which covers the area from
    // (0, 0) to (1, 1).
    tilemap->UpdateMapBounds();
    EXPECT_EQ(tilemap->mapBounds.min(), eng::Vector3(0, 0, 0));
    EXPECT_EQ(tilemap->mapBounds.max(), eng::Vector3(1, 1, 0));

    // The minimum (3, 4) is pulled down to the origin. The maximum cell (10, 12) ends one cell
    // further, at (11, 13).
    tilemap->SetMapBounds(3, 4, 10, 12);
    ExpectBounds(0, 0, 10, 12);
    EXPECT_EQ(tilemap->mapBounds.max(), eng::Vector3(11, 13, 0));

    // With cells of 2 x 0.5 the minimum cell (-3, -2) starts at (-6, -1). The maximum is raised to
    // cell (0, 0), which ends at (2, 0.5).
    tilemap->SetCellSize({2.0f, 0.5f});
    tilemap->SetMapBounds(-3, -2, -1, -1);
    ExpectBounds(-3, -2, 0, 0);
    EXPECT_EQ(tilemap->mapBounds.min(), eng::Vector3(-6, -1, 0));
    EXPECT_EQ(tilemap->mapBounds.max(), eng::Vector3(2, 0.5f, 0));

    // Writes grow the grid bounds at once, the map bounds at the next update.
    tilemap->SetCellSize({1.0f, 1.0f});
    // Returns to the single cell at the origin, so the growth below comes from the one write.
    tilemap->SetMapBounds(0, 0, 0, 0);
    tilemap->SetTileData(4, 5, 1);
    ExpectBounds(0, 0, 4, 5);
    EXPECT_EQ(tilemap->mapBounds.max(), eng::Vector3(1, 1, 0));
    tilemap->UpdateMesh();
    EXPECT_EQ(tilemap->mapBounds.max(), eng::Vector3(5, 6, 0));
}

TEST_F(TilemapUpdateTest, ABoundsSizeChangeMakesTheBrushesRefreshEveryCellAgain) {
    tileset->brushes.clear();
    const eng::Ref<RefreshLoggingBrush> brush = eng::ScriptableObject::CreateInstance<RefreshLoggingBrush>();
    brush->tileset = tileset;
    tileset->brushes.push_back({1, brush});
    // The upper half holds brush id 1, matching the id the brush is registered under, and the
    // lower half holds tile 1.
    const std::uint32_t brushWord = 0x00010001u;
    // Sets the size to 5 x 5 before writing, so the first cells do not themselves change the
    // bounds.
    tilemap->SetMapBounds(0, 0, 4, 4);
    tilemap->SetTileData(0, 0, brushWord);
    tilemap->SetTileData(1, 0, brushWord);
    tilemap->UpdateMesh();
    EXPECT_EQ(brush->refreshes, (std::vector<std::string>{"0,0", "1,0"}));

    // Inside the bounds: the size stays and the refreshed cells are left alone.
    brush->refreshes.clear();
    tilemap->SetTileData(4, 4, 1);
    tilemap->UpdateMesh();
    EXPECT_TRUE(brush->refreshes.empty());

    brush->refreshes.clear();
    // Cell x = 6 lies beyond the maximum 4, so the width goes from 5 to 7 cells. Both brush cells
    // are refreshed again although neither was written.
    tilemap->SetTileData(6, 3, 1);
    tilemap->UpdateMesh();
    EXPECT_EQ(brush->refreshes, (std::vector<std::string>{"0,0", "1,0"}));
}

TEST_F(TilemapUpdateTest, ThreeDimensionalCollidersAreRefreshedTheFrameAfterAnUpdateInPlayOnly) {
    tilemap->colliderType = ColliderType::Collider3D;
    tilemap->SetTileData(0, 0, 1);
    world.Step();
    // The same collider is watched through both passes; the count of its mesh reads shows whether
    // a refresh happened.
    const eng::MeshCollider* collider = ChunkAt(0, 0)->meshCollider.Get();
    ASSERT_NE(collider, nullptr);

    for (const bool playing : {true, false}) {
        SCOPED_TRACE(playing ? "in play" : "in edit mode");
        world.SetPlaying(playing);
        tilemap->Refresh();
        world.Step();
        // The update sets the flag in both modes; what differs is whether the following frame acts
        // on it.
        EXPECT_TRUE(tilemap->refreshCollidersNextFrame);
        // Taken after the update's own frame, so reads made by the update itself do not count
        // towards the refresh.
        const int reads = collider->meshReadCount();
        world.Step();
        // In play the next frame reads the mesh once more and clears the flag. In edit mode it
        // does neither, and the flag stays set.
        EXPECT_EQ(collider->meshReadCount(), playing ? reads + 1 : reads);
        EXPECT_EQ(tilemap->refreshCollidersNextFrame, !playing);
    }
    world.SetPlaying(true);
    // The edit mode pass left the flag set, so it is cleared by hand; the check below then shows
    // that 2D colliders do not set it.
    tilemap->refreshCollidersNextFrame = false;
    tilemap->colliderType = ColliderType::Collider2D;
    tilemap->Refresh();
    world.Step();
    EXPECT_FALSE(tilemap->refreshCollidersNextFrame);
}

// Writes a cell during its Update, as a game script would; `thenUpdate` runs the tilemap's update at
// once before the second write.
class CellWriter : public eng::MonoBehaviour {
    ENG_COMPONENT(CellWriter, eng::MonoBehaviour)
public:
    eng::Ref<GridweaveTilemap> tilemap;
    // When set, the new chunk is updated in the same Update that made it, and the cell written
    // after that depends on the later request.
    bool thenUpdate = false;
    // Limits the writing to the first Update, so a writer left over from the first pass does not
    // write into the second.
    bool done = false;

    void Update() override {
        if (done) return;
        done = true;
        tilemap->SetTileData(200, 0, 1);
        if (thenUpdate) {
            tilemap->UpdateMesh();
            tilemap->SetTileData(201, 0, 1);
        }
        // Covers the last write, which came after the direct update when thenUpdate is set.
        tilemap->RequestUpdateMesh();
    }
};

TEST_F(TilemapUpdateTest, AChunkMadeDuringPlayKeepsTheWorkItWasMarkedFor) {
    tilemap->colliderType = ColliderType::Collider2D;
    for (const bool thenUpdate : {false, true}) {
        SCOPED_TRACE(thenUpdate ? "updated before its start" : "written only");
        // Removes the chunk of the previous pass, so cell 200 has to get a new chunk in play each
        // time.
        tilemap->ClearMap();
        world.Spawn("Writer", [&](eng::GameObject& go) {
            const eng::Ref<CellWriter> writer = go.AddComponent<CellWriter>();
            writer->tilemap = tilemap;
            writer->thenUpdate = thenUpdate;
        });
        // Leaves frames for the writer's Update, the chunk's start and the requested update to
        // take place.
        world.Step(3);
        TilemapChunk* chunk = ChunkAt(200, 0);
        ASSERT_NE(chunk, nullptr);
        // One cell gives 4 vertices and two give 8; a count of 4 in the second pass would mean the
        // write after the direct update was lost.
        EXPECT_EQ(VertexCount(200, 0), thenUpdate ? 8 : 4);
        const auto edges = chunk->GetComponents<eng::EdgeCollider2D>();
        ASSERT_EQ(edges.size(), 1u);
        // Five points are the four corners of a rectangle with the first repeated to close it; two
        // neighbouring cells still share one outline.
        EXPECT_EQ(edges[0]->points().size(), 5u);
        // Points are relative to the chunk. With 60 cells to a chunk, cell 200 lies in the one
        // starting at 180 and is its cell 20, so its right side is at 21; cell 201 moves that side
        // to 22.
        EXPECT_EQ(edges[0]->points()[2], eng::Vector2(thenUpdate ? 22.0f : 21.0f, 1.0f));
    }
}

TEST_F(TilemapUpdateTest, ShrinkingFitsTheBoundsToTheDrawnCells) {
    tilemap->SetAutoShrinkBounds(true);
    tilemap->SetTileData(2, 3, 1);
    tilemap->SetTileData(5, 7, 1);
    tilemap->UpdateMesh();
    // The lowest written cell is (2, 3), yet the minimum stays at 0 because shrinking keeps the
    // origin inside.
    ExpectBounds(0, 0, 5, 7);
    tilemap->Erase(5, 7);
    tilemap->UpdateMesh();
    // Only (2, 3) is left, so the maximum falls back to it and the map bounds end at (3, 4).
    ExpectBounds(0, 0, 2, 3);
    EXPECT_EQ(tilemap->mapBounds.max(), eng::Vector3(3, 4, 0));

    // Negative cells, in a chunk of their own, and a tilemap moved away from the origin.
    object->transform()->SetPosition(eng::Vector3(100, 50, 0));
    tilemap->SetTileData(-3, -62, 1);
    tilemap->UpdateMesh();
    // The bounds are in cells of the tilemap, so moving the object to (100, 50) must not show up
    // in them.
    ExpectBounds(-3, -62, 2, 3);
}

TEST_F(TilemapUpdateTest, MirroringMovesWordsAcrossTheBoundsAndFlagsOnlyPlainTiles) {
    const std::uint32_t plain = 0x00000001u, brushWord = 0x00010002u;
    struct Case {
        bool horizontal;
        bool changeFlags;
        // The bits expected on plain tiles after the flip; 0 when the words are to be moved
        // unchanged.
        std::uint32_t flag;
    };
    for (const Case& c : {Case{true, false, 0u}, Case{true, true, TileData::kFlipHorizontal},
                          Case{false, true, TileData::kFlipVertical}}) {
        SCOPED_TRACE(std::string(c.horizontal ? "horizontal" : "vertical") + (c.changeFlags ? " flags" : ""));
        // Empties the map first, since cells from the previous case would otherwise widen the
        // bounds and move the mirror axis.
        tilemap->ClearMap();
        // The bounds (-2, 0)-(3, 1), or the same turned onto the other axis.
        const auto cell = [&](int a, int b) { return c.horizontal ? std::pair{a, b} : std::pair{b, a}; };
        // Writes through the axis swap, so one set of coordinates serves the horizontal and the
        // vertical flip.
        const auto put = [&](int a, int b, std::uint32_t word) {
            tilemap->SetTileData(cell(a, b).first, cell(a, b).second, word);
        };
        const auto get = [&](int a, int b) {
            return tilemap->GetTileData(cell(a, b).first, cell(a, b).second);
        };
        put(-2, 0, plain);
        put(3, 1, brushWord);
        put(0, 1, 3);
        if (c.horizontal) {
            tilemap->FlipMapHorizontally(c.changeFlags);
            ExpectBounds(-2, 0, 3, 1);
        } else {
            tilemap->FlipMapVertically(c.changeFlags);
            ExpectBounds(0, -2, 1, 3);
        }
        // A cell goes to minimum + maximum - a, here -2 + 3 - a = 1 - a, so -2 goes to 3, 3 to -2
        // and 0 to 1.
        EXPECT_EQ(get(3, 0), plain | c.flag);
        // The brush word moves without the flag: flags are added to plain tiles alone.
        EXPECT_EQ(get(-2, 1), brushWord);
        EXPECT_EQ(get(1, 1), 3u | c.flag);
        // The old places must be empty after the move, or the flip would leave copies behind.
        EXPECT_EQ(get(-2, 0), TileData::kEmpty);
        EXPECT_EQ(get(3, 1), TileData::kEmpty);
        EXPECT_EQ(get(0, 1), TileData::kEmpty);
    }
}

TEST_F(TilemapUpdateTest, RotationTurnsTheBlockAboutItsCornerWithOrWithoutGrowingBounds) {
    for (const bool grow : {true, false}) {
        SCOPED_TRACE(grow ? "growing bounds" : "fixed bounds");
        // Turned on again before filling, because the previous pass may have switched it off and
        // the cells must first stretch the cleared bounds.
        tilemap->SetAutoGrowBounds(true);
        tilemap->ClearMap();
        // Word 10 * x + y at (x, y) of the block (0, 0)-(2, 1).
        for (int y = 0; y <= 1; ++y) {
            for (int x = 0; x <= 2; ++x) tilemap->SetTileData(x, y, static_cast<std::uint32_t>(10 * x + y));
        }
        tilemap->SetAutoGrowBounds(grow);
        // Passing false leaves the words as they are, so the numbers below show purely where each
        // cell went.
        tilemap->RotateMap90(false);
        // The block of 3 x 2 cells becomes 2 x 3. This holds with fixed bounds too, although y = 2
        // lies outside the old maximum of 1.
        ExpectBounds(0, 0, 1, 2);
        // Cell (x, y) goes to (y, 2 - x): word 0 from (0, 0) to (0, 2), word 10 from (1, 0) to (0,
        // 1), and word 21 from (2, 1) to (1, 0).
        EXPECT_EQ(tilemap->GetTileData(0, 2), 0u);
        EXPECT_EQ(tilemap->GetTileData(0, 1), 10u);
        EXPECT_EQ(tilemap->GetTileData(0, 0), 20u);
        EXPECT_EQ(tilemap->GetTileData(1, 2), 1u);
        EXPECT_EQ(tilemap->GetTileData(1, 1), 11u);
        EXPECT_EQ(tilemap->GetTileData(1, 0), 21u);
        EXPECT_EQ(tilemap->GetTileData(2, 0), TileData::kEmpty);
    }

    // A block below and left of the origin keeps its lower-left corner.
    tilemap->SetAutoGrowBounds(true);
    tilemap->ClearMap();
    tilemap->SetTileData(-4, -1, 7);
    tilemap->SetTileData(-2, -1, 8);
    // The block being turned is 5 x 2, not 3 x 1, because the bounds reach to the origin.
    tilemap->RotateMap90(false);
    // (-4, -1)-(0, 0) turns into (-4, -1)-(-3, 3).
    ExpectBounds(-4, -1, 0, 3);
    // The new y is -1 + (0 - x): for x = -4 that is 3, and for x = -2 it is 1. The new x is -4, as
    // both words were in the lowest row.
    EXPECT_EQ(tilemap->GetTileData(-4, 3), 7u);
    EXPECT_EQ(tilemap->GetTileData(-4, 1), 8u);
}

TEST_F(TilemapUpdateTest, TwoQuarterTurnsMirrorPlainTilesAndLeaveBrushWords) {
    tilemap->SetTileData(0, 0, 0x00000005u);
    tilemap->SetTileData(1, 1, 0x00010005u);
    // In this 2 x 2 block (0, 0) goes to (0, 1) and (1, 1) to (1, 0). The plain tile gains bit 29
    // for the turn, while the brush word just moves.
    tilemap->RotateMap90(true);
    EXPECT_EQ(tilemap->GetTileData(0, 1), 0x20000005u);
    EXPECT_EQ(tilemap->GetTileData(1, 0), 0x00010005u);
    tilemap->RotateMap90(true);
    // A half turn equals a mirror on both axes, so the second turn replaces bit 29 with bits 30
    // and 31 instead of adding to it.
    EXPECT_EQ(tilemap->GetTileData(1, 1), 0xC0000005u);
    EXPECT_EQ(tilemap->GetTileData(0, 0), 0x00010005u);
}

TEST_F(TilemapUpdateTest, ClearingAndDestroyingRemoveEveryChildAtOnce) {
    tilemap->SetTileData(0, 0, 1);
    tilemap->SetTileData(-70, 5, 1);
    tilemap->UpdateMesh();
    const eng::Ref<eng::GameObject> other = eng::GameObject::Create("Decoration");
    other->transform()->SetParent(object->transform(), false);
    const eng::Ref<TilemapChunk> chunk = tilemap->GetOrCreateTileChunk(0, 0);
    // Two chunks, as cell -70 needs one of its own, and the decoration object.
    ASSERT_EQ(ChildCount(), 3);

    tilemap->ClearMap();
    // Clearing removes the decoration too, although it is no chunk, so objects kept below a
    // tilemap do not survive it.
    EXPECT_EQ(ChildCount(), 0);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(chunk, nullptr);
    ExpectBounds(0, 0, 0, 0);
    EXPECT_EQ(tilemap->mapBounds, eng::Bounds());
    // The table keeps its two entries after the chunks are gone, so its count is not the number of
    // live chunks; a read through such an entry gives the empty word.
    EXPECT_EQ(tilemap->chunkTable.Count(), 2);
    EXPECT_EQ(tilemap->GetTileData(0, 0), TileData::kEmpty);

    // A tilemap object destroyed with the frame takes its chunks along without a complaint.
    const eng::Ref<eng::GameObject> second =
        world.Spawn("Second", [](eng::GameObject& go) { go.AddComponent<GridweaveTilemap>(); });
    const eng::Ref<GridweaveTilemap> secondMap = second->GetComponent<GridweaveTilemap>();
    secondMap->SetTileData(0, 0, 1);
    secondMap->SetTileData(-1, 0, 1);
    const eng::Ref<TilemapChunk> secondChunk = secondMap->GetOrCreateTileChunk(-1, 0);
    // Destroy takes effect at the end of the frame, hence the step before the references are
    // checked.
    eng::Object::Destroy(second);
    world.Step();
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(secondChunk, nullptr);

    // Destroying the component alone takes its chunks along.
    tilemap->SetTileData(0, 0, 1);
    tilemap->SetTileData(90, 0, 1);
    ASSERT_EQ(ChildCount(), 2);
    // The object stays alive here, so the component itself has to remove its chunk children;
    // nothing else would.
    eng::Object::DestroyImmediate(tilemap);
    EXPECT_EQ(ChildCount(), 0);
}

TEST_F(TilemapUpdateTest, TheGroupIsFoundOnAParentWhenValidatedOrReparented) {
    const eng::Ref<eng::GameObject> groupObject =
        world.Spawn("Layers", [](eng::GameObject& go) { go.AddComponent<TilemapGroup>(); });
    const eng::Ref<TilemapGroup> group = groupObject->GetComponent<TilemapGroup>();
    const eng::Ref<eng::GameObject> middle = eng::GameObject::Create("Middle");
    middle->transform()->SetParent(groupObject->transform());
    // The group sits two levels up, with a plain object between, so looking at the direct parent
    // would not be enough.
    object->transform()->SetParent(middle->transform());
    EXPECT_EQ(tilemap->ParentTilemapGroup(), group);
    object->transform()->SetParent({});
    EXPECT_EQ(tilemap->ParentTilemapGroup(), nullptr);

    object->transform()->SetParent(groupObject->transform());
    // Drops the stored group and, below, the chunk table by hand, while the chunk object remains a
    // child. Validation has to restore both from the hierarchy.
    tilemap->parentTilemapGroup = {};
    tilemap->SetTileData(0, 0, 1);
    tilemap->chunkTable.Clear();
    tilemap->OnValidate();
    EXPECT_EQ(tilemap->ParentTilemapGroup(), group);
    EXPECT_EQ(tilemap->chunkTable.Count(), 1);
}

TEST_F(TilemapUpdateTest, WakingAndResettingGiveTheDefaultMaterialAndWhiteTint) {
    const eng::Ref<eng::Material> fallback = TilemapUtils::GetDefaultMaterial();
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(tilemap->material, fallback);
    EXPECT_EQ(tilemap->tintColor, eng::Color(1, 1, 1, 1));

    // A tilemap waking with chunks hides them; one with its own material keeps material and tint.
    const eng::Ref<eng::Material> own = eng::Material::Create(*fallback);
    const eng::Ref<eng::GameObject> second = world.Spawn("Second", [&](eng::GameObject& go) {
        const eng::Ref<GridweaveTilemap> map = go.AddComponent<GridweaveTilemap>();
        // Set inside the spawn callback, so the material is already there when the tilemap wakes.
        map->material = own;
        const eng::Ref<eng::GameObject> chunkObject = eng::GameObject::Create("0_0");
        chunkObject->AddComponent<TilemapChunk>();
        chunkObject->transform()->SetParent(go.transform(), false);
    });
    const GridweaveTilemap& map = *second->GetComponent<GridweaveTilemap>();
    EXPECT_EQ(map.material, own);
    // The tint keeps its initial zero value: white is filled in together with the default
    // material, and this tilemap has its own.
    EXPECT_EQ(map.tintColor, eng::Color(0, 0, 0, 0));
    // Waking enters the child chunk in the table although no cell was ever written through this
    // tilemap.
    EXPECT_EQ(map.chunkTable.Count(), 1);
    const eng::GameObject& chunkObject = *second->transform()->GetChild(0)->gameObject();
    // Tests the single bit, since other hide flags may be set beside it.
    EXPECT_NE(static_cast<int>(chunkObject.hideFlags()) & static_cast<int>(eng::HideFlags::HideInHierarchy),
              0);

    tilemap->SetTileData(0, 0, 1);
    tilemap->material = own;
    tilemap->tintColor = eng::Color(1, 0, 0, 1);
    // Reset replaces even a material and tint that were set on purpose, and removes the chunks.
    tilemap->Reset();
    EXPECT_EQ(ChildCount(), 0);
    EXPECT_EQ(tilemap->material, fallback);
    EXPECT_EQ(tilemap->tintColor, eng::Color(1, 1, 1, 1));
}

TEST_F(TilemapUpdateTest, ATilemapWrittenToBeforeItWakesStillGetsTheWhiteTint) {
    // Built inactive and filled first: its chunks ask for the material before Awake runs.
    const eng::Ref<eng::GameObject> object = eng::GameObject::Create("Early");
    // While the object is inactive Awake is held back, so the write and the update below run on a
    // tilemap that has not woken.
    object->SetActive(false);
    const eng::Ref<GridweaveTilemap> map = object->AddComponent<GridweaveTilemap>();
    map->SetTileset(tilemap->Tileset());
    map->SetTileData(0, 0, 1);
    map->UpdateMesh();
    // Awake runs here and finds the default material already filled in. It must still set the
    // white tint, so a present material alone is no sign that the tint was chosen.
    object->SetActive(true);
    EXPECT_EQ(map->material, TilemapUtils::GetDefaultMaterial());
    EXPECT_EQ(map->tintColor, eng::Color(1, 1, 1, 1));
}

TEST_F(TilemapUpdateTest, TileColoursAreFilledAndClearedInEveryChunk) {
    tilemap->SetTileData(0, 0, 1);
    // Cell 61 is in the second chunk, so a loop that stops after the first chunk would fail.
    tilemap->SetTileData(61, 0, 1);
    tilemap->UpdateMesh();
    const eng::Color red(1, 0, 0, 1);
    tilemap->FillTileColor(red);
    for (const int x : {0, 61}) {
        SCOPED_TRACE(x);
        TilemapChunk& chunk = *ChunkAt(x, 0);
        EXPECT_TRUE(chunk.needsUpdateColors);
        // Coordinates are local to the chunk. No tile was written at (59, 59), so the fill covers
        // empty cells as well.
        EXPECT_EQ(chunk.GetTileColor(59, 59), TileColor32(eng::Color32(255, 0, 0, 255)));
    }
    // Lets the fill's colour work run first, so the mark checked below belongs to the clearing.
    tilemap->UpdateMesh();
    tilemap->ClearAllTileColors();
    for (const int x : {0, 61}) {
        SCOPED_TRACE(x);
        TilemapChunk& chunk = *ChunkAt(x, 0);
        // Clearing drops the list instead of filling it with white; a chunk without a list then
        // answers white for its cells.
        EXPECT_FALSE(chunk.tileColorList.has_value());
        EXPECT_TRUE(chunk.needsUpdateColors);
        EXPECT_EQ(chunk.GetTileColor(1, 0), TileColor32::White());
    }
}

}  // namespace
}  // namespace tilemap::test
