#pragma once

// The pieces both scan paths of the rasteriser share: fixed-point triangle setup, exact affine planes,
// the shading stages and blending. Internal to engine/render/raster.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "engine/render/raster/PixelOps.h"
#include "engine/render/raster/Rasterizer.h"

namespace eng::raster::detail {

__extension__ using Int128 = __int128;

constexpr int kSubBits = 4;
constexpr int kSub = 1 << kSubBits;
constexpr float kMaxCoordinate = 1048576.0f;

// Rounds to the nearest 1/16 (halves up). Callers keep |value| <= kMaxCoordinate, where truncating and
// stepping down below a negative fraction is exactly the floor.
inline std::int64_t ToFixed(float value) {
    const float scaled = value * static_cast<float>(kSub) + 0.5f;
    const auto t = static_cast<std::int64_t>(scaled);
    return static_cast<float>(t) > scaled ? t - 1 : t;
}

// Floor division for a positive divisor.
inline std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

inline F4 ToF4(const Color& c) { return F4{c.r, c.g, c.b, c.a}; }

inline bool SameColor(const Color& a, const Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// ---- Blending --------------------------------------------------------------------------------------

// The blend equations on straight-alpha colour, lane by lane as the scalar formulas read.
template <BlendMode Mode>
[[gnu::always_inline]] inline F4 Combine(F4 s, F4 d) {
    const F4 a = __builtin_shuffle(s, I4{3, 3, 3, 3});
    // (a, a, a, 1): alpha scales the colour lanes; the alpha lane takes the source alpha as it is.
    const F4 a1 = __builtin_shuffle(a, Splat(1.0f), I4{0, 1, 2, 4});
    if constexpr (Mode == BlendMode::Alpha) {
        return s * a1 + d * (1.0f - a);
    } else if constexpr (Mode == BlendMode::Additive) {
        return d + s * a1;
    } else if constexpr (Mode == BlendMode::Multiply) {
        return s * d;
    } else if constexpr (Mode == BlendMode::Premultiplied) {
        return s + d * (1.0f - a);
    } else {
        return s;
    }
}

// Combine on four pixels held a register per channel (s[3], d[3] their alphas), each lane as Combine
// forms it.
template <BlendMode Mode>
[[gnu::always_inline]] inline void CombinePlanes(F4 (&s)[4], const F4 (&d)[4]) {
    const F4 a = s[3];
    if constexpr (Mode == BlendMode::Alpha) {
#pragma GCC unroll 4
        for (int k = 0; k < 3; ++k) s[k] = s[k] * a + d[k] * (1.0f - a);
        s[3] = s[3] * 1.0f + d[3] * (1.0f - a);
    } else if constexpr (Mode == BlendMode::Additive) {
#pragma GCC unroll 4
        for (int k = 0; k < 3; ++k) s[k] = d[k] + s[k] * a;
        s[3] = d[3] + s[3] * 1.0f;
    } else if constexpr (Mode == BlendMode::Multiply) {
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k) s[k] = s[k] * d[k];
    } else if constexpr (Mode == BlendMode::Premultiplied) {
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k) s[k] = s[k] + d[k] * (1.0f - a);
    }
}

// Put on four consecutive pixels.
template <BlendMode Mode>
[[gnu::always_inline]] inline void PutPlanes(std::uint8_t* p, F4 (&s)[4]) {
    if constexpr (Mode != BlendMode::Opaque) {
        F4 d[4];
        detail::UnpackPlanes(p, d);
        CombinePlanes<Mode>(s, d);
    }
    detail::PackPlanes(s, p);
}

// Blends one pixel in place. Branch-free on the colour: which texels are transparent or opaque is
// data the branch predictor cannot learn in general.
template <BlendMode Mode>
[[gnu::always_inline]] inline void Put(std::uint8_t* p, F4 s) {
    if constexpr (Mode == BlendMode::Opaque) {
        detail::Pack(s, p);
    } else {
        detail::Pack(Combine<Mode>(s, detail::Unpack(p)), p);
    }
}

template <class Body>
void WithBlend(BlendMode mode, Body&& body) {
    switch (mode) {
        case BlendMode::Opaque:
            return body(std::integral_constant<BlendMode, BlendMode::Opaque>{});
        case BlendMode::Alpha:
            return body(std::integral_constant<BlendMode, BlendMode::Alpha>{});
        case BlendMode::Additive:
            return body(std::integral_constant<BlendMode, BlendMode::Additive>{});
        case BlendMode::Multiply:
            return body(std::integral_constant<BlendMode, BlendMode::Multiply>{});
        case BlendMode::Premultiplied:
            return body(std::integral_constant<BlendMode, BlendMode::Premultiplied>{});
    }
}

// ---- Exact affine attributes -----------------------------------------------------------------------

// floor(n / d) as a running quotient (modulo 2^64, which the in-triangle values never need) and a
// remainder in [0, d).
struct Dda {
    std::uint64_t q = 0;
    std::int64_t r = 0;
};

inline Dda FloorDivide(Int128 n, std::int64_t d) {
    constexpr Int128 kMax64 = std::numeric_limits<std::int64_t>::max();
    if (n >= -kMax64 && n <= kMax64) {
        // The common case, in one machine division.
        const auto n64 = static_cast<std::int64_t>(n);
        std::int64_t q = n64 / d, r = n64 % d;
        if (r < 0) {
            r += d;
            q -= 1;
        }
        return {static_cast<std::uint64_t>(q), r};
    }
    Int128 q = n / d, r = n % d;
    if (r < 0) {
        r += d;
        q -= 1;
    }
    return {static_cast<std::uint64_t>(q), static_cast<std::int64_t>(r)};
}

[[gnu::always_inline]] inline void Advance(Dda& a, const Dda& step, std::int64_t d) {
    a.r += step.r;
    const bool carry = a.r >= d;
    a.r -= carry ? d : 0;
    a.q += step.q + static_cast<std::uint64_t>(carry);
}

[[gnu::always_inline]] inline std::int64_t Value(const Dda& a) { return static_cast<std::int64_t>(a.q); }

// An edge a -> b as an integer function of the sample point, with the top-left bias folded in.
struct Edge {
    std::int64_t stepX = 0, stepY = 0, origin = 0;  // value = origin + stepX * px + stepY * py
    std::int64_t bias = 0;                          // 0 on top/left edges, -1 elsewhere

    std::int64_t At(std::int64_t px, std::int64_t py) const { return origin + stepX * px + stepY * py; }
};

// For counter-clockwise triangles (y up) the interior is where (b - a) x (p - a) > 0.
inline Edge MakeEdge(std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by) {
    const std::int64_t dx = bx - ax, dy = by - ay;
    Edge e;
    // E(p) = dx * (py - ay) - dy * (px - ax), with p at pixel centres 16 * i + 8.
    e.stepX = -dy * kSub;
    e.stepY = dx * kSub;
    e.origin = dx * (kSub / 2 - ay) - dy * (kSub / 2 - ax);
    // Left edges run downward; top edges run horizontally leftward.
    const bool topLeft = dy < 0 || (dy == 0 && dx < 0);
    e.bias = topLeft ? 0 : -1;
    return e;
}

// A counter-clockwise triangle in fixed point with its edges; edge i is opposite vertex i, so its value
// is vertex i's barycentric weight times the area.
struct Setup {
    const Vertex* v[3];
    std::int64_t fx[3], fy[3];
    std::int64_t area = 0;
    Edge e[3];
};

// Snaps a corner; false beyond the range where the fixed-point products could overflow (such
// triangles are not clipped).
inline bool Snap(const Vertex& v, std::int64_t& fx, std::int64_t& fy) {
    if (!(std::fabs(v.x) <= kMaxCoordinate && std::fabs(v.y) <= kMaxCoordinate)) return false;
    fx = ToFixed(v.x);
    fy = ToFixed(v.y);
    return true;
}

// Orders snapped corners counter-clockwise and sets up the edges; false when nothing can be drawn.
inline bool MakeSetup(const Vertex* const v[3], const std::int64_t fx[3], const std::int64_t fy[3],
                      Setup& s) {
    for (int i = 0; i < 3; ++i) {
        s.v[i] = v[i];
        s.fx[i] = fx[i];
        s.fy[i] = fy[i];
    }
    s.area = (s.fx[1] - s.fx[0]) * (s.fy[2] - s.fy[0]) - (s.fy[1] - s.fy[0]) * (s.fx[2] - s.fx[0]);
    if (s.area == 0) return false;
    if (s.area < 0) {
        // No face culling: a clockwise triangle is drawn as its counter-clockwise twin.
        std::swap(s.v[1], s.v[2]);
        std::swap(s.fx[1], s.fx[2]);
        std::swap(s.fy[1], s.fy[2]);
        s.area = -s.area;
    }
    s.e[0] = MakeEdge(s.fx[1], s.fy[1], s.fx[2], s.fy[2]);
    s.e[1] = MakeEdge(s.fx[2], s.fy[2], s.fx[0], s.fy[0]);
    s.e[2] = MakeEdge(s.fx[0], s.fy[0], s.fx[1], s.fy[1]);
    return true;
}

// An attribute affine in screen space: the rational plane through the vertices' integer values,
// rounded down, at pixel (x0, y0) and its steps per pixel in x and y. The same plane gives the same
// integers whichever triangle of it is scanned.
struct Plane {
    Dda start, stepX, stepY;
};

inline Plane MakePlane(const Setup& s, const std::int64_t values[3], std::int64_t x0, std::int64_t y0) {
    Int128 n = 0, nx = 0, ny = 0;
    for (int i = 0; i < 3; ++i) {
        n += static_cast<Int128>(s.e[i].At(x0, y0)) * values[i];
        nx += static_cast<Int128>(s.e[i].stepX) * values[i];
        ny += static_cast<Int128>(s.e[i].stepY) * values[i];
    }
    return {FloorDivide(n, s.area), FloorDivide(nx, s.area), FloorDivide(ny, s.area)};
}

// ---- Shading ---------------------------------------------------------------------------------------

// What a pixel knows before shading. Affine triangles fill the fixed-point u, v; perspective ones the
// float fu, fv.
struct Pixel {
    int x = 0, y = 0;
    std::int64_t u = 0, v = 0;
    float fu = 0.0f, fv = 0.0f;
    F4 color{};
    float depth = 0.0f;
};

struct FlatShader {
    static constexpr bool kUsesUv = false;
    template <bool Affine>
    F4 Shade(const Pixel& p) const {
        return p.color;
    }
};

template <SampleFilter Filter>
struct TextureShader {
    static constexpr bool kUsesUv = true;
    ImageView image;
    template <bool Affine>
    [[gnu::always_inline]] F4 Shade(const Pixel& p) const {
        const std::int64_t u = Affine ? p.u : ToFixedUv(p.fu);
        const std::int64_t v = Affine ? p.v : ToFixedUv(p.fv);
        const F4 t = Filter == SampleFilter::Point ? detail::SamplePoint(image, u, v)
                                                   : detail::SampleBilinear(image, u, v);
        return t * p.color;
    }
};

template <class Shader>
struct IsTextureShader : std::false_type {};
template <SampleFilter Filter>
struct IsTextureShader<TextureShader<Filter>> : std::true_type {
    static constexpr SampleFilter kFilter = Filter;
};

struct FragmentShader {
    static constexpr bool kUsesUv = true;
    const FragmentFunction* function;
    template <bool Affine>
    F4 Shade(const Pixel& p) const {
        constexpr float kUvUnit = 1.0f / static_cast<float>(kUvOne);
        Fragment f;
        f.x = p.x;
        f.y = p.y;
        f.u = Affine ? static_cast<float>(p.u) * kUvUnit : p.fu;
        f.v = Affine ? static_cast<float>(p.v) * kUvUnit : p.fv;
        f.depth = p.depth;
        f.color = detail::ToColor(p.color);
        return ToF4((*function)(f));
    }
};

// Calls body(shader, blend) with the pipeline the state selects, as compile-time types.
template <class Body>
void WithPipeline(const DrawState& state, Body&& body) {
    if (state.fragment) {
        const FragmentShader shader{&state.fragment};
        WithBlend(state.blend, [&](auto blend) { body(shader, blend); });
    } else if (state.texture != nullptr && !state.texture->empty()) {
        if (state.texture->filter == SampleFilter::Point) {
            const TextureShader<SampleFilter::Point> shader{*state.texture};
            WithBlend(state.blend, [&](auto blend) { body(shader, blend); });
        } else {
            const TextureShader<SampleFilter::Bilinear> shader{*state.texture};
            WithBlend(state.blend, [&](auto blend) { body(shader, blend); });
        }
    } else {
        const FlatShader shader;
        WithBlend(state.blend, [&](auto blend) { body(shader, blend); });
    }
}

// Where pixels go, resolved once per draw.
struct Target {
    std::uint8_t* pixels;
    float* depth;
    std::size_t width;
    bool depthTest, depthWrite;

    Target(Framebuffer& fb, const DrawState& state)
        : pixels(fb.pixels().data()),
          depth(fb.hasDepth() ? fb.depth().data() : nullptr),
          width(static_cast<std::size_t>(fb.width())),
          depthTest(state.depthTest && fb.hasDepth()),
          depthWrite(state.depthWrite && fb.hasDepth()) {}
};

}  // namespace eng::raster::detail
