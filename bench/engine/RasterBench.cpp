#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/AllocCounter.h"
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

// Allocations per iteration, so a frame that should allocate nothing shows it.
void CountAllocations(benchmark::State& state, std::size_t before) {
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(eng::bench::AllocationCount() - before),
                                                  benchmark::Counter::kAvgIterations);
}

// 2,000 alpha-blended 16 × 16 sprites from one texture into a 640 × 360 frame; `turn` rotates each
// about its centre, which takes them off the rectangle span path.
void DrawSprites(benchmark::State& state, SampleFilter filter, float turn) {
    const std::vector<std::uint8_t> texels = MakeTexels(64);
    const ImageView image{texels.data(), 64, 64, 4, filter, SampleWrap::Clamp};
    Framebuffer fb(640, 360);
    Rasterizer raster(fb);
    DrawState draw;
    draw.blend = BlendMode::Alpha;
    draw.texture = &image;
    const float c = std::cos(turn) * 8.0f, s = std::sin(turn) * 8.0f;
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) {
        fb.Clear(eng::Color32(30, 40, 50, 255));
        for (int i = 0; i < 2000; ++i) {
            // Spread over the frame at fractional positions; each sprite uses a 16 × 16 cell of the atlas.
            const float x = static_cast<float>((i * 37) % 624) + 8.25f;
            const float y = static_cast<float>((i * 53) % 344) + 8.5f;
            const float u0 = static_cast<float>(i % 4) * 0.25f, v0 = static_cast<float>((i / 4) % 4) * 0.25f;
            raster.DrawQuad(Corner(x - c + s, y - s - c, u0, v0),
                            Corner(x + c + s, y + s - c, u0 + 0.25f, v0),
                            Corner(x + c - s, y + s + c, u0 + 0.25f, v0 + 0.25f),
                            Corner(x - c - s, y - s + c, u0, v0 + 0.25f), draw);
        }
        benchmark::DoNotOptimize(fb.pixels().data());
        benchmark::ClobberMemory();
    }
    CountAllocations(state, before);
}

// Point-sampled, as pixel art is drawn.
void BM_Raster_2000AlphaSprites(benchmark::State& state) { DrawSprites(state, SampleFilter::Point, 0.0f); }
BENCHMARK(BM_Raster_2000AlphaSprites)->Unit(benchmark::kMillisecond);

void BM_Raster_2000AlphaSpritesBilinear(benchmark::State& state) {
    DrawSprites(state, SampleFilter::Bilinear, 0.0f);
}
BENCHMARK(BM_Raster_2000AlphaSpritesBilinear)->Unit(benchmark::kMillisecond);

// The same sprites turned by 30°: general triangles with edge functions.
void BM_Raster_2000TurnedAlphaSprites(benchmark::State& state) {
    DrawSprites(state, SampleFilter::Point, 0.5235988f);
}
BENCHMARK(BM_Raster_2000TurnedAlphaSprites)->Unit(benchmark::kMillisecond);

// One bilinear textured quad over the whole 640 × 360 frame.
void BM_Raster_FullScreenBilinearQuad(benchmark::State& state) {
    const std::vector<std::uint8_t> texels = MakeTexels(64);
    const ImageView image{texels.data(), 64, 64, 4, SampleFilter::Bilinear, SampleWrap::Repeat};
    Framebuffer fb(640, 360);
    Rasterizer raster(fb);
    DrawState draw;
    draw.blend = BlendMode::Opaque;
    draw.texture = &image;
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) {
        raster.DrawQuad(Corner(0, 0, 0, 0), Corner(640, 0, 3, 0), Corner(640, 360, 3, 2),
                        Corner(0, 360, 0, 2), draw);
        benchmark::DoNotOptimize(fb.pixels().data());
        benchmark::ClobberMemory();
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_Raster_FullScreenBilinearQuad)->Unit(benchmark::kMillisecond);

// A 640 × 360 layer of 14.4-pixel tile cells from a point-sampled atlas, lit by corner colours that
// differ from corner to corner (as a tile chunk's vertex paint), each cell two triangles (p, q, r),
// (q, p, s) as chunks index them. `pairs` draws them as the frame drawer does (DrawPairAsRect, the
// triangles where it refuses); otherwise as the triangles alone.
void DrawLitTiles(benchmark::State& state, bool pairs) {
    const std::vector<std::uint8_t> texels = MakeTexels(64);
    const ImageView image{texels.data(), 64, 64, 4, SampleFilter::Point, SampleWrap::Clamp};
    Framebuffer fb(640, 360);
    Rasterizer raster(fb);
    DrawState draw;
    draw.blend = BlendMode::Alpha;
    draw.texture = &image;
    constexpr float kCell = 14.4f;
    const auto light = [](int x, int y) {
        const float l = 0.3f + 0.7f * static_cast<float>((x * 7 + y * 13) % 17) / 16.0f;
        return eng::Color(l, l * 0.9f, l * 0.8f, 1.0f);
    };
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) {
        fb.Clear(eng::Color32(30, 40, 50, 255));
        for (int cy = 0; cy * kCell < 360.0f; ++cy) {
            for (int cx = 0; cx * kCell < 640.0f; ++cx) {
                const float x0 = 0.3f + static_cast<float>(cx) * kCell,
                            y0 = 0.2f + static_cast<float>(cy) * kCell;
                const float u0 = static_cast<float>(cx % 4) * 0.25f, v0 = static_cast<float>(cy % 4) * 0.25f;
                // Corners (x0, y1), (x1, y1), (x0, y0), (x1, y0): the pair (3, 0, 2), (0, 3, 1).
                Vertex v[4] = {Corner(x0, y0 + kCell, u0, v0 + 0.25f),
                               Corner(x0 + kCell, y0 + kCell, u0 + 0.25f, v0 + 0.25f), Corner(x0, y0, u0, v0),
                               Corner(x0 + kCell, y0, u0 + 0.25f, v0)};
                v[0].color = light(cx, cy + 1);
                v[1].color = light(cx + 1, cy + 1);
                v[2].color = light(cx, cy);
                v[3].color = light(cx + 1, cy);
                if (pairs && raster.DrawPairAsRect(v[3], v[0], v[2], v[1], draw)) continue;
                raster.DrawTriangle(v[3], v[0], v[2], draw);
                raster.DrawTriangle(v[0], v[3], v[1], draw);
            }
        }
        benchmark::DoNotOptimize(fb.pixels().data());
        benchmark::ClobberMemory();
    }
    CountAllocations(state, before);
}

void BM_Raster_LitTileLayer(benchmark::State& state) { DrawLitTiles(state, true); }
BENCHMARK(BM_Raster_LitTileLayer)->Unit(benchmark::kMicrosecond);

void BM_Raster_LitTileLayerAsTriangles(benchmark::State& state) { DrawLitTiles(state, false); }
BENCHMARK(BM_Raster_LitTileLayerAsTriangles)->Unit(benchmark::kMicrosecond);

// A frame in which nothing reaches a pixel: clears, then draws that are off screen, scissored away,
// degenerate or wholly behind the eye, through every shading stage. It must not allocate.
void BM_Raster_EmptyFrame(benchmark::State& state) {
    const std::vector<std::uint8_t> texels = MakeTexels(64);
    const ImageView image{texels.data(), 64, 64, 4, SampleFilter::Point, SampleWrap::Clamp};
    Framebuffer fb(640, 360, true);
    Rasterizer raster(fb);
    DrawState textured;
    textured.texture = &image;
    DrawState shaded;
    shaded.fragment = [](const Fragment& f) { return f.color; };
    Vertex behind[3] = {Corner(0, 0, 0, 0), Corner(50, 0, 1, 0), Corner(0, 50, 0, 1)};
    for (Vertex& v : behind) v.w = -1.0f;
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) {
        fb.Clear(eng::Color32(0, 0, 0, 255));
        fb.ClearDepth();
        for (const DrawState* draw : {&textured, &shaded}) {
            raster.ResetScissor();
            raster.DrawQuad(Corner(700, 10, 0, 0), Corner(716, 10, 1, 0), Corner(716, 26, 1, 1),
                            Corner(700, 26, 0, 1), *draw);
            raster.DrawTriangle(Corner(5, 5, 0, 0), Corner(25, 25, 1, 1), Corner(45, 45, 0, 1), *draw);
            raster.DrawTriangle(behind[0], behind[1], behind[2], *draw);
            raster.SetScissor(eng::RectInt(0, 0, 0, 0));
            raster.DrawQuad(Corner(10, 10, 0, 0), Corner(26, 10, 1, 0), Corner(26, 26, 1, 1),
                            Corner(10, 26, 0, 1), *draw);
        }
        benchmark::DoNotOptimize(fb.pixels().data());
        benchmark::ClobberMemory();
    }
    const bool allocated = eng::bench::AllocationCount() != before;
    CountAllocations(state, before);
    if (allocated) state.SkipWithError("a frame that draws nothing allocated");
}
BENCHMARK(BM_Raster_EmptyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
