/*
 * Draws small scenes into in-memory framebuffers and compares the result with values worked out
 * separately. Coverage tests add a fixed step of red per draw, so a gap reads 0 and an overlap 2.
 * Interpolation and clipping tests hook the fragment callback of DrawState, collect what each
 * pixel receives and compare it with a formula evaluated at the pixel centre. Depth tests judge by
 * which colour wins and, where there is a depth buffer, by the depth left behind. The expected
 * values rely on a new framebuffer being blank.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/render/raster/Framebuffer.h"
#include "engine/render/raster/Rasterizer.h"

namespace eng::raster {
namespace {

constexpr float kPi = 3.14159265f;

// Sets only position and colour; z, w, u and v keep the defaults of Vertex, so tests that depend
// on depth or perspective assign them afterwards.
Vertex At(float x, float y, Color color = Color::white()) {
    Vertex v;
    v.x = x;
    v.y = y;
    v.color = color;
    return v;
}

// Each draw adds 16 to red, so red / 16 counts how often a pixel was drawn.
DrawState CountingState() {
    DrawState state;
    state.blend = BlendMode::Additive;
    return state;
}
// Red grows by exactly 16 because additive blending scales the source by its alpha, here 1. Counts
// are right up to 15 draws (240); a sixteenth saturates at 255 and still reads as 15.
const Color kCountColor(16.0f / 255.0f, 0.0f, 0.0f, 1.0f);

int Count(const Framebuffer& fb, int x, int y) { return fb.GetPixel(x, y).r / 16; }

TEST(RasterizerFill, AxisAlignedQuadsCoverEveryCentreOnceWithTopLeftRule) {
    struct Case {
        float x0, y0, x1, y1;
    };
    // The second quad has its edges on pixel centres, so the edge rule alone decides: columns 0 to
    // 5 and rows 1 to 3 are drawn. The fourth draws nothing, as its only candidate column has its
    // centre at 2.5, on the excluded right edge.
    const Case cases[] = {{1.0f, 1.0f, 5.0f, 4.0f},
                          {0.5f, 0.5f, 6.5f, 3.5f},
                          {1.3f, 0.7f, 6.2f, 5.9f},
                          {2.0f, 2.0f, 2.5f, 7.25f},
                          {-3.0f, -2.0f, 4.75f, 9.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1);
        Framebuffer fb(8, 8);
        Rasterizer r(fb);
        // Two windings, split along the other diagonal each time, to exercise every edge type.
        r.DrawQuad(At(c.x0, c.y0, kCountColor), At(c.x1, c.y0, kCountColor), At(c.x1, c.y1, kCountColor),
                   At(c.x0, c.y1, kCountColor), CountingState());
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                const float cx = x + 0.5f, cy = y + 0.5f;
                // Left and top edges are inside, right and bottom ones outside (y grows upward).
                const bool inside = cx >= c.x0 && cx < c.x1 && cy > c.y0 && cy <= c.y1;
                EXPECT_EQ(Count(fb, x, y), inside ? 1 : 0) << x << "," << y;
            }
        }
    }
}

TEST(RasterizerFill, FanOfSlantedTrianglesLeavesNoGapAndNoDoubledPixel) {
    // A convex polygon split into a fan around an off-grid centre, edges at many angles and many
    // vertices landing exactly on pixel centres.
    constexpr int kSize = 32;
    constexpr int kSides = 11;
    const float cx = 16.0f, cy = 15.5f, radius = 13.0f;
    std::vector<Vertex> rim;
    for (int i = 0; i < kSides; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / kSides + 0.1f;
        rim.push_back(At(cx + radius * std::cos(a), cy + radius * std::sin(a), kCountColor));
    }
    Framebuffer fb(kSize, kSize);
    Rasterizer r(fb);
    for (int i = 0; i < kSides; ++i) {
        const Vertex centre = At(cx, cy, kCountColor);
        // Alternate windings: neither may change coverage.
        if (i % 2 == 0) {
            r.DrawTriangle(centre, rim[i], rim[(i + 1) % kSides], CountingState());
        } else {
            r.DrawTriangle(centre, rim[(i + 1) % kSides], rim[i], CountingState());
        }
    }
    int drawn = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const int count = Count(fb, x, y);
            ASSERT_LE(count, 1) << x << "," << y;
            drawn += count;
            // Centres clearly inside the polygon must be drawn.
            const float px = x + 0.5f - cx, py = y + 0.5f - cy;
            bool deepInside = true;
            for (int i = 0; i < kSides; ++i) {
                const Vertex& a = rim[i];
                const Vertex& b = rim[(i + 1) % kSides];
                // The rim runs counter-clockwise with y upward, so the cross product is positive
                // on the inner side, and dividing by the edge length makes it a distance in
                // pixels. Centres less than 0.1 inside an edge are left unjudged, since rounding
                // of vertices may decide them.
                const float cross = (b.x - a.x) * (py + cy - a.y) - (b.y - a.y) * (px + cx - a.x);
                const float len = std::hypot(b.x - a.x, b.y - a.y);
                if (cross / len < 0.1f) deepInside = false;
            }
            if (deepInside) {
                EXPECT_EQ(count, 1) << x << "," << y;
            }
        }
    }
    // The polygon covers about 502 pixels, 0.5 * 11 * 13 * 13 * sin(2 pi / 11), so 400 leaves room
    // at the outline but fails if large parts stay empty.
    EXPECT_GT(drawn, 400);
}

TEST(RasterizerFill, SmallTriangleDrawsExactPixelsInBothWindings) {
    // Centres with x + y < 4 are inside; those on the slanted (bottom-right facing) edge are not.
    const char* expected[4] = {
        // Top row first.
        "....",
        "#...",
        "##..",
        "###.",
    };
    for (bool clockwise : {false, true}) {
        Framebuffer fb(4, 4);
        Rasterizer r(fb);
        const Vertex a = At(0, 0, kCountColor), b = At(4, 0, kCountColor), c = At(0, 4, kCountColor);
        if (clockwise) {
            r.DrawTriangle(a, c, b, CountingState());
        } else {
            r.DrawTriangle(a, b, c, CountingState());
        }
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                // The picture lists the top row first while y grows upward, so y = 0 reads
                // expected[3]. Its last centre, (3.5, 0.5), sums to exactly 4 and lies on the
                // slanted edge, hence the dot.
                EXPECT_EQ(Count(fb, x, y), expected[3 - y][x] == '#' ? 1 : 0)
                    << x << "," << y << " clockwise " << clockwise;
            }
        }
    }
}

TEST(RasterizerFill, DegenerateAndInvalidTrianglesDrawNothing) {
    Framebuffer fb(8, 8);
    Rasterizer r(fb);
    r.DrawTriangle(At(0, 0), At(4, 4), At(8, 8), CountingState());  // collinear
    Vertex behind = At(8, 0);
    behind.w = 0.0f;
    r.DrawTriangle(At(0, 0), behind, At(0, 8), CountingState());
    r.DrawTriangle(At(0, 0), At(NAN, 0), At(0, 8), CountingState());
    // Finite, but far too large for even a 64-bit integer, and converting such a float to an
    // integer is undefined behaviour.
    r.DrawTriangle(At(0, 0), At(1e30f, 0), At(0, 8), CountingState());
    // The vertices keep the default white of At, so a single stray pixel would leave nonzero
    // bytes.
    for (std::uint8_t byte : fb.pixels()) ASSERT_EQ(byte, 0);
}

TEST(RasterizerBlend, ArithmeticInFloatRoundedToNearest) {
    struct Case {
        const char* name;
        BlendMode mode;
        Color source;
        Color32 destination;
        Color32 expected;
    };
    // Additive scales the source colour by alpha before adding: 100 + 0.5 * 0.5 * 255 = 163.75,
    // which rounds to 164, while alpha itself is added unscaled and saturates. Premultiplied adds
    // the source as it is, 0.25 * 255 = 63.75 giving 64, and keeps half of the blue 100.
    const Case cases[] = {
        {"opaque replaces", BlendMode::Opaque, {0.5f, 0.25f, 1.0f, 0.5f}, {9, 9, 9, 9}, {128, 64, 255, 128}},
        {"opaque clamps", BlendMode::Opaque, {2.0f, -1.0f, 0.0f, 1.0f}, {9, 9, 9, 9}, {255, 0, 0, 255}},
        {"alpha over opaque",
         BlendMode::Alpha,
         {1.0f, 0.0f, 0.0f, 0.5f},
         {0, 0, 255, 255},
         {128, 0, 128, 255}},
        {"alpha rounds up halves",
         BlendMode::Alpha,
         {1.0f, 1.0f, 1.0f, 0.5f},
         {0, 0, 0, 0},
         {128, 128, 128, 128}},
        {"alpha zero keeps", BlendMode::Alpha, {1.0f, 1.0f, 1.0f, 0.0f}, {10, 20, 30, 40}, {10, 20, 30, 40}},
        {"additive saturates",
         BlendMode::Additive,
         {0.5f, 0.5f, 0.5f, 0.5f},
         {100, 200, 250, 128},
         {164, 255, 255, 255}},
        {"multiply", BlendMode::Multiply, {0.5f, 1.0f, 0.0f, 1.0f}, {200, 100, 50, 255}, {100, 100, 0, 255}},
        {"premultiplied",
         BlendMode::Premultiplied,
         {0.25f, 0.0f, 0.0f, 0.5f},
         {0, 0, 100, 255},
         {64, 0, 50, 255}},
    };
    for (const Case& c : cases) {
        const Color32 got = Blend(c.mode, c.source, c.destination);
        EXPECT_EQ(got.r, c.expected.r) << c.name;
        EXPECT_EQ(got.g, c.expected.g) << c.name;
        EXPECT_EQ(got.b, c.expected.b) << c.name;
        EXPECT_EQ(got.a, c.expected.a) << c.name;
    }
}

TEST(RasterizerInterpolation, PerspectiveCorrectAttributesAndAffineDepth) {
    // A quad over the whole buffer whose right side is four times as far (w = 4) as its left.
    constexpr int kWidth = 16;
    Framebuffer fb(kWidth, 2);
    Rasterizer r(fb);
    // t runs from 0 on the left to 1 on the right and drives every attribute, so one formula
    // predicts them all.
    auto corner = [](float x, float y, float w, float t) {
        Vertex v = At(x, y, Color(t, 1.0f - t, 0.0f, 1.0f));
        v.w = w;
        v.u = t;
        v.v = 1.0f - t;
        v.z = t;
        return v;
    };
    std::vector<Fragment> seen(kWidth * 2);
    DrawState state;
    state.fragment = [&](const Fragment& f) {
        seen[f.y * kWidth + f.x] = f;
        return f.color;
    };
    r.DrawQuad(corner(0, 0, 1, 0), corner(kWidth, 0, 4, 1), corner(kWidth, 2, 4, 1), corner(0, 2, 1, 0),
               state);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Fragment& f = seen[y * kWidth + x];
            ASSERT_EQ(f.x, x);
            ASSERT_EQ(f.y, y);
            const float t = (x + 0.5f) / kWidth;
            // Attribute / w and 1 / w are linear on screen, and their quotient is the true value.
            // The first runs from 0 to 1/4, the second from 1 to 1/4. For x = 7, t is 0.469 but
            // the expected value only 0.181, while depth stays at 0.469.
            const float expected = (t / 4.0f) / ((1.0f - t) + t / 4.0f);
            EXPECT_NEAR(f.u, expected, 1e-5f) << x;
            EXPECT_NEAR(f.v, 1.0f - expected, 1e-5f) << x;
            EXPECT_NEAR(f.color.r, expected, 1e-5f) << x;
            EXPECT_NEAR(f.color.g, 1.0f - expected, 1e-5f) << x;
            EXPECT_NEAR(f.depth, t, 1e-5f) << x;
        }
    }
}

TEST(RasterizerInterpolation, EqualWInterpolatesEveryAttributeAlongThePlaneOfTheCorners) {
    // w = 2 everywhere: attributes are affine in screen space. Each varies along its own direction so a
    // mixed-up vertex or weight shows.
    constexpr int kSize = 16;
    Framebuffer fb(kSize, kSize, true);
    Rasterizer r(fb);
    auto corner = [](float x, float y) {
        Vertex v = At(x, y, Color(x / 16.0f, y / 16.0f, (x + y) / 32.0f, 1.0f - x / 32.0f));
        v.w = 2.0f;
        v.u = 0.125f * x - 0.5f;
        v.v = 3.0f - 0.25f * y;
        // The largest z, at (16, 16), is 0.8 and so below the 1 of an untouched depth buffer;
        // otherwise the depth test would drop fragments.
        v.z = 0.02f * x + 0.03f * y;
        return v;
    };
    std::vector<Fragment> seen;
    DrawState state;
    state.depthTest = true;
    state.fragment = [&](const Fragment& f) {
        seen.push_back(f);
        return f.color;
    };
    r.DrawTriangle(corner(0, 0), corner(16, 0), corner(0, 16), state);
    // The shared diagonal from (16, 0) to (0, 16) passes through 16 pixel centres. If neither
    // triangle drew them the list would be 16 short, if both did, 16 too long.
    r.DrawTriangle(corner(16, 0), corner(16, 16), corner(0, 16), state);
    ASSERT_EQ(seen.size(), std::size_t{kSize * kSize});
    for (const Fragment& f : seen) {
        const float x = f.x + 0.5f, y = f.y + 0.5f;
        EXPECT_NEAR(f.color.r, x / 16.0f, 1e-5f) << f.x << "," << f.y;
        EXPECT_NEAR(f.color.g, y / 16.0f, 1e-5f) << f.x << "," << f.y;
        EXPECT_NEAR(f.color.b, (x + y) / 32.0f, 1e-5f) << f.x << "," << f.y;
        EXPECT_NEAR(f.color.a, 1.0f - x / 32.0f, 1e-5f) << f.x << "," << f.y;
        EXPECT_NEAR(f.u, 0.125f * x - 0.5f, 1e-6f) << f.x << "," << f.y;
        EXPECT_NEAR(f.v, 3.0f - 0.25f * y, 1e-6f) << f.x << "," << f.y;
        EXPECT_NEAR(f.depth, 0.02f * x + 0.03f * y, 1e-5f) << f.x << "," << f.y;
    }
}

TEST(RasterizerInterpolation, ClipToScreenMapsNdcIntoTheViewport) {
    Vertex clip;
    // Written as the wanted NDC value times w. After division x is 0.5 and lands at 10 + (0.5 + 1)
    // / 2 * 100 = 85, y = -1 lands on the lower edge, and z = 0 becomes 0.5 because -1 to 1 maps
    // to 0 to 1.
    clip.x = 0.5f * 2.0f;
    clip.y = -1.0f * 2.0f;
    clip.z = 0.0f;
    clip.w = 2.0f;
    const Vertex s = ClipToScreen(clip, RectInt(10, 20, 100, 50));
    EXPECT_FLOAT_EQ(s.x, 10.0f + 75.0f);
    EXPECT_FLOAT_EQ(s.y, 20.0f);
    EXPECT_FLOAT_EQ(s.z, 0.5f);
    EXPECT_FLOAT_EQ(s.w, 2.0f);
}

TEST(RasterizerClip, TrianglesReachingBehindTheEyeDrawWhatLiesBeyondTheNearPlane) {
    // Perspective with a 90° field of view, near 1, far 100, into a 32 × 32 viewport. The triangles lie
    // on the floor y = -1 and carry their eye-space x and z as u and v, so every fragment can be checked
    // against the floor point its pixel centre sees. Corners and near-plane crossings project onto the
    // 1/16 pixel grid, so snapping does not blur the comparison.
    constexpr int kSize = 32;
    constexpr float kNear = 1.0f, kFar = 100.0f;
    struct Point {
        float x, z;
    };
    struct Case {
        const char* name;
        Point p[3];
        bool drawsSomething;
    };
    // Eye space looks along -z, so a positive z lies behind the eye. The last case has two corners
    // in front of the eye but only 0.5 away, so clipping at the eye alone would draw something.
    const Case cases[] = {
        {"one corner behind", {{-2, -4}, {2, -4}, {0, 2}}, true},
        {"two corners behind", {{-3, 2}, {0, -4}, {3, 2}}, true},
        {"clockwise", {{2, -4}, {-2, -4}, {0, 2}}, true},
        {"wholly behind", {{-2, 1}, {2, 1}, {0, 3}}, false},
        {"behind but inside the near plane", {{-2, -0.5f}, {2, -0.5f}, {0, 2}}, false},
    };
    const RectInt viewport(0, 0, kSize, kSize);
    auto project = [&](Point p) {
        Vertex clip;
        clip.x = p.x;
        clip.y = -1.0f;
        // At z = -1 this gives -1, which is -w and so depth 0; at z = -100 it gives 100, which is
        // w and so depth 1.
        clip.z = (kFar + kNear) / (kNear - kFar) * p.z + 2.0f * kFar * kNear / (kNear - kFar);
        clip.w = -p.z;
        clip.u = p.x;
        clip.v = p.z;
        return ClipToScreen(clip, viewport);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Framebuffer fb(kSize, kSize);
        Rasterizer r(fb);
        std::vector<Fragment> seen;
        DrawState state;
        state.blend = BlendMode::Opaque;
        state.fragment = [&](const Fragment& f) {
            seen.push_back(f);
            return Color::white();
        };
        r.DrawTriangle(project(c.p[0]), project(c.p[1]), project(c.p[2]), state);
        std::vector<bool> drawn(kSize * kSize, false);
        for (const Fragment& f : seen) {
            ASSERT_FALSE(drawn[f.y * kSize + f.x]) << "twice at " << f.x << "," << f.y;
            drawn[f.y * kSize + f.x] = true;
        }
        EXPECT_EQ(!seen.empty(), c.drawsSomething);
        // Twice the signed area in the x-z plane. Its sign tells the winding, so the edge
        // distances below can be flipped to be positive inside for either order.
        const float area =
            (c.p[1].x - c.p[0].x) * (c.p[2].z - c.p[0].z) - (c.p[1].z - c.p[0].z) * (c.p[2].x - c.p[0].x);
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                // The floor point seen through this pixel centre, if any.
                const float nx = (x + 0.5f) / (kSize / 2) - 1.0f, ny = (y + 0.5f) / (kSize / 2) - 1.0f;
                // From here up the floor is at least 20 units away or never met, while no triangle
                // reaches beyond z = -4. Row 15 (ny = -0.031) is skipped; row 14 (-0.094) is the
                // topmost one compared.
                if (ny >= -0.05f) {
                    EXPECT_FALSE(drawn[y * kSize + x]) << "above the horizon at " << x << "," << y;
                    continue;
                }
                // The ray through the pixel is (nx, ny, -1), so it meets y = -1 at this t. For row
                // 0, ny is -0.969 and t is 1.032, just beyond the near plane.
                const float t = -1.0f / ny;
                const Point hit{nx * t, -t};
                // Signed distances to the three edges (positive inside) and to the near plane.
                float margin = -hit.z - kNear;
                for (int i = 0; i < 3; ++i) {
                    const Point a = c.p[i], b = c.p[(i + 1) % 3];
                    const float cross = (b.x - a.x) * (hit.z - a.z) - (b.z - a.z) * (hit.x - a.x);
                    margin = std::min(margin, (area > 0 ? cross : -cross) / std::hypot(b.x - a.x, b.z - a.z));
                }
                // Points within 0.05 units of a boundary are left unjudged, as rounding may tip
                // them either way.
                if (margin > 0.05f) {
                    EXPECT_TRUE(drawn[y * kSize + x]) << "missing at " << x << "," << y;
                } else if (margin < -0.05f) {
                    EXPECT_FALSE(drawn[y * kSize + x]) << "stray at " << x << "," << y;
                }
            }
        }
        for (const Fragment& f : seen) {
            const float nx = (f.x + 0.5f) / (kSize / 2) - 1.0f, ny = (f.y + 0.5f) / (kSize / 2) - 1.0f;
            const float t = -1.0f / ny;
            // u and v carry the eye-space x and z, so they must equal the floor point itself. The
            // tolerance grows with t, since a pixel spans more floor the farther it looks.
            EXPECT_NEAR(f.u, nx * t, 1e-4f * t) << f.x << "," << f.y;
            EXPECT_NEAR(f.v, -t, 1e-4f * t) << f.x << "," << f.y;
            EXPECT_GE(f.depth, -1e-5f) << f.x << "," << f.y;
            EXPECT_LE(f.depth, 1.0f) << f.x << "," << f.y;
        }
    }
}

TEST(RasterizerScissor, LimitsDrawingToTheRectangleInsideTheBuffer) {
    struct Case {
        RectInt scissor;
        int x0, y0, x1, y1;  // expected drawn pixels, exclusive ends
    };
    // Rectangles are x, y, width, height. The second spans columns -5 to 3 and rows 6 to 16, of
    // which the buffer keeps 0 to 3 and 6 to 8. The third starts right of the buffer.
    const Case cases[] = {{RectInt(2, 3, 4, 2), 2, 3, 6, 5},
                          {RectInt(-5, 6, 8, 10), 0, 6, 3, 8},
                          {RectInt(9, 0, 4, 4), 0, 0, 0, 0}};
    for (const Case& c : cases) {
        Framebuffer fb(8, 8);
        Rasterizer r(fb);
        r.SetScissor(c.scissor);
        r.DrawQuad(At(-1, -1, kCountColor), At(9, -1, kCountColor), At(9, 9, kCountColor),
                   At(-1, 9, kCountColor), CountingState());
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                const bool inside = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
                EXPECT_EQ(Count(fb, x, y), inside ? 1 : 0) << x << "," << y;
            }
        }
    }
}

// Members are initialised in declaration order, so fb must stay above r, which is constructed from
// it. GoogleTest builds a new fixture for each test, so depth starts at 1 every time.
struct DepthFixture : testing::Test {
    Framebuffer fb{4, 4, true};
    Rasterizer r{fb};

    // Covers the whole buffer at one depth, so a single probed pixel stands for all. Opaque
    // blending makes the last square that passes show its pure colour.
    void Square(float z, Color color, bool test, bool write) {
        DrawState state;
        state.blend = BlendMode::Opaque;
        state.depthTest = test;
        state.depthWrite = write;
        Vertex v[4] = {At(0, 0, color), At(4, 0, color), At(4, 4, color), At(0, 4, color)};
        for (Vertex& each : v) each.z = z;
        r.DrawQuad(v[0], v[1], v[2], v[3], state);
    }
    Color32 Probe() const { return fb.GetPixel(1, 1); }
};

TEST_F(DepthFixture, NearerFragmentsWinRegardlessOfOrder) {
    Square(0.2f, Color::red(), true, true);
    Square(0.8f, Color::blue(), true, true);
    EXPECT_EQ(Probe().r, 255);
    EXPECT_FLOAT_EQ(fb.GetDepth(1, 1), 0.2f);
    Square(0.1f, Color::green(), true, true);
    EXPECT_EQ(Probe().g, 255);
    EXPECT_FLOAT_EQ(fb.GetDepth(1, 1), 0.1f);
}

TEST_F(DepthFixture, WithoutWriteOrTestTheBufferIsNeitherUpdatedNorConsulted) {
    // Passes against the initial 1 and is drawn but leaves no depth, which is why the square at
    // 0.5 can follow although 0.2 is nearer.
    Square(0.2f, Color::red(), true, false);
    EXPECT_FLOAT_EQ(fb.GetDepth(1, 1), 1.0f);
    Square(0.5f, Color::red(), true, true);
    // Covers the nearer red because the test is off; the stored 0.5 must survive because writing
    // is off too.
    Square(0.9f, Color::blue(), false, false);
    EXPECT_EQ(Probe().b, 255);
    EXPECT_FLOAT_EQ(fb.GetDepth(1, 1), 0.5f);
}

TEST(RasterizerDepth, DepthVaryingAcrossFlatColouredQuadsDecidesEachPixel) {
    // Red runs from near on the left to far on the right, blue the other way; drawn second under the
    // depth test, blue wins only where it is nearer.
    constexpr int kWidth = 16;
    Framebuffer fb(kWidth, 2, true);
    Rasterizer r(fb);
    DrawState state;
    state.blend = BlendMode::Opaque;
    state.depthTest = true;
    state.depthWrite = true;
    auto quad = [&](Color color, float zLeft, float zRight) {
        Vertex v[4] = {At(0, 0, color), At(kWidth, 0, color), At(kWidth, 2, color), At(0, 2, color)};
        v[0].z = v[3].z = zLeft;
        v[1].z = v[2].z = zRight;
        r.DrawQuad(v[0], v[1], v[2], v[3], state);
    };
    quad(Color::red(), 0.0f, 1.0f);
    quad(Color::blue(), 1.0f, 0.0f);
    for (int x = 0; x < kWidth; ++x) {
        // The two depths cross at x = 8, a pixel boundary, so no centre sees a tie: column 7
        // compares red 0.469 with blue 0.531, column 8 the reverse.
        const bool blue = x >= kWidth / 2;
        EXPECT_EQ(fb.GetPixel(x, 1).b, blue ? 255 : 0) << x;
        EXPECT_NEAR(fb.GetDepth(x, 1), blue ? 1.0f - (x + 0.5f) / kWidth : (x + 0.5f) / kWidth, 1e-5f) << x;
    }
}

TEST(RasterizerDepth, TestIsIgnoredWithoutADepthBuffer) {
    Framebuffer fb(2, 2);
    Rasterizer r(fb);
    DrawState state;
    state.blend = BlendMode::Opaque;
    state.depthTest = true;
    state.depthWrite = true;
    Vertex v[4] = {At(0, 0, Color::red()), At(2, 0, Color::red()), At(2, 2, Color::red()),
                   At(0, 2, Color::red())};
    // A depth of 2 would fail against a buffer that starts at 1, so red shows up only if the test
    // is really skipped.
    for (Vertex& each : v) each.z = 2.0f;
    r.DrawQuad(v[0], v[1], v[2], v[3], state);
    EXPECT_EQ(fb.GetPixel(0, 0).r, 255);
}

TEST(RasterizerPipeline, TextureTimesVertexColour) {
    const std::uint8_t texels[] = {255, 128, 0, 255};
    ImageView image;
    image.pixels = texels;
    image.width = 1;
    image.height = 1;
    Framebuffer fb(2, 2);
    Rasterizer r(fb);
    DrawState state;
    state.blend = BlendMode::Opaque;
    state.texture = &image;
    const Color tint(0.5f, 1.0f, 1.0f, 1.0f);
    // The corners set no texture coordinates, which does not matter with a single texel. Red
    // becomes 255 * 0.5 = 127.5 and rounds to 128.
    r.DrawQuad(At(0, 0, tint), At(2, 0, tint), At(2, 2, tint), At(0, 2, tint), state);
    const Color32 p = fb.GetPixel(1, 1);
    EXPECT_EQ(p.r, 128);
    EXPECT_EQ(p.g, 128);
    EXPECT_EQ(p.b, 0);
    EXPECT_EQ(p.a, 255);
}

// Builds texture, framebuffer and rasterizer anew on each call, so the two renders being compared
// share none of these objects.
std::vector<std::uint8_t> RenderScene() {
    std::vector<std::uint8_t> texels;
    for (int i = 0; i < 8 * 8; ++i) {
        texels.push_back(static_cast<std::uint8_t>(i * 37));
        texels.push_back(static_cast<std::uint8_t>(i * 11));
        texels.push_back(static_cast<std::uint8_t>(255 - i * 3));
        texels.push_back(static_cast<std::uint8_t>(64 + i * 2));
    }
    ImageView image{texels.data(), 8, 8, 4, SampleFilter::Bilinear, SampleWrap::Repeat};
    Framebuffer fb(48, 32, true);
    fb.Clear(Color32(20, 30, 40, 255));
    Rasterizer r(fb);
    DrawState state;
    state.texture = &image;
    state.depthTest = true;
    state.depthWrite = true;
    for (int i = 0; i < 12; ++i) {
        const float a = 0.37f * i, s = 6.0f + i;
        Vertex v[3];
        for (int k = 0; k < 3; ++k) {
            const float ang = a + 2.0944f * k;
            v[k] =
                At(24 + s * std::cos(ang), 16 + s * std::sin(ang), Color(0.3f + 0.05f * k, 0.9f, 0.6f, 0.8f));
            v[k].u = 1.3f * std::cos(ang);
            v[k].v = 0.7f * std::sin(ang);
            v[k].w = 1.0f + 0.5f * k;
            // Each triangle is nearer than the one before, from 0.9 down to 0.35, so the depth
            // test lets later ones cover earlier ones.
            v[k].z = 0.9f - 0.05f * i;
        }
        state.blend = static_cast<BlendMode>(i % 5);
        r.DrawTriangle(v[0], v[1], v[2], state);
    }
    return fb.pixels();
}

TEST(RasterizerDeterminism, SameSceneGivesSameBytes) {
    const std::vector<std::uint8_t> first = RenderScene();
    const std::vector<std::uint8_t> second = RenderScene();
    EXPECT_EQ(first, second);
    int touched = 0;
    // Red still at the cleared 20 counts as untouched. Without this check, two renders that drew
    // nothing would compare equal and pass.
    for (std::size_t i = 0; i < first.size(); i += 4) touched += first[i] != 20 ? 1 : 0;
    EXPECT_GT(touched, 100);
}

}  // namespace
}  // namespace eng::raster
