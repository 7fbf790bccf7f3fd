/*
 * Exercises the tilemap component in a test world, mostly by writing cells and then inspecting the
 * stored words, the chunk children, the bounds and the warnings. Cells are kept in chunks of 60 by
 * 60, each a child object found through a table whose key packs the two chunk coordinates as
 * 16-bit halves. Changes do not rebuild a chunk directly: they set rebuild flags on the chunks and
 * an update request on the tilemap, and the tests read or clear those flags by hand. Several tests
 * depend on which calls create a chunk, so the order of reads and writes in them matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "tests/tilemap/TilemapFixture.h"
#include "tilemap/TilemapGroup.h"
#include "tilemap/tools/TilemapUtils.h"

namespace tilemap::test {
namespace {

using eng::Vector2;
using eng::Vector3;

// One change event. The defaulted equality lets a whole list be compared at once, which checks
// order and count as well as values.
struct Change {
    int gridX, gridY;
    std::uint32_t word;
    bool operator==(const Change&) const = default;
};

// The plain reads come first, while the child count can still prove that they left nothing behind;
// the colour read then makes the chunk. An unwritten cell reads as the empty word 0xFFFFFFFF and
// has no tile.
TEST_F(TilemapTest, ReadsCreateNoChunkButColourReadsDo) {
    EXPECT_EQ(tilemap->GetTileData(5, 5), 0xFFFFFFFFu);
    EXPECT_EQ(tilemap->GetTileData(Vector2(5.5f, 5.5f)), 0xFFFFFFFFu);
    EXPECT_EQ(tilemap->GetTile(5, 5), nullptr);
    EXPECT_EQ(ChildCount(), 0);

    // Set before the chunk exists, because the test checks that a new chunk copies the owner's
    // flags and adds HideInHierarchy.
    object->SetHideFlags(eng::HideFlags::NotEditable);
    EXPECT_EQ(tilemap->GetTileColor(5, 5), TileColor32::White());
    ASSERT_EQ(ChildCount(), 1);
    const eng::Ref<eng::Transform> child = object->transform()->GetChild(0);
    EXPECT_EQ(child->gameObject()->name(), "0_0");
    EXPECT_EQ(child->gameObject()->hideFlags(),
              eng::HideFlags::NotEditable | eng::HideFlags::HideInHierarchy);
}

TEST_F(TilemapTest, WriteCreatesTheChunkOfTheCellAndGrowsTheBounds) {
    // The cell size must be set before the write, since the new chunk's position is worked out
    // from it.
    tilemap->SetCellSize({0.5f, 2.0f});
    tilemap->SetTileData(-1, -1, 0x00000002u);
    TilemapChunk* chunk = ChunkAt(-1, -1);
    ASSERT_NE(chunk, nullptr);
    // Chunk (-1, -1) has 0xFFFF in both halves of its key.
    ASSERT_NE(tilemap->chunkTable.Find(0xFFFFFFFFu), nullptr);
    EXPECT_TRUE(*tilemap->chunkTable.Find(0xFFFFFFFFu) == eng::RefTo(*chunk));
    EXPECT_EQ(chunk->gameObject()->name(), "-1_-1");
    // The chunk starts at cell -60 on both axes, so with cells of 0.5 by 2 it sits at -60 * 0.5 =
    // -30 and -60 * 2 = -120.
    EXPECT_EQ(chunk->transform()->localPosition(), Vector3(-30.0f, -120.0f, 0.0f));
    EXPECT_EQ(chunk->gridPosX, -60);
    EXPECT_EQ(chunk->gridPosY, -60);
    EXPECT_EQ(chunk->Width(), 60);
    // Local cells count from the chunk's first cell: -1 - (-60) = 59.
    EXPECT_EQ(chunk->GetTileData(59, 59), 0x00000002u);
    EXPECT_EQ(tilemap->GetTileData(-1, -1), 0x00000002u);
    // -0.25 / 0.5 and -1 / 2 are both -0.5, which floors to cell -1; truncation would give cell 0.
    EXPECT_EQ(tilemap->GetTileData(Vector2(-0.25f, -1.0f)), 0x00000002u);
    // The maxima stay 0 because the bounds already hold cell (0, 0) before the first write.
    EXPECT_EQ(
        std::make_tuple(tilemap->MinGridX(), tilemap->MinGridY(), tilemap->MaxGridX(), tilemap->MaxGridY()),
        std::make_tuple(-1, -1, 0, 0));
    EXPECT_TRUE(chunk->meshRenderer->sharedMaterial() == tilemap->Material());
    EXPECT_TRUE(tilemap->Material() == TilemapUtils::GetDefaultMaterial());
}

TEST_F(TilemapTest, BoundsGrowWithWritesAndEraseNeverShrinksThem) {
    tilemap->SetTileData(70, 3, 0x00000000u);
    EXPECT_EQ(
        std::make_tuple(tilemap->MinGridX(), tilemap->MinGridY(), tilemap->MaxGridX(), tilemap->MaxGridY()),
        std::make_tuple(0, 0, 70, 3));
    // Both ends count: 70 - 0 + 1 = 71 columns and 3 - 0 + 1 = 4 rows.
    EXPECT_EQ(tilemap->GridWidth(), 71);
    EXPECT_EQ(tilemap->GridHeight(), 4);
    tilemap->Erase(70, 3);
    EXPECT_EQ(tilemap->GetTileData(70, 3), 0xFFFFFFFFu);
    EXPECT_EQ(tilemap->GridWidth(), 71);
    EXPECT_EQ(tilemap->GridHeight(), 4);
    // The maximum itself is in bounds, even though its cell is now empty; 71 is the first column
    // outside.
    EXPECT_TRUE(tilemap->IsGridPositionInBounds(70, 3));
    EXPECT_FALSE(tilemap->IsGridPositionInBounds(71, 3));
}

TEST_F(TilemapTest, TileChangedReportsEachWrittenCell) {
    std::vector<Change> changes;
    tilemap->OnTileChanged += [&](eng::Ref<GridweaveTilemap> source, int x, int y, std::uint32_t word) {
        EXPECT_TRUE(source == tilemap);
        changes.push_back({x, y, word});
    };
    // Tile 1 fills the low half, brush 0 adds nothing and Rotate90 is the bit 0x20000000, hence
    // 0x20000001.
    tilemap->SetTile(2, 3, 1, 0, TileFlags::Rotate90);
    // The position overload floors to the same cell (2, 3), and an erase is reported as a write of
    // the empty word.
    tilemap->Erase(Vector2(2.5f, 3.5f));
    EXPECT_EQ(changes, (std::vector<Change>{{2, 3, 0x20000001u}, {2, 3, 0xFFFFFFFFu}}));
}

TEST_F(TilemapTest, WritesOutsideTheBoundsAreDroppedWhenTheyDoNotGrow) {
    // Without growth the bounds stay at the single cell (0, 0), so column 1 is already outside.
    tilemap->SetAutoGrowBounds(false);
    int changes = 0;
    tilemap->OnTileChanged += [&](eng::Ref<GridweaveTilemap>, int, int, std::uint32_t) { ++changes; };
    tilemap->SetTileData(1, 0, 0x00000000u);
    EXPECT_EQ(tilemap->GetTileData(1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(tilemap->GridWidth(), 1);
    EXPECT_EQ(ChildCount(), 1) << "the chunk is still made; the next update removes it";
    // A cell outside the bounds reads as fully transparent, although its chunk exists by now.
    const TileColor32 clear = tilemap->GetTileColor(1, 0);
    EXPECT_EQ(clear.c0, eng::Color32(0, 0, 0, 0));
    EXPECT_FALSE(clear.singleColor);
    // Shows that the setting blocks only cells outside the bounds. This cell lies in the same
    // chunk as the dropped one and still raises its event.
    tilemap->SetTileData(0, 0, 0x00000000u);
    EXPECT_EQ(tilemap->GetTileData(0, 0), 0x00000000u);
    EXPECT_EQ(changes, 1);
}

TEST_F(TilemapTest, CellsBeyondTheChunkKeyRangeAreRefused) {
    // The lowest valid column, -32768 * 60, is written first so that a key collision below would
    // visibly overwrite it.
    tilemap->SetTileData(-1966080, 0, 0x00000001u);
    ASSERT_EQ(ChildCount(), 1);
    const int before = Warnings();

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // 1966080 / 60 = 32768, whose low 16 bits are 0x8000, the same as for -32768. The range has to
    // be checked before the key is used, or the word would land in the chunk written above.
    tilemap->SetTileData(1966080, 0, 0x00000002u);  // its key is that of chunk (-32768, 0)
    EXPECT_EQ(Warnings(), before + 1);
    EXPECT_TRUE(world.log().Contains(eng::LogType::Warning, "1966080, 0"));
    tilemap->SetTileData(Vector2(nan, 0.0f), 0x00000002u);
    tilemap->SetTileData(Vector2(0.0f, inf), 0x00000002u);
    tilemap->SetTileData(Vector2(1e30f, 0.0f), 0x00000002u);
    tilemap->SetTileData(0, -1966081, 0x00000002u);
    // Five refused writes in total, one warning each: two cells past the range, a NaN, an
    // infinity, and 1e30, which is finite but far outside.
    EXPECT_EQ(Warnings(), before + 5);

    EXPECT_EQ(ChildCount(), 1) << "no chunk created";
    EXPECT_EQ(tilemap->GetTileData(-1966080, 0), 0x00000001u);
    // A bad position must not fall back to cell 0 either.
    EXPECT_EQ(tilemap->GetTileData(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(tilemap->GetTileData(1966080, 0), 0xFFFFFFFFu);
    EXPECT_EQ(tilemap->GetTileData(Vector2(nan, nan)), 0xFFFFFFFFu);
    EXPECT_FALSE(tilemap->InvalidateChunkAt(1966080, 0));
    EXPECT_EQ(tilemap->MaxGridX(), 0);
    EXPECT_EQ(tilemap->MinGridY(), 0);
    // Unlike the colour read of an ordinary missing cell, this one returns the default colour and
    // creates no chunk.
    EXPECT_EQ(tilemap->GetTileColor(1966080, 0), TileColor32::Default());
    EXPECT_EQ(ChildCount(), 1);
}

TEST_F(TilemapTest, SortingReachesEveryChunk) {
    tilemap->SetTileData(0, 0, 0u);
    tilemap->SetTileData(-100, 0, 0u);
    // The order is held in 16 signed bits: 40000 - 65536 = -25536.
    tilemap->SetOrderInLayer(40000);
    EXPECT_EQ(tilemap->OrderInLayer(), -25536);
    tilemap->SetSortingLayerID(7);
    for (const TilemapChunk* chunk : {ChunkAt(0, 0), ChunkAt(-100, 0)}) {
        EXPECT_EQ(chunk->meshRenderer->sortingOrder(), -25536);
        EXPECT_EQ(chunk->meshRenderer->sortingLayerID(), 7);
    }
    // The name is stored but reapplies only the id and order.
    ChunkAt(0, 0)->meshRenderer->SetSortingOrder(3);
    tilemap->SetSortingLayerName("Front");
    EXPECT_EQ(tilemap->SortingLayerName(), "Front");
    // Setting the name also writes the id and order to the chunks again, which replaces the 3 put
    // on this renderer by hand.
    EXPECT_EQ(ChunkAt(0, 0)->meshRenderer->sortingOrder(), -25536);
    tilemap->SetTileData(200, 0, 0u);
    EXPECT_EQ(ChunkAt(200, 0)->meshRenderer->sortingOrder(), -25536) << "new chunks take the sorting";
}

TEST_F(TilemapTest, MaterialChangesRefreshOnlyWhenTheMaterialChanges) {
    tilemap->SetTileData(0, 0, 0u);
    tilemap->SetTileData(60, 0, 0u);
    const eng::Ref<eng::Material> current = tilemap->Material();
    // Clears the flags by hand, so that any flag found set afterwards can only come from
    // SetMaterial.
    auto clearFlags = [&] {
        for (TilemapChunk* chunk : {ChunkAt(0, 0), ChunkAt(60, 0)}) {
            chunk->needsRebuildMesh = false;
            chunk->needsRebuildColliders = false;
        }
        tilemap->updateMeshRequested = false;
    };
    clearFlags();
    // Neither an empty material nor the current one counts as a change: the old material stays and
    // nothing is marked for rebuilding.
    tilemap->SetMaterial({});
    tilemap->SetMaterial(current);
    EXPECT_FALSE(tilemap->updateMeshRequested);
    EXPECT_FALSE(ChunkAt(0, 0)->needsRebuildMesh);
    EXPECT_TRUE(tilemap->Material() == current);

    // Made from the current material yet a separate object: the comparison is by identity, so this
    // counts as a change and marks both chunks.
    const eng::Ref<eng::Material> other = eng::Material::Create(*current);
    tilemap->SetMaterial(other);
    EXPECT_TRUE(tilemap->Material() == other);
    EXPECT_TRUE(tilemap->updateMeshRequested);
    for (const TilemapChunk* chunk : {ChunkAt(0, 0), ChunkAt(60, 0)}) {
        EXPECT_TRUE(chunk->needsRebuildMesh);
        EXPECT_TRUE(chunk->needsRebuildColliders);
    }
}

TEST_F(TilemapTest, TilesetGivesItsTileSizeOnlyToAnUnsetCellSize) {
    const eng::Ref<Tileset> other = eng::ScriptableObject::CreateInstance<Tileset>();
    // This tilemap already has a cell size of (1, 1), which a new tileset must not replace.
    tilemap->SetTileset(other);
    EXPECT_EQ(tilemap->CellSize(), Vector2(1.0f, 1.0f));

    const eng::Ref<GridweaveTilemap> fresh =
        world.Spawn("Fresh", [](eng::GameObject& go) { go.AddComponent<GridweaveTilemap>(); })
            ->GetComponent<GridweaveTilemap>();
    fresh->SetCellSize({0.000001f, 0.0f});  // equal to (0, 0) under the engine's vector equality
    fresh->SetTileset(other);
    // 0.32 is the size given by a tileset left at its defaults.
    EXPECT_FLOAT_EQ(fresh->CellSize().x, 0.32f);
    EXPECT_FLOAT_EQ(fresh->CellSize().y, 0.32f);
    fresh->SetCellSize({0.0f, 0.0f});
    fresh->SetTileset(other);
    EXPECT_EQ(fresh->CellSize(), Vector2(0.0f, 0.0f)) << "only a different tileset sets the size";
}

// The tilemap starts out visible, so the first call changes nothing and must leave the request
// unset.
TEST_F(TilemapTest, VisibilityRequestsAnUpdateOnlyWhenItChanges) {
    tilemap->SetIsVisible(true);
    EXPECT_FALSE(tilemap->updateMeshRequested);
    tilemap->SetIsVisible(false);
    EXPECT_TRUE(tilemap->updateMeshRequested);
}

TEST_F(TilemapTest, TilesAndBrushesOfCells) {
    const eng::Ref<RecordingBrush> brush = AddBrush(3, "b3");
    // The upper half holds brush 3 and the lower half tile 2.
    tilemap->SetTileData(1, 1, 0x00030002u);
    EXPECT_EQ(tilemap->GetTile(1, 1), tileset->GetTile(2));
    EXPECT_TRUE(tilemap->GetBrush(1, 1) == brush);
    EXPECT_TRUE(tilemap->GetBrush(0, 0) == nullptr);
    tilemap->SetTileData(2, 2, 0x00000009u);
    EXPECT_EQ(tilemap->GetTile(2, 2), nullptr) << "a tile id past the list has no record";

    // Tile and brush are looked up through the tileset on each read, so removing it makes both
    // lookups return null without touching the words.
    tilemap->SetTileset({});
    EXPECT_EQ(tilemap->GetTile(1, 1), nullptr);
    EXPECT_TRUE(tilemap->GetBrush(1, 1) == nullptr);
    tilemap->SetTileData(3, 3, 0x00030001u);
    EXPECT_EQ(tilemap->GetTileData(3, 3), 0x00030001u) << "without a tileset the word is still stored";
}

TEST_F(TilemapTest, DestroyedChunksReadAsMissingAndAreReplaced) {
    tilemap->SetTileData(1, 1, 0x00000001u);
    const eng::Ref<TilemapChunk> first = tilemap->GetOrCreateTileChunk(1, 1, false);
    // Destroys the chunk behind the tilemap's back, so the table is not told and keeps its entry.
    eng::Object::DestroyImmediate(first->gameObject());
    EXPECT_EQ(ChildCount(), 0);
    EXPECT_EQ(tilemap->GetTileData(1, 1), 0xFFFFFFFFu);
    EXPECT_FALSE(tilemap->InvalidateChunkAt(1, 1));
    const eng::Ref<TilemapChunk>* stale = tilemap->chunkTable.Find(0u);
    ASSERT_NE(stale, nullptr);
    // The handle was set and its object is gone: IsSet stays true while the comparison with
    // nullptr holds. Code that looks up a chunk must compare with nullptr; IsSet alone would
    // accept a dead one.
    EXPECT_TRUE(stale->IsSet());
    EXPECT_TRUE(*stale == nullptr);

    // Another cell of the same chunk, so the stale entry under key 0 must be replaced. The word
    // once at (1, 1) went with the old chunk.
    tilemap->SetTileData(2, 2, 0x00000003u);
    TilemapChunk* second = ChunkAt(2, 2);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(*tilemap->chunkTable.Find(0u) == eng::RefTo(*second));
    EXPECT_EQ(tilemap->GetTileData(1, 1), 0xFFFFFFFFu) << "a fresh chunk";
    EXPECT_EQ(tilemap->GetTileData(2, 2), 0x00000003u);
    EXPECT_EQ(ChildCount(), 1);
}

TEST_F(TilemapTest, AnEmptyTableIsRebuiltFromTheChildren) {
    tilemap->SetTileData(0, 0, 0x00000001u);
    tilemap->SetTileData(-1, 0, 0x00000002u);
    // A second child carrying the block of chunk (0, 0): the later child wins.
    const eng::Ref<eng::GameObject> copy = eng::GameObject::Create("copy");
    const eng::Ref<TilemapChunk> later = copy->AddComponent<TilemapChunk>();
    copy->transform()->SetParent(object->transform(), false);
    // A chunk added by hand has to be given its size here before a cell is written.
    later->SetDimensions(60, 60);
    later->SetTileData(0, 0, 0x00000003u);
    // A child without a chunk is skipped.
    eng::GameObject::Create("plain")->transform()->SetParent(object->transform(), false);

    // The next read finds the table empty and fills it by scanning the children in order. Both
    // chunks for block (0, 0) map to key 0, so the later one overwrites the earlier and two
    // entries remain for three chunks.
    tilemap->chunkTable.Clear();
    EXPECT_EQ(tilemap->GetTileData(-1, 0), 0x00000002u);
    EXPECT_EQ(tilemap->GetTileData(0, 0), 0x00000003u);
    EXPECT_EQ(tilemap->chunkTable.Count(), 2);
}

TEST_F(TilemapTest, RefreshMarksEveryLiveChunkAndRequestsOneUpdate) {
    tilemap->SetTileData(0, 0, 0u);
    tilemap->SetTileData(60, 60, 0u);
    tilemap->SetTileData(-60, 0, 0u);
    // Leaves a dead entry in the table, which the refresh has to get past without touching the
    // destroyed chunk.
    eng::Object::DestroyImmediate(ChunkAt(-60, 0)->gameObject());
    for (TilemapChunk* chunk : {ChunkAt(0, 0), ChunkAt(60, 60)}) {
        chunk->needsRebuildMesh = false;
        chunk->needsRebuildColliders = false;
    }
    // The first two arguments mark mesh and colliders, the last one the brushes. A second call
    // before any update adds nothing, as the request is a plain flag.
    tilemap->Refresh(true, true, false, false);
    tilemap->Refresh(true, true, false, false);
    EXPECT_TRUE(tilemap->updateMeshRequested);
    for (const TilemapChunk* chunk : {ChunkAt(0, 0), ChunkAt(60, 60)}) {
        EXPECT_TRUE(chunk->needsRebuildMesh);
        EXPECT_TRUE(chunk->needsRebuildColliders);
        EXPECT_FALSE(chunk->invalidateBrushes);
    }
    EXPECT_EQ(tilemap->chunkTable.Count(), 2) << "the table was rebuilt from the live children";
    tilemap->Refresh(false, false, false, true);
    EXPECT_TRUE(ChunkAt(0, 0)->invalidateBrushes);
}

TEST_F(TilemapTest, RendererSettingsReachChunksThroughTheApplyCall) {
    tilemap->SetTileData(0, 0, 0u);
    eng::MeshRenderer& renderer = *ChunkAt(0, 0)->meshRenderer;
    EXPECT_EQ(renderer.shadowCastingMode(), eng::ShadowCastingMode::Off);
    EXPECT_FALSE(renderer.receiveShadows());
    EXPECT_EQ(renderer.lightProbeUsage(), eng::LightProbeUsage::Off);
    EXPECT_EQ(renderer.reflectionProbeUsage(), eng::ReflectionProbeUsage::Off);
    // The settings are edited through a reference, so the tilemap cannot notice the change; the
    // renderers keep their old values until the apply call copies them.
    tilemap->ChunkRendererSettings().receiveShadows = true;
    tilemap->ChunkRendererSettings().shadowCastingMode = eng::ShadowCastingMode::TwoSided;
    EXPECT_FALSE(renderer.receiveShadows());
    tilemap->ApplyRendererSettingsToChunks();
    EXPECT_TRUE(renderer.receiveShadows());
    EXPECT_EQ(renderer.shadowCastingMode(), eng::ShadowCastingMode::TwoSided);
}

TEST_F(TilemapTest, OneTilemapPerObject) {
    // The second add returns the existing component and logs one warning instead of creating
    // another.
    EXPECT_TRUE(object->AddComponent<GridweaveTilemap>() == tilemap);
    EXPECT_EQ(object->GetComponents<GridweaveTilemap>().size(), 1u);
    EXPECT_EQ(Warnings(), 1);
}

TEST_F(TilemapTest, ChunksGetTheirComponentsAndEditModeSkipsTheReset) {
    // Play mode must be off before the write, because the reset is decided when the chunk is
    // created.
    world.SetPlaying(false);
    tilemap->SetTileData(0, 0, 0u);
    TilemapChunk* chunk = ChunkAt(0, 0);
    EXPECT_TRUE(chunk->GetComponent<eng::MeshRenderer>() == chunk->meshRenderer);
    EXPECT_TRUE(chunk->GetComponent<eng::MeshFilter>() != nullptr);
    EXPECT_FALSE(chunk->needsRebuildColliders) << "ResetChunk runs in play only";
    world.SetPlaying(true);
    // Cell 100 belongs to chunk (1, 0). A cell of the existing chunk would create nothing, and so
    // would not show the reset.
    tilemap->SetTileData(100, 0, 0u);
    EXPECT_TRUE(ChunkAt(100, 0)->needsRebuildColliders);
    EXPECT_EQ(Warnings(), 0) << "resetting a chunk not sized yet warns about nothing";
}

}  // namespace
}  // namespace tilemap::test
