/*
 * Exercises render textures as something to draw into, read back, pool, release and copy between.
 * Plain blits start from pattern targets whose pixel values can be worked out from their
 * coordinates, so a misplaced pixel is visible. The material tests mostly use a recording shader,
 * whose shared log shows which passes ran and what was bound to them. The active target is static
 * state: tests that set it for ReadPixels or for a blit put it back to none afterwards.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialView.h"
#include "engine/render/effects/RecordingShader.h"
#include "engine/render/targets/Graphics.h"
#include "engine/render/targets/RenderTexture.h"
#include "tests/engine/render/RenderPipelineFixture.h"

namespace eng::test {
namespace {

using RenderTargetTest = RenderFixture;

// A target whose pixel (x, y) holds (x·3, y·5, x + y, 255): every pixel differs from its neighbours.
Ref<RenderTexture> PatternTarget(int width, int height) {
    // No pixels exist after Create; asking for the framebuffer is enough to get some that can be
    // written.
    Ref<RenderTexture> target = RenderTexture::Create(width, height, 0);
    raster::Framebuffer& pixels = target->framebuffer();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The casts wrap from x = 86 (258) and y = 52 (260) on. The largest pattern used here,
            // 64 by 36, stays below that: its last pixel holds (189, 175, 98).
            pixels.SetPixel(x, y,
                            Color32(static_cast<std::uint8_t>(x * 3), static_cast<std::uint8_t>(y * 5),
                                    static_cast<std::uint8_t>(x + y), 255));
        }
    }
    return target;
}

TEST_F(RenderTargetTest, CameraRendersIntoItsTargetWhichReadsBackWhileTheBackBufferStays) {
    Ref<Camera> camera = AddCamera("Camera", Color(0.0f, 0.0f, 1.0f, 1.0f));
    camera->transform()->SetPosition(Vector3(32.0f, 16.0f, -10.0f));
    // The size is half the visible height. Centred on (32, 16), the camera therefore shows 0..64
    // by 0..32 in world units, exactly one unit per pixel of the target made below.
    camera->SetOrthographicSize(16.0f);
    AddSprite("Red", SolidSprite(kRed), Vector3(10.0f, 4.0f, 0.0f));
    // Draws a frame to the back buffer first, so the bytes saved below hold a real picture and any
    // later write to it would show.
    world.Step();
    Ref<RenderTexture> target = RenderTexture::Create(64, 32, 32);
    // Making the target reserves no pixels yet; the camera's first render into it does.
    EXPECT_FALSE(target->IsCreated());
    const std::vector<std::uint8_t> before = RenderSystem::screen().pixels();

    camera->SetTargetTexture(target);
    EXPECT_FLOAT_EQ(camera->aspect(), 2.0f) << "the aspect follows the target";
    EXPECT_EQ(camera->pixelRect(), Rect(0.0f, 0.0f, 64.0f, 32.0f));
    // ReadPixels takes its pixels from the active target, so this has to be set before the copy
    // below. The readback after Render also relies on the camera leaving the setting as it found
    // it.
    RenderTexture::SetActive(target);
    camera->Render();
    EXPECT_TRUE(target->IsCreated());
    EXPECT_EQ(Camera::current(), nullptr);

    Ref<Texture2D> copy = Texture2D::Create(64, 32, TextureFormat::ARGB32);
    copy->ReadPixels(Rect(0.0f, 0.0f, 64.0f, 32.0f), 0, 0);
    RenderTexture::SetActive({});
    // Pins the number behind ARGB32, so reordering the enumeration fails here.
    EXPECT_EQ(static_cast<int>(copy->format()), 5);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            // The 8 by 8 sprite has its lower left corner at its position (10, 4), so it covers
            // columns 10 to 17 and rows 4 to 11. The rest must show the camera's blue background.
            const bool sprite = x >= 10 && x < 18 && y >= 4 && y < 12;
            ASSERT_EQ(copy->GetPixel32(x, y), sprite ? kRed : kBlue) << x << "," << y;
        }
    }
    EXPECT_EQ(RenderSystem::screen().pixels(), before) << "the back buffer keeps its bytes";
}

TEST_F(RenderTargetTest, TemporariesComeBackWithDefaultSettingsAndAgeOutAfterThreeFrames) {
    Ref<RenderTexture> first = RenderTexture::GetTemporary(64, 36, -1);
    EXPECT_TRUE(first->IsCreated());
    // Moves both settings off their defaults, so that the checks after the second GetTemporary can
    // tell a reset from settings that were never touched.
    first->SetFilterMode(FilterMode::Point);
    first->SetWrapMode(TextureWrapMode::Repeat);
    RenderTexture::ReleaseTemporary(first);

    Ref<RenderTexture> again = RenderTexture::GetTemporary(64, 36, -1);
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->filterMode(), FilterMode::Bilinear);
    EXPECT_EQ(again->wrapMode(), TextureWrapMode::Clamp);
    EXPECT_NE(RenderTexture::GetTemporary(64, 36, 24), first) << "the depth is part of the key";
    EXPECT_NE(RenderTexture::GetTemporary(32, 36, -1), first) << "so is the size";

    // The count of unused frames starts here. The two handles name the same object, so the first
    // one can be used to watch it go.
    RenderTexture::ReleaseTemporary(again);
    world.Step(2);
    EXPECT_TRUE(first.IsAlive()) << "unused for two frames";
    world.Step();
    // The handles still held here do not keep the texture alive; they only notice that it is gone.
    EXPECT_FALSE(first.IsAlive()) << "destroyed at the end of the third unused frame";
}

TEST_F(RenderTargetTest, SizesOutsideTheRangeAreRefused) {
    // Each pair has one bad side and one good one, so neither check can hide behind the other.
    // 8193 is the first size over the limit.
    const int sizes[][2] = {{0, 10}, {-1, 10}, {9000, 10}, {10, 0}, {10, 8193}};
    for (const auto& size : sizes) {
        EXPECT_THROW(RenderTexture::Create(size[0], size[1], 0), ArgumentError) << size[0] << "x" << size[1];
        EXPECT_THROW(RenderTexture::GetTemporary(size[0], size[1]), ArgumentError)
            << size[0] << "x" << size[1];
    }
    // The limit itself is allowed. One row is enough to show it without asking for a huge target.
    EXPECT_NO_THROW(RenderTexture::Create(8192, 1, 0));
}

TEST_F(RenderTargetTest, ReleasingTwiceOrAForeignTargetWarnsOnceEach) {
    Ref<RenderTexture> pooled = RenderTexture::GetTemporary(8, 8);
    RenderTexture::ReleaseTemporary(pooled);
    RenderTexture::ReleaseTemporary(pooled);
    // A target made by Create does not come from the pool, so handing it back is the second of the
    // two warnings expected below.
    RenderTexture::ReleaseTemporary(RenderTexture::Create(8, 8, 0));
    world.log().Expect(LogType::Warning, "ReleaseTemporary", 2);
    EXPECT_EQ(RenderTexture::GetTemporary(8, 8), pooled) << "the second release changed nothing";
}

TEST_F(RenderTargetTest, ReleaseFreesThePixelsAndTheNextUseMakesThemAgain) {
    Ref<RenderTexture> target = PatternTarget(4, 2);
    target->Release();
    EXPECT_FALSE(target->IsCreated());
    // Release drops the pixels but keeps the description, so the size is still known and the next
    // use can allocate the same target.
    EXPECT_EQ(target->width(), 4);
    EXPECT_TRUE(target->rawData().empty());
    EXPECT_EQ(target->GetPixel32(1, 1), Color32()) << "no pixels to read, nothing read out of bounds";
    Graphics::Blit(PatternTarget(4, 2), target);
    EXPECT_TRUE(target->IsCreated());
    // The pattern at (1, 1) is 1 * 3, 1 * 5 and 1 + 1, which shows that the blit both allocated
    // the pixels and filled them.
    EXPECT_EQ(target->GetPixel32(1, 1), Color32(3, 5, 2, 255));
}

// At equal sizes each destination centre falls on a texel centre, so a bilinear sample has full
// weight on one texel and must return the bytes of a point sample.
TEST_F(RenderTargetTest, EqualSizeBlitsAreByteCopiesUnderEitherFilter) {
    for (const FilterMode filter : {FilterMode::Point, FilterMode::Bilinear}) {
        Ref<RenderTexture> source = PatternTarget(64, 36);
        source->SetFilterMode(filter);
        Ref<RenderTexture> destination = RenderTexture::Create(64, 36, 0);
        Graphics::Blit(source, destination);
        EXPECT_EQ(destination->rawData(), source->rawData()) << static_cast<int>(filter);
        // The whole blit counts as a single write, and making the destination does not count as
        // one.
        EXPECT_EQ(destination->writeCount(), 1u);
    }
}

TEST_F(RenderTargetTest, ScaledBlitsSampleAtTheDestinationsPixelCentres) {
    Ref<RenderTexture> source = RenderTexture::Create(32, 18, 0);
    raster::Framebuffer& pixels = source->framebuffer();
    for (int y = 0; y < 18; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Red alternates between 0 and 200 from column to column and is the same in each row,
            // so a blend across x can be read from red alone, whatever happens along y.
            const auto value = static_cast<std::uint8_t>(x % 2 == 0 ? 0 : 200);
            pixels.SetPixel(x, y, Color32(value, static_cast<std::uint8_t>(y * 10), 0, 255));
        }
    }
    Ref<RenderTexture> destination = RenderTexture::Create(64, 36, 0);

    source->SetFilterMode(FilterMode::Point);
    Graphics::Blit(source, destination);
    for (int y = 0; y < 36; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Point sampling at double size gives each texel a 2 by 2 block: the centre of pixel 5
            // is at 5.5 / 2 = 2.75, inside texel 2, which is also 5 / 2 in integers.
            ASSERT_EQ(destination->GetPixel32(x, y), source->GetPixel32(x / 2, y / 2)) << x << "," << y;
        }
    }

    // Between the centres of texels 2 (0) and 3 (200) lie destination pixels 5 and 6.
    source->SetFilterMode(FilterMode::Bilinear);
    Graphics::Blit(source, destination);
    // Pixel 5 samples at 2.75, a quarter of the way from the centre of texel 2 at 2.5 to that of
    // texel 3 at 3.5, so it gets 200 / 4 = 50. Pixel 6 samples at 3.25, three quarters of the way,
    // and gets 150.
    EXPECT_EQ(destination->GetPixel32(5, 8).r, 50);
    EXPECT_EQ(destination->GetPixel32(6, 8).r, 150);
}

// Builds materials whose passes write an entry to the shared log when they run. With no output
// colour a pass copies its source; with one, it is given that colour to write instead.
struct MaterialBlitTest : RenderTargetTest {
    Ref<Material> Recording(int passes, std::optional<Color> output = std::nullopt) {
        Ref<Shader> shader = RecordingShader::Register(
            "Test/Recording", {{"_MainTex", ShaderPropertyType::Texture, Vector4::zero(), "white"}}, passes,
            output);
        return Material::Create(shader);
    }
};

TEST_F(MaterialBlitTest, EveryPassRunsInOrderWithTheSourceBoundForTheCallOnly) {
    Ref<Material> material = Recording(3);
    Ref<Texture2D> own = Texture2D::Create(2, 2);
    // Gives the material a texture of its own, so the check after the blit can tell whether the
    // source was bound for the call only or left behind.
    material->SetMainTexture(own);
    Ref<RenderTexture> source = PatternTarget(64, 36);
    Ref<RenderTexture> destination = RenderTexture::Create(64, 36, 0);

    Graphics::Blit(source, destination, material);
    // A reference to the live log, not a copy: after the Clear further down it shows the entries
    // of the second blit.
    const std::vector<ShaderRecord>& log = RecordingShader::log();
    ASSERT_EQ(log.size(), 3u);
    for (int p = 0; p < 3; ++p) {
        const ShaderRecord& run = log[static_cast<std::size_t>(p)];
        EXPECT_EQ(run.pass, p);
        EXPECT_EQ(run.textures.at("_MainTex"), source.id());
        EXPECT_EQ(run.sourceId, source.id());
        // The texel size follows the source bound for the call: one over width and height, then
        // width and height. The material's own 2 by 2 texture would give (0.5, 0.5, 2, 2).
        EXPECT_EQ(run.vectors.at("_MainTex_TexelSize"), Vector4(1.0f / 64.0f, 1.0f / 36.0f, 64.0f, 36.0f));
        EXPECT_EQ(run.destinationId, destination.id());
        EXPECT_EQ(run.destinationWidth, 64);
        EXPECT_EQ(run.destinationHeight, 36);
    }
    EXPECT_EQ(material->mainTexture(), own) << "the material's own value is back";
    EXPECT_EQ(destination->rawData(), source->rawData()) << "each pass copied the source";

    // Without this the three entries of the first blit would still be there and the size below
    // would be 4.
    RecordingShader::Clear();
    Graphics::Blit(source, destination, material, 1);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].pass, 1);
}

TEST_F(MaterialBlitTest, BadPassesAndMaterialsAreRefusedBeforeDrawing) {
    // The passes write white, so if one ran before the refusal the destination would no longer
    // equal its saved pattern.
    Ref<Material> material = Recording(3, Color::white());
    Ref<RenderTexture> source = PatternTarget(8, 8);
    Ref<RenderTexture> destination = PatternTarget(8, 8);
    const std::vector<std::uint8_t> before = destination->rawData();
    // With three passes the indices are 0 to 2, so 3 is the first one past the end.
    EXPECT_THROW(Graphics::Blit(source, destination, material, 3), ArgumentOutOfRangeError);
    EXPECT_THROW(Graphics::Blit(source, destination, material, -1), ArgumentOutOfRangeError);
    // An unset material is an error with and without a pass index; it does not fall back to a
    // plain copy.
    EXPECT_THROW(Graphics::Blit(source, destination, Ref<Material>()), ArgumentError);
    EXPECT_THROW(Graphics::Blit(source, destination, Ref<Material>(), 0), ArgumentError);
    EXPECT_TRUE(RecordingShader::log().empty());
    EXPECT_EQ(destination->rawData(), before);
}

TEST_F(MaterialBlitTest, ABlitOntoItselfReadsASnapshot) {
    ShaderDesc desc;
    desc.name = "Test/Invert";
    desc.properties = {{"_MainTex", ShaderPropertyType::Texture, Vector4::zero(), "white"}};
    ShaderPass pass;
    pass.blend = raster::BlendMode::Opaque;
    // Reads the neighbour to the left too, so drawing over the source as it is read would smear.
    pass.fragment = [](const raster::Fragment& f, const MaterialView& view) {
        const Color c = view.Sample(Shader::PropertyToID("_MainTex"), Vector2(f.u, f.v));
        return Color(1.0f - c.r, 1.0f - c.g, 1.0f - c.b, 1.0f);
    };
    desc.passes = {pass};
    Ref<Material> invert = Material::Create(Shader::Register(desc));
    Ref<RenderTexture> target = PatternTarget(16, 8);
    target->SetFilterMode(FilterMode::Point);
    // Taken before the blit, which overwrites the only other copy of these pixels.
    const std::vector<Color32> before = target->GetPixels32();
    Graphics::Blit(target, target, invert);
    const std::vector<Color32> after = target->GetPixels32();
    for (std::size_t i = 0; i < before.size(); ++i) {
        // Worked for pixel (1, 1): (3, 5, 2) becomes (252, 250, 253). Alpha stays 255 because the
        // fragment writes 1 there.
        ASSERT_EQ(after[i], Color32(static_cast<std::uint8_t>(255 - before[i].r),
                                    static_cast<std::uint8_t>(255 - before[i].g),
                                    static_cast<std::uint8_t>(255 - before[i].b), 255))
            << i;
    }
}

TEST_F(MaterialBlitTest, OutsideCamerasANullDestinationIsTheBackBufferAndTheActiveTargetStays) {
    world.Step();
    // Small and set as active, so a blit that took the active target for its missing destination
    // would leave the screen pixels below unwhitened.
    Ref<RenderTexture> active = RenderTexture::Create(4, 4, 0);
    RenderTexture::SetActive(active);
    Graphics::Blit(Texture2D::whiteTexture(), Ref<RenderTexture>());
    EXPECT_EQ(RenderTexture::active(), active);
    RenderTexture::SetActive({});
    // The probes lie far apart: a draw limited to the 4 by 4 size of the active target would miss
    // (30, 20) and (63, 35).
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{63, 35}, std::pair{30, 20}}) {
        EXPECT_EQ(Pixel(x, y), kWhite) << x << "," << y;
    }
}

}  // namespace
}  // namespace eng::test
