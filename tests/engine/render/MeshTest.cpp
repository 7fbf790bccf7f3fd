/*
 * Checks mesh data, the filter that holds a mesh and the renderer that turns it into world
 * geometry. The mesh tests feed in good and bad lists: a bad one is logged as an error and refused
 * whole, leaving the earlier data in place. The filter tests cover when a mesh is shared and when
 * it is copied. The renderer tests append a transformed mesh to a geometry buffer and compare
 * positions, indices, colours and bounds. An expected error has to be announced to the world's log
 * before the call that causes it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Instantiate.h"
#include "engine/testing/TestWorld.h"

namespace eng::test {
namespace {

// Leaves room for float rounding in rotations and square roots, so results are not compared bit
// for bit.
constexpr float kTol = 1e-5f;

// Compares the components one by one, so a failure shows which axis is off; the text says which
// vector was meant.
void ExpectNear(const Vector3& actual, const Vector3& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, kTol) << what;
    EXPECT_NEAR(actual.y, expected.y, kTol) << what;
    EXPECT_NEAR(actual.z, expected.z, kTol) << what;
}

class MeshTest : public ::testing::Test {
protected:
    // A unit quad 0..1 in x and y with every channel set.
    Ref<Mesh> MakeQuad() {
        Ref<Mesh> mesh = Mesh::Create();
        mesh->SetName("Quad");
        mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
        // Clockwise as seen from negative z, so the face normal points to -z. Later tests compare
        // against this exact index order.
        mesh->SetTriangles({0, 3, 2, 0, 2, 1});
        mesh->SetUv({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        // Four different colours, the last one half transparent, so that swapped vertices or a
        // lost alpha would be noticed.
        mesh->SetColors32({{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 128}});
        return mesh;
    }

    // A fixture member is built before the test body and destroyed after it, so the world outlives
    // the handles that are local to a test.
    TestWorld world;
};

TEST_F(MeshTest, TooManyVerticesAreRefusedAndTheOldDataKept) {
    Ref<Mesh> mesh = MakeQuad();
    world.log().Expect(LogType::Error, "70000 vertices");
    mesh->SetVertices(std::vector<Vector3>(70000, Vector3::one()));
    // The list is refused as a whole and not cut down to the limit, so the quad's four vertices
    // are still there.
    EXPECT_EQ(mesh->vertexCount(), 4);
    EXPECT_EQ(mesh->vertices()[2], Vector3(1, 1, 0));
    EXPECT_EQ(mesh->triangles(), (std::vector<int>{0, 3, 2, 0, 2, 1}));
    // The limit itself is allowed.
    mesh->Clear();
    mesh->SetVertices(std::vector<Vector3>(Mesh::kMaxVertices, Vector3::one()));
    EXPECT_EQ(mesh->vertexCount(), Mesh::kMaxVertices);
}

TEST_F(MeshTest, BadTrianglesAreRefusedAndTheOldOnesKept) {
    struct Row {
        const char* name;
        std::vector<int> triangles;
        int submesh;
        const char* error;
    };
    // The quad has vertices 0 to 3, so index 4 is the first bad one. 65537 needs its own row: cut
    // to 16 bits it becomes 65537 - 65536 = 1, a valid index, so the range has to be checked
    // before the value is narrowed.
    const Row rows[] = {
        {"index past the last vertex", {0, 1, 4}, 0, "index 4"},
        {"negative index", {0, -1, 2}, 0, "index -1"},
        {"index far out of 16-bit range", {0, 1, 65536 + 1}, 0, "index 65537"},
        {"not in threes", {0, 1, 2, 3}, 0, "whole number of triangles"},
        {"second submesh", {0, 1, 2}, 1, "submesh 1"},
    };
    for (const Row& row : rows) {
        // A new quad for each row, so that damage done by one bad list cannot affect the next row.
        Ref<Mesh> mesh = MakeQuad();
        const Bounds bounds = mesh->bounds();
        world.log().Expect(LogType::Error, row.error);
        mesh->SetTriangles(row.triangles, row.submesh);
        EXPECT_EQ(mesh->triangles(), (std::vector<int>{0, 3, 2, 0, 2, 1})) << row.name;
        EXPECT_EQ(mesh->bounds(), bounds) << row.name;
    }
}

TEST_F(MeshTest, ChannelsMustMatchTheVertices) {
    Ref<Mesh> mesh = MakeQuad();
    // Fewer vertices than the triangles use would leave indices pointing nowhere.
    world.log().Expect(LogType::Error, "fewer than the triangles use");
    // Two vertices would leave only indices 0 and 1 valid, while the quad's triangles reach up to
    // 3.
    mesh->SetVertices({{0, 0, 0}, {1, 0, 0}});
    EXPECT_EQ(mesh->vertexCount(), 4);

    world.log().Expect(LogType::Error, "Mesh.uv: 3 entries for 4 vertices");
    mesh->SetUv({{0, 0}, {1, 0}, {1, 1}});
    world.log().Expect(LogType::Error, "Mesh.colors32: 5 entries");
    mesh->SetColors32(std::vector<Color32>(5));
    world.log().Expect(LogType::Error, "Mesh.normals: 1 entries");
    mesh->SetNormals({Vector3::back()});
    world.log().Expect(LogType::Error, "Mesh.tangents: 2 entries");
    mesh->SetTangents({Vector4::zero(), Vector4::zero()});
    world.log().Expect(LogType::Error, "channel 0 exists, not 1");
    // The number of entries is right this time; the call is refused only because of the channel.
    mesh->SetUVs(1, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    EXPECT_EQ(mesh->uv().size(), 4u);
    EXPECT_EQ(mesh->uv()[1], Vector2(1, 0));
    EXPECT_EQ(mesh->colors32().size(), 4u);
    // Normals and tangents were never set, so after a refused call they must be empty and not
    // partly filled.
    EXPECT_TRUE(mesh->normals().empty());
    EXPECT_TRUE(mesh->tangents().empty());

    // An empty list takes a channel away: no colours means white.
    mesh->SetColors32({});
    EXPECT_TRUE(mesh->colors32().empty());

    // More vertices grow the channels in use with neutral entries.
    mesh->SetColors32(std::vector<Color32>(4, Color32(10, 20, 30, 40)));
    mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 2, 0}});
    ASSERT_EQ(mesh->uv().size(), 5u);
    ASSERT_EQ(mesh->colors32().size(), 5u);
    // The fifth vertex gets uv (0, 0) and an opaque colour, while the entries already there are
    // kept. Normals were not in use and stay empty, so growing does not switch a channel on.
    EXPECT_EQ(mesh->uv()[4], Vector2::zero());
    EXPECT_EQ(mesh->colors32()[3].r, 10);
    EXPECT_EQ(mesh->colors32()[4].a, 255);
    EXPECT_TRUE(mesh->normals().empty());
}

TEST_F(MeshTest, BoundsFollowTheVerticesWhenRecalculated) {
    Ref<Mesh> mesh = Mesh::Create();
    mesh->SetVertices({{-1, 2, 0}, {3, -2, 1}, {0, 0, 5}});
    // Setting vertices alone leaves the bounds as they were.
    EXPECT_EQ(mesh->bounds(), Bounds());
    mesh->SetTriangles({0, 1, 2}, 0, /*calculateBounds=*/false);
    EXPECT_EQ(mesh->bounds(), Bounds());
    // The box is worked out by default when triangles are set; the call above had to pass false to
    // prevent it.
    mesh->SetTriangles({0, 2, 1});
    // The extremes are taken for each axis on its own and come from different vertices: x -1 and z
    // 0 from the first, y -2 from the second.
    ExpectNear(mesh->bounds().min(), {-1, -2, 0}, "min");
    ExpectNear(mesh->bounds().max(), {3, 2, 5}, "max");
    // Unused vertices count too.
    mesh->SetVertices({{-1, 2, 0}, {3, -2, 1}, {0, 0, 5}, {10, 0, 0}});
    mesh->RecalculateBounds();
    ExpectNear(mesh->bounds().max(), {10, 2, 5}, "max with the extra vertex");

    mesh->Clear();
    EXPECT_EQ(mesh->vertexCount(), 0);
    EXPECT_TRUE(mesh->triangles().empty());
    EXPECT_TRUE(mesh->uv().empty());
    EXPECT_EQ(mesh->bounds(), Bounds());
    // With no vertices there is no minimum or maximum to take, so the result must be the default
    // box.
    mesh->RecalculateBounds();
    EXPECT_EQ(mesh->bounds(), Bounds());
}

TEST_F(MeshTest, RecalculatedNormalsAverageTheFacesOfEachVertex) {
    // Two right triangles folded along the y axis: one in the z = 0 plane, one in the x = 0 plane,
    // each wound clockwise as seen from outside (−z and −x).
    Ref<Mesh> mesh = Mesh::Create();
    // Vertices 0 and 1 lie on the fold and belong to both faces, 2 and 3 to one face each, and 4
    // to none.
    mesh->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {5, 5, 5}});
    mesh->SetTriangles({0, 1, 2, 0, 3, 1});
    mesh->RecalculateNormals();
    const std::vector<Vector3>& n = mesh->normals();
    ASSERT_EQ(n.size(), 5u);
    const float h = 0.70710678f;
    // The face normals are (0, 0, -1) and (-1, 0, 0). Their sum (-1, 0, -1) has length 1.414, so
    // the unit vector has -0.7071 in x and z. The faces are equally large, so weighting by area
    // would give the same.
    ExpectNear(n[0], {-h, 0, -h}, "shared vertex 0");
    ExpectNear(n[1], {-h, 0, -h}, "shared vertex 1");
    ExpectNear(n[2], {0, 0, -1}, "vertex of the z = 0 face");
    ExpectNear(n[3], {-1, 0, 0}, "vertex of the x = 0 face");
    // No face adds to this vertex, so its sum is zero and must stay zero instead of being divided
    // by its length.
    ExpectNear(n[4], {0, 0, 0}, "unused vertex");

    // A tiny triangle still gets a unit normal.
    mesh->Clear();
    // Edges of 1e-4 give a cross product of length 1e-8. Normalising with a cutoff for short
    // vectors could take that for zero and leave the vertex without a normal.
    mesh->SetVertices({{0, 0, 0}, {0, 1e-4f, 0}, {1e-4f, 0, 0}});
    mesh->SetTriangles({0, 1, 2});
    mesh->RecalculateNormals();
    ExpectNear(mesh->normals()[0], {0, 0, -1}, "tiny triangle");
}

TEST_F(MeshTest, FilterMeshIsAnInstanceCopyMadeOnce) {
    Ref<Mesh> quad = MakeQuad();
    Ref<MeshFilter> first;
    Ref<MeshFilter> second;
    world.Spawn("A", [&](GameObject& go) {
        first = go.AddComponent<MeshFilter>();
        first->SetSharedMesh(quad);
    });
    world.Spawn("B", [&](GameObject& go) {
        second = go.AddComponent<MeshFilter>();
        second->SetSharedMesh(quad);
    });

    // The first call to mesh() copies the shared mesh, puts the copy in its place and marks the
    // name. Later calls return that same copy, so merely reading mesh() changes what the filter
    // holds.
    Ref<Mesh> own = first->mesh();
    ASSERT_TRUE(own != nullptr);
    EXPECT_FALSE(own == quad);
    EXPECT_EQ(own->name(), "Quad (Instance)");
    EXPECT_EQ(own->vertices(), quad->vertices());
    EXPECT_EQ(own->triangles(), quad->triangles());
    EXPECT_EQ(own->uv(), quad->uv());
    EXPECT_EQ(own->colors32().size(), 4u);
    EXPECT_EQ(own->bounds(), quad->bounds());
    EXPECT_TRUE(first->sharedMesh() == own);
    EXPECT_TRUE(first->mesh() == own);
    // The copy is independent and the other filter keeps the original.
    own->SetVertices({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}});
    // The copy has its own vertex list, so moving its corner to (2, 2) leaves the original at (1,
    // 1).
    EXPECT_EQ(quad->vertices()[2], Vector3(1, 1, 0));
    EXPECT_TRUE(second->sharedMesh() == quad);

    // An assigned mesh is the filter's own; with none, a new empty one is made.
    Ref<Mesh> assigned = Mesh::Create();
    second->SetMesh(assigned);
    // A mesh given through SetMesh counts as the filter's own already, so mesh() returns it
    // without another copy.
    EXPECT_TRUE(second->mesh() == assigned);
    second->SetMesh(Ref<Mesh>());
    Ref<Mesh> fresh = second->mesh();
    ASSERT_TRUE(fresh != nullptr);
    EXPECT_EQ(fresh->vertexCount(), 0);
    // The new empty mesh is stored in the filter as well, so whatever the caller puts into it
    // belongs to the filter.
    EXPECT_TRUE(second->sharedMesh() == fresh);

    // Instantiate copies a mesh's data too.
    Ref<Mesh> clone = Instantiate(quad);
    EXPECT_FALSE(clone == quad);
    EXPECT_EQ(clone->vertices(), quad->vertices());
    EXPECT_EQ(clone->triangles(), quad->triangles());
}

class MeshRendererTest : public MeshTest {
protected:
    // Spawns an object with a filter and a renderer and places it. The renderer is handed out of
    // the setup callback through the captured local.
    Ref<MeshRenderer> SpawnRenderer(Ref<Mesh> mesh, const Vector3& position, const Quaternion& rotation,
                                    const Vector3& scale) {
        Ref<MeshRenderer> renderer;
        world.Spawn("Mesh", [&](GameObject& go) {
            go.AddComponent<MeshFilter>()->SetSharedMesh(mesh);
            renderer = go.AddComponent<MeshRenderer>();
            go.transform()->SetPosition(position);
            go.transform()->SetRotation(rotation);
            go.transform()->SetLocalScale(scale);
        });
        return renderer;
    }

    // Builds into an empty buffer, so the result holds this renderer's output and nothing else.
    static RenderGeometry Geometry(const Renderer& renderer) {
        RenderGeometry geometry;
        renderer.BuildGeometry(RenderView{}, geometry);
        return geometry;
    }
};

TEST_F(MeshRendererTest, DrawsTheMeshInTheWorldWithItsChannels) {
    Ref<Mesh> quad = MakeQuad();
    Ref<MeshRenderer> renderer =
        SpawnRenderer(quad, Vector3(10, 0, 1), Quaternion::Euler(0, 0, 90), Vector3(2, 3, 1));
    // Something already in the buffer: indices must be offset past it.
    RenderGeometry g;
    g.AddQuad({}, {}, {}, {});
    renderer->BuildGeometry(RenderView{}, g);
    ASSERT_EQ(g.vertices.size(), 8u);
    // Skips the six indices of the quad that was there before. The mesh's 0, 3, 2, 0, 2, 1 are
    // each raised by the four vertices already in the buffer, giving 4, 7, 6, 4, 6, 5.
    EXPECT_EQ(std::vector<std::uint32_t>(g.indices.begin() + 6, g.indices.end()),
              (std::vector<std::uint32_t>{4, 7, 6, 4, 6, 5}));
    // Local (1, 1) scaled to (2, 3), turned a quarter about z to (−3, 2), then moved.
    ExpectNear(g.vertices[6].position, {7, 2, 1}, "vertex 2");
    // Local (1, 0) is scaled to (2, 0), turned to (0, 2) and moved by (10, 0, 1) to (10, 2, 1).
    ExpectNear(g.vertices[5].position, {10, 2, 1}, "vertex 1");
    EXPECT_EQ(g.vertices[6].uv, Vector2(1, 1));
    EXPECT_EQ(g.vertices[4].color, Color(1, 0, 0, 1));
    EXPECT_NEAR(g.vertices[7].color.a, 128.0f / 255.0f, kTol);

    const Bounds bounds = renderer->bounds();
    // The local corners land at x 10 or 10 - 3 = 7 and y 0 or 2. The box must enclose the turned
    // quad, so the scaled height of 3 now lies along x.
    ExpectNear(bounds.min(), {7, 0, 1}, "bounds min");
    ExpectNear(bounds.max(), {10, 2, 1}, "bounds max");

    // Without colours every vertex is white.
    quad->SetColors32({});
    // The renderer draws the shared mesh itself, so a change to the quad shows in the next build
    // without assigning it again.
    const RenderGeometry white = Geometry(*renderer);
    for (const RenderVertex& v : white.vertices) EXPECT_EQ(v.color, Color::white());
}

TEST_F(MeshRendererTest, NothingToDrawGivesNoGeometryAndAPointBox) {
    struct Row {
        const char* name;
        std::function<Ref<Mesh>()> mesh;
    };
    const Row rows[] = {
        {"no mesh", [] { return Ref<Mesh>(); }},
        {"empty mesh", [] { return Mesh::Create(); }},
        {"destroyed mesh",
         [] {
             Ref<Mesh> m = Mesh::Create();
             m->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
             m->SetTriangles({0, 1, 2});
             // Returns a handle to a mesh that is already destroyed. The renderer has to treat it
             // like having no mesh, although the handle was once filled in.
             Object::DestroyImmediate(m);
             return m;
         }},
    };
    for (const Row& row : rows) {
        Ref<MeshRenderer> renderer =
            SpawnRenderer(row.mesh(), Vector3(4, 5, 6), Quaternion::identity(), Vector3::one());
        EXPECT_TRUE(Geometry(*renderer).vertices.empty()) << row.name;
        // The box has no size but sits at the object's position, not at the origin.
        EXPECT_EQ(renderer->bounds(), Bounds(Vector3(4, 5, 6), Vector3::zero())) << row.name;
    }
    // A renderer without a filter draws nothing either.
    Ref<MeshRenderer> alone;
    world.Spawn("Alone", [&](GameObject& go) { alone = go.AddComponent<MeshRenderer>(); });
    EXPECT_TRUE(Geometry(*alone).vertices.empty());
}

}  // namespace
}  // namespace eng::test
