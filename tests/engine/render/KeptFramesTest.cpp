#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/internal/FrameDrawer.h"
#include "engine/render/raster/Framebuffer.h"
#include "tests/engine/render/RenderPipelineFixture.h"

// A camera's frame may start from the pixels its leading draws left the frame before. Whatever
// changes between frames, the pixels stay those of a drawer that draws everything again.

namespace eng::test {
namespace {

// A 4 x 4 texture with one see-through texel and one half-transparent.
Ref<Texture2D> Checker() {
    Ref<Texture2D> texture = Texture2D::Create(4, 4);
    texture->SetFilterMode(FilterMode::Point);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            texture->SetPixel32(x, y,
                                Color32(static_cast<std::uint8_t>(60 * x), static_cast<std::uint8_t>(60 * y),
                                        (x + y) % 2 == 0 ? 255 : 40, 255));
        }
    }
    texture->SetPixel32(1, 2, Color32(0, 0, 0, 0));
    texture->SetPixel32(2, 1, Color32(250, 250, 0, 128));
    return texture;
}

class KeptFrames : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        camera = AddCamera("Camera", Color(0.1f, 0.2f, 0.3f, 1.0f));
        world.Step();  // the built-in shaders
        Ref<GameObject> object = world.Spawn("Cells");
        mesh = CellMesh(4.0f, 4.0f, 4.0f, 10, 5);
        object->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
        cells = object->AddComponent<MeshRenderer>();
        cells->SetSharedMaterial(Material::Create(Shader::Find("Engine/Sprite")));
        texture = Checker();
        sprite = AddSprite("Sprite", Sprite::Create(texture, Rect(0, 0, 4, 4), Vector2::zero(), 0.25f),
                           Vector3(20.0f, 10.0f, 0.0f), 1);
        mover =
            AddSprite("Mover", SolidSprite(Color32(255, 255, 255, 160), 6, 6), Vector3(2.0f, 2.0f, 0.0f), 2);
    }

    std::vector<Renderer*> Renderers() const {
        std::vector<Renderer*> list;
        for (const Ref<Renderer>& r : drawn) {
            if (r != nullptr && r->enabled()) list.push_back(r.Get());
        }
        return list;
    }

    // One frame through the drawer that keeps pixels, and the same frame through a new one; the
    // mover goes on by a pixel unless told to stay.
    void Frame(const std::string& what, bool move = true) {
        if (move) {
            ++step;
            mover->transform()->SetPosition(Vector3(2.0f + static_cast<float>(step % 40), 2.0f, 0.0f));
        }
        std::vector<Renderer*> list = Renderers();
        // The same target drawn from scratch (outside the viewport it keeps what it had).
        raster::Framebuffer expected = kept;
        detail::FrameDrawer fresh;
        fresh.DrawCamera(expected, *camera, list, {});
        keeping.DrawCamera(kept, *camera, list, {});
        int differing = 0;
        for (int y = 0; y < 36; ++y) {
            for (int x = 0; x < 64; ++x) differing += kept.GetPixel(x, y) != expected.GetPixel(x, y) ? 1 : 0;
        }
        EXPECT_EQ(differing, 0) << what;
        EXPECT_EQ(kept.depth(), expected.depth()) << what;
    }

    Ref<Camera> camera;
    Ref<Mesh> mesh;
    Ref<MeshRenderer> cells;
    Ref<Texture2D> texture;
    Ref<SpriteRenderer> sprite, mover;
    std::vector<Ref<Renderer>> drawn;
    detail::FrameDrawer keeping;
    raster::Framebuffer kept{64, 36, true};
    int step = 0;
};

TEST_F(KeptFrames, TheLeadingDrawsTwoFramesShareAreKeptAndEveryChangeIsDrawn) {
    drawn = {cells, sprite, mover};
    Frame("first");
    Frame("second: the pixels after the cells and the sprite are kept");
    EXPECT_EQ(keeping.stats().keptFrames, 0u);
    Frame("third: starts from them");
    EXPECT_EQ(keeping.stats().keptFrames, 1u);
    EXPECT_EQ(keeping.stats().keptDraws, 2u);

    Ref<Texture2D> other = Checker();
    other->SetPixel32(0, 0, Color32(255, 0, 0, 255));
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"the cells' transform", [&] { cells->transform()->SetPosition(Vector3(1.25f, 0.375f, 0.0f)); }},
        {"pixel snapping", [&] { cells->sharedMaterial()->EnableKeyword("PIXELSNAP_ON"); }},
        {"corner colours", [&] { mesh->SetColors32(std::vector<Color32>(200, Color32(90, 200, 30, 255))); }},
        {"a vertex",
         [&] {
             std::vector<Vector3> v = mesh->vertices();
             v[7].x += 0.5f;
             mesh->SetVertices(v);
         }},
        {"the material's colour", [&] { cells->sharedMaterial()->SetColor(Color(1.0f, 0.5f, 0.5f, 0.8f)); }},
        {"a property block",
         [&] {
             MaterialPropertyBlock block;
             block.SetColor("_Color", Color(0.3f, 1.0f, 1.0f, 1.0f));
             cells->SetPropertyBlock(block);
         }},
        {"another shader", [&] { cells->sharedMaterial()->SetShader(Shader::Find("Engine/Unlit")); }},
        {"a shader of our own",
         [&] {
             ShaderDesc desc = Shader::Find("Engine/Sprite")->desc();
             desc.name = "Test/Own";
             cells->sharedMaterial()->SetShader(Shader::Register(desc));
         }},
        {"its blend, changed in place",
         [&] {
             ShaderDesc desc = Shader::Find("Test/Own")->desc();
             desc.passes.at(0).blend = raster::BlendMode::Additive;
             Shader::Register(desc);
         }},
        {"a texel",
         [&] {
             texture->SetPixel32(3, 3, Color32(0, 255, 0, 255));
             texture->Apply();
         }},
        {"the filter", [&] { texture->SetFilterMode(FilterMode::Bilinear); }},
        {"the sprite",
         [&] { sprite->SetSprite(Sprite::Create(other, Rect(0, 0, 4, 4), Vector2::zero(), 0.25f)); }},
        {"the sprite's colour", [&] { sprite->SetColor(Color(1.0f, 1.0f, 1.0f, 0.5f)); }},
        {"the sorting order", [&] { sprite->SetSortingOrder(-1); }},
        {"a renderer switched off", [&] { sprite->SetEnabled(false); }},
        {"and on again", [&] { sprite->SetEnabled(true); }},
        {"the camera moved", [&] { camera->transform()->SetPosition(Vector3(31.0f, 18.0f, -10.0f)); }},
        {"the camera zoomed", [&] { camera->SetOrthographicSize(17.0f); }},
        {"the background", [&] { camera->SetBackgroundColor(Color(0.5f, 0.0f, 0.0f, 1.0f)); }},
        {"the viewport", [&] { camera->SetRect(Rect(0.1f, 0.0f, 0.8f, 1.0f)); }},
    };
    for (const Change& change : changes) {
        change.make();
        Frame(change.what);
        Frame(std::string(change.what) + ", a frame on");
        const std::uint64_t before = keeping.stats().keptFrames;
        Frame(std::string(change.what) + ", two frames on");
        EXPECT_EQ(keeping.stats().keptFrames, before + 1) << change.what << ": kept again once still";
    }
}

// Only the draws before the first that changes are kept, and nothing from a draw with a program.
TEST_F(KeptFrames, KeepingStopsAtTheFirstDrawThatChangesOrRunsAProgram) {
    drawn = {cells, mover, sprite};
    mover->SetSortingOrder(1);
    sprite->SetSortingOrder(2);
    for (int i = 0; i < 4; ++i) Frame("the mover between the cells and the sprite");
    EXPECT_EQ(keeping.stats().keptDraws, 2u);  // the cells alone, twice

    // A shader with a program whose colour changes from frame to frame, drawn first.
    int frame = 0, calls = 0;
    ShaderDesc desc = Shader::Find("Engine/Sprite")->desc();
    desc.name = "Test/Pulse";
    desc.passes.at(0).fragment = [&frame, &calls](const raster::Fragment& fragment, const MaterialView&) {
        ++calls;
        return Color(fragment.color.r, static_cast<float>(frame % 7) / 7.0f, 0.0f, 1.0f);
    };
    Ref<GameObject> object = world.Spawn("Pulse");
    object->AddComponent<MeshFilter>()->SetSharedMesh(CellMesh(4.0f, 4.0f, 4.0f, 10, 5));
    Ref<MeshRenderer> pulse = object->AddComponent<MeshRenderer>();
    pulse->SetSharedMaterial(Material::Create(Shader::Register(desc)));
    pulse->SetSortingOrder(-5);
    drawn = {pulse, cells, sprite, mover};
    const std::uint64_t before = keeping.stats().keptFrames;
    for (frame = 0; frame < 4; ++frame) Frame("a program drawn first", false);
    EXPECT_EQ(keeping.stats().keptFrames, before);
    EXPECT_GT(calls, 0);
}

// The depth the leading draws wrote comes back with their pixels: a later draw behind them stays
// hidden, and one where they are not shows, wherever the frame before left its own depth.
TEST_F(KeptFrames, DepthComesBackWithThePixels) {
    const Ref<Material> unlit = Material::Create(Shader::Find("Engine/Unlit"));
    cells->SetSharedMaterial(unlit);
    Ref<GameObject> object = world.Spawn("Near");
    object->AddComponent<MeshFilter>()->SetSharedMesh(CellMesh(4.0f, 4.0f, 4.0f, 10, 5));
    Ref<MeshRenderer> near = object->AddComponent<MeshRenderer>();
    near->SetSharedMaterial(unlit);
    near->SetSortingOrder(5);
    drawn = {cells, near};
    for (int i = 0; i < 6; ++i) {
        // In front of the cells and then behind them, over them and beside them.
        near->transform()->SetPosition(Vector3(static_cast<float>(i * 3), 0.0f, i % 2 == 0 ? -2.0f : 2.0f));
        Frame("near, frame " + std::to_string(i), false);
    }
    EXPECT_GE(keeping.stats().keptFrames, 4u);
}

// More cameras than the drawer keeps frames for take turns; each keeps its own.
TEST_F(KeptFrames, CamerasTakingTurnsKeepTheirOwnFrames) {
    drawn = {cells, sprite, mover};
    std::vector<Ref<Camera>> cameras = {camera};
    for (int i = 1; i < 6; ++i) {
        cameras.push_back(
            AddCamera("Camera" + std::to_string(i), Color(0.1f * static_cast<float>(i), 0.0f, 0.0f, 1.0f)));
        cameras.back()->transform()->SetPosition(Vector3(32.0f + static_cast<float>(i), 18.0f, -10.0f));
    }
    for (int round = 0; round < 3; ++round) {
        for (std::size_t c = 0; c < cameras.size(); ++c) {
            // Two, then all six: past the number kept, the least recently drawn is dropped.
            if (round == 0 && c >= 2) break;
            camera = cameras[c];
            Frame("camera " + std::to_string(c) + " in round " + std::to_string(round));
        }
    }
}

}  // namespace
}  // namespace eng::test
