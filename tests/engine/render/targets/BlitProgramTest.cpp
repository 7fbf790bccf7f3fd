/*
 * Draws the same source into two render textures through differently written passes and demands
 * equal bytes. A pass can supply a per-pixel fragment, a span program that fills a row of colours,
 * a byte program that writes the target's bytes, and a vertex program that changes the quad first.
 * The tests put such passes in a ShaderDesc, register it, wrap the shader in a material and hand
 * that to Graphics::Blit. Sources and backgrounds are seeded noise, so both sides of a comparison
 * start from identical input.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/math/Random.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialView.h"
#include "engine/render/Shader.h"
#include "engine/render/targets/BlitShader.h"
#include "engine/render/targets/Graphics.h"
#include "engine/render/targets/RenderTexture.h"
#include "tests/engine/render/RenderPipelineFixture.h"

namespace eng::test {
namespace {

using BlitProgramTest = RenderFixture;

// Reseeds the shared generator with 7 on each call, so two calls with the same size and format
// yield the same bytes. The noise covers the alpha bytes too, which gives blending varied weights
// to work with.
Ref<Texture2D> NoiseTexture(int width, int height, TextureFormat format, FilterMode filter,
                            TextureWrapMode wrap) {
    Ref<Texture2D> texture = Texture2D::Create(width, height, format);
    Random::InitState(7);
    for (std::uint8_t& byte : texture->rawDataForWrite())
        byte = static_cast<std::uint8_t>(Random::Range(0, 256));
    texture->SetFilterMode(filter);
    texture->SetWrapMode(wrap);
    return texture;
}

// How the pass maps the quad's UVs: as given, tiled three times, or turned (u follows y).
enum class Uv { Plain, Tiled, Turned };

// Tiled stretches the 0..1 range to 0..3, so the wrap mode decides what is read beyond 1. Turned
// sends (0, 0) to (0, 1) and (1, 0) to (0, 0): walking along a row then moves v and leaves u
// still, the case a row program could get wrong by stepping u only. Plain passes through
// unchanged.
void MapUv(ShaderVertex& v, Uv mode) {
    if (mode == Uv::Tiled) v.uv = v.uv * 3.0f;
    if (mode == Uv::Turned) v.uv = Vector2(v.uv.y, 1.0f - v.uv.x);
}

// One pass sampling _MainTex once, tinted by _Color: as a per-pixel program only, or with the same
// program a row at a time.
Ref<Material> SampleMaterial(bool withSpan, Uv uv) {
    // The fragment is set in both variants and the span only added on top, so the row program is
    // the one difference between the two materials.
    ShaderDesc desc;
    // The name carries the variant and the number of the UV mode, for example "Test/SamplePixel1"
    // for the tiled per-pixel one, so the six combinations register under six names.
    desc.name =
        std::string("Test/Sample") + (withSpan ? "Span" : "Pixel") + std::to_string(static_cast<int>(uv));
    desc.properties = {{"_MainTex", ShaderPropertyType::Texture, Vector4::zero(), "white"},
                       {"_Color", ShaderPropertyType::Color, Vector4::one(), ""}};
    ShaderPass pass;
    pass.blend = raster::BlendMode::Alpha;
    pass.fragment = [](const raster::Fragment& f, const MaterialView& view) {
        return StandardFragment(f, view);
    };
    if (withSpan) {
        pass.span = [](const raster::Span& span, const MaterialView& view, Color* out) {
            StandardSpan(span, view, out);
        };
    }
    // The lambda copies uv because the registered shader runs it after this function has returned.
    // Plain leaves the vertex program unset, so the path without one is covered as well.
    if (uv != Uv::Plain) pass.vertex = [uv](ShaderVertex& v, const MaterialView&) { MapUv(v, uv); };
    desc.passes = {pass};
    Ref<Material> material = Material::Create(Shader::Register(desc));
    // The channels differ, so a swapped channel shows up, and the alpha below one keeps some of
    // the destination in the result.
    material->SetColor("_Color", Color(0.9f, 0.6f, 1.0f, 0.7f));
    return material;
}

TEST_F(BlitProgramTest, RowProgramsDrawTheBytesOfPerPixelPrograms) {
    struct Row {
        int width, height;
        TextureFormat format;
        FilterMode filter;
        TextureWrapMode wrap;
    };
    // The targets are 64 by 36, so these sizes give equal, doubled and shrunken scales. 7x5 and
    // 24x9 give uneven steps: 64 / 7 is about 9.14 pixels a texel. Alpha8 covers a source with a
    // single channel.
    const Row sources[] = {
        {64, 36, TextureFormat::RGBA32, FilterMode::Bilinear, TextureWrapMode::Clamp},   // 1:1
        {64, 36, TextureFormat::RGBA32, FilterMode::Point, TextureWrapMode::Repeat},     // 1:1
        {32, 18, TextureFormat::RGBA32, FilterMode::Bilinear, TextureWrapMode::Repeat},  // magnified
        {100, 50, TextureFormat::RGBA32, FilterMode::Bilinear, TextureWrapMode::Clamp},  // minified
        {7, 5, TextureFormat::RGBA32, FilterMode::Point, TextureWrapMode::Clamp},
        {24, 9, TextureFormat::Alpha8, FilterMode::Bilinear, TextureWrapMode::Repeat},
        {24, 9, TextureFormat::Alpha8, FilterMode::Point, TextureWrapMode::Clamp},
    };
    for (const Row& row : sources) {
        for (const Uv uv : {Uv::Plain, Uv::Tiled, Uv::Turned}) {
            Ref<Texture2D> source = NoiseTexture(row.width, row.height, row.format, row.filter, row.wrap);
            // Alpha blending over a patterned destination checks the blend of every pixel too.
            Ref<RenderTexture> perPixel = RenderTexture::Create(64, 36, 0);
            Ref<RenderTexture> byRow = RenderTexture::Create(64, 36, 0);
            // The noise goes into one target and is copied to the other. Both must hold the same
            // bytes before the tinted blits, because alpha blending reads the destination and a
            // differing background would fail the comparison by itself.
            Graphics::Blit(
                NoiseTexture(64, 36, TextureFormat::RGBA32, FilterMode::Point, TextureWrapMode::Clamp),
                perPixel);
            Graphics::Blit(perPixel, byRow);
            Graphics::Blit(source, perPixel, SampleMaterial(false, uv));
            Graphics::Blit(source, byRow, SampleMaterial(true, uv));
            // The bytes must match exactly, with no tolerance for rounding. The assertion ends the
            // test at the first of the 21 combinations that differs, and the message says which
            // one it was.
            ASSERT_EQ(perPixel->rawData(), byRow->rawData())
                << row.width << "x" << row.height << " filter " << static_cast<int>(row.filter) << " wrap "
                << static_cast<int>(row.wrap) << " uv " << static_cast<int>(uv);
        }
    }
}

// Stretches a black and a white texel over four pixels, once with no material and once with the
// built-in blit shader, then checks the rounding against values worked out by hand.
TEST_F(BlitProgramTest, PlainBlitsMatchTheBlitShaderAndRoundToNearest) {
    Ref<Texture2D> source = Texture2D::Create(2, 1);
    source->SetPixel32(0, 0, Color32(0, 0, 0, 255));
    source->SetPixel32(1, 0, Color32(255, 255, 255, 255));
    // Clamping lets the outer pixels take the edge texel whole. With Repeat, pixel 0 would mix in
    // a quarter of the white texel from the far side and read 64, not 0.
    source->SetWrapMode(TextureWrapMode::Clamp);
    Ref<RenderTexture> plain = RenderTexture::Create(4, 1, 0);
    Ref<RenderTexture> shaded = RenderTexture::Create(4, 1, 0);
    Graphics::Blit(source, plain);
    Graphics::Blit(source, shaded, Material::Create(Shader::Find(kBlitShaderName)));
    EXPECT_EQ(plain->rawData(), shaded->rawData());
    // Centres at 1/8, 3/8, 5/8, 7/8 weigh the texels 1:0, 3:1, 1:3, 0:1; 63.75 rounds up.
    const std::uint8_t expected[] = {0, 64, 191, 255};
    // Pixel 1 is a quarter white, 255 / 4 = 63.75, which gives 64; pixel 2 is three quarters,
    // 191.25, which gives 191. Cutting off the fraction would turn the 64 into 63.
    for (int x = 0; x < 4; ++x) EXPECT_EQ(plain->GetPixel32(x, 0).r, expected[x]) << x;
}

TEST_F(BlitProgramTest, VertexProgramsMoveWhatAPassDraws) {
    // A blit's quad spans (0, 0)..(1, 1) over the destination: halving x leaves the right half alone.
    ShaderDesc desc;
    desc.name = "Test/LeftHalf";
    desc.properties = {{"_MainTex", ShaderPropertyType::Texture, Vector4::zero(), "white"},
                       {"_Color", ShaderPropertyType::Color, Vector4::one(), ""}};
    ShaderPass pass;
    pass.blend = raster::BlendMode::Opaque;
    pass.vertex = [](ShaderVertex& v, const MaterialView&) { v.position.x *= 0.5f; };
    desc.passes = {pass};
    Ref<Material> left = Material::Create(Shader::Register(desc));
    Ref<RenderTexture> target = RenderTexture::Create(8, 2, 0);
    Graphics::Blit(Texture2D::whiteTexture(), target, left);
    for (int x = 0; x < 8; ++x) {
        // Half of 8 pixels is 4, so columns 0 to 3 are white. The others keep the zero bytes of a
        // new target, alpha included, as nothing was drawn there.
        EXPECT_EQ(target->GetPixel32(x, 1), x < 4 ? kWhite : Color32(0, 0, 0, 0)) << x;
    }

    // On a renderer the program sees world positions: the sprite is drawn 20 units to the right.
    desc.name = "Test/Shifted";
    // The pass was copied into desc.passes, so changes must go through passes[0]; editing the
    // local variable would no longer reach the shader.
    desc.passes[0].blend = raster::BlendMode::Alpha;
    desc.passes[0].vertex = [](ShaderVertex& v, const MaterialView&) { v.position.x += 20.0f; };
    AddCamera();
    AddSprite("Red", SolidSprite(kRed), Vector3(10.0f, 18.0f, 0.0f))
        ->SetSharedMaterial(Material::Create(Shader::Register(desc)));
    world.Step();
    // Both probes sit 2 units right of and 2 above a possible sprite corner: (12, 20) belongs to
    // the unshifted place at x = 10 and must be empty, (32, 20) to the shifted one at x = 30.
    EXPECT_EQ(Pixel(12, 20), kBlack);
    EXPECT_EQ(Pixel(32, 20), kRed);
}

// A pass whose byte program writes, for each pixel, bytes of its coordinates: the span program
// writes the same bytes as colours, so wherever the byte program runs the result must not change.
TEST_F(BlitProgramTest, ByteProgramsWriteWhatTheSpanProgramWouldForOpaqueBlits) {
    // Shared by the span and the byte program so that the two cannot drift apart. The casts keep
    // the low 8 bits: x = 299 gives 43, and row 4 gives 4 * 7 + 1 = 29.
    const auto code = [](const raster::Span& span, int i) {
        return std::array<std::uint8_t, 4>{
            static_cast<std::uint8_t>(span.u[i] >> 16), static_cast<std::uint8_t>(span.v[i] >> 16),
            static_cast<std::uint8_t>(span.x0 + i), static_cast<std::uint8_t>(span.y * 7 + 1)};
    };
    // Counts the runs of the byte program. The registered lambda holds it by reference, so it has
    // to outlive the blits below.
    int byteSpans = 0;
    const auto material = [&](raster::BlendMode blend, bool bytes) {
        ShaderDesc desc;
        desc.name = std::string("Test/Coded") + std::to_string(static_cast<int>(blend)) + (bytes ? "B" : "");
        desc.properties = {{"_MainTex", ShaderPropertyType::Texture, Vector4::zero(), "white"}};
        ShaderPass pass;
        pass.blend = blend;
        pass.span = [code, blend](const raster::Span& span, const MaterialView&, Color* out) {
            for (int i = 0; i < span.count; ++i) {
                const std::array<std::uint8_t, 4> c = code(span, i);
                // Under alpha blending the alpha is fixed at 255. The coded value is as low as 1
                // in row 0 and would let the colour almost vanish into the background.
                out[i] = Color32(c[0], c[1], c[2], blend == raster::BlendMode::Opaque ? c[3] : 255);
            }
        };
        if (bytes) {
            pass.bytes = [code, &byteSpans](const raster::Span& span, const MaterialView&,
                                            std::uint8_t* out) {
                ++byteSpans;
                for (int i = 0; i < span.count; ++i) std::memcpy(out + i * 4, code(span, i).data(), 4);
            };
        }
        desc.passes = {pass};
        return Material::Create(Shader::Register(desc));
    };
    // Wider than a span (256 pixels), so rows come in two pieces.
    const Ref<Texture2D> source =
        NoiseTexture(300, 5, TextureFormat::RGBA32, FilterMode::Bilinear, TextureWrapMode::Clamp);
    for (const raster::BlendMode blend : {raster::BlendMode::Opaque, raster::BlendMode::Alpha}) {
        Ref<RenderTexture> bySpan = RenderTexture::Create(300, 5, 0);
        Ref<RenderTexture> byBytes = RenderTexture::Create(300, 5, 0);
        // Reset for each blend mode, so the count below belongs to one mode. The span-only
        // material has no byte program and adds nothing to it.
        byteSpans = 0;
        Graphics::Blit(source, bySpan, material(blend, false));
        Graphics::Blit(source, byBytes, material(blend, true));
        EXPECT_EQ(bySpan->rawData(), byBytes->rawData()) << static_cast<int>(blend);
        // Opaque blits go through the byte program, two pieces a row; blended ones never.
        EXPECT_EQ(byteSpans, blend == raster::BlendMode::Opaque ? 10 : 0);
    }
}

}  // namespace
}  // namespace eng::test
