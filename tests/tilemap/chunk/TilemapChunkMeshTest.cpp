/*
 * Checks the mesh that a chunk builds from its tile words: vertices, uvs, triangle order and
 * colours, plus what a fill does to stored words, prefab entries and animated tiles. A test writes
 * words through the tilemap, calls UpdateMesh on the chunk and reads the arrays back, four entries
 * per quad. ScriptedBrush answers refresh, subtile and animation requests with whatever the test
 * put in its fields and counts the refreshes. State changed behind the chunk's back, such as a
 * brush's subtiles, shows up once InvalidateMesh has marked a rebuild and UpdateMesh has run.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/ScriptableObject.h"
#include "engine/math/Vector4.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/testing/TestWorld.h"
#include "tilemap/GridweaveTilemap.h"
#include "tilemap/TileFlags.h"
#include "tilemap/TilemapConstants.h"
#include "tilemap/brushes/TilesetBrush.h"
#include "tilemap/chunk/TilemapChunk.h"
#include "tilemap/tileset/Tileset.h"

namespace tilemap::test {
namespace {

using eng::Vector2;
using eng::Vector3;

/// A brush whose refresh, subtiles and animation are scripted by the test.
class ScriptedBrush : public TilesetBrush {
    ENG_ASSET(ScriptedBrush, TilesetBrush)
public:
    /// Refresh returns this (keeping nothing of the word) when set, else the word it was given.
    std::optional<std::uint32_t> refreshResult;
    // The throw comes after the count and the hook, so a failing call is still counted.
    bool throwOnRefresh = false;
    int refreshCount = 0;
    bool animated = false;
    // Corner order is bottom-left, bottom-right, top-left, top-right, the same as the vertices of
    // a quad.
    std::array<Vector2, 4> frameUV{};
    // No value means the cell is drawn as one whole tile, while an empty list means the cell draws
    // nothing. Entries fill the quarters in the order bottom-left, bottom-right, top-left,
    // top-right.
    std::optional<std::vector<std::uint32_t>> subtiles;
    /// GetSubtiles registers this brush as animated for that subtile when set.
    eng::Ref<TilesetBrush> animatedSubtileBrush;
    // Picks the quarter that is animated, so index 2 is the top-left one, four vertices per
    // quarter after the cell's first vertex.
    int animatedSubtileIndex = -1;
    // Answer to AutotileWith. When true, a write next to a cell holding this brush makes that cell
    // lose its refreshed mark, even if the written tile has no brush.
    bool acceptAll = false;
    /// Runs inside Refresh.
    std::function<void()> duringRefresh;

    // The hook runs before the throw and before the answer is chosen, so a test can act in the
    // middle of a fill and still get the scripted result.
    std::uint32_t Refresh(eng::Ref<GridweaveTilemap>, int, int, std::uint32_t tileData) override {
        ++refreshCount;
        if (duringRefresh) duringRefresh();
        if (throwOnRefresh) throw eng::InvalidOperationError("scripted refresh failure");
        return refreshResult.value_or(tileData);
    }
    bool IsAnimated() override { return animated; }
    std::array<Vector2, 4> GetAnimUVWithPadding(float) override { return frameUV; }
    // Registration has to happen inside this call, because the chunk being filled accepts animated
    // brushes only while its fill runs.
    std::optional<std::vector<std::uint32_t>> GetSubtiles(eng::Ref<GridweaveTilemap>, int, int,
                                                          std::uint32_t) override {
        if (animatedSubtileBrush != nullptr) RegisterAnimated();
        return subtiles;
    }
    bool AutotileWith(const Tileset&, int, std::uint32_t) override { return acceptAll; }

private:
    // The static call names no chunk, so the entry goes to whichever chunk is filling at that
    // moment.
    void RegisterAnimated() {
        TilemapChunk::RegisterAnimatedBrush(animatedSubtileBrush, animatedSubtileIndex);
    }
};

// Puts the tile id in the low 16 bits and the brush id above it, then ORs in raw TileData bits.
// Word(5, 7, TileData::kFlipVertical) gives 0x80070005.
std::uint32_t Word(int tileId, int brushId = 0, std::uint32_t flags = 0) {
    return TileData::Compose(tileId, brushId, TileFlags::None) | flags;
}

/// A test world with a 128 x 64 atlas cut into eight 32 x 32 tiles (0-3 the top row, 4-7 the bottom
/// row) and a tilemap with cell size (1, 1) using it.
class ChunkMeshTest : public ::testing::Test {
protected:
    // The atlas must be assigned before Slice, which cuts the tiles from it. Each tile spans
    // 32/128 = 0.25 in u and 32/64 = 0.5 in v, with v growing upwards. Tile 5 is the second in the
    // bottom row, so it covers (0.25, 0) to (0.5, 0.5).
    ChunkMeshTest() {
        atlas = eng::Texture2D::Create(128, 64);
        tileset = eng::ScriptableObject::CreateInstance<Tileset>();
        tileset->atlasTexture = atlas;
        tileset->Slice();
        object = world.Spawn("Level", [](eng::GameObject& go) { go.AddComponent<GridweaveTilemap>(); });
        tilemap = object->GetComponent<GridweaveTilemap>();
        tilemap->SetCellSize({1.0f, 1.0f});
        tilemap->SetTileset(tileset);
    }

    // The name is set before the brush is added and must be unique within a test, since BrushId
    // finds the id by name.
    eng::Ref<ScriptedBrush> AddBrush(const std::string& name) {
        eng::Ref<ScriptedBrush> brush = eng::ScriptableObject::CreateInstance<ScriptedBrush>();
        brush->SetName(name);
        brush->tileset = tileset;
        tileset->AddBrush(brush);
        return brush;
    }
    // The tileset hands out the id in AddBrush, so tests ask for it instead of assuming a number.
    int BrushId(const eng::Ref<ScriptedBrush>& brush) { return tileset->FindBrushIdByName(brush->name()); }

    // Passing true makes the chunk if no write has made it yet.
    TilemapChunk& Chunk() { return *tilemap->GetOrCreateTileChunk(0, 0, true); }
    // Looks the mesh up again at each call and dereferences it, so the chunk must already have a
    // mesh, normally from an earlier UpdateMesh.
    eng::Mesh& Mesh() { return *Chunk().MeshFilter()->sharedMesh(); }
    /// Writes the cells and rebuilds chunk (0, 0).
    eng::Mesh& Draw(const std::vector<std::array<int, 2>>& cells, const std::vector<std::uint32_t>& words) {
        // Each cell takes the word at the same index, so words must be at least as long as cells.
        // Cells from earlier Draw calls keep their words and are drawn again. The cells must lie
        // in chunk (0, 0), and at least one word must remain, or UpdateMesh returns false and the
        // expectation fails.
        for (std::size_t i = 0; i < cells.size(); ++i)
            tilemap->SetTileData(cells[i][0], cells[i][1], words[i]);
        EXPECT_TRUE(Chunk().UpdateMesh());
        return Mesh();
    }
    // The quad number is the position in the mesh, not in the grid: quad 3 is entries 12 to 15.
    // Returning a copy lets a test keep the values across a redraw.
    std::vector<Vector2> QuadUVs(int quad) {
        const std::vector<Vector2>& uv = Mesh().uv();
        return {uv.begin() + 4 * quad, uv.begin() + 4 * quad + 4};
    }
    // Takes the same quad number as QuadUVs; the quad must exist, as the range is not checked.
    std::vector<Vector3> QuadVertices(int quad) {
        const std::vector<Vector3>& v = Mesh().vertices();
        return {v.begin() + 4 * quad, v.begin() + 4 * quad + 4};
    }

    // Declared first, so it is built before the references below and destroyed after they have let
    // go of their objects.
    eng::test::TestWorld world;
    eng::Ref<eng::Texture2D> atlas;
    eng::Ref<Tileset> tileset;
    eng::Ref<eng::GameObject> object;
    eng::Ref<GridweaveTilemap> tilemap;
};

// A different colour for each corner makes a swapped corner visible in a comparison.
const eng::Color32 kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255),
    kWhite(255, 255, 255, 255);

// Fixes the vertex order that the other tests rely on: bottom-left, bottom-right, top-left,
// top-right. Triangles 3, 0, 2 and 0, 3, 1 share the diagonal from bottom-left to top-right and
// both run clockwise.
TEST_F(ChunkMeshTest, WholeTileQuadGeometry) {
    const eng::Mesh& mesh = Draw({{2, 3}}, {Word(0)});
    EXPECT_EQ(mesh.vertices(), (std::vector<Vector3>{{2, 3, 0}, {3, 3, 0}, {2, 4, 0}, {3, 4, 0}}));
    EXPECT_EQ(mesh.triangles(), (std::vector<int>{3, 0, 2, 0, 3, 1}));
    EXPECT_EQ(mesh.uv(), (std::vector<Vector2>{{0, 0.5f}, {0.25f, 0.5f}, {0, 1}, {0.25f, 1}}));
    EXPECT_EQ(mesh.tangents(), std::vector<eng::Vector4>(4, eng::Vector4(1, 0, 0, -1)));
    EXPECT_EQ(mesh.normals().size(), 4u);
    EXPECT_TRUE(mesh.colors32().empty()) << "no colour list, no vertex colours";
    EXPECT_EQ(mesh.bounds().min(), Vector3(2, 3, 0));
    EXPECT_EQ(mesh.bounds().max(), Vector3(3, 4, 0));
    EXPECT_EQ(mesh.name(), "Level" + std::string(TilemapConstants::kChunkMeshSuffix));

    // The second quad's indices start at its own first vertex, whatever its cell.
    Draw({{10, 0}}, {Word(5)});
    EXPECT_EQ(Mesh().triangles(), (std::vector<int>{3, 0, 2, 0, 3, 1, 7, 4, 6, 4, 7, 5}));
    // Cell (10, 0) was written last but lies in row 0, so it becomes quad 0 and the older cell (2,
    // 3) moves to quad 1.
    EXPECT_EQ(QuadVertices(0)[0], Vector3(10, 0, 0)) << "cells are walked row by row";
    EXPECT_EQ(QuadUVs(0), (std::vector<Vector2>{{0.25f, 0}, {0.5f, 0}, {0.25f, 0.5f}, {0.5f, 0.5f}}));
}

// Flags and padding change which atlas point each corner shows. The expected lists keep the corner
// order of the quad, so a flip appears as swapped entries.
TEST_F(ChunkMeshTest, UVsWithPaddingFlipsAndQuarterTurns) {
    // Half a pixel of padding is 0.5/128 = 0.00390625 in u and 0.5/64 = 0.0078125 in v. Tile 0
    // covers u 0 to 0.25 and v 0.5 to 1, so each edge moves inwards by that much, for example 0.25
    // - 0.00390625 = 0.24609375.
    constexpr float lo = 0.00390625f, hi = 0.24609375f, bottom = 0.5078125f, top = 0.9921875f;
    struct Row {
        float padding;
        std::uint32_t flags;
        std::vector<Vector2> uvs;
    };
    // With the turn alone, the quad's bottom-left corner shows the tile's bottom-right one, which
    // is a clockwise quarter turn. The last row fixes the order of a combination: flip first, then
    // turn. That leaves the bottom-left and top-right corners in place and swaps the other two;
    // turning first would swap the opposite pair.
    const std::vector<Row> rows = {
        {0.0f, 0u, {{0, 0.5f}, {0.25f, 0.5f}, {0, 1}, {0.25f, 1}}},
        {0.0f, TileData::kFlipHorizontal, {{0.25f, 0.5f}, {0, 0.5f}, {0.25f, 1}, {0, 1}}},
        {0.0f, TileData::kFlipVertical, {{0, 1}, {0.25f, 1}, {0, 0.5f}, {0.25f, 0.5f}}},
        {0.0f, TileData::kRotate90, {{0.25f, 0.5f}, {0.25f, 1}, {0, 0.5f}, {0, 1}}},
        {0.5f, 0u, {{lo, bottom}, {hi, bottom}, {lo, top}, {hi, top}}},
        {0.5f,
         TileData::kRotate90 | TileData::kFlipHorizontal,
         {{lo, bottom}, {lo, top}, {hi, bottom}, {hi, top}}},
    };
    for (const Row& row : rows) {
        // The padding is a plain field, so the rebuild comes from the word written by Draw.
        // Neighbouring rows therefore need different flags; a row that repeats the previous flags
        // would have to call InvalidateMesh as well.
        tilemap->innerPadding = row.padding;
        Draw({{0, 0}}, {Word(0, 0, row.flags)});
        EXPECT_EQ(QuadUVs(0), row.uvs) << "padding " << row.padding << ", flags " << std::hex << row.flags;
        EXPECT_EQ(QuadVertices(0), (std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}))
            << "flags never move the vertices";
    }
}

// Size follows from the uv rectangle in atlas pixels divided by the 32-pixel tile size. Tile 0
// becomes 1 x 2 cells and tile 1 becomes 2 x 1, both anchored at the bottom-left corner of their
// cell.
TEST_F(ChunkMeshTest, TileLargerThanTheTileSizeGrowsRightAndUp) {
    tileset->tiles[0].uv = eng::Rect(0, 0, 0.25f, 1.0f);  // 32 x 64 pixels
    tileset->tiles[1].uv = eng::Rect(0, 0, 0.5f, 0.5f);   // 64 x 32 pixels
    Draw({{0, 0}, {3, 0}}, {Word(0), Word(1)});
    EXPECT_EQ(QuadVertices(0), (std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {0, 2, 0}, {1, 2, 0}}));
    EXPECT_EQ(QuadVertices(1), (std::vector<Vector3>{{3, 0, 0}, {5, 0, 0}, {3, 1, 0}, {5, 1, 0}}));
}

// Reversal works on whole quads: the last quad's six indices come first, but the order within each
// quad stays, so the winding does not change.
TEST_F(ChunkMeshTest, ReversedSortOrderDrawsTheQuadsBackwards) {
    tilemap->tileSortOrder = TileSortOrder::Reversed;
    const eng::Mesh& mesh = Draw({{0, 0}, {1, 0}}, {Word(0), Word(1)});
    EXPECT_EQ(mesh.triangles(), (std::vector<int>{7, 4, 6, 4, 7, 5, 3, 0, 2, 0, 3, 1}));
    EXPECT_EQ(QuadVertices(0)[0], Vector3(0, 0, 0)) << "only the index order changes";

    // The new cell is third in row order, so its vertices start at 8 and its indices, starting
    // with 8 + 3 = 11, go in front of the other two quads.
    tilemap->SetTileData(2, 0, Word(2));
    Chunk().UpdateMesh();
    EXPECT_EQ(Mesh().triangles(),
              (std::vector<int>{11, 8, 10, 8, 11, 9, 7, 4, 6, 4, 7, 5, 3, 0, 2, 0, 3, 1}));
}

// Cell 61 lies in the chunk that starts at 60, so the chunk object sits at x = 60 and the tile's
// first vertex at 61 - 60 = 1.
TEST_F(ChunkMeshTest, ChunkObjectFollowsTheTilemapsLayerTagMaterialAndVisibility) {
    // These settings are made on the tilemap before the write that brings the second chunk into
    // being, and the test checks that they reach that chunk's object and renderer.
    object->SetLayer(8);
    object->SetTag("Ground");
    const eng::Ref<eng::Material> material = eng::Material::Create(eng::Shader::Find("Engine/Unlit"));
    tilemap->SetMaterial(material);
    tilemap->isVisible = false;
    tilemap->SetTileData(61, 0, Word(0));
    TilemapChunk& chunk = *tilemap->GetOrCreateTileChunk(61, 0, false);
    ASSERT_TRUE(chunk.UpdateMesh());
    EXPECT_EQ(chunk.gameObject()->layer(), 8);
    EXPECT_EQ(chunk.gameObject()->tag(), "Ground");
    EXPECT_TRUE(chunk.meshRenderer->sharedMaterial() == material);
    EXPECT_FALSE(chunk.meshRenderer->enabled());
    EXPECT_EQ(chunk.transform()->localPosition(), Vector3(60, 0, 0));
    EXPECT_EQ(chunk.MeshFilter()->sharedMesh()->vertices()[0], Vector3(1, 0, 0))
        << "vertices are chunk-local";
}

// Compares the two ways colours reach the mesh: a colour-only update, which leaves geometry and
// brushes alone, and a full rebuild.
TEST_F(ChunkMeshTest, VertexColoursFollowTheColourListAndColourOnlyUpdatesKeepTheGeometry) {
    const eng::Ref<ScriptedBrush> brush = AddBrush("plain");
    Draw({{0, 0}, {1, 0}}, {Word(0), Word(1, BrushId(brush))});
    EXPECT_TRUE(Mesh().colors32().empty());
    ASSERT_EQ(brush->refreshCount, 1);

    tilemap->SetTileColor(1, 0, TileColor32(kRed, kGreen, kBlue, kWhite), TileColorBlendMode::None);
    EXPECT_TRUE(Chunk().needsUpdateColors);
    // Copies, not references, because the next UpdateMesh may rewrite the arrays of the same mesh.
    const std::vector<Vector3> vertices = Mesh().vertices();
    const std::vector<Vector2> uvs = Mesh().uv();
    const std::vector<int> triangles = Mesh().triangles();
    ASSERT_TRUE(Chunk().UpdateMesh());
    // Cell (0, 0) was given no colour, but once the chunk has a colour list each vertex needs an
    // entry, so its quad is filled with white.
    std::vector<eng::Color32> expected(4, kWhite);
    expected.insert(expected.end(), {kRed, kGreen, kBlue, kWhite});
    EXPECT_EQ(Mesh().colors32(), expected) << "four colours per quad in quad vertex order";
    EXPECT_EQ(Mesh().vertices(), vertices);
    EXPECT_EQ(Mesh().uv(), uvs);
    EXPECT_EQ(Mesh().triangles(), triangles);
    EXPECT_EQ(brush->refreshCount, 1) << "a colour change refreshes no brush";
    EXPECT_FALSE(Chunk().needsUpdateColors);

    // A full rebuild emits the same colours.
    Chunk().InvalidateMesh();
    Chunk().UpdateMesh();
    EXPECT_EQ(Mesh().colors32(), expected);
}

// The answer of Refresh is stored back in the chunk with kRefreshed added. That bit keeps later
// fills from asking the brush again.
TEST_F(ChunkMeshTest, BrushWordsAreRefreshedOnceUntilInvalidated) {
    const eng::Ref<ScriptedBrush> brush = AddBrush("walls");
    const int id = BrushId(brush);
    brush->refreshResult = Word(3, id, TileData::kFlipHorizontal);
    Draw({{4, 4}}, {Word(0, id)});
    EXPECT_EQ(brush->refreshCount, 1);
    EXPECT_EQ(Chunk().GetTileData(4, 4), Word(3, id, TileData::kFlipHorizontal | TileData::kRefreshed));
    // Tile 3 spans u 0.75 to 1 and v 0.5 to 1. Mirroring puts its right edge at the left vertex,
    // hence u = 1.
    EXPECT_EQ(QuadUVs(0)[0], Vector2(1.0f, 0.5f)) << "drawn from the refreshed word: tile 3, mirrored";

    Draw({{10, 10}}, {Word(1)});
    EXPECT_EQ(brush->refreshCount, 1) << "a rebuild caused by another cell keeps the refreshed word";
    EXPECT_EQ(Mesh().vertexCount(), 8);

    // InvalidateBrushes asks for the brushes to be refreshed despite their kRefreshed bit, and
    // InvalidateMesh marks the rebuild that does it. The fill then clears the request.
    Chunk().InvalidateBrushes();
    Chunk().InvalidateMesh();
    Chunk().UpdateMesh();
    EXPECT_EQ(brush->refreshCount, 2);
    EXPECT_FALSE(Chunk().invalidateBrushes);
}

// The drawing brush is taken from the word after the refresh. Had it been chosen before, the first
// brush's empty subtile list would give no vertices instead of 2 x 4 = 8.
TEST_F(ChunkMeshTest, RefreshToAnotherBrushLetsThatBrushDraw) {
    const eng::Ref<ScriptedBrush> first = AddBrush("first");
    const eng::Ref<ScriptedBrush> second = AddBrush("second");
    second->subtiles = std::vector<std::uint32_t>{Word(0), Word(1)};
    first->subtiles = std::vector<std::uint32_t>{};  // would draw nothing
    first->refreshResult = Word(2, BrushId(second));
    Draw({{0, 0}}, {Word(2, BrushId(first))});
    EXPECT_EQ(Mesh().vertexCount(), 8) << "the second brush's two subtiles";
    EXPECT_EQ(Chunk().GetTileData(0, 0), Word(2, BrushId(second), TileData::kRefreshed));
}

// No brush has id 7 here. The fill draws the tile part of the word and stores the word without
// kRefreshed, which is what lets a brush added later under that id take over.
TEST_F(ChunkMeshTest, MissingBrushDrawsAPlainTileAndWarnsOncePerTilemapAndId) {
    const std::uint32_t word = Word(5, 7, TileData::kFlipVertical);
    Draw({{0, 0}, {3, 2}}, {word, word});
    EXPECT_EQ(Mesh().vertexCount(), 8);
    EXPECT_EQ(QuadUVs(0), (std::vector<Vector2>{{0.25f, 0.5f}, {0.5f, 0.5f}, {0.25f, 0}, {0.5f, 0}}))
        << "tile 5 with its flip";
    EXPECT_EQ(Chunk().GetTileData(0, 0), word) << "the stored word keeps its brush";
    EXPECT_EQ(Chunk().GetTileData(3, 2), word);
    Chunk().InvalidateMesh();
    Chunk().UpdateMesh();
    // Two cells in two fills meet the missing brush four times, yet one warning is logged.
    EXPECT_EQ(world.log().Count(eng::LogType::Warning, TilemapConstants::kWarnMissingBrush), 1);
    // The message describes the first cell met: tilemap name, chunk, brush id, cell and the whole
    // word.
    EXPECT_TRUE(world.log().Contains(eng::LogType::Warning, "Level | 0_0 | 7 | 0 | 0 | 0x80070005"));

    // The brush comes back under that id: the same words draw with it again.
    const eng::Ref<ScriptedBrush> brush = eng::ScriptableObject::CreateInstance<ScriptedBrush>();
    brush->tileset = tileset;
    brush->subtiles = std::vector<std::uint32_t>{};
    // The entry is pushed by hand because AddBrush takes no id and the words already hold 7.
    tileset->brushes.push_back({7, brush});
    tileset->RemoveInvalidBrushes();  // clears the lookup cache
    Chunk().InvalidateMesh();
    Chunk().UpdateMesh();
    // Both cells still lacked kRefreshed, so each is refreshed once. The empty subtile list then
    // shows that the brush draws the cells, not the plain-tile fallback.
    EXPECT_EQ(brush->refreshCount, 2);
    EXPECT_EQ(Mesh().vertexCount(), 0);
}

// Each subtile takes one quarter of the cell and the matching quarter of its own tile, and its
// corner colours are interpolated from the colours of the whole cell.
TEST_F(ChunkMeshTest, SubtilesDrawQuarterQuadsWithInterpolatedColours) {
    const eng::Ref<ScriptedBrush> brush = AddBrush("quarters");
    brush->subtiles = std::vector<std::uint32_t>{Word(0), Word(1), Word(2), Word(3), Word(4)};
    tilemap->SetTileColor(0, 0, TileColor32(kRed, kGreen, kBlue, kWhite), TileColorBlendMode::None);
    Draw({{0, 0}}, {Word(0, BrushId(brush))});
    ASSERT_EQ(Mesh().vertexCount(), 16) << "at most four subtiles";
    const std::array<Vector2, 4> corners = {Vector2(0, 0), Vector2(0.5f, 0), Vector2(0, 0.5f),
                                            Vector2(0.5f, 0.5f)};
    for (int i = 0; i < 4; ++i) {
        const Vector2 c = corners[static_cast<std::size_t>(i)];
        EXPECT_EQ(
            QuadVertices(i),
            (std::vector<Vector3>{
                {c.x, c.y, 0}, {c.x + 0.5f, c.y, 0}, {c.x, c.y + 0.5f, 0}, {c.x + 0.5f, c.y + 0.5f, 0}}))
            << "subtile " << i;
    }
    // Tile 3 covers (0.75, 0.5) to (1, 1), so its top-right quarter starts at the midpoint (0.875,
    // 0.75).
    EXPECT_EQ(QuadUVs(3), (std::vector<Vector2>{{0.875f, 0.75f}, {1, 0.75f}, {0.875f, 1}, {1, 1}}))
        << "the top-right quarter of tile 3";
    const std::vector<eng::Color32>& colors = Mesh().colors32();
    ASSERT_EQ(colors.size(), 16u);
    // An edge midpoint averages two corners: red and green give 127.5 in both channels, cut to
    // 127. The centre averages all four, (255 + 0 + 0 + 255) / 4 = 127.5 per colour channel, again
    // 127.
    EXPECT_EQ(
        std::vector<eng::Color32>(colors.begin(), colors.begin() + 4),
        (std::vector<eng::Color32>{kRed, {127, 127, 0, 255}, {127, 0, 127, 255}, {127, 127, 127, 255}}));
    EXPECT_EQ(std::vector<eng::Color32>(colors.begin() + 12, colors.end()),
              (std::vector<eng::Color32>{
                  {127, 127, 127, 255}, {127, 255, 127, 255}, {127, 127, 255, 255}, kWhite}));

    // The colour-only path emits the same colours.
    Chunk().needsUpdateColors = true;
    Chunk().UpdateMesh();
    EXPECT_EQ(Mesh().colors32(), colors);

    // InvalidateMesh is enough here, because subtiles are requested anew in a rebuild even when
    // the word is already refreshed. UpdateMesh returns whether the chunk holds words, not whether
    // it drew something.
    brush->subtiles = std::vector<std::uint32_t>{};
    Chunk().InvalidateMesh();
    EXPECT_TRUE(Chunk().UpdateMesh()) << "the cell still holds a word";
    EXPECT_EQ(Mesh().vertexCount(), 0);
}

TEST_F(ChunkMeshTest, SubtileFarEdgeOfAnOversizedTileIsNotOffsetTwice) {
    tileset->tiles[1].uv = eng::Rect(0, 0, 0.5f, 0.5f);  // 64 pixels wide
    const eng::Ref<ScriptedBrush> brush = AddBrush("wide");
    brush->subtiles = std::vector<std::uint32_t>{Word(0), Word(1)};
    Draw({{0, 0}}, {Word(0, BrushId(brush))});
    EXPECT_EQ(QuadVertices(1),
              (std::vector<Vector3>{{0.5f, 0, 0}, {1.5f, 0, 0}, {0.5f, 0.5f, 0}, {1.5f, 0.5f, 0}}));
}

// A fill records the first vertex of each animated quad, and each world step then overwrites the
// uvs at those vertices with the brush's current frame.
TEST_F(ChunkMeshTest, AnimatedQuadsGetTheBrushFrameEveryFrame) {
    const eng::Ref<ScriptedBrush> spinner = AddBrush("spinner");
    spinner->animated = true;
    const eng::Ref<ScriptedBrush> quarters = AddBrush("quarters");
    quarters->subtiles = std::vector<std::uint32_t>{Word(0), Word(1), Word(2), Word(3)};
    quarters->animatedSubtileBrush = spinner;
    quarters->animatedSubtileIndex = 2;
    Draw({{0, 0}, {1, 0}, {2, 0}}, {Word(4), Word(0, BrushId(spinner)), Word(0, BrushId(quarters))});
    ASSERT_EQ(Chunk().animatedTiles.size(), 2u);
    // Quad 0 is the plain tile and quad 1 the spinner, which starts at vertex 4. The quartered
    // cell starts at vertex 8, so its subtile 2 is quad 4 and starts at vertex 16.
    EXPECT_EQ(Chunk().animatedTiles[0].vertexIndex, 4);
    EXPECT_EQ(Chunk().animatedTiles[1].vertexIndex, 8 + 4 * 2);
    const std::vector<Vector3> vertices = Mesh().vertices();
    const std::vector<Vector2> before = Mesh().uv();

    // A second, different frame shows that the uvs are fetched again at each step. For f = 0.5 the
    // frame spans u 0.5 to 0.75, and its top-left quarter u 0.5 to 0.625 and v 0.25 to 0.5.
    for (const float f : {0.0f, 0.5f}) {
        spinner->frameUV = {Vector2(f, 0), Vector2(f + 0.25f, 0), Vector2(f, 0.5f), Vector2(f + 0.25f, 0.5f)};
        world.Step();
        EXPECT_EQ(QuadUVs(1), std::vector<Vector2>(spinner->frameUV.begin(), spinner->frameUV.end()));
        // Subtile 2 shows the top-left quarter of the frame.
        EXPECT_EQ(QuadUVs(4),
                  (std::vector<Vector2>{{f, 0.25f}, {f + 0.125f, 0.25f}, {f, 0.5f}, {f + 0.125f, 0.5f}}));
        EXPECT_EQ(QuadUVs(0), std::vector<Vector2>(before.begin(), before.begin() + 4)) << "plain tiles stay";
        EXPECT_EQ(QuadUVs(2), std::vector<Vector2>(before.begin() + 8, before.begin() + 12));
        EXPECT_EQ(Mesh().vertices(), vertices);
    }

    TilemapChunk::RegisterAnimatedBrush(spinner, -1);
    EXPECT_EQ(Chunk().animatedTiles.size(), 2u) << "outside a fill nothing is registered";
}

// Cell 0 is hidden by its prefab, cell 1 is shown by showTileWithPrefab, cell 2 by its animated
// brush, and cell 3 holds id 77, which has no tile. That leaves two quads, starting at x = 1 and x
// = 2.
TEST_F(ChunkMeshTest, TilesUnderPrefabsShowOnlyWhenAskedOrAnimated) {
    const eng::Ref<eng::GameObject> prefab = world.Spawn("Crate");
    tileset->tiles[1].prefabData.prefab = prefab;
    tileset->tiles[2].prefabData.prefab = prefab;
    tileset->tiles[2].prefabData.showTileWithPrefab = true;
    const eng::Ref<ScriptedBrush> animated = AddBrush("animated");
    animated->animated = true;
    Draw({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {Word(1), Word(2), Word(1, BrushId(animated)), Word(77)});
    EXPECT_EQ(Mesh().vertexCount(), 8) << "tile 2 shown with its prefab, tile 1 only when animated";
    EXPECT_EQ(QuadVertices(0)[0], Vector3(1, 0, 0));
    EXPECT_EQ(QuadVertices(1)[0], Vector3(2, 0, 0));
    EXPECT_TRUE(Chunk().UpdateMesh()) << "a tile id without a tile occupies its cell";
}

// Prefab entries must follow the word that a refresh stores, not just the word that was written.
// Both cells get their entry during the fill.
TEST_F(ChunkMeshTest, RefreshedWordsBringTheirPrefabs) {
    const eng::Ref<eng::GameObject> prefab = world.Spawn("Torch");
    tileset->tiles[6].prefabData.prefab = prefab;
    tileset->tiles[6].prefabData.offset = Vector3(0, 4, 0);
    const eng::Ref<ScriptedBrush> torches = AddBrush("torches");
    torches->refreshResult = Word(6, BrushId(torches));
    tilemap->SetTileData(0, 0, Word(0, BrushId(torches)));
    tilemap->SetTileData(1, 0, Word(0, BrushId(torches)));
    TilemapChunk& chunk = Chunk();
    EXPECT_TRUE(chunk.tileObjList.empty()) << "the written tile 0 has no prefab";
    chunk.UpdateMesh();
    for (const int cell : {0, 1}) {
        // The entry is found by cell index, and in row 0 the index equals the x coordinate.
        const TilemapChunk::TileObjData* entry = chunk.FindTileObjData(cell);
        ASSERT_NE(entry, nullptr) << cell;
        EXPECT_TRUE(entry->tilePrefabData == tileset->tiles[6].prefabData);
    }

    torches->refreshResult = Word(0, BrushId(torches));
    // The stored words already carry kRefreshed, so without this call the new answer of the brush
    // would not be asked for.
    chunk.InvalidateBrushes();
    chunk.InvalidateMesh();
    chunk.UpdateMesh();
    EXPECT_TRUE(chunk.tileObjList.empty()) << "the refreshed tile 0 has no prefab";
}

// A false result means that no cell holds a word. UpdateMesh then returns without touching the old
// four vertices.
TEST_F(ChunkMeshTest, EmptyChunkReportsNoContentAndKeepsItsMesh) {
    Draw({{0, 0}}, {Word(0)});
    tilemap->Erase(0, 0);
    EXPECT_FALSE(Chunk().UpdateMesh());
    EXPECT_EQ(Mesh().vertexCount(), 4) << "the previous mesh is left for the tilemap to destroy";
}

// A chunk that cannot draw clears its mesh but keeps its words and stays marked for a rebuild.
TEST_F(ChunkMeshTest, ChunkWithoutAtlasKeepsItsWordsAndDrawsOnceTheAtlasIsBack) {
    Draw({{0, 0}, {5, 5}}, {Word(0), Word(7)});
    const std::vector<std::uint32_t> words = Chunk().tileDataList;
    const eng::Ref<eng::GameObject> removed = world.Spawn("Removed instance");
    Chunk().tileObjsToBeRemoved.push_back(removed);
    tileset->atlasTexture = {};
    Chunk().InvalidateMesh();
    EXPECT_TRUE(Chunk().UpdateMesh());
    EXPECT_EQ(Mesh().vertexCount(), 0);
    EXPECT_EQ(Chunk().tileDataList, words);
    EXPECT_TRUE(Chunk().needsRebuildMesh);
    // A reference to a destroyed engine object compares equal to null, so this checks the
    // destruction itself.
    EXPECT_TRUE(removed == nullptr) << "queued instances are destroyed all the same";
    EXPECT_TRUE(Chunk().tileObjsToBeRemoved.empty());

    tileset->atlasTexture = atlas;
    // No InvalidateMesh is needed here, because the failed update left needsRebuildMesh set.
    EXPECT_TRUE(Chunk().UpdateMesh());
    EXPECT_EQ(Mesh().vertexCount(), 8);

    // Without a tileset the same holds.
    tilemap->tileset = {};
    Chunk().InvalidateMesh();
    EXPECT_TRUE(Chunk().UpdateMesh());
    EXPECT_EQ(Chunk().tileDataList, words);
}

// The chunk has no tilemap above it, so it cannot take a tileset from one. UpdateMesh still
// reports content, clears the hide flags and leaves the word alone.
TEST_F(ChunkMeshTest, OrphanChunkBecomesVisibleAndKeepsItsWords) {
    const eng::Ref<eng::GameObject> orphan =
        world.Spawn("Orphan", [](eng::GameObject& go) { go.AddComponent<TilemapChunk>(); });
    orphan->SetHideFlags(eng::HideFlags::HideInHierarchy);
    TilemapChunk& chunk = *orphan->GetComponent<TilemapChunk>();
    chunk.SetDimensions(2, 2);
    EXPECT_FALSE(chunk.UpdateMesh()) << "no word, no content";
    // Index 3 is cell (1, 1), the last of the 2 x 2 block.
    chunk.tileDataList[3] = Word(1);
    EXPECT_TRUE(chunk.UpdateMesh());
    EXPECT_EQ(orphan->hideFlags(), eng::HideFlags::None);
    EXPECT_EQ(chunk.tileDataList[3], Word(1));
}

// The chunk being filled is kept in static state, which has to be reset when a brush throws. A
// marker left behind would make later writes look as if they came from inside a fill.
TEST_F(ChunkMeshTest, ThrowingRefreshLeavesTheFillMarkerClear) {
    const eng::Ref<ScriptedBrush> faulty = AddBrush("faulty");
    faulty->throwOnRefresh = true;
    const eng::Ref<ScriptedBrush> terrain = AddBrush("terrain");
    terrain->acceptAll = true;
    tilemap->SetTileData(0, 0, Word(0, BrushId(faulty)));
    EXPECT_THROW(Chunk().UpdateMesh(), eng::InvalidOperationError);
    EXPECT_TRUE(TilemapChunk::CurrentFillChunk() == nullptr);

    // The neighbour refresh still runs for later writes.
    Chunk().tileDataList[5] = Word(0, BrushId(terrain), TileData::kRefreshed);
    tilemap->SetTileData(6, 0, Word(1));
    EXPECT_EQ(Chunk().GetTileData(5, 0), Word(0, BrushId(terrain)));
}

// While chunk (0, 0) is being filled, the brush's refresh tries to fill the chunk at 60. The inner
// call must report CannotDraw, and the outer mesh must still get both its quads.
TEST_F(ChunkMeshTest, NestedFillIsRefusedAndLeavesTheBuffersAlone) {
    const eng::Ref<ScriptedBrush> brush = AddBrush("nesting");
    tilemap->SetTileData(0, 0, Word(0, BrushId(brush)));
    tilemap->SetTileData(1, 0, Word(1));
    tilemap->SetTileData(61, 0, Word(2));
    TilemapChunk& other = *tilemap->GetOrCreateTileChunk(61, 0, false);
    std::optional<TilemapChunk::MeshFillOutcome> nested;
    // The lambda holds references to locals, so it must not run after this test body ends.
    brush->duringRefresh = [&] { nested = other.FillMeshData(); };
    world.log().Expect(eng::LogType::Error, TilemapConstants::kErrorNestedFill);
    EXPECT_TRUE(Chunk().UpdateMesh());
    // An empty optional would also fail here, so this proves that the hook ran.
    EXPECT_EQ(nested, TilemapChunk::MeshFillOutcome::CannotDraw);
    EXPECT_EQ(Mesh().vertexCount(), 8) << "the outer fill kept its buffers";
}

}  // namespace
}  // namespace tilemap::test
