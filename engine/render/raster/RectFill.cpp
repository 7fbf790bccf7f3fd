// DrawQuad's fast path: screen-aligned rectangles filled span by span, with the pixels of the two
// triangles they stand for.

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "engine/render/raster/Rasterizer.h"
#include "engine/render/raster/ScanPipeline.h"

namespace eng::raster {

namespace {

using namespace detail;

// Fills pixels [x0, x1] × [y0, y1] of an affine, flat-coloured, flat-depth rectangle.
template <BlendMode Mode, class Shader>
void ScanRect(const Target& target, std::int64_t x0, std::int64_t x1, std::int64_t y0, std::int64_t y1,
              Plane pu, Plane pv, std::int64_t area, const Pixel& flat, const Shader& shader) {
    Pixel p = flat;
    const float depth = flat.depth;
    for (std::int64_t py = y0; py <= y1; ++py) {
        Dda u = pu.start, v = pv.start;
        p.y = static_cast<int>(py);
        std::size_t index = static_cast<std::size_t>(py) * target.width + static_cast<std::size_t>(x0);
        for (std::int64_t px = x0; px <= x1; ++px, ++index) {
            if (!(target.depthTest && depth > target.depth[index])) {
                if constexpr (Shader::kUsesUv) {
                    p.x = static_cast<int>(px);
                    p.u = Value(u);
                    p.v = Value(v);
                }
                Put<Mode>(target.pixels + index * 4, shader.template Shade<true>(p));
                if (target.depthWrite) target.depth[index] = depth;
            }
            if constexpr (Shader::kUsesUv) {
                Advance(u, pu.stepX, area);
                Advance(v, pv.stepX, area);
            }
        }
        if constexpr (Shader::kUsesUv) {
            Advance(pu.start, pu.stepY, area);
            Advance(pv.start, pv.stepY, area);
        }
    }
}

// Textured rectangles whose u follows x alone and v follows y alone (any sprite that is not turned):
// the texel columns are worked out once per column and the texel rows once per row. Columns go in
// chunks so the tables stay small; each pixel is still drawn once with the sampler's arithmetic.
struct RectSpan {
    std::int64_t x0, x1, y0, y1;
    Plane u, v;
    std::int64_t area;
};

constexpr std::int64_t kChunk = 256;

template <int Channels>
[[gnu::always_inline]] inline F4 Texel(const std::uint8_t* p) {
    if constexpr (Channels == 1) {
        return F4{1.0f, 1.0f, 1.0f, detail::kUnit.values[*p]};
    } else {
        return detail::Unpack(p);
    }
}

template <BlendMode Mode, int Channels, bool Depth>
void ScanRectPoint(const Target& target, const RectSpan& span, F4 tint, float depth, const ImageView& image) {
    std::int32_t column[kChunk];  // byte offset of each pixel's texel in its row
    const std::size_t stride = static_cast<std::size_t>(image.width) * Channels;
    Dda u = span.u.start;
    for (std::int64_t cx = span.x0; cx <= span.x1; cx += kChunk) {
        const std::int64_t count = std::min(kChunk, span.x1 - cx + 1);
        for (std::int64_t i = 0; i < count; ++i, Advance(u, span.u.stepX, span.area)) {
            column[i] = detail::PointTexel(Value(u), image.width, image.wrap) * Channels;
        }
        Dda v = span.v.start;
        for (std::int64_t py = span.y0; py <= span.y1; ++py, Advance(v, span.v.stepY, span.area)) {
            const std::size_t first =
                static_cast<std::size_t>(py) * target.width + static_cast<std::size_t>(cx);
            std::uint8_t* out = target.pixels + first * 4;
            float* z = Depth ? target.depth + first : nullptr;
            const std::uint8_t* row =
                image.pixels +
                static_cast<std::size_t>(detail::PointTexel(Value(v), image.height, image.wrap)) * stride;
            for (std::int64_t i = 0; i < count; ++i, out += 4) {
                if (Depth && target.depthTest && depth > z[i]) continue;
                Put<Mode>(out, Texel<Channels>(row + column[i]) * tint);
                if (Depth && target.depthWrite) z[i] = depth;
            }
        }
    }
}

// Bilinear: when a chunk reads no more texel columns than it has pixels (magnified or 1:1), the two
// texel rows it needs are unpacked once into a small cache instead of four texels per pixel.
template <BlendMode Mode, int Channels, bool Depth>
void ScanRectBilinear(const Target& target, const RectSpan& span, F4 tint, float depth,
                      const ImageView& image) {
    std::int32_t col0[kChunk], col1[kChunk];  // texel columns, relative to `low` when cached
    F4 wx[kChunk];                            // (1 - t, t, 1 - t, t) of each column
    F4 top[kChunk + 1], bottom[kChunk + 1];
    const std::size_t stride = static_cast<std::size_t>(image.width) * Channels;
    Dda u = span.u.start;
    for (std::int64_t cx = span.x0; cx <= span.x1; cx += kChunk) {
        const std::int64_t count = std::min(kChunk, span.x1 - cx + 1);
        std::int32_t low = image.width, high = -1;
        for (std::int64_t i = 0; i < count; ++i, Advance(u, span.u.stepX, span.area)) {
            const detail::BilinearTaps taps = detail::BilinearAxis(Value(u), image.width, image.wrap);
            col0[i] = taps.i0;
            col1[i] = taps.i1;
            wx[i] = F4{1.0f - taps.t, taps.t, 1.0f - taps.t, taps.t};
            low = std::min({low, taps.i0, taps.i1});
            high = std::max({high, taps.i0, taps.i1});
        }
        const std::int32_t cached = high - low + 1 <= count + 1 ? high - low + 1 : 0;
        for (std::int64_t i = 0; i < count; ++i) {
            col0[i] = cached != 0 ? col0[i] - low : col0[i] * Channels;
            col1[i] = cached != 0 ? col1[i] - low : col1[i] * Channels;
        }
        std::int32_t cachedRows[2] = {-1, -1};
        Dda v = span.v.start;
        for (std::int64_t py = span.y0; py <= span.y1; ++py, Advance(v, span.v.stepY, span.area)) {
            const std::size_t first =
                static_cast<std::size_t>(py) * target.width + static_cast<std::size_t>(cx);
            std::uint8_t* out = target.pixels + first * 4;
            float* z = Depth ? target.depth + first : nullptr;
            const detail::BilinearTaps taps = detail::BilinearAxis(Value(v), image.height, image.wrap);
            const std::uint8_t* row0 = image.pixels + static_cast<std::size_t>(taps.i0) * stride;
            const std::uint8_t* row1 = image.pixels + static_cast<std::size_t>(taps.i1) * stride;
            const F4 wy{1.0f - taps.t, 1.0f - taps.t, taps.t, taps.t};
            if (cached != 0 && (taps.i0 != cachedRows[0] || taps.i1 != cachedRows[1])) {
                for (std::int32_t j = 0; j < cached; ++j) {
                    top[j] = Texel<Channels>(row0 + static_cast<std::size_t>(low + j) * Channels);
                    bottom[j] = Texel<Channels>(row1 + static_cast<std::size_t>(low + j) * Channels);
                }
                cachedRows[0] = taps.i0;
                cachedRows[1] = taps.i1;
            }
            for (std::int64_t i = 0; i < count; ++i, out += 4) {
                if (Depth && target.depthTest && depth > z[i]) continue;
                F4 a, b, c, d;
                if (cached != 0) {
                    a = top[col0[i]];
                    b = top[col1[i]];
                    c = bottom[col0[i]];
                    d = bottom[col1[i]];
                } else {
                    a = Texel<Channels>(row0 + col0[i]);
                    b = Texel<Channels>(row0 + col1[i]);
                    c = Texel<Channels>(row1 + col0[i]);
                    d = Texel<Channels>(row1 + col1[i]);
                }
                // (w00, w10, w01, w11), each product as the sampler forms it.
                const F4 w = wx[i] * wy;
                Put<Mode>(out, (a * w[0] + b * w[1] + c * w[2] + d * w[3]) * tint);
                if (Depth && target.depthWrite) z[i] = depth;
            }
        }
    }
}

// One triangle of a lit rectangle: its edges, corner colours and 1 / area as its own set-up gives
// them (corners in counter-clockwise order, edge i opposite corner i).
inline I4 Splat4(std::int32_t value) { return I4{value, value, value, value}; }

struct LitHalf {
    Edge e[3];
    F4 c[3];
    float invArea;
    bool flat;  // one colour at all three corners: used as given, as the triangle path does
};

// Pixels [xa, xb] of row py in one triangle: the texel of each times the triangle's colour there,
// l_i = w_i / area and c0 l0 + c1 l1 + c2 l2 in the order the triangle path forms them.
template <BlendMode Mode, int Channels>
[[gnu::always_inline]] inline void PutLitRun(std::uint8_t* out, const std::uint8_t* row,
                                             const std::int32_t* column, const LitHalf& h, std::int64_t xa,
                                             std::int64_t xb, std::int64_t py) {
    if (h.flat) {
        for (std::int64_t px = xa; px <= xb; ++px, out += 4, ++column) {
            Put<Mode>(out, Texel<Channels>(row + *column) * h.c[0]);
        }
        return;
    }
    std::int64_t w0 = h.e[0].At(xa, py), w1 = h.e[1].At(xa, py), w2 = h.e[2].At(xa, py);
    const F4 c0 = h.c[0], c1 = h.c[1], c2 = h.c[2];
    const float inv = h.invArea;
    // Four pixels' weights at a time in 32 bits where every value of the run (rounded up to whole
    // fours) fits with room for the step of four: a float of the same integer is the same float.
    const std::int64_t blocks = (xb - xa + 4) / 4;
    const auto fits = [&](std::int64_t w, std::int64_t step) {
        constexpr std::int64_t kLimit = std::int64_t{1} << 29;
        const std::int64_t end = w + step * (blocks * 4 - 1);
        return w > -kLimit && w < kLimit && end > -kLimit && end < kLimit;
    };
    if (fits(w0, h.e[0].stepX) && fits(w1, h.e[1].stepX) && fits(w2, h.e[2].stepX)) {
        const auto lanes = [](std::int64_t w, std::int64_t step) {
            const auto a = static_cast<std::int32_t>(w), d = static_cast<std::int32_t>(step);
            return I4{a, a + d, a + 2 * d, a + 3 * d};
        };
        I4 v0 = lanes(w0, h.e[0].stepX), v1 = lanes(w1, h.e[1].stepX), v2 = lanes(w2, h.e[2].stepX);
        const I4 d0 = Splat4(static_cast<std::int32_t>(4 * h.e[0].stepX));
        const I4 d1 = Splat4(static_cast<std::int32_t>(4 * h.e[1].stepX));
        const I4 d2 = Splat4(static_cast<std::int32_t>(4 * h.e[2].stepX));
        // Whole fours a register per channel: lane j of plane k is channel k of pixel j, formed with
        // the operations, in the order, of the one-pixel loop below.
        F4 k0[4], k1[4], k2[4];
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k) {
            k0[k] = Splat(c0[k]);
            k1[k] = Splat(c1[k]);
            k2[k] = Splat(c2[k]);
        }
        std::int64_t left = xb - xa + 1;
        for (; left >= 4; left -= 4, v0 += d0, v1 += d1, v2 += d2, out += 16, column += 4) {
            const F4 l0 = __builtin_convertvector(v0, F4) * inv;
            const F4 l1 = __builtin_convertvector(v1, F4) * inv;
            const F4 l2 = __builtin_convertvector(v2, F4) * inv;
            F4 s[4];
            if constexpr (Channels == 1) {
                s[0] = s[1] = s[2] = Splat(1.0f);
                s[3] = __builtin_convertvector(
                           (I4{row[column[0]], row[column[1]], row[column[2]], row[column[3]]}), F4) *
                       kInv255;
            } else {
                UnpackPlanes(I4{static_cast<std::int32_t>(Word(row + column[0])),
                                static_cast<std::int32_t>(Word(row + column[1])),
                                static_cast<std::int32_t>(Word(row + column[2])),
                                static_cast<std::int32_t>(Word(row + column[3]))},
                             s);
            }
#pragma GCC unroll 4
            for (int k = 0; k < 4; ++k) s[k] = s[k] * (k0[k] * l0 + k1[k] * l1 + k2[k] * l2);
            PutPlanes<Mode>(out, s);
        }
        if (left > 0) {
            const F4 l0 = __builtin_convertvector(v0, F4) * inv;
            const F4 l1 = __builtin_convertvector(v1, F4) * inv;
            const F4 l2 = __builtin_convertvector(v2, F4) * inv;
            for (int j = 0; j < left; ++j, out += 4, ++column) {
                const F4 color = c0 * l0[j] + c1 * l1[j] + c2 * l2[j];
                Put<Mode>(out, Texel<Channels>(row + *column) * color);
            }
        }
        return;
    }
    for (std::int64_t px = xa; px <= xb; ++px, out += 4, ++column) {
        const float l0 = static_cast<float>(w0) * inv;
        const float l1 = static_cast<float>(w1) * inv;
        const float l2 = static_cast<float>(w2) * inv;
        const F4 color = c0 * l0 + c1 * l1 + c2 * l2;
        Put<Mode>(out, Texel<Channels>(row + *column) * color);
        w0 += h.e[0].stepX;
        w1 += h.e[1].stepX;
        w2 += h.e[2].stepX;
    }
}

// A point-sampled rectangle (u following x alone, v y alone, no depth) whose corner colours differ:
// each pixel takes the colour of the triangle that owns it, the first where `diagonal` (that
// triangle's edge along the split, bias included) is >= 0, the second elsewhere, as under the
// top-left rule. Per row the split is tracked as a running quotient, like a triangle's row bounds.
template <BlendMode Mode, int Channels>
void ScanRectLit(const Target& target, const RectSpan& span, const LitHalf (&halves)[2], const Edge& diagonal,
                 const ImageView& image) {
    std::int32_t column[kChunk];
    const std::size_t stride = static_cast<std::size_t>(image.width) * Channels;
    // The first triangle holds pixel x0 + k of the row where a + stepX * k >= 0.
    const std::int64_t a = diagonal.At(span.x0, span.y0) + diagonal.bias;
    const bool fromRight = diagonal.stepX > 0;  // the first triangle holds k >= bound, else k <= bound
    const std::int64_t divisor = fromRight ? diagonal.stepX : -diagonal.stepX;
    const Dda boundStart = fromRight ? FloorDivide(-a + divisor - 1, divisor) : FloorDivide(a, divisor);
    const Dda boundStep = FloorDivide(fromRight ? -diagonal.stepY : diagonal.stepY, divisor);
    Dda u = span.u.start;
    for (std::int64_t cx = span.x0; cx <= span.x1; cx += kChunk) {
        const std::int64_t count = std::min(kChunk, span.x1 - cx + 1);
        for (std::int64_t i = 0; i < count; ++i, Advance(u, span.u.stepX, span.area)) {
            column[i] = detail::PointTexel(Value(u), image.width, image.wrap) * Channels;
        }
        const std::int64_t last = cx + count - 1;
        Dda v = span.v.start, bound = boundStart;
        for (std::int64_t py = span.y0; py <= span.y1;
             ++py, Advance(v, span.v.stepY, span.area), Advance(bound, boundStep, divisor)) {
            const std::size_t first =
                static_cast<std::size_t>(py) * target.width + static_cast<std::size_t>(cx);
            std::uint8_t* out = target.pixels + first * 4;
            const std::uint8_t* row =
                image.pixels +
                static_cast<std::size_t>(detail::PointTexel(Value(v), image.height, image.wrap)) * stride;
            // Absolute columns: the first triangle's run [f0, f1], the second's the rest of the chunk.
            const std::int64_t b = span.x0 + Value(bound);
            const std::int64_t f0 = fromRight ? std::max(b, cx) : cx;
            const std::int64_t f1 = fromRight ? last : std::min(b, last);
            const std::int64_t s0 = fromRight ? cx : std::max(f1 + 1, cx);
            const std::int64_t s1 = fromRight ? std::min(f0 - 1, last) : last;
            if (f0 <= f1)
                PutLitRun<Mode, Channels>(out + (f0 - cx) * 4, row, column + (f0 - cx), halves[0], f0, f1,
                                          py);
            if (s0 <= s1)
                PutLitRun<Mode, Channels>(out + (s0 - cx) * 4, row, column + (s0 - cx), halves[1], s0, s1,
                                          py);
        }
    }
}

// Sets up the two triangles of a lit rectangle as the triangle path would (each from its own corner
// order) and scans it.
void DrawLitRect(const Target& target, const RectSpan& span, const Vertex* q, const std::int64_t* fx,
                 const std::int64_t* fy, const std::uint8_t (*order)[3], const ImageView& image,
                 BlendMode blend) {
    LitHalf halves[2];
    Edge diagonal;
    for (int t = 0; t < 2; ++t) {
        const Vertex* corners[3];
        std::int64_t tx[3], ty[3];
        for (int i = 0; i < 3; ++i) {
            corners[i] = &q[order[t][i]];
            tx[i] = fx[order[t][i]];
            ty[i] = fy[order[t][i]];
        }
        Setup s;
        // Both halves have the rectangle's (non-zero) area, which the caller has checked.
        MakeSetup(corners, tx, ty, s);
        LitHalf& h = halves[t];
        for (int i = 0; i < 3; ++i) {
            h.e[i] = s.e[i];
            h.c[i] = ToF4(s.v[i]->color);
            // The corner off the diagonal (neither 0 nor 2) is opposite the diagonal edge.
            const int k = static_cast<int>(s.v[i] - q);
            if (t == 0 && k != 0 && k != 2) diagonal = s.e[i];
        }
        h.invArea = 1.0f / static_cast<float>(s.area);
        h.flat = SameColor(s.v[0]->color, s.v[1]->color) && SameColor(s.v[0]->color, s.v[2]->color);
    }
    WithBlend(blend, [&](auto mode) {
        constexpr BlendMode kMode = decltype(mode)::value;
        if (image.channels == 1) {
            ScanRectLit<kMode, 1>(target, span, halves, diagonal, image);
        } else {
            ScanRectLit<kMode, 4>(target, span, halves, diagonal, image);
        }
    });
}

// The fixed-point coordinate a per-pixel program reads back from the float it is given: the value
// itself wherever a float holds it exactly.
[[gnu::always_inline]] inline std::int64_t AsFragmentSees(std::int64_t u) {
    constexpr std::int64_t kExact = std::int64_t{1} << 24;
    if (u >= -kExact && u <= kExact) return u;
    return ToFixedUv(static_cast<float>(u) * (1.0f / static_cast<float>(kUvOne)));
}

// Blends a chunk of shaded pixels as the per-pixel path would.
template <BlendMode Mode>
[[gnu::always_inline]] inline void PutSpan(const Target& target, std::size_t first, std::int64_t count,
                                           float depth, const Color* colors) {
    std::uint8_t* out = target.pixels + first * 4;
    for (std::int64_t i = 0; i < count; ++i, out += 4) {
        const std::size_t index = first + static_cast<std::size_t>(i);
        if (target.depthTest && depth > target.depth[index]) continue;
        const Color& c = colors[i];
        Put<Mode>(out, F4{c.r, c.g, c.b, c.a});
        if (target.depthWrite) target.depth[index] = depth;
    }
}

// Walks the rectangle's rows in chunks of at most kChunk pixels, as span programs get them (with
// `draw` as their draw key), calling row(span, index of its first pixel). When u follows x alone and v
// follows y alone (every blit), a chunk's u are worked out once for all its rows (under one column
// key), so the chunks go column by column; otherwise row by row.
template <class Row>
void WalkRectSpans(const Target& target, const RectSpan& rect, bool separable, const Pixel& flat,
                   std::uint64_t draw, Row&& row) {
    std::int64_t us[kChunk], vs[kChunk];
    Span span;
    span.draw = draw;
    span.u = us;
    span.v = vs;
    span.depth = flat.depth;
    span.color = ToColor(flat.color);
    const auto first = [&](std::int64_t py, std::int64_t cx) {
        return static_cast<std::size_t>(py) * target.width + static_cast<std::size_t>(cx);
    };
    if (separable) {
        Dda u = rect.u.start;
        for (std::int64_t cx = rect.x0; cx <= rect.x1; cx += kChunk) {
            const std::int64_t count = std::min(kChunk, rect.x1 - cx + 1);
            for (std::int64_t i = 0; i < count; ++i, Advance(u, rect.u.stepX, rect.area)) {
                us[i] = AsFragmentSees(Value(u));
            }
            span.x0 = static_cast<int>(cx);
            span.count = static_cast<int>(count);
            span.columns = NewColumnKey();
            Dda v = rect.v.start;
            for (std::int64_t py = rect.y0; py <= rect.y1; ++py, Advance(v, rect.v.stepY, rect.area)) {
                std::fill(vs, vs + count, AsFragmentSees(Value(v)));
                span.y = static_cast<int>(py);
                row(static_cast<const Span&>(span), first(py, cx));
            }
        }
        return;
    }
    Dda rowU = rect.u.start, rowV = rect.v.start;
    for (std::int64_t py = rect.y0; py <= rect.y1; ++py) {
        Dda u = rowU, v = rowV;
        span.y = static_cast<int>(py);
        for (std::int64_t cx = rect.x0; cx <= rect.x1; cx += kChunk) {
            const std::int64_t count = std::min(kChunk, rect.x1 - cx + 1);
            for (std::int64_t i = 0; i < count; ++i) {
                us[i] = AsFragmentSees(Value(u));
                vs[i] = AsFragmentSees(Value(v));
                Advance(u, rect.u.stepX, rect.area);
                Advance(v, rect.v.stepX, rect.area);
            }
            span.x0 = static_cast<int>(cx);
            span.count = static_cast<int>(count);
            row(static_cast<const Span&>(span), first(py, cx));
        }
        Advance(rowU, rect.u.stepY, rect.area);
        Advance(rowV, rect.v.stepY, rect.area);
    }
}

// Rows shaded by a span program, then blended as the per-pixel path would.
template <BlendMode Mode>
void ScanRectSpans(const Target& target, const RectSpan& rect, bool separable, const Pixel& flat,
                   const SpanFunction& program) {
    Color colors[kChunk];
    WalkRectSpans(target, rect, separable, flat, 0, [&](const Span& s, std::size_t first) {
        program(s, colors);
        PutSpan<Mode>(target, first, s.count, flat.depth, colors);
    });
}

// Opaque rows without depth (u following x alone, v y alone) written by a byte program straight into
// the target, under one draw key.
void ScanRectBytes(const Target& target, const RectSpan& rect, const Pixel& flat,
                   const ByteSpanFunction& program) {
    WalkRectSpans(target, rect, true, flat, NewColumnKey(),
                  [&](const Span& s, std::size_t first) { program(s, target.pixels + first * 4); });
}

}  // namespace

// Draws the quad as one rectangle when that gives exactly the pixels of its two triangles: corners
// around a screen-aligned rectangle in fixed point (so both triangles cover it once under the top-left
// rule), equal w (both affine), equal colour and, where used, depth (both take them as given), and UVs
// whose fixed-point values are affine over the corners (both triangles lie on one exact plane).
// Returns false to leave the quad to the triangle path.
bool Rasterizer::DrawRect(const Vertex* q, const DrawState& state, const std::uint8_t (*order)[3]) {
    const float w = q[0].w;
    if (!(w > 0.0f) || q[1].w != w || q[2].w != w || q[3].w != w) return false;
    bool lit = false;
    for (int i = 1; i < 4; ++i) lit = lit || !SameColor(q[i].color, q[0].color);
    const bool depthUsed = _target->hasDepth() && (state.depthTest || state.depthWrite);
    // Corner colours that differ: the triangles' own orders are needed, and only point-sampled
    // textures without depth or a fragment function have the lit scan.
    if (lit && (order == nullptr || depthUsed || state.fragment || state.texture == nullptr ||
                state.texture->empty() || state.texture->filter != SampleFilter::Point)) {
        return false;
    }
    if ((depthUsed || state.fragment) && (q[1].z != q[0].z || q[2].z != q[0].z || q[3].z != q[0].z)) {
        return false;
    }
    std::int64_t fx[4], fy[4];
    for (int i = 0; i < 4; ++i) {
        if (!Snap(q[i], fx[i], fy[i])) return false;
    }
    const bool bottomFirst = fy[0] == fy[1] && fx[1] == fx[2] && fy[2] == fy[3] && fx[3] == fx[0];
    const bool sideFirst = fx[0] == fx[1] && fy[1] == fy[2] && fx[2] == fx[3] && fy[3] == fy[0];
    if (!(bottomFirst || sideFirst)) return false;
    const std::int64_t us[4] = {ToFixedUv(q[0].u), ToFixedUv(q[1].u), ToFixedUv(q[2].u), ToFixedUv(q[3].u)};
    const std::int64_t vs[4] = {ToFixedUv(q[0].v), ToFixedUv(q[1].v), ToFixedUv(q[2].v), ToFixedUv(q[3].v)};
    const bool usesUv = state.fragment || (state.texture != nullptr && !state.texture->empty());
    if (usesUv && (us[0] + us[2] != us[1] + us[3] || vs[0] + vs[2] != vs[1] + vs[3])) return false;
    // The lit scan reads u by column and v by row: u equal along the sides that run in y, v along those
    // in x (the planes' y and x steps are then exactly 0).
    if (lit && (bottomFirst ? (us[1] != us[2] || vs[0] != vs[1]) : (us[0] != us[1] || vs[1] != vs[2]))) {
        return false;
    }

    ++_stats.spanQuads;
    const RectInt clip = Clip();
    Setup setup;
    // A rectangle of zero width or height draws nothing either way.
    const Vertex* const first[3] = {&q[0], &q[1], &q[2]};
    if (clip.width <= 0 || clip.height <= 0 || !MakeSetup(first, fx, fy, setup)) return true;
    const std::int64_t left = std::min(fx[0], fx[2]), right = std::max(fx[0], fx[2]);
    const std::int64_t bottom = std::min(fy[0], fy[2]), top = std::max(fy[0], fy[2]);
    // Centres 16 i + 8 with left <= c < right and bottom < c <= top: the top-left rule on the outline.
    const std::int64_t x0 = std::max<std::int64_t>(FloorDiv(left - kSub / 2 + kSub - 1, kSub), clip.x);
    const std::int64_t x1 = std::min<std::int64_t>(FloorDiv(right - kSub / 2 - 1, kSub),
                                                   static_cast<std::int64_t>(clip.x) + clip.width - 1);
    const std::int64_t y0 = std::max<std::int64_t>(FloorDiv(bottom - kSub / 2, kSub) + 1, clip.y);
    const std::int64_t y1 = std::min<std::int64_t>(FloorDiv(top - kSub / 2, kSub),
                                                   static_cast<std::int64_t>(clip.y) + clip.height - 1);
    if (x0 > x1 || y0 > y1) return true;

    // The plane through corners 0, 1, 2 as the first triangle would set it up.
    std::int64_t tu[3], tv[3];
    for (int i = 0; i < 3; ++i) {
        const int k = static_cast<int>(setup.v[i] - q);
        tu[i] = us[k];
        tv[i] = vs[k];
    }
    const Plane pu = usesUv ? MakePlane(setup, tu, x0, y0) : Plane{};
    const Plane pv = usesUv ? MakePlane(setup, tv, x0, y0) : Plane{};
    Pixel flat;
    flat.color = ToF4(q[0].color);
    flat.depth = q[0].z;
    const Target target(*_target, state);
    const bool separable = pu.stepY.q == 0 && pu.stepY.r == 0 && pv.stepX.q == 0 && pv.stepX.r == 0;
    const RectSpan span{x0, x1, y0, y1, pu, pv, setup.area};
    if (lit) {
        DrawLitRect(target, span, q, fx, fy, order, *state.texture, state.blend);
        return true;
    }
    if (state.fragment && state.span && state.bytes && separable && state.blend == BlendMode::Opaque &&
        !target.depthTest && !target.depthWrite) {
        ScanRectBytes(target, span, flat, state.bytes);
        return true;
    }
    if (state.fragment && state.span) {
        WithBlend(state.blend, [&](auto blend) {
            ScanRectSpans<decltype(blend)::value>(target, span, separable, flat, state.span);
        });
        return true;
    }
    WithPipeline(state, [&](const auto& shader, auto blend) {
        using Shader = std::remove_cvref_t<decltype(shader)>;
        constexpr BlendMode kMode = decltype(blend)::value;
        if constexpr (IsTextureShader<Shader>::value) {
            if (separable) {
                constexpr bool kPoint = IsTextureShader<Shader>::kFilter == SampleFilter::Point;
                // Depth, channels and filter as compile-time choices keep per-pixel tests out of the loops.
                auto scan = [&](auto depth, auto channels) {
                    constexpr bool kDepth = decltype(depth)::value;
                    constexpr int kChannels = decltype(channels)::value;
                    if constexpr (kPoint) {
                        ScanRectPoint<kMode, kChannels, kDepth>(target, span, flat.color, flat.depth,
                                                                shader.image);
                    } else {
                        ScanRectBilinear<kMode, kChannels, kDepth>(target, span, flat.color, flat.depth,
                                                                   shader.image);
                    }
                };
                using One = std::integral_constant<int, 1>;
                using Four = std::integral_constant<int, 4>;
                const bool alpha = shader.image.channels == 1;
                if (target.depthTest || target.depthWrite) {
                    alpha ? scan(std::true_type{}, One{}) : scan(std::true_type{}, Four{});
                } else {
                    alpha ? scan(std::false_type{}, One{}) : scan(std::false_type{}, Four{});
                }
                return;
            }
        }
        ScanRect<kMode>(target, x0, x1, y0, y1, pu, pv, setup.area, flat, shader);
    });
    return true;
}

}  // namespace eng::raster
