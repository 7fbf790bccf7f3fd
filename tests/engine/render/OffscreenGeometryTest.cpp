#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/math/Vector4.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderGeometry.h"
#include "engine/render/Shader.h"
#include "engine/render/internal/FrameDrawer.h"
#include "engine/render/raster/Framebuffer.h"
#include "engine/render/raster/Rasterizer.h"
#include "tests/engine/render/RenderPipelineFixture.h"

// Geometry the camera cannot show is left out before it is projected (whole runs of a mesh's
// triangles) or before it is set up (single triangles, quads and pairs); the pixels stay those of
// drawing everything.

namespace eng::test {
namespace {

// Where a world point lands, computed as the frame drawer projects vertices.
raster::Vertex Project(const ScreenCull& cull, const Vector3& p) {
    const Vector4 c = cull.worldToClip * Vector4(p.x, p.y, p.z, 1.0f);
    raster::Vertex v;
    v.x = c.x;
    v.y = c.y;
    v.z = c.z;
    v.w = c.w;
    return raster::ClipToScreen(v, cull.viewport);
}

// An orthographic camera at (cx, cy) turned by `degrees`, `size` units from centre to top, over a
// 64 x 36 viewport.
ScreenCull OrthoCull(float cx, float cy, float size, float degrees, RectInt clip = RectInt(0, 0, 64, 36)) {
    const float aspect = 64.0f / 36.0f;
    const Matrix4x4 projection = Matrix4x4::Ortho(-size * aspect, size * aspect, -size, size, 0.3f, 1000.0f);
    const Matrix4x4 eye =
        Matrix4x4::TRS(Vector3(cx, cy, -10.0f), Quaternion::Euler(0.0f, 0.0f, degrees), Vector3::one());
    return ScreenCull{projection * eye.inverse(), RectInt(0, 0, 64, 36), clip};
}

TEST(ScreenCullTest, ExcludesOnlyBoxesBeyondAnEdgeOfAnOrthographicView) {
    const ScreenCull plain = OrthoCull(32.0f, 18.0f, 18.0f, 0.0f);  // world units are pixels
    struct Case {
        const char* what;
        Vector3 lo, hi;
        bool excluded;
    };
    const Case cases[] = {
        {"inside", {10.0f, 10.0f, 0.0f}, {12.0f, 12.0f, 0.0f}, false},
        {"straddling the left edge", {-3.0f, 5.0f, 0.0f}, {0.5f, 6.0f, 0.0f}, false},
        {"within a pixel of the left edge", {-5.0f, 5.0f, 0.0f}, {-0.9f, 6.0f, 0.0f}, false},
        {"past the left edge", {-5.0f, 5.0f, 0.0f}, {-1.5f, 6.0f, 0.0f}, true},
        {"past the right edge", {65.5f, 5.0f, 0.0f}, {70.0f, 6.0f, 0.0f}, true},
        {"within a pixel of the right edge", {64.9f, 5.0f, 0.0f}, {70.0f, 6.0f, 0.0f}, false},
        {"below", {5.0f, -9.0f, 0.0f}, {60.0f, -1.5f, 0.0f}, true},
        {"above", {5.0f, 37.5f, -3.0f}, {60.0f, 40.0f, 3.0f}, true},
        {"across the whole view", {-100.0f, -100.0f, 0.0f}, {100.0f, 100.0f, 0.0f}, false},
        {"past a corner yet over both edges' spans", {-9.0f, -9.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, false},
        {"not finite", {-9.0f, -9.0f, 0.0f}, {-5.0f, INFINITY, 0.0f}, false},
        {"not a number", {NAN, -9.0f, 0.0f}, {-5.0f, -5.0f, 0.0f}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(plain.Excludes(c.lo, c.hi), c.excluded) << c.what;

    // A smaller clip (a scissor) excludes what lies past it, though still on the viewport.
    const ScreenCull scissored = OrthoCull(32.0f, 18.0f, 18.0f, 0.0f, RectInt(10, 10, 20, 10));
    EXPECT_TRUE(scissored.Excludes({2.0f, 12.0f, 0.0f}, {8.5f, 14.0f, 0.0f}));
    EXPECT_FALSE(scissored.Excludes({2.0f, 12.0f, 0.0f}, {9.5f, 14.0f, 0.0f}));
    EXPECT_TRUE(OrthoCull(32.0f, 18.0f, 18.0f, 0.0f, RectInt(10, 10, 0, 10)).Excludes({1, 1, 0}, {2, 2, 0}));

    // A perspective projection never excludes: its w varies.
    ScreenCull perspective = plain;
    perspective.worldToClip = Matrix4x4::Perspective(60.0f, 64.0f / 36.0f, 0.3f, 1000.0f) *
                              Matrix4x4::Translate(Vector3(-32, -18, 10));
    EXPECT_FALSE(perspective.Excludes({1000.0f, 1000.0f, 0.0f}, {1001.0f, 1001.0f, 0.0f}));
}

// For turned, scaled and moved views: every point of an excluded box, projected as a vertex is,
// lands more than a pixel past one edge of the clip, as its corners do, so no triangle over such
// points covers a pixel centre inside it, snapped or not.
TEST(ScreenCullTest, NoPointOfAnExcludedBoxProjectsIntoTheClip) {
    Random::InitState(7);
    const ScreenCull views[] = {
        OrthoCull(32.0f, 18.0f, 18.0f, 0.0f),
        OrthoCull(180.3f, 7.7f, 5.5f, 30.0f),
        OrthoCull(-41.0f, 1003.1f, 0.37f, -121.0f, RectInt(3, 4, 40, 20)),
        OrthoCull(12345.6f, -777.7f, 260.0f, 90.0f),
    };
    for (const ScreenCull& view : views) {
        int excluded = 0;
        const Vector3 centre = view.worldToClip.inverse().MultiplyPoint(Vector3::zero());
        const float reach = 3.0f / std::sqrt(std::fabs(view.worldToClip.m00 * view.worldToClip.m11 -
                                                       view.worldToClip.m01 * view.worldToClip.m10));
        for (int box = 0; box < 400; ++box) {
            const auto around = [&](float c) { return c + Random::Range(-reach, reach); };
            Vector3 lo(around(centre.x), around(centre.y), Random::Range(-5.0f, 5.0f));
            const Vector3 hi = lo + Vector3(Random::Range(0.0f, reach / 4.0f),
                                            Random::Range(0.0f, reach / 4.0f), Random::Range(0.0f, 1.0f));
            if (!view.Excludes(lo, hi)) continue;
            ++excluded;
            // The bound Excludes tests the corners against; snapping moves a vertex by at most half a pixel.
            const float left = static_cast<float>(view.clip.x) - 1.0f;
            const float right = static_cast<float>(view.clip.x + view.clip.width) + 1.0f;
            const float bottom = static_cast<float>(view.clip.y) - 1.0f;
            const float top = static_cast<float>(view.clip.y + view.clip.height) + 1.0f;
            bool l = true, r = true, b = true, t = true;
            for (int k = 0; k < 64; ++k) {
                const Vector3 p(Random::Range(lo.x, hi.x), Random::Range(lo.y, hi.y),
                                Random::Range(lo.z, hi.z));
                for (const Vector3& q : {p, lo, hi, Vector3(lo.x, hi.y, lo.z), Vector3(hi.x, lo.y, hi.z)}) {
                    const raster::Vertex v = Project(view, q);
                    l = l && v.x < left;
                    r = r && v.x > right;
                    b = b && v.y < bottom;
                    t = t && v.y > top;
                }
            }
            EXPECT_TRUE(l || r || b || t) << "box at " << lo.x << ", " << lo.y;
        }
        EXPECT_GT(excluded, 50);  // the boxes do fall beyond the edges
    }
}

std::vector<Color32> Screen() {
    const raster::Framebuffer& screen = RenderSystem::screen();
    std::vector<Color32> pixels;
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) pixels.push_back(screen.GetPixel(x, y));
    }
    return pixels;
}

class OffscreenGeometry : public RenderFixture {
protected:
    Ref<MeshRenderer> AddMesh(Ref<Mesh> mesh, Ref<Material> material) {
        Ref<GameObject> object = world.Spawn("Cells");
        object->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
        Ref<MeshRenderer> renderer = object->AddComponent<MeshRenderer>();
        renderer->SetSharedMaterial(material);
        return renderer;
    }
    // The sprite shader with a vertex program that changes nothing, which the drawer never culls.
    static Ref<Material> UnculledSprite() {
        ShaderDesc desc = Shader::Find("Engine/Sprite")->desc();
        desc.name = "Test/SpriteUnculled";
        desc.passes.at(0).vertex = [](ShaderVertex&, const MaterialView&) {};
        return Material::Create(Shader::Register(desc));
    }
};

TEST_F(OffscreenGeometry, CulledMeshesDrawTheSamePixelsUnderTurnedScaledAndScissoredCameras) {
    Ref<Camera> camera = AddCamera();
    // 60 x 30 cells of 3 units around the view, so runs of them lie past every edge and across them.
    Ref<MeshRenderer> cells =
        AddMesh(CellMesh(-60.0f, -40.0f, 3.0f, 60, 40), Material::Create(Shader::Find("Engine/Sprite")));
    Ref<Material> culled = cells->sharedMaterial();
    Ref<Material> unculled = UnculledSprite();
    struct View {
        const char* what;
        std::function<void(Camera&)> set;
    };
    const View views[] = {
        {"straight", [](Camera&) {}},
        {"moved off the grid", [](Camera& c) { c.transform()->SetPosition(Vector3(71.3f, 47.9f, -10.0f)); }},
        {"turned", [](Camera& c) { c.transform()->SetRotation(Quaternion::Euler(0.0f, 0.0f, 33.0f)); }},
        {"zoomed in", [](Camera& c) { c.SetOrthographicSize(6.3f); }},
        {"zoomed out and turned",
         [](Camera& c) {
             c.SetOrthographicSize(40.0f);
             c.transform()->SetRotation(Quaternion::Euler(0.0f, 0.0f, -71.0f));
         }},
        {"in part of the screen", [](Camera& c) { c.SetRect(Rect(0.25f, 0.2f, 0.5f, 0.5f)); }},
    };
    for (const View& view : views) {
        view.set(*camera);
        cells->SetSharedMaterial(culled);
        world.Step();
        const std::vector<Color32> drawn = Screen();
        cells->SetSharedMaterial(unculled);
        world.Step();
        EXPECT_EQ(drawn, Screen()) << view.what;

        // Runs off the screen are left out of the geometry.
        const ScreenCull cull{camera->worldToClipMatrix(),
                              detail::FrameDrawer::ViewportOf(*camera, RenderSystem::screen()),
                              detail::FrameDrawer::ViewportOf(*camera, RenderSystem::screen())};
        RenderView all, culling;
        culling.cull = &cull;
        RenderGeometry everything, kept;
        cells->BuildGeometry(all, everything);
        cells->BuildGeometry(culling, kept);
        EXPECT_EQ(everything.indices.size(), 60u * 40u * 6u);
        EXPECT_LT(kept.indices.size(), everything.indices.size()) << view.what;
        EXPECT_GT(kept.indices.size(), 0u) << view.what;
    }
}

// What the drawer skips on its own, single triangles, quads and tile pairs past an edge of the
// scissor, and what it keeps, those straddling it: the pixels equal the rasteriser's for the same
// triangles drawn one by one.
TEST_F(OffscreenGeometry, TrianglesPastTheScissorAreSkippedAndThoseAcrossItDrawn) {
    AddCamera();
    world.Step();  // the built-in shaders
    RenderGeometry geometry;
    const auto vertex = [](float x, float y, Color color) { return RenderVertex{{x, y, 0.0f}, {}, color}; };
    const Color red(1.0f, 0.0f, 0.0f, 0.75f), green(0.0f, 1.0f, 0.0f, 0.5f), blue(0.0f, 0.2f, 1.0f, 1.0f);
    // Quads 0-1-2, 0-2-3 and tile pairs (p, q, r), (q, p, s) around and across the scissor's edges.
    // Some end within a pixel past an edge, others cover the pixels just inside it.
    const float spots[][2] = {{2, 2},      {9.2f, 20},  {7.8f, 14}, {19.5f, 9.5f}, {40, 30.6f},
                              {48.3f, 16}, {50.9f, 12}, {30, 3.9f}, {30, 26.6f},   {-5, -5}};
    for (const auto& at : spots) {
        const float x = at[0], y = at[1];
        geometry.AddQuad(vertex(x, y, red), vertex(x + 3, y, red), vertex(x + 3, y + 3, red),
                         vertex(x, y + 3, red));
        const auto b = static_cast<std::uint32_t>(geometry.vertices.size());
        geometry.vertices.insert(geometry.vertices.end(),
                                 {vertex(x + 1, y - 2, green), vertex(x + 4, y - 2, blue),
                                  vertex(x + 1, y + 1, blue), vertex(x + 4, y + 1, green)});
        for (std::uint32_t i : {3u, 0u, 2u, 0u, 3u, 1u}) geometry.indices.push_back(b + i);
    }
    // A lone triangle past the right edge and one across the top.
    const auto b = static_cast<std::uint32_t>(geometry.vertices.size());
    geometry.vertices.insert(geometry.vertices.end(),
                             {vertex(53, 15, blue), vertex(60, 15, blue), vertex(55, 20, red),
                              vertex(20, 24, green), vertex(27, 30, green), vertex(22, 35, red)});
    for (std::uint32_t i : {0u, 1u, 2u, 3u, 4u, 5u}) geometry.indices.push_back(b + i);

    const RectInt viewport(0, 0, 64, 36), scissor(10, 5, 41, 23);
    const Matrix4x4 toClip = Matrix4x4::Ortho(0.0f, 64.0f, 0.0f, 36.0f, -100.0f, 100.0f);
    raster::Framebuffer drawn(64, 36), expected(64, 36);
    drawn.ClearRect(0, 0, 64, 36, kBlack);
    expected.ClearRect(0, 0, 64, 36, kBlack);
    detail::FrameDrawer drawer;
    drawer.DrawGeometry(drawn, geometry, toClip, viewport, scissor,
                        *Material::Create(Shader::Find("Engine/Sprite")), nullptr, false);

    raster::Rasterizer rasterizer(expected);
    rasterizer.SetScissor(scissor);
    raster::DrawState state;
    state.blend = raster::BlendMode::Alpha;
    std::vector<raster::Vertex> screen;
    for (const RenderVertex& v : geometry.vertices) {
        const Vector4 c = toClip * Vector4(v.position.x, v.position.y, v.position.z, 1.0f);
        raster::Vertex s;
        s.x = c.x;
        s.y = c.y;
        s.z = c.z;
        s.w = c.w;
        s.color = v.color;
        screen.push_back(raster::ClipToScreen(s, viewport));
    }
    for (std::size_t i = 0; i + 2 < geometry.indices.size(); i += 3) {
        rasterizer.DrawTriangle(screen[geometry.indices[i]], screen[geometry.indices[i + 1]],
                                screen[geometry.indices[i + 2]], state);
    }
    int differing = 0, touched = 0;
    for (int y = 0; y < 36; ++y) {
        for (int x = 0; x < 64; ++x) {
            differing += drawn.GetPixel(x, y) != expected.GetPixel(x, y) ? 1 : 0;
            touched += expected.GetPixel(x, y) != kBlack ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(touched, 40);
}

// The world-space geometry kept between frames follows every change that moves or recolours it.
TEST_F(OffscreenGeometry, KeptGeometryFollowsTheMeshItsChannelsTheFilterTheTransformAndTheMaterial) {
    AddCamera();
    Ref<Mesh> mesh = CellMesh(4.0f, 4.0f, 4.0f, 2, 1);
    mesh->SetColors32(std::vector<Color32>(8, kRed));
    Ref<MeshRenderer> cells = AddMesh(mesh, Material::Create(Shader::Find("Engine/Sprite")));
    world.Step();
    EXPECT_EQ(Pixel(5, 5), kRed);
    EXPECT_EQ(Pixel(10, 5), kRed);

    struct Change {
        const char* what;
        std::function<void()> make;
        int x, y;  // a pixel that shows it
        Color32 expected;
    };
    Ref<Mesh> other = CellMesh(30.0f, 20.0f, 4.0f, 1, 1);
    other->SetColors32(std::vector<Color32>(4, kWhite));
    const Change changes[] = {
        {"colours", [&] { mesh->SetColors32(std::vector<Color32>(8, kGreen)); }, 5, 5, kGreen},
        {"vertices",
         [&] {
             std::vector<Vector3> moved = mesh->vertices();
             for (Vector3& v : moved) v.y += 10.0f;
             mesh->SetVertices(moved);
         },
         5, 15, kGreen},
        {"vertices, left behind", [] {}, 5, 5, kBlack},
        {"triangles",
         [&] {
             mesh->SetTriangles({3, 0, 2, 0, 3, 1});
         },
         10, 15, kBlack},
        {"the filter's mesh", [&] { cells->GetComponent<MeshFilter>()->SetSharedMesh(other); }, 31, 21,
         kWhite},
        {"the transform", [&] { cells->transform()->SetPosition(Vector3(-20.0f, 0.0f, 0.0f)); }, 11, 21,
         kWhite},
        {"the transform, left behind", [] {}, 31, 21, kBlack},
        {"the material", [&] { cells->sharedMaterial()->SetColor(Color(0.0f, 0.0f, 1.0f, 1.0f)); }, 11, 21,
         kBlue},
        {"the mesh cleared", [&] { other->Clear(); }, 11, 21, kBlack},
    };
    for (const Change& change : changes) {
        change.make();
        world.Step();
        EXPECT_EQ(Pixel(change.x, change.y), change.expected) << change.what;
    }
}

TEST(MeshVersionTest, EveryWriteGivesANewVersionAndARefusedOneKeepsIt) {
    TestWorld world;
    Ref<Mesh> mesh = Mesh::Create();
    mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    const std::function<void()> writes[] = {
        [&] {
            mesh->SetVertices({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}});
        },
        [&] {
            mesh->SetTriangles({0, 1, 2});
        },
        [&] { mesh->SetUv(std::vector<Vector2>(3)); },
        [&] { mesh->SetUVs(0, std::vector<Vector2>(3, Vector2(1, 1))); },
        [&] { mesh->SetColors32(std::vector<Color32>(3, kRed)); },
        [&] { mesh->SetNormals(std::vector<Vector3>(3)); },
        [&] { mesh->SetTangents(std::vector<Vector4>(3)); },
        [&] { mesh->RecalculateNormals(); },
        [&] { mesh->Clear(); },
    };
    std::vector<std::uint64_t> seen{0};
    for (const auto& write : writes) {
        const std::uint64_t before = mesh->version();
        write();
        EXPECT_NE(mesh->version(), before);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), mesh->version()), 0);
        seen.push_back(mesh->version());
    }
    Ref<Mesh> copy = Mesh::Create(*mesh);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), copy->version()), 0);

    mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    const std::uint64_t kept = mesh->version();
    world.log().Expect(LogType::Error, "3 vertices; the mesh is unchanged");
    mesh->SetColors32(std::vector<Color32>(2, kRed));
    EXPECT_EQ(mesh->version(), kept);
}

}  // namespace
}  // namespace eng::test
