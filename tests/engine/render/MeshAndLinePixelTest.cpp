/*
 * Renders meshes and lines through the whole pipeline and checks single pixels of the result. Each
 * test adds a camera, spawns objects, steps the world to draw a frame and then reads pixels back
 * through the fixture. The coordinates are chosen so that one world unit covers one pixel, with
 * pixel n spanning n to n + 1. A pixel is drawn when its centre lies inside the shape.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "tests/engine/render/RenderPipelineFixture.h"

namespace eng::test {
namespace {

using MeshAndLinePixels = RenderFixture;

// A quad from (x0, y0) to (x1, y1) at z 0, wound clockwise seen from the camera or the other way.
Ref<Mesh> QuadMesh(float x0, float y0, float x1, float y1, bool clockwise) {
    Ref<Mesh> mesh = Mesh::Create();
    mesh->SetVertices({{x0, y0, 0.0f}, {x1, y0, 0.0f}, {x1, y1, 0.0f}, {x0, y1, 0.0f}});
    mesh->SetUv({{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}});
    if (clockwise) {
        // With x to the right and y up, corners 0, 3, 2 run bottom left, top left, top right,
        // which is clockwise. The other branch splits the quad along the same diagonal, 0 to 2,
        // and only turns the order round.
        mesh->SetTriangles({0, 3, 2, 0, 2, 1});
    } else {
        mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    }
    return mesh;
}

Ref<MeshRenderer> AddMesh(TestWorld& world, Ref<Mesh> mesh, Ref<Material> material) {
    Ref<GameObject> object = world.Spawn("Mesh");
    object->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
    Ref<MeshRenderer> renderer = object->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(material);
    return renderer;
}

TEST_F(MeshAndLinePixels, MeshesDrawColoursAndTexturesWithBothWindings) {
    AddCamera();
    Ref<Material> unlit = Material::Create(Shader::Find("Engine/Unlit"));
    // Vertex colours, clockwise.
    Ref<Mesh> coloured = QuadMesh(2.0f, 2.0f, 12.0f, 12.0f, true);
    // One colour for each of the four vertices, all the same, so interpolation cannot change it.
    coloured->SetColors32(std::vector<Color32>(4, kBlue));
    AddMesh(world, coloured, unlit);
    // A two-colour texture through the UVs, anticlockwise; no vertex colours draws them white.
    Ref<Texture2D> texture = Texture2D::Create(2, 1);
    texture->SetFilterMode(FilterMode::Point);
    texture->SetPixel32(0, 0, kRed);
    texture->SetPixel32(1, 0, kGreen);
    Ref<Material> textured = Material::Create(Shader::Find("Engine/Unlit"));
    textured->SetMainTexture(texture);
    AddMesh(world, QuadMesh(20.0f, 2.0f, 40.0f, 12.0f, false), textured);
    world.Step();
    EXPECT_EQ(Pixel(5, 5), kBlue);
    EXPECT_EQ(Pixel(11, 11), kBlue);
    // The quad ends at x = 12. Pixel 11 has its centre at 11.5 and is covered; pixel 12, with its
    // centre at 12.5, is not.
    EXPECT_EQ(Pixel(12, 5), kBlack);
    // u runs from 0 to 1 across x 20 to 40, so the texels meet at x = 30. Pixel 22 has u (22.5 -
    // 20) / 20 = 0.125, in the red half; pixel 38 has 0.925, in the green half.
    EXPECT_EQ(Pixel(22, 5), kRed);
    EXPECT_EQ(Pixel(38, 5), kGreen);
}

TEST_F(MeshAndLinePixels, SharedEdgesDrawEachPixelOnce) {
    AddCamera();
    ShaderDesc additive;
    additive.name = "Test/Additive";
    additive.properties = {{"_MainTex", ShaderPropertyType::Texture, Vector4::zero(), "white"},
                           {"_Color", ShaderPropertyType::Color, Vector4::one(), ""}};
    ShaderPass pass;
    // Additive blending makes mistakes along the shared edges visible: a pixel drawn twice comes
    // out brighter and one that is missed stays black. Opaque drawing would hide the double hit.
    pass.blend = raster::BlendMode::Additive;
    additive.passes = {pass};
    Ref<Material> material = Material::Create(Shader::Register(additive));
    material->SetColor(Color(0.25f, 0.25f, 0.25f, 1.0f));
    // A fan of four triangles around an off-grid centre, so the shared edges cross pixel centres at odd
    // slopes.
    Ref<Mesh> mesh = Mesh::Create();
    mesh->SetVertices({{3.0f, 3.0f, 0.0f},
                       {41.0f, 3.0f, 0.0f},
                       {41.0f, 31.0f, 0.0f},
                       {3.0f, 31.0f, 0.0f},
                       {17.3f, 19.7f, 0.0f}});
    mesh->SetTriangles({0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4});
    AddMesh(world, mesh, material);
    world.Step();
    int once = 0, other = 0;
    // Visits the pixels inside the rectangle, 38 columns by 28 rows. One layer of 0.25 is 63.75
    // out of 255, stored as 64; two layers would give about 128.
    for (int y = 3; y < 31; ++y) {
        for (int x = 3; x < 41; ++x) (Pixel(x, y) == Color32(64, 64, 64, 255) ? once : other) += 1;
    }
    EXPECT_EQ(once, 38 * 28);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(Pixel(2, 10), kBlack);
    EXPECT_EQ(Pixel(41, 10), kBlack);
}

TEST_F(MeshAndLinePixels, LineCoversItsWidth) {
    AddCamera();
    Ref<GameObject> object = world.Spawn("Line");
    Ref<LineRenderer> line = object->AddComponent<LineRenderer>();
    line->SetPositions({{20.0f, 4.0f, 0.0f}, {20.0f, 30.0f, 0.0f}});
    line->SetStartWidth(4.0f);
    line->SetEndWidth(4.0f);
    line->SetStartColor(Color::red());
    line->SetEndColor(Color::red());
    world.Step();
    // A width of 4 around x = 20 reaches from 18 to 22, which covers pixels 18 to 21. Two columns
    // on either side are checked too, so a line that is too wide or shifted fails.
    for (int x = 16; x <= 23; ++x) {
        const bool inside = x >= 18 && x <= 21;
        EXPECT_EQ(Pixel(x, 15), inside ? kRed : kBlack) << "column " << x;
    }

    // A single point makes no segment, so the next frame must show the background where the line
    // was.
    line->SetPositionCount(1);
    world.Step();
    EXPECT_EQ(Pixel(19, 15), kBlack);
}

}  // namespace
}  // namespace eng::test
