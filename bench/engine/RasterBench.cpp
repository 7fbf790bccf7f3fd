#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/render/raster/Framebuffer.h"
#include "engine/render/raster/Rasterizer.h"
#include "engine/render/raster/Sampler.h"

namespace {

using namespace eng::raster;

// A 64 × 64 RGBA texture with some transparency, rows bottom-up.
std::vector<std::uint8_t> MakeTexels(int size) {
    std::vector<std::uint8_t> texels;
    texels.reserve(static_cast<std::size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            texels.push_back(static_cast<std::uint8_t>(x * 4));
            texels.push_back(static_cast<std::uint8_t>(y * 4));
            texels.push_back(static_cast<std::uint8_t>((x ^ y) * 4));
            texels.push_back(static_cast<std::uint8_t>(((x + y) % 3 == 0) ? 0 : 200));
        }
    }
    return texels;
}

Vertex Corner(float x, float y, float u, float v) {
    Vertex out;
    out.x = x;
    out.y = y;
    out.u = u;
    out.v = v;
    return out;
}

// 2,000 alpha-blended 16 × 16 point-sampled sprites from one texture into a 640 × 360 frame.
void BM_Raster_2000AlphaSprites(benchmark::State& state) {
    const std::vector<std::uint8_t> texels = MakeTexels(64);
    const ImageView image{texels.data(), 64, 64, 4, SampleFilter::Point, SampleWrap::Clamp};
    Framebuffer fb(640, 360);
    Rasterizer raster(fb);
    DrawState draw;
    draw.blend = BlendMode::Alpha;
    draw.texture = &image;
    for (auto _ : state) {
        fb.Clear(eng::Color32(30, 40, 50, 255));
        for (int i = 0; i < 2000; ++i) {
            // Spread over the frame at fractional positions; each sprite uses a 16 × 16 cell of the atlas.
            const float x = static_cast<float>((i * 37) % 624) + 0.25f;
            const float y = static_cast<float>((i * 53) % 344) + 0.5f;
            const float u0 = static_cast<float>(i % 4) * 0.25f, v0 = static_cast<float>((i / 4) % 4) * 0.25f;
            raster.DrawQuad(Corner(x, y, u0, v0), Corner(x + 16, y, u0 + 0.25f, v0),
                            Corner(x + 16, y + 16, u0 + 0.25f, v0 + 0.25f), Corner(x, y + 16, u0, v0 + 0.25f),
                            draw);
        }
        benchmark::DoNotOptimize(fb.pixels().data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Raster_2000AlphaSprites)->Unit(benchmark::kMillisecond);

// One bilinear textured quad over the whole 640 × 360 frame.
void BM_Raster_FullScreenBilinearQuad(benchmark::State& state) {
    const std::vector<std::uint8_t> texels = MakeTexels(64);
    const ImageView image{texels.data(), 64, 64, 4, SampleFilter::Bilinear, SampleWrap::Repeat};
    Framebuffer fb(640, 360);
    Rasterizer raster(fb);
    DrawState draw;
    draw.blend = BlendMode::Opaque;
    draw.texture = &image;
    for (auto _ : state) {
        raster.DrawQuad(Corner(0, 0, 0, 0), Corner(640, 0, 3, 0), Corner(640, 360, 3, 2),
                        Corner(0, 360, 0, 2), draw);
        benchmark::DoNotOptimize(fb.pixels().data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Raster_FullScreenBilinearQuad)->Unit(benchmark::kMillisecond);

}  // namespace
