/*
 * Draws the same shape by different routes through Rasterizer, each into an identically prepared
 * framebuffer, and compares the results exactly, with no tolerance. Small helpers build repeatable
 * textures, backgrounds and vertices. ExpectSamePixels does the common comparison and returns
 * which path DrawQuad took, so a test can assert both the pixels and the choice of path. The later
 * tests go beyond quad against triangles: they compute the expected texel for a pixel centre,
 * split one surface into pieces, and follow a very slow UV drift. Counters in stats() belong to
 * one Rasterizer, so a comparison that reads them starts with a new one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/raster/Framebuffer.h"
#include "engine/render/raster/Rasterizer.h"

// DrawQuad fills screen-aligned rectangles span by span; these tests hold it to the pixels of the two
// triangles it stands for, and check the exact UV interpolation that makes that possible.

namespace eng::raster {
namespace {

// The target is small so that every pixel can be compared in thousands of combinations. Several
// geometries below reach outside 0..24 by 0..20 on purpose, so changing these sizes changes which
// cases are clipped.
constexpr int kWidth = 24;
constexpr int kHeight = 20;

// The view is built from the address of the texel storage, so the two belong together. Moving a
// Texture keeps the vector's buffer and the view stays valid; a copy's view would still refer to
// the buffer of the source, and appending texels later could move the buffer away.
struct Texture {
    std::vector<std::uint8_t> texels;
    ImageView view;
};

// Every texel different, alpha spread over 0..255 including both ends.
Texture MakeTexture(int width, int height, int channels) {
    Texture t;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Row-major texel number. It drives one colour channel and the alpha cycle, so
            // neighbouring rows differ even where x is the same.
            const int i = y * width + x;
            if (channels == 4) {
                // The casts wrap modulo 256 on larger textures: x = 9, y = 0 gives 261, stored as
                // 5.
                t.texels.push_back(static_cast<std::uint8_t>(x * 29 + y * 3));
                t.texels.push_back(static_cast<std::uint8_t>(y * 31 + x));
                t.texels.push_back(static_cast<std::uint8_t>(i * 7));
            }
            // The five values repeat along the row-major order. With a width of 8, row 1 starts at
            // index 8 and so at alpha 200, not at 0 again, which keeps alpha from lining up with
            // the columns. A one-channel texture holds just this byte per texel.
            const int alpha[] = {0, 255, 128, 200, 31};
            t.texels.push_back(static_cast<std::uint8_t>(alpha[i % 5]));
        }
    }
    t.view = ImageView{t.texels.data(), width, height, channels, SampleFilter::Point, SampleWrap::Repeat};
    return t;
}

// A background with varied colour and alpha, so every blend mode reads something.
Framebuffer MakeTarget(bool withDepth) {
    Framebuffer fb(kWidth, kHeight, withDepth);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // The largest values, at x = 23 and y = 19, are 230, 228, 142 and 175, so no channel
            // wraps and the background stays a smooth ramp.
            fb.SetPixel(
                x, y,
                Color32(static_cast<std::uint8_t>(x * 10), static_cast<std::uint8_t>(y * 12),
                        static_cast<std::uint8_t>(100 + x + y), static_cast<std::uint8_t>(60 + x * 5)));
            // Quads are drawn at z = 0.5 by default, between these two depths. Whichever way the
            // depth test compares, it accepts some pixels and rejects others: (0, 0) holds 0.25
            // and (1, 0) holds 0.75.
            fb.SetDepth(x, y, (x + y) % 3 == 0 ? 0.25f : 0.75f);
        }
    }
    return fb;
}

// Leaves w at the default of Vertex; a case that needs another w changes it afterwards. The
// default z lies between the two background depths that MakeTarget writes.
Vertex Corner(float x, float y, float u, float v, Color color, float z = 0.5f) {
    Vertex out;
    out.x = x;
    out.y = y;
    out.z = z;
    out.u = u;
    out.v = v;
    out.color = color;
    return out;
}

// Two opposite corners of a rectangle. x0 may exceed x1 and y0 may exceed y1, which gives a
// mirrored quad.
struct Geometry {
    const char* name;
    float x0, y0, x1, y1;
};

// Corner UVs for corners (x0, y0), (x1, y0), (x1, y1), (x0, y1).
struct Mapping {
    const char* name;
    float u[4], v[4];
};

// Draws the same quad through DrawQuad and as its two triangles; returns whether DrawQuad took the
// span path, and fails the test on any byte of colour or depth that differs.
bool ExpectSamePixels(const Vertex (&q)[4], const DrawState& state, bool withDepth, const RectInt* scissor) {
    Framebuffer quad = MakeTarget(withDepth), triangles = MakeTarget(withDepth);
    const Framebuffer before = MakeTarget(withDepth);
    // Each rasterizer gets its own target and starts with its own counters, so after one DrawQuad
    // the span counter can be read as a yes or no.
    Rasterizer a(quad), b(triangles);
    if (scissor != nullptr) {
        a.SetScissor(*scissor);
        b.SetScissor(*scissor);
    }
    a.DrawQuad(q[0], q[1], q[2], q[3], state);
    // Both triangles share the diagonal from q[0] to q[2]. Another split would interpolate
    // non-affine corner values differently, so the fallback cases depend on this one.
    b.DrawTriangle(q[0], q[1], q[2], state);
    b.DrawTriangle(q[0], q[2], q[3], state);
    // The reference must come from the triangle path alone; if a triangle were counted as a span,
    // the comparison would prove nothing.
    EXPECT_EQ(b.stats().spanQuads, 0u);
    int mismatches = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Color32 p = quad.GetPixel(x, y), t = triangles.GetPixel(x, y);
            const bool same = p.r == t.r && p.g == t.g && p.b == t.b && p.a == t.a &&
                              quad.GetDepth(x, y) == triangles.GetDepth(x, y);
            // The increment runs for each differing pixel, but only the first three are printed;
            // the total is checked after the loops. This keeps a broadly wrong quad from flooding
            // the log.
            if (!same && ++mismatches <= 3) {
                ADD_FAILURE() << "pixel " << x << "," << y << ": quad " << int(p.r) << " " << int(p.g) << " "
                              << int(p.b) << " " << int(p.a) << ", triangles " << int(t.r) << " " << int(t.g)
                              << " " << int(t.b) << " " << int(t.a);
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
    // The path is returned and not asserted here, because some callers expect the span path and
    // others expect the fallback. Pixel differences have already been recorded as failures by now.
    return a.stats().spanQuads == 1;
}

// Crosses geometry, UV mapping, texture, filter, wrap and blend mode. Matching pixels alone would
// also pass if DrawQuad always fell back to triangles, so the span count is checked at the end as
// well.
TEST(RasterizerSpan, RectanglesMatchTheirTwoTrianglesBitForBit) {
    // The rows aim at coverage edges. With "half pixels" the edges run through pixel centres, so
    // the tie rule decides; "one pixel" runs from 4.3 to 5.2 and holds just the centre 4.5;
    // "mirrored" has both axes reversed.
    const Geometry geometries[] = {
        {"integer", 2.0f, 3.0f, 18.0f, 15.0f},
        {"odd offsets", 3.0f, 5.0f, 10.0f, 12.0f},
        {"fractional", 1.25f, 0.7f, 13.6f, 9.45f},
        {"half pixels", 0.5f, 2.5f, 7.5f, 19.5f},
        {"one pixel", 4.3f, 4.3f, 5.2f, 5.2f},
        {"past the left and bottom", -6.5f, -3.25f, 9.75f, 8.0f},
        {"past the right and top", 15.1f, 11.9f, 31.0f, 27.0f},
        {"covers everything", -4.0f, -4.0f, 30.0f, 30.0f},
        {"mirrored", 17.0f, 14.5f, 2.25f, 1.0f},
        {"narrow and tall", 2.2f, 1.0f, 5.9f, 17.0f},
    };
    // Each mapping must be affine, meaning that opposite corners have equal sums: for "turned a
    // quarter" u gives 0 + 1 = 0 + 1 and v gives 1 + 0 = 0 + 1. A row that broke this would leave
    // the span path and upset the count below.
    const Mapping mappings[] = {
        {"whole", {0, 1, 1, 0}, {0, 0, 1, 1}},
        {"atlas cell", {0.25f, 0.5f, 0.5f, 0.25f}, {0.5f, 0.5f, 0.75f, 0.75f}},
        {"flipped u", {1, 0, 0, 1}, {0, 0, 1, 1}},
        {"flipped v", {0, 1, 1, 0}, {1, 1, 0, 0}},
        {"turned a quarter", {0, 0, 1, 1}, {1, 0, 0, 1}},
        {"tiled past the edges", {-1.3f, 2.1f, 2.1f, -1.3f}, {-0.6f, -0.6f, 1.7f, 1.7f}},
        {"minified", {0.1f, 5.3f, 5.3f, 0.1f}, {0, 0, 3.5f, 3.5f}},
    };
    const Texture rgba = MakeTexture(8, 4, 4);
    const Texture odd = MakeTexture(5, 3, 4);
    const Texture alpha = MakeTexture(4, 4, 1);
    const Texture* textures[] = {&rgba, &odd, &alpha};
    const BlendMode modes[] = {BlendMode::Opaque, BlendMode::Alpha, BlendMode::Additive, BlendMode::Multiply,
                               BlendMode::Premultiplied};
    const Color tint(0.9f, 0.6f, 1.0f, 0.75f);
    int spans = 0;
    for (const Geometry& g : geometries) {
        for (const Mapping& m : mappings) {
            for (int t = 0; t < 3; ++t) {
                for (SampleFilter filter : {SampleFilter::Point, SampleFilter::Bilinear}) {
                    for (SampleWrap wrap : {SampleWrap::Repeat, SampleWrap::Clamp}) {
                        // A copy of the view, so filter and wrap can vary while the shared const
                        // texture stays as built. The draw state takes its address, so it has to
                        // outlive the draws.
                        ImageView image = textures[t]->view;
                        image.filter = filter;
                        image.wrap = wrap;
                        for (BlendMode mode : modes) {
                            SCOPED_TRACE(testing::Message()
                                         << g.name << " / " << m.name << " / texture " << t << " / filter "
                                         << int(filter) << " wrap " << int(wrap) << " blend " << int(mode));
                            DrawState state;
                            state.blend = mode;
                            state.texture = &image;
                            const Vertex q[4] = {Corner(g.x0, g.y0, m.u[0], m.v[0], tint),
                                                 Corner(g.x1, g.y0, m.u[1], m.v[1], tint),
                                                 Corner(g.x1, g.y1, m.u[2], m.v[2], tint),
                                                 Corner(g.x0, g.y1, m.u[3], m.v[3], tint)};
                            spans += ExpectSamePixels(q, state, false, nullptr) ? 1 : 0;
                        }
                    }
                }
            }
        }
    }
    // Every one of these is a screen-aligned rectangle with affine UVs.
    EXPECT_EQ(spans, 10 * 7 * 3 * 2 * 2 * 5);
}

// Runs 8 corner orders against 4 scissors, 3 shading stages and depth on or off, 192 comparisons
// in all, and expects the span path in each one. The left and first horizontal edges, at 2.5 and
// 1.5, pass through pixel centres, so a tie rule that depended on winding or starting corner would
// show.
TEST(RasterizerSpan, CornerOrderScissorDepthAndShadingStagesMatchTheTriangles) {
    const Texture texture = MakeTexture(8, 8, 4);
    const Color tint(1.0f, 0.8f, 0.5f, 1.0f);
    // Corner orders: starting at each corner, both windings.
    const float xs[4] = {2.5f, 17.75f, 17.75f, 2.5f}, ys[4] = {1.5f, 1.5f, 14.25f, 14.25f};
    const float us[4] = {0.0f, 1.0f, 1.0f, 0.0f}, vs[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    // Besides the full target there is an inner region, one that starts at a negative x, and one
    // with a zero as its third value. The scissor must not affect the choice of path: a span quad
    // is expected for all four.
    const RectInt scissors[] = {RectInt(0, 0, kWidth, kHeight), RectInt(5, 3, 7, 9), RectInt(-3, 10, 9, 40),
                                RectInt(12, 0, 0, 10)};
    // Depth goes into blue and position into alpha. With the tint's alpha of 1, the largest
    // position sum on this target, 23 + 19 = 42, gives 0.92, so alpha stays below 1 and clamping
    // cannot hide a difference in position.
    const FragmentFunction fragment = [](const Fragment& f) {
        // Depends on every field, so a difference in any of them shows in the pixels.
        return Color(f.u * 0.7f, f.v * 0.9f, f.depth,
                     f.color.a * (0.5f + 0.01f * static_cast<float>(f.x + f.y)));
    };
    for (int start = 0; start < 4; ++start) {
        for (bool clockwise : {false, true}) {
            Vertex q[4];
            for (int i = 0; i < 4; ++i) {
                // Walks the corners forwards or backwards from start. The added 4 keeps the left
                // operand of % positive: start 1 backwards visits 1, 0, 3, 2.
                const int k = clockwise ? (start + 4 - i) % 4 : (start + i) % 4;
                q[i] = Corner(xs[k], ys[k], us[k], vs[k], tint, 0.5f);
            }
            for (const RectInt& scissor : scissors) {
                for (int stage = 0; stage < 3; ++stage) {
                    for (bool depth : {false, true}) {
                        SCOPED_TRACE(testing::Message() << "start " << start << " clockwise " << clockwise
                                                        << " scissor " << scissor.x << "," << scissor.y
                                                        << " stage " << stage << " depth " << depth);
                        DrawState state;
                        state.blend = BlendMode::Alpha;
                        // Stage 0 sets neither a texture nor a fragment function, so it draws with
                        // the vertex colour alone.
                        if (stage == 1) state.texture = &texture.view;
                        if (stage == 2) state.fragment = fragment;
                        // One flag switches the depth buffer, the test and the write together, so
                        // the depth comparison in ExpectSamePixels also covers what the quad
                        // wrote.
                        state.depthTest = depth;
                        state.depthWrite = depth;
                        EXPECT_TRUE(ExpectSamePixels(q, state, depth, &scissor));
                    }
                }
            }
        }
    }
}

// Each case states whether the span path may be taken, and the pixels must equal the triangles
// either way. A wrong choice therefore fails even when the picture happens to agree.
TEST(RasterizerSpan, QuadsTheSpanCannotReproduceFallBackToTriangles) {
    const Texture texture = MakeTexture(8, 8, 4);
    DrawState textured;
    textured.texture = &texture.view;
    textured.blend = BlendMode::Alpha;
    DrawState depthTested = textured;
    depthTested.depthTest = true;
    const Color white = Color::white();
    // A null state stands for a default DrawState, which the loop supplies.
    struct Case {
        const char* name;
        Vertex q[4];
        const DrawState* state;
        bool span;
    };
    auto perspective = [](Vertex v, float w) {
        v.w = w;
        return v;
    };
    // "uvs not affine" has u sums of 0 + 0.7 against 1 + 0, so the two triangles lie on different
    // UV planes; the last row repeats it without a texture, where UVs no longer matter. In
    // "corners out of order" the outline crosses itself and the two triangles overlap, which a
    // single rectangle fill cannot imitate.
    const Case cases[] = {
        {"uvs not affine",
         {Corner(1, 1, 0, 0, white), Corner(20, 1, 1, 0, white), Corner(20, 18, 0.7f, 1, white),
          Corner(1, 18, 0, 1, white)},
         &textured,
         false},
        {"colours differ",
         {Corner(1, 1, 0, 0, white), Corner(20, 1, 1, 0, Color::red()), Corner(20, 18, 1, 1, white),
          Corner(1, 18, 0, 1, white)},
         &textured,
         false},
        {"w differs",
         {Corner(1, 1, 0, 0, white), perspective(Corner(20, 1, 1, 0, white), 3.0f),
          perspective(Corner(20, 18, 1, 1, white), 3.0f), Corner(1, 18, 0, 1, white)},
         &textured,
         false},
        {"depth differs under a depth test",
         {Corner(1, 1, 0, 0, white, 0.1f), Corner(20, 1, 1, 0, white, 0.9f),
          Corner(20, 18, 1, 1, white, 0.9f), Corner(1, 18, 0, 1, white, 0.1f)},
         &depthTested,
         false},
        {"depth differs without one",
         {Corner(1, 1, 0, 0, white, 0.1f), Corner(20, 1, 1, 0, white, 0.9f),
          Corner(20, 18, 1, 1, white, 0.9f), Corner(1, 18, 0, 1, white, 0.1f)},
         &textured,
         true},
        {"turned",
         {Corner(10, 0, 0, 0, white), Corner(20, 10, 1, 0, white), Corner(10, 20, 1, 1, white),
          Corner(0, 10, 0, 1, white)},
         &textured,
         false},
        {"corners out of order",
         {Corner(1, 1, 0, 0, white), Corner(20, 18, 1, 1, white), Corner(20, 1, 1, 0, white),
          Corner(1, 18, 0, 1, white)},
         &textured,
         false},
        {"uvs not affine but unused",
         {Corner(1, 1, 0, 0, white), Corner(20, 1, 1, 0, white), Corner(20, 18, 0.7f, 1, white),
          Corner(1, 18, 0, 1, white)},
         nullptr,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawState flat;
        // All cases have a depth buffer, so the two rows with differing depth show that the draw
        // state, not the presence of the buffer, decides the path.
        EXPECT_EQ(ExpectSamePixels(c.q, c.state != nullptr ? *c.state : flat, true, nullptr), c.span);
    }
}

// Covers DrawQuadAsRect, which reports refusal to its caller instead of drawing triangles itself.
// Both chunk triangles share the diagonal 0-3, the same one DrawQuad's order would use, but they
// start at other corners and come in the other order, so the result must not depend on which
// vertex is first.
TEST(RasterizerSpan, TileChunkTrianglePairsMatchTheRectanglePathOrDrawNothingThere) {
    // Tile chunks index a cell's corners (top-left, top-right, bottom-left, bottom-right) as the
    // triangles 3-0-2 and 0-3-1; the frame drawer fills such a pair as the rectangle 0, 1, 3, 2 when
    // DrawQuadAsRect takes it, so its bytes must be those of the two triangles as given.
    const Texture rgba = MakeTexture(8, 4, 4);
    const Color tint(0.9f, 0.6f, 1.0f, 0.75f);
    const Geometry geometries[] = {
        {"integer", 2.0f, 3.0f, 18.0f, 15.0f},    {"fractional", 1.25f, 0.7f, 13.6f, 9.45f},
        {"half pixels", 0.5f, 2.5f, 7.5f, 19.5f}, {"past the edges", -6.5f, -3.25f, 31.0f, 27.0f},
        {"mirrored", 17.0f, 14.5f, 2.25f, 1.0f},
    };
    const Mapping mappings[] = {
        {"atlas cell", {0.25f, 0.5f, 0.5f, 0.25f}, {0.5f, 0.5f, 0.75f, 0.75f}},
        {"flipped v", {0, 1, 1, 0}, {1, 1, 0, 0}},
        {"tiled past the edges", {-1.3f, 2.1f, 2.1f, -1.3f}, {-0.6f, -0.6f, 1.7f, 1.7f}},
    };
    for (const Geometry& g : geometries) {
        for (const Mapping& m : mappings) {
            for (SampleFilter filter : {SampleFilter::Point, SampleFilter::Bilinear}) {
                for (BlendMode mode : {BlendMode::Opaque, BlendMode::Alpha, BlendMode::Multiply}) {
                    for (bool depth : {false, true}) {
                        SCOPED_TRACE(testing::Message()
                                     << g.name << " / " << m.name << " / filter " << int(filter) << " blend "
                                     << int(mode) << " depth " << depth);
                        ImageView image = rgba.view;
                        image.filter = filter;
                        DrawState state;
                        state.blend = mode;
                        state.texture = &image;
                        state.depthTest = depth;
                        state.depthWrite = depth;
                        // Chunk order: (x0, y0), (x1, y0), (x0, y1), (x1, y1).
                        const Vertex v[4] = {Corner(g.x0, g.y0, m.u[0], m.v[0], tint),
                                             Corner(g.x1, g.y0, m.u[1], m.v[1], tint),
                                             Corner(g.x0, g.y1, m.u[3], m.v[3], tint),
                                             Corner(g.x1, g.y1, m.u[2], m.v[2], tint)};
                        Framebuffer rect = MakeTarget(depth), triangles = MakeTarget(depth);
                        Rasterizer a(rect), b(triangles);
                        // Swapping v[3] and v[2] restores the order around the outline; in chunk
                        // order the outline would cross itself.
                        EXPECT_TRUE(a.DrawQuadAsRect(v[0], v[1], v[3], v[2], state));
                        b.DrawTriangle(v[3], v[0], v[2], state);
                        b.DrawTriangle(v[0], v[3], v[1], state);
                        int mismatches = 0;
                        for (int y = 0; y < kHeight; ++y) {
                            for (int x = 0; x < kWidth; ++x) {
                                const Color32 p = rect.GetPixel(x, y), t = triangles.GetPixel(x, y);
                                // The whole || chain is evaluated before +=, so a pixel adds 0 or
                                // 1 however many of its values differ.
                                mismatches += p.r != t.r || p.g != t.g || p.b != t.b || p.a != t.a ||
                                              rect.GetDepth(x, y) != triangles.GetDepth(x, y);
                            }
                        }
                        EXPECT_EQ(mismatches, 0);
                    }
                }
            }
        }
    }
    // Where the rectangle path does not apply (here, lit corners of different colours), nothing is drawn.
    DrawState state;
    state.texture = &rgba.view;
    state.blend = BlendMode::Alpha;
    Framebuffer fb = MakeTarget(false);
    const Framebuffer before = MakeTarget(false);
    Rasterizer r(fb);
    EXPECT_FALSE(r.DrawQuadAsRect(Corner(1, 1, 0, 0, tint), Corner(9, 1, 1, 0, Color::red()),
                                  Corner(9, 9, 1, 1, tint), Corner(1, 9, 0, 1, tint), state));
    // Neither counter may move on a refusal. A caller that then draws the two triangles itself
    // would otherwise blend the area twice.
    EXPECT_EQ(r.stats().triangles + r.stats().spanQuads, 0u);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Color32 p = fb.GetPixel(x, y), q = before.GetPixel(x, y);
            ASSERT_TRUE(p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a) << x << "," << y;
        }
    }
}

// Checks against texels computed here, so an error shared by the quad and triangle paths is caught
// too. Offsets are multiples of a quarter, which float holds exactly, so no rounding blurs the
// edge cases.
TEST(RasterizerSpan, PointSampledSpriteShowsEachTexelWhereItsCentreFalls) {
    // A 16 × 16 sprite of a 16 × 16 texture: pixel centre c maps to texel floor(c - x0) exactly, even
    // when centres land on texel edges (x0 = 2.5), and a flipped u reverses the columns.
    const Texture texture = MakeTexture(16, 16, 4);
    ImageView image = texture.view;
    image.filter = SampleFilter::Point;
    struct Case {
        float x0, y0;
        bool flip;
    };
    const Case cases[] = {{2, 1, false}, {2.5f, 1.5f, false}, {3.25f, 0.75f, false}, {2.5f, 2.0f, true}};
    for (const Case& c : cases) {
        for (bool asTriangles : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << c.x0 << "," << c.y0 << " flip " << c.flip << " triangles " << asTriangles);
            Framebuffer fb(kWidth, kHeight);
            Rasterizer r(fb);
            DrawState state;
            state.blend = BlendMode::Opaque;
            state.texture = &image;
            const float u0 = c.flip ? 1.0f : 0.0f, u1 = 1.0f - u0;
            const Vertex q[4] = {Corner(c.x0, c.y0, u0, 0, Color::white()),
                                 Corner(c.x0 + 16, c.y0, u1, 0, Color::white()),
                                 Corner(c.x0 + 16, c.y0 + 16, u1, 1, Color::white()),
                                 Corner(c.x0, c.y0 + 16, u0, 1, Color::white())};
            if (asTriangles) {
                r.DrawTriangle(q[0], q[1], q[2], state);
                r.DrawTriangle(q[0], q[2], q[3], state);
            } else {
                r.DrawQuad(q[0], q[1], q[2], q[3], state);
            }
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    const float cx = x + 0.5f - c.x0, cy = y + 0.5f - c.y0;
                    // The left edge is inside and the right one outside, while in y the lower
                    // bound is outside and the upper one inside. For x0 = 2.5, x = 2 gives cx = 0
                    // and is checked, and x = 18 gives 16 and is skipped. For y0 = 1.5, y = 1 is
                    // skipped and y = 17 is checked.
                    if (!(cx >= 0 && cx < 16 && cy > 0 && cy <= 16)) continue;
                    // Texel floor(u × 16), exact here; u = 1 (a centre on the top edge, or on the left
                    // edge when flipped) repeats to texel 0.
                    const int tx = static_cast<int>(std::floor(c.flip ? 16 - cx : cx)) % 16;
                    const int ty = static_cast<int>(std::floor(cy)) % 16;
                    const std::uint8_t* e = &texture.texels[(static_cast<std::size_t>(ty) * 16 + tx) * 4];
                    const Color32 got = fb.GetPixel(x, y);
                    ASSERT_TRUE(got.r == e[0] && got.g == e[1] && got.b == e[2] && got.a == e[3])
                        << x << "," << y << " expected texel " << tx << "," << ty;
                }
            }
        }
    }
}

TEST(RasterizerSpan, SplittingAnAffineQuadIntoSmallerOnesKeepsItsPixels) {
    // A tiled surface drawn as one quad, as a grid of cells (as a tilemap would) or as a fan of slanted
    // triangles gives the same bytes, also where UVs repeat and the filter blends across cell borders.
    // Corner UVs are whole steps of the fixed-point grid (1 / 2^24), so every piece lies on one plane;
    // the uneven surface makes the interpolation carry remainders.
    struct Surface {
        const char* name;
        std::int64_t u0, v0, du, dv;  // at the first corner, and across one cell
    };
    // du has to be even, because the fan's centre uses an odd half step: 4207570 * 3 / 2 = 6311355
    // without remainder. The uneven corner values stay below 2^24 in magnitude (the largest v is
    // -14365205), so their conversion to float is exact. Larger or odd values could move a corner
    // off the common plane.
    const Surface surfaces[] = {
        {"even", 0, 0, kUvOne * 3 / 4, kUvOne / 2},
        {"uneven", 1234567, -7654321, 4207570, -3355442},
    };
    const Texture texture = MakeTexture(8, 8, 4);
    for (const Surface& surface : surfaces) {
        for (SampleFilter filter : {SampleFilter::Point, SampleFilter::Bilinear}) {
            SCOPED_TRACE(testing::Message() << surface.name << " filter " << int(filter));
            ImageView image = texture.view;
            image.filter = filter;
            DrawState state;
            state.blend = BlendMode::Alpha;
            state.texture = &image;
            const Color tint(1, 1, 1, 0.8f);
            // 3 × 2 cells of 6.5 × 8.25 pixels from (1.75, 1.5); halves give the centre of the fan.
            auto corner = [&](int halfI, int halfJ) {
                const float unit = 1.0f / static_cast<float>(kUvOne);
                const std::int64_t u = surface.u0 + surface.du * halfI / 2,
                                   v = surface.v0 + surface.dv * halfJ / 2;
                return Corner(1.75f + 3.25f * halfI, 1.5f + 4.125f * halfJ, static_cast<float>(u) * unit,
                              static_cast<float>(v) * unit, tint);
            };
            Framebuffer whole = MakeTarget(false), cells = MakeTarget(false), fan = MakeTarget(false);
            Rasterizer(whole).DrawQuad(corner(0, 0), corner(6, 0), corner(6, 4), corner(0, 4), state);
            Rasterizer split(cells);
            // A step of 2 is one full cell. With alpha blending, a seam pixel drawn twice or
            // missed would differ from the single quad.
            for (int j = 0; j < 4; j += 2) {
                for (int i = 0; i < 6; i += 2) {
                    split.DrawQuad(corner(i, j), corner(i + 2, j), corner(i + 2, j + 2), corner(i, j + 2),
                                   state);
                }
            }
            Rasterizer fanned(fan);
            const Vertex rim[4] = {corner(0, 0), corner(6, 0), corner(6, 4), corner(0, 4)};
            // The remainder closes the fan, joining the last rim corner to the first.
            for (int i = 0; i < 4; ++i) fanned.DrawTriangle(corner(3, 2), rim[i], rim[(i + 1) % 4], state);
            EXPECT_EQ(whole.pixels(), cells.pixels());
            EXPECT_EQ(whole.pixels(), fan.pixels());
            // Guards against an empty pass: if nothing were drawn, the three targets would still
            // equal each other.
            EXPECT_NE(whole.pixels(), MakeTarget(false).pixels());
        }
    }
}

TEST(RasterizerSpan, UvDriftingByLessThanAStepPerRowStillMovesToTheNextTexel) {
    // Column x = 1 of a 4 × 40 rectangle starts 14.625 fixed-point steps below the edge between texels
    // 0 and 1 and rises by 0.75 of a step per row, so it crosses at row 20. Treating u as constant down
    // the column because it never moves by a whole step in one row would keep it on texel 0.
    const std::uint8_t texels[] = {255, 0, 0,   255, 0, 255, 0,   255, 0, 0, 255, 255, 0, 0, 255, 255,
                                   0,   0, 255, 255, 0, 0,   255, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    const ImageView image{texels, 8, 1, 4, SampleFilter::Point, SampleWrap::Repeat};
    // One pixel is 2^20 steps and the start is 2^19 - 15, so the centre of column 1 lies at 2^19 -
    // 15 + 1.5 * 2^20 = 2^21 - 15. With 8 texels the first edge is at 2^21, and half a row of
    // drift (0.375) leaves the 14.625.
    constexpr std::int64_t kStart = 524273;  // u at the bottom-left corner; 4 pixels span 2^22 steps
    const float unit = 1.0f / static_cast<float>(kUvOne);
    auto corner = [&](float x, float y, std::int64_t u) {
        return Corner(x, y, static_cast<float>(u) * unit, 0.5f, Color::white());
    };
    // The 30 extra steps on the far side, spread over 40 rows, make the 0.75 per row. They are
    // equal on both sides, which keeps the UVs affine.
    const Vertex q[4] = {corner(0, 0, kStart), corner(4, 0, kStart + (kUvOne >> 2)),
                         corner(4, 40, kStart + (kUvOne >> 2) + 30), corner(0, 40, kStart + 30)};
    DrawState state;
    state.blend = BlendMode::Opaque;
    state.texture = &image;
    for (bool asTriangles : {false, true}) {
        SCOPED_TRACE(asTriangles ? "triangles" : "quad");
        Framebuffer fb(4, 40);
        Rasterizer r(fb);
        if (asTriangles) {
            r.DrawTriangle(q[0], q[1], q[2], state);
            r.DrawTriangle(q[0], q[2], q[3], state);
        } else {
            r.DrawQuad(q[0], q[1], q[2], q[3], state);
            // Without this check a fallback would make both passes test the triangle path.
            EXPECT_EQ(r.stats().spanQuads, 1u);
        }
        for (int y = 0; y < 40; ++y) {
            const Color32 p = fb.GetPixel(1, y);
            // At the centre of row 19 the drift is 19.5 * 0.75 = 14.625, still short of the 15
            // needed; at row 20 it is 15.375 and the next texel begins.
            EXPECT_EQ(p.r, y < 20 ? 255 : 0) << y;
            EXPECT_EQ(p.g, y < 20 ? 0 : 255) << y;
        }
    }
}

}  // namespace
}  // namespace eng::raster
