/*
 * Checks the chunk apart from mesh contents: reading and writing its block of words, the rebuild
 * flags, brush notifications across chunk borders, the renderer setup done each frame, bounds,
 * prefab instances, collider gizmos and mesh ownership. Most tests put a word in through the
 * tilemap, then look at the chunk's own fields, and some plant words directly in tileDataList to
 * get a known starting state without side effects. Flags pile up until something clears them, so a
 * test clears them between its setup and the write it measures. Words are written in hex: the low
 * four digits are the tile id, the next three the brush id.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Gizmos.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/EdgeCollider2D.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "tests/tilemap/TilemapFixture.h"
#include "tilemap/brushes/EditorColors.h"

namespace tilemap::test {
namespace {

using eng::Vector2;
using eng::Vector3;

// One tile change notification. The defaulted comparison lets a whole list of them be checked for
// content and order at once.
struct Change {
    int gridX, gridY;
    std::uint32_t word;
    bool operator==(const Change&) const = default;
};

// Clears what the setup has marked, so that a flag found set afterwards comes from the write under
// test.
void ClearFlags(TilemapChunk& chunk) {
    chunk.needsRebuildMesh = false;
    chunk.needsRebuildColliders = false;
}

// A size is refused with a warning when a side is not positive or when four vertices per cell
// would pass the limit. A refused call changes nothing; an accepted one empties the whole block,
// even when the size stays the same.
TEST_F(TilemapTest, ChunkDimensionsAndReadsOutsideTheBlock) {
    tilemap->SetTileData(3, 4, 0x00000001u);
    TilemapChunk& chunk = *ChunkAt(0, 0);
    chunk.SetDimensions(100, 200);  // 80000 vertices
    chunk.SetDimensions(0, 5);
    chunk.SetDimensions(-4, -4);
    EXPECT_EQ(Warnings(), 3);
    EXPECT_EQ(chunk.Width(), 60);
    EXPECT_EQ(chunk.GetTileData(3, 4), 0x00000001u) << "a refused size keeps the words";
    // One step outside each of the four sides.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{-1, 0}, {0, -1}, {60, 0}, {0, 60}}) {
        EXPECT_EQ(chunk.GetTileData(x, y), 0xFFFFFFFFu) << x << ", " << y;
        EXPECT_EQ(chunk.GetTileColor(x, y), TileColor32::Default());
        EXPECT_EQ(chunk.SetTileData(x, y, 0u), 0u);
    }
    // Inside the block a cell without a colour reads as white, while outside it the default value
    // comes back.
    EXPECT_EQ(chunk.GetTileColor(3, 4), TileColor32::White());

    chunk.SetDimensions(60, 60);
    EXPECT_EQ(chunk.tileDataList, std::vector<std::uint32_t>(3600, 0xFFFFFFFFu));
    chunk.SetDimensions(125, 130);  // 65000 vertices, one past the limit
    EXPECT_EQ(Warnings(), 4);
    // 5 x 3249 = 16245 cells, times four vertices is 64980. Only the product counts, so a very
    // long side is accepted.
    chunk.SetDimensions(5, 3249);  // 64980 vertices
    EXPECT_EQ(chunk.tileDataList.size(), 16245u);

    // Local positions truncate toward zero, unlike the tilemap's floor.
    chunk.SetDimensions(60, 60);
    // Truncation turns (-0.5, 1.9) into cell (0, 1). Rounding down would give x = -1, which lies
    // outside the block, and the write would be lost.
    chunk.SetTileData(Vector2(-0.5f, 1.9f), 0x00000002u);
    EXPECT_EQ(chunk.GetTileData(0, 1), 0x00000002u);
    EXPECT_EQ(chunk.GetTileData(Vector2(0.9f, 1.0f)), 0x00000002u);
    // A coordinate that is not a number reads as an empty cell.
    EXPECT_EQ(chunk.GetTileData(Vector2(std::nanf(""), 1.0f)), 0xFFFFFFFFu);
}

// The mesh is marked when the stored word changes or the new word has no tile id. A change also
// marks the colliders when the old or new tile has a collider shape, or when either word has a
// brush. In this tileset tiles 1 and 2 have a shape, tiles 0 and 3 have none.
TEST_F(TilemapTest, MeshAndColliderFlagsFollowTheWrittenWords) {
    AddBrush(1, "b1");
    struct Row {
        std::uint32_t prev, next;
        bool mesh, colliders;
    };
    const std::vector<Row> rows = {
        {0x00000000u, 0x00000000u, false, false},  // the same plain word
        {0x00000003u, 0x00000000u, true, false},   // another tile, neither with a shape
        {0x0000FFFFu, 0x0000FFFFu, true, false},   // no tile id always marks the mesh
        {0xFFFFFFFFu, 0xFFFFFFFFu, true, false},
        {0x00000000u, 0x00000001u, true, true},    // the new tile has a shape
        {0x00000002u, 0x00000000u, true, true},    // the old one had
        {0x00000000u, 0x00010000u, true, true},    // a brush on the new word
        {0x00010003u, 0x00000003u, true, true},    // or on the old one
        {0x00010000u, 0x00010000u, false, false},  // the same brush word, already unrefreshed
        {0x10010000u, 0x10010000u, true, true},    // the same brush word loses Refreshed
    };
    TilemapChunk& chunk = *tilemap->GetOrCreateTileChunk(0, 0, true);
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << row.prev << " -> " << row.next);
        // The old word is planted directly, because writing it with SetTileData would set flags
        // and visit neighbours.
        chunk.tileDataList[0] = row.prev;
        ClearFlags(chunk);
        chunk.SetTileData(0, 0, row.next);
        EXPECT_EQ(chunk.needsRebuildMesh, row.mesh);
        EXPECT_EQ(chunk.needsRebuildColliders, row.colliders);
    }
    // A flag already set stays set.
    chunk.tileDataList[0] = 0u;
    ClearFlags(chunk);
    chunk.needsRebuildColliders = true;
    // Writing the same plain word asks for nothing, but it must not take back a rebuild that is
    // still waiting.
    chunk.SetTileData(0, 0, 0u);
    EXPECT_TRUE(chunk.needsRebuildColliders);
}

// Cell (0, 0) is the bottom-left corner of its chunk, so its collider can affect the chunks to the
// left, below and diagonally below. The chunks to the right and above do not touch it and must
// stay unmarked. With ColliderType::None no neighbour is marked.
TEST_F(TilemapTest, ColliderChangesMarkTheChunksAcrossTheBorder) {
    // Puts a word in each chunk involved. Cell (1, 0) shares the chunk of (0, 0) and keeps it from
    // being empty after the Erase below.
    for (const auto& [x, y] :
         std::vector<std::pair<int, int>>{{-1, -1}, {-1, 0}, {0, -1}, {1, 0}, {60, 0}, {0, 60}}) {
        tilemap->SetTileData(x, y, 0x00000000u);
    }
    const std::vector<std::pair<int, int>> marked{{-1, -1}, {-1, 0}, {0, -1}};
    const std::vector<std::pair<int, int>> untouched{{60, 0}, {0, 60}};
    for (const ColliderType type : {ColliderType::None, ColliderType::Collider2D}) {
        SCOPED_TRACE(static_cast<int>(type));
        tilemap->colliderType = type;
        // Emptying the cell makes the write of tile 1, which has a shape, a real change in both
        // passes. The flags are cleared afterwards because erasing can mark chunks too.
        tilemap->Erase(0, 0);
        for (const auto& [x, y] : marked) ClearFlags(*ChunkAt(x, y));
        for (const auto& [x, y] : untouched) ClearFlags(*ChunkAt(x, y));
        ClearFlags(*ChunkAt(0, 0));
        tilemap->SetTileData(0, 0, 0x00000001u);
        const bool on = type != ColliderType::None;
        for (const auto& [x, y] : marked) {
            EXPECT_EQ(ChunkAt(x, y)->needsRebuildMesh, on) << x << ", " << y;
            EXPECT_EQ(ChunkAt(x, y)->needsRebuildColliders, on) << x << ", " << y;
        }
        for (const auto& [x, y] : untouched) {
            EXPECT_FALSE(ChunkAt(x, y)->needsRebuildMesh) << x << ", " << y;
            EXPECT_FALSE(ChunkAt(x, y)->needsRebuildColliders) << x << ", " << y;
        }
    }
}

// Cells (59, 0) and (60, 0) touch but lie in different chunks. A write that changes the brush id
// must refresh the neighbour on the other side, and the log shows in which order brushes and
// listeners are called.
TEST_F(TilemapTest, BrushNeighboursAreRefreshedAcrossTheChunkBorder) {
    AddBrush(1, "b1");
    const eng::Ref<RecordingBrush> two = AddBrush(2, "b2");
    tilemap->SetTileData(59, 0, 0x00010000u);
    ChunkAt(59, 0)->tileDataList[59] = 0x10010000u;  // refreshed by an earlier mesh fill
    std::vector<Change> changes;
    tilemap->OnTileChanged += [&](eng::Ref<GridweaveTilemap>, int x, int y, std::uint32_t word) {
        changes.push_back({x, y, word});
    };
    // Drops the entries made by the setup.
    brushLog.clear();

    tilemap->SetTileData(60, 0, 0x0001FFFFu);
    // The neighbour is reported first, already without its Refreshed bit, and the written cell
    // last.
    EXPECT_EQ(changes, (std::vector<Change>{{59, 0, 0x00010000u}, {60, 0, 0x0001FFFFu}}));
    EXPECT_EQ(tilemap->GetTileData(59, 0), 0x00010000u);
    // Brushes get chunk-local cells, so x = 60 is logged as 0.
    EXPECT_EQ(brushLog, (std::vector<std::string>{"b1 paint 59,0 00010000", "b1 paint 0,0 0001FFFF"}));

    // The same brush id again: only the written cell loses Refreshed, no neighbour is visited.
    ChunkAt(59, 0)->tileDataList[59] = 0x10010000u;
    changes.clear();
    tilemap->SetTileData(60, 0, 0x1001FFFFu);
    EXPECT_EQ(changes, (std::vector<Change>{{60, 0, 0x1001FFFFu}}))
        << "the notification carries the word as written";
    // The stored word differs from the reported one: the leading 1 is the Refreshed bit, which a
    // write strips so that the next fill asks the brush again.
    EXPECT_EQ(tilemap->GetTileData(60, 0), 0x0001FFFFu);
    EXPECT_EQ(tilemap->GetTileData(59, 0), 0x10010000u);

    // Another brush: the old one erases, then the new one paints and its answer is returned, not stored.
    ChunkAt(59, 0)->tileDataList[59] = 0x00010000u;
    brushLog.clear();
    two->paintResult = 0x12345678u;
    // Called on the chunk itself, so the cell is (0, 0). The list must hold the written word
    // 0x00020003 even though paint answers something else.
    EXPECT_EQ(ChunkAt(60, 0)->SetTileData(0, 0, 0x10020003u), 0x12345678u);
    EXPECT_EQ(tilemap->GetTileData(60, 0), 0x00020003u);
    EXPECT_EQ(brushLog, (std::vector<std::string>{"b1 paint 59,0 00010000", "b1 erase1 0,0 00020003",
                                                  "b2 paint 0,0 00020003"}));
}

// An empty cell is 0xFFFFFFFF, and its brush digits read FFF, which is 4095. With a brush really
// registered under that id, empty neighbours must still count as having none, or they would be
// refreshed and chunks would be made for them.
TEST_F(TilemapTest, EmptyNeighboursHaveNoBrush) {
    const eng::Ref<RecordingBrush> greedy = AddBrush(4095, "b4095");
    greedy->acceptAll = true;
    tilemap->SetTileData(0, 5, 0x0FFF0000u);
    tilemap->SetTileData(1, 5, 0x0FFF0000u);
    // Walks the ring around the two written cells, including x = -1, which belongs to a chunk that
    // does not exist.
    for (int y = 4; y <= 6; ++y) {
        for (int x = -1; x <= 2; ++x) {
            if (y == 5 && (x == 0 || x == 1)) continue;
            EXPECT_EQ(tilemap->GetTileData(x, y), 0xFFFFFFFFu) << x << ", " << y;
        }
    }
    EXPECT_EQ(ChildCount(), 1) << "no chunk made for the empty cells beyond the border";
    // A neighbour that does hold the brush is still refreshed.
    ChunkAt(0, 5)->tileDataList[5 * 60] = 0x1FFF0000u;
    tilemap->SetTileData(0, 6, 0x00000000u);
    EXPECT_EQ(tilemap->GetTileData(0, 5), 0x0FFF0000u);
}

// The chunk is added before its object gets a parent, so it has to find the tilemap when it
// starts. A 2 x 3 block needs six words but the list holds two, and the whole list is replaced by
// empty words; the two old ones are not kept.
TEST_F(TilemapTest, StartupFindsTheTilemapAndRepairsTheBlock) {
    const eng::Ref<eng::GameObject> go = eng::GameObject::Create("manual");
    const eng::Ref<TilemapChunk> chunk = go->AddComponent<TilemapChunk>();
    go->transform()->SetParent(object->transform(), false);
    chunk->width = 2;
    chunk->height = 3;
    chunk->tileDataList = {1u, 2u};
    world.SetPlaying(false);
    world.Step();
    EXPECT_TRUE(chunk->parentTilemap == tilemap);
    EXPECT_EQ(chunk->tileDataList, std::vector<std::uint32_t>(6, 0xFFFFFFFFu));
    EXPECT_FALSE(chunk->needsRebuildMesh) << "edit mode stops before the build";
}

// Gives each test one chunk with a single tile, so that a world step has a renderer to set up.
class ChunkRenderTest : public TilemapTest {
protected:
    ChunkRenderTest() {
        tilemap->SetTileData(0, 0, 0x00000000u);
        chunk = ChunkAt(0, 0);
    }
    eng::MeshRenderer& renderer() { return *chunk->meshRenderer; }
    // A plain pointer that does not keep the chunk alive; a test that destroys the chunk must not
    // use it afterwards.
    TilemapChunk* chunk = nullptr;
};

// Each step cuts the list back to the first material. The warning repeats because the loop puts
// the extra one back, and the step after the loop finds a single material and stays quiet.
TEST_F(ChunkRenderTest, ExtraMaterialsAreDroppedWithAWarningEachFrame) {
    const eng::Ref<eng::Material> first = tilemap->Material();
    const eng::Ref<eng::Material> second = eng::Material::Create(*first);
    for (int frame = 1; frame <= 2; ++frame) {
        renderer().SetSharedMaterials({first, second});
        world.Step();
        EXPECT_EQ(world.log().Count(eng::LogType::Warning, "more than one material"), frame);
        ASSERT_EQ(renderer().sharedMaterials().size(), 1u);
        EXPECT_TRUE(renderer().sharedMaterial() == first);
    }
    world.Step();
    EXPECT_EQ(world.log().Count(eng::LogType::Warning, "more than one material"), 2);
}

// Two tilemaps with the same material must end up with the same pixel-snap copy. The keyword and
// property are set on the copy, so the shared material itself stays unchanged.
TEST_F(ChunkRenderTest, PixelSnapCopiesAreSharedPerMaterial) {
    const eng::Ref<eng::Material> shared = eng::Material::Create(eng::Shader::Find("Engine/Sprite"));
    shared->SetName("Shared");
    const eng::Ref<GridweaveTilemap> second =
        world.Spawn("Second", [](eng::GameObject& go) { go.AddComponent<GridweaveTilemap>(); })
            ->GetComponent<GridweaveTilemap>();
    second->SetCellSize({1.0f, 1.0f});
    second->SetTileset(tileset);
    second->SetTileData(0, 0, 0u);
    TilemapChunk& other = *second->GetOrCreateTileChunk(0, 0);
    for (GridweaveTilemap* map : {tilemap.Get(), second.Get()}) {
        map->SetMaterial(shared);
        map->SetPixelSnap(true);
    }
    world.Step();
    const eng::Ref<eng::Material> copy = renderer().sharedMaterial();
    EXPECT_TRUE(other.meshRenderer->sharedMaterial() == copy);
    ASSERT_FALSE(copy == shared);
    EXPECT_EQ(copy->name(), "Shared_pixelSnap");
    EXPECT_EQ(copy->hideFlags(), eng::HideFlags::DontSave);
    EXPECT_TRUE(copy->IsKeywordEnabled("PIXELSNAP_ON"));
    EXPECT_EQ(copy->GetFloat("PixelSnap"), 1.0f);
    EXPECT_FALSE(shared->IsKeywordEnabled("PIXELSNAP_ON"));

    // Turning the option off goes back to the original material, not to another copy.
    tilemap->SetPixelSnap(false);
    world.Step();
    EXPECT_TRUE(renderer().sharedMaterial() == shared);

    // A shader without the pixel-snap property draws with the material itself.
    const eng::Ref<eng::Material> unlit = eng::Material::Create(eng::Shader::Find("Engine/Unlit"));
    second->SetMaterial(unlit);
    world.Step();
    EXPECT_TRUE(other.meshRenderer->sharedMaterial() == unlit);
}

// Tint and atlas travel in the renderer's property block, so tilemaps can share a material and
// still differ in both.
TEST_F(ChunkRenderTest, PropertyBlockCarriesTintAndAtlas) {
    const eng::Ref<eng::Texture2D> atlas = eng::Texture2D::Create(4, 4);
    tileset->atlasTexture = atlas;
    tilemap->SetTintColor({0.5f, 0.25f, 1.0f, 0.75f});
    world.Step();
    eng::MaterialPropertyBlock block;
    renderer().GetPropertyBlock(block);
    EXPECT_EQ(block.GetColor("_Color"), eng::Color(0.5f, 0.25f, 1.0f, 0.75f));
    EXPECT_TRUE(block.GetTexture("_MainTex") == atlas);

    // Without a tileset the update leaves the renderer alone.
    renderer().SetPropertyBlock(eng::MaterialPropertyBlock());
    const eng::Ref<eng::Material> other = eng::Material::Create(*tilemap->Material());
    renderer().SetSharedMaterials({other, other});
    tilemap->SetTileset({});
    world.Step();
    EXPECT_FALSE(renderer().HasPropertyBlock());
    EXPECT_EQ(renderer().sharedMaterials().size(), 2u);
}

// No mesh has been built, so the bounds start as a single point. The chunk begins at x = -60, and
// its local point (60, 0) is the origin of the tilemap.
TEST_F(TilemapTest, BoundsOfAChunkWithoutAMesh) {
    tilemap->SetTileData(-60, 0, 0u);
    TilemapChunk& chunk = *ChunkAt(-60, 0);
    eng::Bounds bounds = chunk.GetBounds();
    EXPECT_EQ(bounds.min(), Vector3(60.0f, 0.0f, 0.0f));
    EXPECT_EQ(bounds.max(), Vector3(60.0f, 0.0f, 0.0f));
    // Index 61 in a block 60 wide is cell (1, 1), which covers (1, 1) to (2, 2). Joined with the
    // point (60, 0), that gives (1, 0) to (60, 2).
    chunk.tileObjList.push_back({61, {}, {}});
    bounds = chunk.GetBounds();
    EXPECT_EQ(bounds.min(), Vector3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(bounds.max(), Vector3(60.0f, 2.0f, 0.0f));

    tilemap->SetTileData(0, -1, 0u);
    EXPECT_EQ(ChunkAt(0, -1)->GetBounds().center(), Vector3(0.0f, 60.0f, 0.0f));
}

// Writing the word creates the prefab instance at once. Destroying takes the entry out of the list
// immediately but only queues the instance, so it is still alive here.
TEST_F(TilemapTest, DestroyTileObjectQueuesTheInstance) {
    tileset->tiles[3].prefabData.prefab = world.Spawn("Crate");
    tilemap->SetTileData(7, 0, 3u);
    tilemap->SetTileData(8, 0, 3u);
    TilemapChunk& chunk = *ChunkAt(0, 0);
    const eng::Ref<eng::GameObject> instance = chunk.GetTileObject(7, 0);
    ASSERT_NE(instance, nullptr);
    EXPECT_TRUE(tilemap->GetTileObject(7, 0) == instance);
    chunk.DestroyTileObject(7, 0);
    // The entry left is the one for cell (8, 0).
    EXPECT_EQ(chunk.tileObjList.size(), 1u);
    ASSERT_EQ(chunk.tileObjsToBeRemoved.size(), 1u);
    EXPECT_TRUE(chunk.tileObjsToBeRemoved[0] == instance);
    EXPECT_EQ(chunk.FindTileObjData(7), nullptr);
    EXPECT_NE(instance, nullptr) << "destroyed by the next mesh fill";
    chunk.DestroyTileObject(100, 0);  // outside the block
    EXPECT_EQ(chunk.tileObjList.size(), 1u);
}

// The edge collider is open, so three points give two segments. Each segment is followed by its
// normal, drawn from the midpoint to the left of the direction of travel: the upward segment has
// its midpoint at (0, 0.5), and its normal ends at x = -0.05.
TEST_F(TilemapTest, ColliderGizmosDrawEdgeSegmentsAndNormals) {
    tilemap->colliderType = ColliderType::Collider2D;
    tilemap->SetTileData(60, 0, 0u);
    TilemapChunk& chunk = *ChunkAt(60, 0);
    const eng::Ref<eng::EdgeCollider2D> edge = chunk.gameObject()->AddComponent<eng::EdgeCollider2D>();
    edge->SetPoints({{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}});

    std::vector<eng::GizmoRecord> lines;
    for (const eng::GizmoRecord& record : world.DrawGizmos()) {
        if (record.kind == eng::GizmoKind::Line) lines.push_back(record);
    }
    ASSERT_EQ(lines.size(), 4u) << "two segments, no closing one, each with its normal";
    EXPECT_EQ(lines[0].start, Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(lines[0].end, Vector3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(lines[1].start, Vector3(0.0f, 0.5f, 0.0f));
    EXPECT_EQ(lines[1].end, Vector3(-0.05f, 0.5f, 0.0f));
    EXPECT_EQ(lines[2].end, Vector3(1.0f, 1.0f, 0.0f));
    EXPECT_NEAR((lines[3].end - lines[3].start).magnitude(), 0.05f, 1e-6f);
    EXPECT_EQ(lines[0].color, EditorColors::ColliderColor());
    // Lines are recorded in chunk-local coordinates, and the matrix moves them by the chunk's
    // offset of 60.
    EXPECT_EQ(lines[0].matrix.MultiplyPoint(Vector3::zero()), Vector3(60.0f, 0.0f, 0.0f));

    tilemap->showColliderNormals = false;
    int count = 0;
    for (const eng::GizmoRecord& record : world.DrawGizmos())
        count += record.kind == eng::GizmoKind::Line ? 1 : 0;
    EXPECT_EQ(count, 2);
    // A disabled collider draws nothing, not even its segments.
    edge->SetEnabled(false);
    count = 0;
    for (const eng::GizmoRecord& record : world.DrawGizmos())
        count += record.kind == eng::GizmoKind::Line ? 1 : 0;
    EXPECT_EQ(count, 0);
}

// Follows a chunk's mesh through editor commands, release and destruction. SelectAll marks both
// rebuilds and requests an update without making a mesh, while UndoRedoPerformed and Duplicate
// each assign a newly generated one.
TEST_F(TilemapTest, ValidationRenewsMeshesAndDestructionDestroysGeneratedOnes) {
    object->SetName("Level");
    tilemap->SetTileData(0, 0, 0u);
    TilemapChunk& chunk = *ChunkAt(0, 0);
    ClearFlags(chunk);
    chunk.OnValidateCommand("SelectAll");
    EXPECT_TRUE(chunk.needsRebuildMesh);
    EXPECT_TRUE(chunk.needsRebuildColliders);
    EXPECT_TRUE(tilemap->updateMeshRequested);
    EXPECT_TRUE(chunk.meshFilter->sharedMesh() == nullptr);

    chunk.OnValidateCommand("UndoRedoPerformed");
    const eng::Ref<eng::Mesh> mesh = chunk.meshFilter->sharedMesh();
    ASSERT_TRUE(mesh != nullptr);
    EXPECT_EQ(mesh->name(), "Level_mesh");
    EXPECT_EQ(mesh->hideFlags(), eng::HideFlags::DontSave);
    // After this command the filter holds another mesh than before, so a duplicated chunk does not
    // go on drawing into the original's mesh.
    chunk.OnValidateCommand("Duplicate");
    EXPECT_FALSE(chunk.meshFilter->sharedMesh() == mesh);

    chunk.ReleaseMeshes();
    EXPECT_TRUE(chunk.meshFilter->sharedMesh() == nullptr);
    EXPECT_TRUE(mesh != nullptr) << "released, not destroyed";

    // Destroying the chunk destroys its generated mesh, never a saved one.
    chunk.OnValidateCommand("UndoRedoPerformed");
    const eng::Ref<eng::Mesh> generated = chunk.meshFilter->sharedMesh();
    tilemap->SetTileData(60, 0, 0u);
    // Created by the test and assigned from outside, so the chunk does not own it.
    const eng::Ref<eng::Mesh> saved = eng::Mesh::Create();
    ChunkAt(60, 0)->meshFilter->SetSharedMesh(saved);
    // Destruction takes effect at once, so the checks below can run without a step. The chunk
    // reference is dangling from here on.
    eng::Object::DestroyImmediate(chunk.gameObject());
    eng::Object::DestroyImmediate(ChunkAt(60, 0)->gameObject());
    EXPECT_TRUE(generated == nullptr);
    EXPECT_TRUE(saved != nullptr);
}

}  // namespace
}  // namespace tilemap::test
