#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/render/raster/Framebuffer.h"
#include "engine/render/raster/Rasterizer.h"

// DrawPairAsRect fills a tile chunk's triangle pair (p, q, r), (q, p, s) as one rectangle, also when
// the corner colours differ (lit cells). Every byte must be that of the two triangles drawn as given:
// the same owner for pixels on the shared diagonal and each triangle's colour formed in its own order.

namespace eng::raster {
namespace {

constexpr int kWidth = 40;
constexpr int kHeight = 32;

struct Texture {
    std::vector<std::uint8_t> texels;
    ImageView view;
};

// Every texel different, alpha over 0..255 including both ends (one channel: alpha alone).
Texture MakeTexture(int width, int height, int channels, bool opaque) {
    Texture t;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int i = y * width + x;
            if (channels == 4) {
                t.texels.push_back(static_cast<std::uint8_t>(x * 29 + y * 3 + 40));
                t.texels.push_back(static_cast<std::uint8_t>(y * 31 + x + 90));
                t.texels.push_back(static_cast<std::uint8_t>(i * 7 + 150));
            }
            const int alpha[] = {0, 255, 128, 200, 31};
            t.texels.push_back(static_cast<std::uint8_t>(opaque ? 255 : alpha[i % 5]));
        }
    }
    t.view = ImageView{t.texels.data(), width, height, channels, SampleFilter::Point, SampleWrap::Repeat};
    return t;
}

// `everyByte`: each run of 256 pixels holds every value in every channel, each channel in its own order.
Framebuffer MakeTarget(int width = kWidth, int height = kHeight, bool everyByte = false) {
    Framebuffer fb(width, height, true);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int i = y * width + x;
            fb.SetPixel(
                x, y,
                everyByte
                    ? Color32(static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 7 + 3),
                              static_cast<std::uint8_t>(i * 13 + 5), static_cast<std::uint8_t>(255 - i))
                    : Color32(static_cast<std::uint8_t>(x * 6), static_cast<std::uint8_t>(y * 8),
                              static_cast<std::uint8_t>(100 + x + y), static_cast<std::uint8_t>(60 + x * 4)));
        }
    }
    return fb;
}

Vertex Corner(float x, float y, float u, float v, Color color) {
    Vertex out;
    out.x = x;
    out.y = y;
    out.u = u;
    out.v = v;
    out.color = color;
    return out;
}

// A cell: corners (x0, y0), (x1, y0), (x0, y1), (x1, y1) as a chunk lists them, with u following x
// and v following y, and a colour for each.
struct Cell {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
    Color colors[4];
};

// The four corners; `pair` picks p, q and r, s from them: 0 is the chunk's (3, 0, 2), (0, 3, 1), up to
// kDiagonalPairs the same diagonal turned round or the other diagonal, then pairs that share a side.
void PairOf(const Cell& c, int pair, Vertex& p, Vertex& q, Vertex& r, Vertex& s) {
    const Vertex v[4] = {
        Corner(c.x0, c.y0, c.u0, c.v0, c.colors[0]), Corner(c.x1, c.y0, c.u1, c.v0, c.colors[1]),
        Corner(c.x0, c.y1, c.u0, c.v1, c.colors[2]), Corner(c.x1, c.y1, c.u1, c.v1, c.colors[3])};
    static constexpr int kPairs[][4] = {{3, 0, 2, 1}, {0, 3, 1, 2}, {1, 2, 0, 3}, {2, 1, 3, 0},
                                        {3, 0, 1, 2}, {1, 2, 3, 0}, {0, 1, 2, 3}, {1, 3, 2, 0}};
    const int* k = kPairs[pair];
    p = v[k[0]];
    q = v[k[1]];
    r = v[k[2]];
    s = v[k[3]];
}
constexpr int kPairCount = 8;
constexpr int kDiagonalPairs = 6;  // the last two share a side of the cell

struct Outcome {
    bool rect = false;  // DrawPairAsRect took the pair
    int mismatches = 0;
    std::string first;  // the first differing pixel
};

// Draws the pair through DrawPairAsRect (the triangles as given where it refuses, as the frame drawer
// does) and as the two triangles into another target, and compares every byte.
Outcome Compare(const Vertex& p, const Vertex& q, const Vertex& r, const Vertex& s, const DrawState& state,
                const RectInt* scissor, int width = kWidth, int height = kHeight, bool everyByte = false) {
    Framebuffer rect = MakeTarget(width, height, everyByte), triangles = MakeTarget(width, height, everyByte);
    const Framebuffer before = MakeTarget(width, height, everyByte);
    Rasterizer a(rect), b(triangles);
    if (scissor != nullptr) {
        a.SetScissor(*scissor);
        b.SetScissor(*scissor);
    }
    Outcome out;
    out.rect = a.DrawPairAsRect(p, q, r, s, state);
    if (out.rect) {
        EXPECT_EQ(a.stats().triangles, 0u);
    } else {
        // A refusal draws nothing.
        EXPECT_EQ(rect.pixels(), before.pixels());
        a.DrawTriangle(p, q, r, state);
        a.DrawTriangle(q, p, s, state);
    }
    b.DrawTriangle(p, q, r, state);
    b.DrawTriangle(q, p, s, state);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Color32 c = rect.GetPixel(x, y), t = triangles.GetPixel(x, y);
            if (c.r == t.r && c.g == t.g && c.b == t.b && c.a == t.a) continue;
            if (out.mismatches++ == 0) {
                out.first = testing::PrintToString(x) + "," + testing::PrintToString(y) + ": rect " +
                            testing::PrintToString(int(c.r)) + " " + testing::PrintToString(int(c.g)) + " " +
                            testing::PrintToString(int(c.b)) + " " + testing::PrintToString(int(c.a)) +
                            ", triangles " + testing::PrintToString(int(t.r)) + " " +
                            testing::PrintToString(int(t.g)) + " " + testing::PrintToString(int(t.b)) + " " +
                            testing::PrintToString(int(t.a));
            }
        }
    }
    return out;
}

const BlendMode kModes[] = {BlendMode::Opaque, BlendMode::Alpha, BlendMode::Additive, BlendMode::Multiply,
                            BlendMode::Premultiplied};

TEST(RasterizerLitPair, LitCellsMatchTheirTwoTrianglesByteForByte) {
    const Color dark(0.2f, 0.25f, 0.3f, 1.0f), warm(1.0f, 0.7f, 0.35f, 1.0f), mid(0.55f, 0.5f, 0.45f, 1.0f);
    const Color faded(0.9f, 0.8f, 0.7f, 0.4f), red = Color::red();
    struct Lighting {
        const char* name;
        Color colors[4];
    };
    const Lighting lightings[] = {
        {"every corner its own", {dark, warm, mid, faded}},
        {"one corner lit", {dark, dark, dark, warm}},
        {"the other corner lit", {warm, dark, dark, dark}},
        {"a corner off the diagonal lit", {dark, warm, dark, dark}},
        {"lit along one side", {dark, dark, warm, warm}},
        {"alpha alone differs", {faded, red, red, red}},
    };
    struct Geometry {
        const char* name;
        float x0, y0, x1, y1;
    };
    const Geometry geometries[] = {
        {"integer", 2.0f, 3.0f, 18.0f, 15.0f},
        {"fractional", 1.25f, 0.7f, 13.6f, 9.45f},
        {"half pixels", 0.5f, 2.5f, 7.5f, 19.5f},
        {"tall and narrow", 3.3f, 1.0f, 6.9f, 30.0f},
        {"one pixel", 4.3f, 4.3f, 5.2f, 5.2f},
        {"past the edges", -6.5f, -3.25f, 47.0f, 35.0f},
        {"mirrored", 17.0f, 14.5f, 2.25f, 1.0f},
        // Diagonals through pixel centres: which triangle owns them shows where one is flat.
        {"square", 2.0f, 2.0f, 14.0f, 14.0f},
        {"square on half pixels", 4.5f, 3.5f, 20.5f, 19.5f},
        {"flipped in y", 5.0f, 20.0f, 25.0f, 6.5f},
    };
    struct Mapping {
        const char* name;
        float u0, v0, u1, v1;
    };
    const Mapping mappings[] = {
        {"atlas cell", 0.25f, 0.5f, 0.5f, 0.75f},
        {"flipped", 1.0f, 1.0f, 0.0f, 0.0f},
        {"tiled past the edges", -1.3f, -0.6f, 2.1f, 1.7f},
    };
    const Texture rgba = MakeTexture(8, 4, 4, false), opaque = MakeTexture(5, 3, 4, true),
                  alpha = MakeTexture(4, 4, 1, false);
    const Texture* textures[] = {&rgba, &opaque, &alpha};
    const RectInt scissor(3, 2, 11, 9);
    int rects = 0, cases = 0;
    for (const Lighting& l : lightings) {
        for (const Geometry& g : geometries) {
            for (const Mapping& m : mappings) {
                for (int pair = 0; pair < kPairCount; ++pair) {
                    for (const Texture* texture : textures) {
                        for (BlendMode mode : kModes) {
                            // Every mode on the rgba texture; the others with alpha blending and
                            // premultiplied, which read their alpha as the lit colour scales it.
                            if (texture != &rgba && mode != BlendMode::Alpha &&
                                mode != BlendMode::Premultiplied)
                                continue;
                            for (bool clipped : {false, true}) {
                                SCOPED_TRACE(testing::Message()
                                             << l.name << " / " << g.name << " / " << m.name << " / pair "
                                             << pair << " / channels " << texture->view.channels << " blend "
                                             << int(mode) << (clipped ? " clipped" : ""));
                                const Cell cell{
                                    g.x0, g.y0, g.x1,
                                    g.y1, m.u0, m.v0,
                                    m.u1, m.v1, {l.colors[0], l.colors[1], l.colors[2], l.colors[3]}};
                                Vertex p, q, r, s;
                                PairOf(cell, pair, p, q, r, s);
                                DrawState state;
                                state.blend = mode;
                                state.texture = &texture->view;
                                const Outcome o = Compare(p, q, r, s, state, clipped ? &scissor : nullptr);
                                EXPECT_EQ(o.mismatches, 0) << o.first;
                                EXPECT_EQ(o.rect, pair < kDiagonalPairs);
                                rects += o.rect;
                                ++cases;
                            }
                        }
                    }
                }
            }
        }
    }
    EXPECT_EQ(rects * kPairCount, cases * kDiagonalPairs);
}

TEST(RasterizerLitPair, RandomLitCellsMatchTheirTwoTrianglesByteForByte) {
    // Cells on and off the 1/16 grid, every pair order, colours with shared and distinct corners,
    // textures with and without transparency, all blend modes, with and without a scissor.
    std::mt19937 random(20261228);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const Texture rgba = MakeTexture(8, 4, 4, false), opaque = MakeTexture(16, 16, 4, true),
                  alpha = MakeTexture(4, 4, 1, false);
    const Texture* textures[] = {&rgba, &opaque, &alpha};
    const auto coordinate = [&](float low, float high) {
        const float x = low + (high - low) * unit(random);
        // Half on the snapping grid, half anywhere.
        return random() % 2 == 0 ? static_cast<float>(static_cast<int>(x * 16.0f)) / 16.0f : x;
    };
    const auto color = [&] {
        const float a = random() % 3 == 0 ? unit(random) : 1.0f;
        return Color(unit(random), unit(random), unit(random), a);
    };
    int rects = 0, mismatched = 0;
    constexpr int kRounds = 3000;
    for (int round = 0; round < kRounds; ++round) {
        Cell cell{};
        cell.x0 = coordinate(-4.0f, kWidth - 2.0f);
        cell.y0 = coordinate(-4.0f, kHeight - 2.0f);
        cell.x1 = cell.x0 + (random() % 2 == 0 ? 1.0f : -1.0f) * coordinate(0.3f, 24.0f);
        cell.y1 = cell.y0 + (random() % 2 == 0 ? 1.0f : -1.0f) * coordinate(0.3f, 24.0f);
        // Square cells put their diagonal through pixel centres.
        if (random() % 4 == 0) cell.y1 = cell.y0 + (random() % 2 == 0 ? 1.0f : -1.0f) * (cell.x1 - cell.x0);
        cell.u0 = coordinate(-2.0f, 2.0f);
        cell.u1 = coordinate(-2.0f, 2.0f);
        cell.v0 = coordinate(-2.0f, 2.0f);
        cell.v1 = coordinate(-2.0f, 2.0f);
        for (Color& c : cell.colors) c = color();
        if (random() % 4 == 0) cell.colors[random() % 4] = cell.colors[random() % 4];
        if (random() % 3 == 0) {
            // Three corners alike: one triangle flat, the other lit.
            const Color odd = cell.colors[0];
            for (Color& c : cell.colors) c = cell.colors[1];
            cell.colors[random() % 4] = odd;
        }
        if (random() % 4 == 0) cell.colors[1] = cell.colors[2] = cell.colors[3] = cell.colors[0];
        Vertex p, q, r, s;
        PairOf(cell, static_cast<int>(random() % kDiagonalPairs), p, q, r, s);
        DrawState state;
        state.blend = kModes[random() % 5];
        state.texture = &textures[random() % 3]->view;
        const RectInt scissor(static_cast<int>(random() % 20), static_cast<int>(random() % 16),
                              static_cast<int>(random() % 30), static_cast<int>(random() % 24));
        const Outcome o = Compare(p, q, r, s, state, random() % 3 == 0 ? &scissor : nullptr);
        rects += o.rect;
        if (o.mismatches != 0 && ++mismatched <= 3) {
            ADD_FAILURE() << "round " << round << ": " << o.mismatches << " pixels differ, first " << o.first;
        }
    }
    EXPECT_EQ(mismatched, 0);
    EXPECT_EQ(rects, kRounds) << "every cell goes through the rectangle path";
}

TEST(RasterizerLitPair, WideAndHugeCellsKeepTheirBytes) {
    // The scan works out texel columns 256 at a time; the split along the diagonal goes on across.
    const Texture rgba = MakeTexture(8, 4, 4, false);
    const Color a(0.2f, 0.3f, 0.9f, 1.0f), b(1.0f, 0.8f, 0.1f, 0.6f);
    const Cell cells[] = {{-3.3f, 0.6f, 590.7f, 9.2f, 0.0f, 0.0f, 37.0f, 1.0f, {a, b, b, a}},
                          {600.0f, 11.5f, 1.5f, 0.25f, 3.0f, 1.0f, -20.0f, 0.0f, {a, a, a, b}}};
    for (const Cell& cell : cells) {
        for (int pair = 0; pair < kDiagonalPairs; ++pair) {
            SCOPED_TRACE(testing::Message() << "pair " << pair << " from " << cell.x0);
            Vertex p, q, r, s;
            PairOf(cell, pair, p, q, r, s);
            DrawState state;
            state.texture = &rgba.view;
            const Outcome o = Compare(p, q, r, s, state, nullptr, 600, 12);
            EXPECT_TRUE(o.rect);
            EXPECT_EQ(o.mismatches, 0) << o.first;
        }
    }
    // Edge values beyond 32 bits' reach (a cell thousands of pixels across, mostly off screen).
    const Cell huge{-2000.3f, -1500.6f, 2100.2f, 1800.9f, -40.0f, -30.0f, 41.0f, 33.0f, {a, b, a, a}};
    for (int pair = 0; pair < kDiagonalPairs; ++pair) {
        SCOPED_TRACE(testing::Message() << "huge, pair " << pair);
        Vertex p, q, r, s;
        PairOf(huge, pair, p, q, r, s);
        DrawState state;
        state.texture = &rgba.view;
        const Outcome o = Compare(p, q, r, s, state, nullptr);
        EXPECT_TRUE(o.rect);
        EXPECT_EQ(o.mismatches, 0) << o.first;
    }
}

TEST(RasterizerLitPair, OutOfRangeCornerColoursOverEveryDestinationByte) {
    // Colours past 0..1, huge, infinite and NaN reach the packing's clamp, and over a target of every
    // byte value the blends read back every destination; runs of every length up to the cell's width.
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const Color over(1.7f, -0.4f, 3.0f, 1.0f), huge(1e30f, 0.5f, -1e30f, 0.8f),
        endless(inf, 0.2f, -inf, 1.5f);
    const Color undefined(nan, 0.3f, 0.6f, 0.5f), negativeAlpha(0.5f, 0.9f, 0.1f, -0.3f),
        plain(0.3f, 0.6f, 0.9f, 0.7f);
    const Color lightings[][4] = {{over, plain, huge, negativeAlpha},
                                  {plain, endless, plain, plain},
                                  {undefined, plain, plain, over},
                                  {huge, huge, plain, endless}};
    struct Geometry {
        float x0, y0, x1, y1;
    };
    // Over the whole target, and narrow cells whose rows are 1 to 8 pixels long.
    const Geometry geometries[] = {
        {-1.3f, -0.7f, 65.2f, 16.4f}, {2.0f, 1.0f, 10.5f, 15.0f}, {20.25f, 0.5f, 13.0f, 16.0f}};
    const Texture rgba = MakeTexture(8, 4, 4, false), alpha = MakeTexture(4, 4, 1, false);
    for (const Color(&colors)[4] : lightings) {
        for (const Geometry& g : geometries) {
            for (const Texture* texture : {&rgba, &alpha}) {
                for (BlendMode mode : kModes) {
                    for (int pair = 0; pair < kDiagonalPairs; ++pair) {
                        SCOPED_TRACE(testing::Message() << "lighting " << (&colors - lightings) << " from "
                                                        << g.x0 << " channels " << texture->view.channels
                                                        << " blend " << int(mode) << " pair " << pair);
                        const Cell cell{g.x0, g.y0, g.x1,
                                        g.y1, 0.0f, 0.0f,
                                        3.0f, 2.0f, {colors[0], colors[1], colors[2], colors[3]}};
                        Vertex p, q, r, s;
                        PairOf(cell, pair, p, q, r, s);
                        DrawState state;
                        state.blend = mode;
                        state.texture = &texture->view;
                        const Outcome o = Compare(p, q, r, s, state, nullptr, 64, 16, true);
                        EXPECT_TRUE(o.rect);
                        EXPECT_EQ(o.mismatches, 0) << o.first;
                    }
                }
            }
        }
    }
}

TEST(RasterizerLitPair, LitCellsTheRectangleCannotReproduceAreLeftToTheTriangles) {
    const Texture rgba = MakeTexture(8, 4, 4, false);
    const Cell lit{2.0f,  3.0f, 18.0f,
                   15.0f, 0.0f, 0.0f,
                   1.0f,  1.0f, {Color::red(), Color::white(), Color::blue(), Color::green()}};
    ImageView bilinear = rgba.view;
    bilinear.filter = SampleFilter::Bilinear;
    const FragmentFunction fragment = [](const Fragment& f) { return f.color; };
    struct Case {
        const char* name;
        DrawState state;
        bool turned = false;
    };
    std::vector<Case> cases(6);
    cases[0].name = "untextured";
    cases[1].name = "bilinear";
    cases[1].state.texture = &bilinear;
    cases[2].name = "depth tested";
    cases[2].state.texture = &rgba.view;
    cases[2].state.depthTest = true;
    cases[3].name = "depth written";
    cases[3].state.texture = &rgba.view;
    cases[3].state.depthWrite = true;
    cases[4].name = "fragment function";
    cases[4].state.texture = &rgba.view;
    cases[4].state.fragment = fragment;
    cases[5].name = "texture turned a quarter";
    cases[5].state.texture = &rgba.view;
    cases[5].turned = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vertex p, q, r, s;
        PairOf(lit, 0, p, q, r, s);
        if (c.turned) {
            // u follows y and v follows x.
            std::swap(p.u, p.v);
            std::swap(q.u, q.v);
            std::swap(r.u, r.v);
            std::swap(s.u, s.v);
        }
        const Outcome o = Compare(p, q, r, s, c.state, nullptr);
        EXPECT_FALSE(o.rect);
        EXPECT_EQ(o.mismatches, 0) << o.first;
    }
    // DrawQuad and DrawQuadAsRect stand for other triangles (0-1-2, 0-2-3) and keep lit quads off
    // the rectangle path.
    Framebuffer fb = MakeTarget();
    Rasterizer r(fb);
    DrawState state;
    state.texture = &rgba.view;
    const Vertex v[4] = {Corner(2, 3, 0, 0, Color::red()), Corner(18, 3, 1, 0, Color::white()),
                         Corner(18, 15, 1, 1, Color::blue()), Corner(2, 15, 0, 1, Color::green())};
    EXPECT_FALSE(r.DrawQuadAsRect(v[0], v[1], v[2], v[3], state));
    r.DrawQuad(v[0], v[1], v[2], v[3], state);
    EXPECT_EQ(r.stats().spanQuads, 0u);
    EXPECT_EQ(r.stats().triangles, 2u);
}

}  // namespace
}  // namespace eng::raster
