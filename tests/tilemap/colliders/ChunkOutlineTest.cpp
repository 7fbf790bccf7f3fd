/*
 * Checks the exact outlines that the collider build makes from tiles, written as text for 2D paths
 * and as vertices and triangles for 3D walls. Each test puts tiles, has the chunk build, then
 * reads the paths back from its collider components or the walls from its mesh. The expected texts
 * also fix the starting point and the order of the paths, so a change in how edges are walked
 * fails here even when the shape stays the same. Coordinates are local to the chunk.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/physics3d/MeshCollider.h"
#include "engine/render/Mesh.h"
#include "tests/tilemap/colliders/ColliderFixture.h"

namespace tilemap::test {
namespace {

struct Cell {
    int x, y;
    std::uint32_t word;
};

// Paths in the expected text are separated by a bar. A closed path repeats its first point at the
// end, an open one does not.
struct OutlineCase {
    std::string name;
    std::vector<Cell> cells;
    std::string expected;
};

// Both corners are inclusive, so Block(0, 0, 2, 2, word) gives nine cells.
std::vector<Cell> Block(int x0, int y0, int x1, int y1, std::uint32_t word) {
    std::vector<Cell> cells;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) cells.push_back({x, y, word});
    }
    return cells;
}

// Takes the first list by value, so the caller's list stays as it was and can serve in several
// cases.
std::vector<Cell> Join(std::vector<Cell> a, const std::vector<Cell>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

constexpr std::uint32_t kF = ColliderTest::kFull;

// The terrain of a level: a ground row, a ramp up, a plateau and the mirrored ramp down.
std::vector<Cell> Terrain() {
    // The ground row fills y 4 to 5, so the hill cells at y 5 stand directly on it. The two ramps
    // climb from (1,5) over (2,5.5) to (3,6); the middle point lies on that line and is missing
    // from the expected path.
    std::vector<Cell> cells = Block(0, 4, 11, 4, kF);
    const std::uint32_t mirror = TileData::kFlipHorizontal;
    const std::vector<Cell> hill = {{1, 5, ColliderTest::kRampLow},
                                    {2, 5, ColliderTest::kRampHigh},
                                    {3, 5, kF},
                                    {4, 5, kF},
                                    {5, 5, ColliderTest::kRampHigh | mirror},
                                    {6, 5, ColliderTest::kRampLow | mirror}};
    return Join(cells, hill);
}

TEST_F(ColliderTest, EdgeOutlinesKeepOnlyUncoveredSidesJoinedAndSimplified) {
    const std::vector<Cell> ring = {{0, 0, kF}, {1, 0, kF}, {2, 0, kF}, {0, 1, kF},
                                    {2, 1, kF}, {0, 2, kF}, {1, 2, kF}, {2, 2, kF}};
    // Outer outlines run clockwise and holes counterclockwise, so the solid side is always on the
    // right of the path.
    const std::vector<OutlineCase> cases = {
        {"one full cell", {{0, 0, kF}}, "(0,0) (0,1) (1,1) (1,0) (0,0)"},
        {"a pair loses its shared side and the midpoints",
         {{0, 0, kF}, {1, 0, kF}},
         "(0,0) (0,1) (2,1) (2,0) (0,0)"},
        {"an L", {{0, 0, kF}, {1, 0, kF}, {0, 1, kF}}, "(1,1) (2,1) (2,0) (0,0) (0,2) (1,2) (1,1)"},
        {"a ring gives the hole and the outside", ring,
         "(1,2) (1,1) (2,1) (2,2) (1,2) | (3,0) (0,0) (0,3) (3,3) (3,0)"},
        {"a filled block gives its outer square", Block(0, 0, 2, 2, kF), "(3,0) (0,0) (0,3) (3,3) (3,0)"},
        // The enclosed slab adds no edge, and its top still covers the hole's upper side.
        {"an enclosed polygon cell adds nothing of its own", Join(ring, {{1, 1, kSlab}}),
         "(1,2) (1,1) (2,1) (2,2) | (3,0) (0,0) (0,3) (3,3) (3,0)"},
        {"a diagonal pair gives two squares",
         {{0, 0, kF}, {1, 1, kF}},
         "(0,0) (0,1) (1,1) (1,0) (0,0) | (1,1) (1,2) (2,2) (2,1) (1,1)"},
        {"slabs join along their top",
         {{5, 5, kSlab}, {6, 5, kSlab}, {7, 5, kSlab}},
         "(5,5.75) (5,6) (8,6) (8,5.75) (5,5.75)"},
        {"ramps, plateau and mirrored ramps on ground", Terrain(),
         "(7,5) (12,5) (12,4) (0,4) (0,5) (1,5) (3,6) (5,6) (7,5)"},
        {"a rotated slab stands on the right",
         {{0, 0, kSlab | TileData::kRotate90}},
         "(0.75,1) (1,1) (1,0) (0.75,0) (0.75,1)"},
        // The ramp touches the full cell's side only from 0 to 0.5: the full side stays, the ramp's goes.
        {"a partly covered side is kept",
         {{0, 0, kF}, {1, 0, kRampHigh}},
         "(0,0) (0,1) (1,1) (1,0) (0,0) | (1,0.5) (2,1) (2,0) (1,0)"},
        {"neighbours without a shape or a tile record are open",
         {{1, 1, kF}, {2, 1, kNoShape}, {1, 2, 9}, {0, 1, 0x0000FFFFu}, {1, 0, TileData::kEmpty}},
         "(1,1) (1,2) (2,2) (2,1) (1,1)"},
        {"cells without a shape or a record add nothing", {{0, 0, kNoShape}, {3, 3, 40}}, ""},
    };
    for (const OutlineCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the tile data is emptied. The chunks and their colliders live on from case to case,
        // so each build also has to replace the outline of the case before.
        for (auto& [key, ref] : tilemap->chunkTable) {
            if (TilemapChunk* chunk = ref.Get())
                std::fill(chunk->tileDataList.begin(), chunk->tileDataList.end(), TileData::kEmpty);
        }
        for (const Cell& cell : c.cells) Put(cell.x, cell.y, cell.word);
        TilemapChunk& chunk = Chunk(0, 0);
        // Emptying the list directly bypasses the tilemap, so the rebuild is requested by hand.
        chunk.needsRebuildColliders = true;
        EXPECT_EQ(chunk.UpdateColliders(), !c.expected.empty());
        EXPECT_EQ(PathsText(EdgePaths(chunk)), c.expected);
    }
}

// Accepts the segment in either direction, but only as two neighbouring points of a path. A
// diagonal cut fits this, since the sides it meets are axis-aligned and cannot be merged with it.
bool HasSegment(const std::vector<Path>& paths, const eng::Vector2& a, const eng::Vector2& b) {
    for (const Path& path : paths) {
        for (std::size_t i = 0; i + 1 < path.size(); ++i) {
            if ((path[i] == a && path[i + 1] == b) || (path[i] == b && path[i + 1] == a)) return true;
        }
    }
    return false;
}

TEST_F(ColliderTest, ACornerCutGoesOnlyWhenBothNeighboursCoverIt) {
    // A cell with its top-right corner cut off, turned to each corner in turn.
    constexpr std::uint32_t kCut = kNoShape;
    // The cut runs from (0.5,1) to (1,0.5), which in cell (1,1) is (1.5,2) to (2,1.5). One quarter
    // turn clockwise takes it to (2,1.5) to (1.5,1), the bottom right case.
    SetPolygon(kCut, {{0, 0}, {0, 1}, {0.5f, 1}, {1, 0.5f}, {1, 0}});
    const std::uint32_t halfTurn = TileData::kFlipHorizontal | TileData::kFlipVertical;
    struct Corner {
        const char* what;
        std::uint32_t flags;
        eng::Vector2 a, b;
        Cell first, second;
    };
    const std::vector<Corner> corners = {
        {"top right", 0, {1.5f, 2}, {2, 1.5f}, {1, 2, kF}, {2, 1, kF}},
        {"bottom right", TileData::kRotate90, {2, 1.5f}, {1.5f, 1}, {2, 1, kF}, {1, 0, kF}},
        {"bottom left", halfTurn, {1.5f, 1}, {1, 1.5f}, {1, 0, kF}, {0, 1, kF}},
        {"top left", halfTurn | TileData::kRotate90, {1, 1.5f}, {1.5f, 2}, {0, 1, kF}, {1, 2, kF}},
    };
    for (const Corner& c : corners) {
        SCOPED_TRACE(c.what);
        // Clears the cut cell and all its neighbours, so nothing from the previous corner can
        // cover the cut.
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 3; ++x) tilemap->Erase(x, y);
        }
        Put(1, 1, kCut, c.flags);
        Put(c.first.x, c.first.y, c.first.word);
        Rebuild();
        // With one neighbour in place the cut still borders open space on its other side and must
        // stay.
        EXPECT_TRUE(HasSegment(EdgePaths(Chunk(0, 0)), c.a, c.b)) << PathsText(EdgePaths(Chunk(0, 0)));
        Put(c.second.x, c.second.y, c.second.word);
        Rebuild();
        EXPECT_FALSE(HasSegment(EdgePaths(Chunk(0, 0)), c.a, c.b)) << PathsText(EdgePaths(Chunk(0, 0)));
    }
}

// Column 59 is the last of chunk 0 and column 60 the first of chunk 1, where it becomes local x 0.
// Plain edges drop the shared side and leave two open paths of four points; triggers and polygons
// close each chunk's square on its own.
TEST_F(ColliderTest, ChunkBordersAreOpenForEdgesAndClosedForPolygonsAndTriggers) {
    Put(59, 0, kFull);
    Put(60, 0, kFull);
    Rebuild();
    EXPECT_EQ(PathsText(EdgePaths(Chunk(0, 0))), "(60,0) (59,0) (59,1) (60,1)");
    EXPECT_EQ(PathsText(EdgePaths(Chunk(1, 0))), "(0,1) (1,1) (1,0) (0,0)");

    tilemap->isTrigger = true;
    RefreshColliders();
    EXPECT_EQ(PathsText(EdgePaths(Chunk(0, 0))), "(59,0) (59,1) (60,1) (60,0) (59,0)");
    EXPECT_EQ(PathsText(EdgePaths(Chunk(1, 0))), "(0,0) (0,1) (1,1) (1,0) (0,0)");

    tilemap->isTrigger = false;
    tilemap->collider2DType = Collider2DType::PolygonCollider2D;
    RefreshColliders();
    EXPECT_EQ(PathsText(EdgePaths(Chunk(0, 0))), "");
    EXPECT_EQ(PathsText(PolygonPaths(Chunk(0, 0))), "(59,0) (59,1) (60,1) (60,0) (59,0)");
    EXPECT_EQ(PathsText(PolygonPaths(Chunk(1, 0))), "(0,0) (0,1) (1,1) (1,0) (0,0)");
}

// Each kept side becomes one quad with four vertices and six indices, so a single square gives 16
// and 24.
TEST_F(ColliderTest, ThreeDimensionalWallsStandOnEveryKeptEdgeUnsimplified) {
    tilemap->colliderType = ColliderType::Collider3D;
    Put(0, 0, kFull);
    Rebuild();
    const eng::Ref<eng::Mesh> mesh = Chunk(0, 0).meshCollider->sharedMesh();
    ASSERT_NE(mesh, nullptr);
    // Stops the test here on a wrong count, because the first four vertices are read below.
    ASSERT_EQ(mesh->vertexCount(), 16);
    EXPECT_EQ(mesh->triangles().size(), 24u);
    // The left side, bottom to top, as the first quad.
    const std::vector<eng::Vector3> firstQuad(mesh->vertices().begin(), mesh->vertices().begin() + 4);
    EXPECT_EQ(firstQuad,
              (std::vector<eng::Vector3>{{0, 0, -0.05f}, {0, 0, 0.05f}, {0, 1, 0.05f}, {0, 1, -0.05f}}));
    const std::vector<int> triangles = mesh->triangles();
    // Two triangles that share the diagonal from vertex 0 to vertex 2.
    EXPECT_EQ(std::vector<int>(triangles.begin(), triangles.begin() + 6),
              (std::vector<int>{0, 1, 2, 2, 3, 0}));
    for (const eng::Vector3& v : mesh->vertices()) EXPECT_TRUE(v.z == -0.05f || v.z == 0.05f) << v.z;
    EXPECT_EQ(mesh->normals().size(), 16u);

    // A pair drops its shared side but keeps both halves of each long side.
    Put(1, 0, kFull);
    tilemap->colliderDepth = 1.0f;
    Rebuild();
    // Six unit sides remain, two above, two below and one at each end: 6 * 4 = 24 vertices and 6 *
    // 6 = 36 indices. The handle taken before the second build is still good, as the walls are
    // refilled into the same mesh.
    EXPECT_EQ(mesh->vertexCount(), 24);
    EXPECT_EQ(mesh->triangles().size(), 36u);
    // The depth is split evenly around z 0, so 1.0 reaches from -0.5 to 0.5.
    EXPECT_EQ(mesh->bounds().min(), eng::Vector3(0, 0, -0.5f));
    EXPECT_EQ(mesh->bounds().max(), eng::Vector3(2, 1, 0.5f));
}

}  // namespace
}  // namespace tilemap::test
