#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/math/Color.h"
#include "engine/math/Numeric.h"
#include "engine/render/raster/PixelOps.h"

namespace eng {
class Texture2D;
}

namespace eng::raster {

enum class SampleFilter { Point, Bilinear };
enum class SampleWrap { Repeat, Clamp };

/// A read-only view of an 8-bit image, rows bottom-up, 4 channels (RGBA) or 1 (alpha, read as white
/// with that alpha). The rasteriser samples through this so it does not depend on engine objects.
struct ImageView {
    const std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int channels = 4;
    SampleFilter filter = SampleFilter::Bilinear;
    SampleWrap wrap = SampleWrap::Repeat;

    /// The texture's pixels, filter and wrap (mirror wraps fall back to repeat, trilinear to bilinear).
    /// The view is valid while the texture lives and is not resized.
    static ImageView Of(const Texture2D& texture);
    bool empty() const { return pixels == nullptr || width <= 0 || height <= 0; }
};

/// Texture coordinates in fixed point, as the rasteriser interpolates them: 1.0 is 1 << kUvBits.
inline constexpr int kUvBits = 24;
inline constexpr std::int64_t kUvOne = std::int64_t{1} << kUvBits;

/// Rounds u × 2^24 to the nearest integer (halves up); NaN gives 0 and the magnitude saturates at 2^47,
/// where a float has no fraction left anyway.
inline std::int64_t ToFixedUv(float u) {
    constexpr double kLimit = 140737488355328.0;  // 2^47
    double scaled = static_cast<double>(u) * static_cast<double>(kUvOne);
    if (!(scaled >= -kLimit && scaled <= kLimit))
        scaled = scaled > 0.0 ? kLimit : (scaled < 0.0 ? -kLimit : 0.0);
    // Floor by truncation, one step down below a negative fraction.
    const double rounded = scaled + 0.5;
    const auto t = static_cast<std::int64_t>(rounded);
    return static_cast<double>(t) > rounded ? t - 1 : t;
}

namespace detail {

// Byte -> 0..1 by lookup, for scalar code.
struct UnitTable {
    float values[256];
    constexpr UnitTable() : values() {
        for (int i = 0; i < 256; ++i) values[i] = static_cast<float>(i) * kInv255;
    }
};
inline constexpr UnitTable kUnit;

inline int WrapCoordinate(int i, int size, SampleWrap wrap) {
    if (static_cast<unsigned>(i) < static_cast<unsigned>(size)) return i;
    if (wrap == SampleWrap::Clamp) return i < 0 ? 0 : size - 1;
    // Powers of two (most textures) wrap with a mask, which equals the positive remainder.
    if ((size & (size - 1)) == 0)
        return static_cast<int>(static_cast<unsigned>(i) & static_cast<unsigned>(size - 1));
    const int m = IntMod(i, size);
    return m < 0 ? m + size : m;
}

[[gnu::always_inline]] inline F4 LoadTexel(const ImageView& image, int x, int y) {
    const std::size_t index =
        static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x);
    if (image.channels == 1) return F4{1.0f, 1.0f, 1.0f, kUnit.values[image.pixels[index]]};
    return Unpack(image.pixels + index * 4);
}

inline Color ToColor(F4 c) { return {c[0], c[1], c[2], c[3]}; }

// One axis of a point sample: the texel whose span holds the coordinate, after the wrap.
[[gnu::always_inline]] inline int PointTexel(std::int64_t u, int size, SampleWrap wrap) {
    // Repeat keeps the fraction (the mask is the positive remainder); clamp pins to [0, 1).
    u = wrap == SampleWrap::Repeat ? (u & (kUvOne - 1)) : (u < 0 ? 0 : (u >= kUvOne ? kUvOne - 1 : u));
    return static_cast<int>((u * size) >> kUvBits);
}

// One axis of a bilinear sample: the two texels and the weight of the second. Texel centres sit at
// (i + 0.5) / size, so the coordinate moves back by half a texel first.
struct BilinearTaps {
    int i0, i1;
    float t;
};
[[gnu::always_inline]] inline BilinearTaps BilinearAxis(std::int64_t u, int size, SampleWrap wrap) {
    constexpr std::int64_t kClampLimit = std::int64_t{1} << 31;  // u of ±128: far beyond either edge
    u = wrap == SampleWrap::Repeat ? (u & (kUvOne - 1))
                                   : (u < -kClampLimit ? -kClampLimit : (u > kClampLimit ? kClampLimit : u));
    const std::int64_t s = u * size - kUvOne / 2;
    const std::int64_t i = s >> kUvBits;
    const float t = static_cast<float>(s & (kUvOne - 1)) * (1.0f / static_cast<float>(kUvOne));
    const std::int64_t last = size - 1;
    if (wrap == SampleWrap::Repeat) {
        // The fraction keeps i in [-1, size - 1].
        return {static_cast<int>(i < 0 ? last : i), static_cast<int>(i + 1 > last ? 0 : i + 1), t};
    }
    const std::int64_t i0 = i < 0 ? 0 : (i > last ? last : i);
    const std::int64_t i1 = i + 1 < 0 ? 0 : (i + 1 > last ? last : i + 1);
    return {static_cast<int>(i0), static_cast<int>(i1), t};
}

[[gnu::always_inline]] inline F4 SamplePoint(const ImageView& image, std::int64_t u, std::int64_t v) {
    return LoadTexel(image, PointTexel(u, image.width, image.wrap), PointTexel(v, image.height, image.wrap));
}

[[gnu::always_inline]] inline F4 SampleBilinear(const ImageView& image, std::int64_t u, std::int64_t v) {
    const BilinearTaps x = BilinearAxis(u, image.width, image.wrap);
    const BilinearTaps y = BilinearAxis(v, image.height, image.wrap);
    const F4 a = LoadTexel(image, x.i0, y.i0), b = LoadTexel(image, x.i1, y.i0);
    const F4 c = LoadTexel(image, x.i0, y.i1), d = LoadTexel(image, x.i1, y.i1);
    const float w00 = (1.0f - x.t) * (1.0f - y.t), w10 = x.t * (1.0f - y.t);
    const float w01 = (1.0f - x.t) * y.t, w11 = x.t * y.t;
    return a * w00 + b * w10 + c * w01 + d * w11;
}

}  // namespace detail

/// One texel, with the coordinates wrapped by the image's wrap mode.
inline Color FetchTexel(const ImageView& image, int x, int y) {
    if (image.empty()) return Color::white();
    return detail::ToColor(detail::LoadTexel(image, detail::WrapCoordinate(x, image.width, image.wrap),
                                             detail::WrapCoordinate(y, image.height, image.wrap)));
}

/// Samples at fixed-point (u, v) (see ToFixedUv) with texel i's centre at (i + 0.5) / width and v = 0 at
/// the bottom row. An empty image samples as opaque white. The rasteriser's texture stage samples with
/// the same arithmetic.
inline Color SampleFixed(const ImageView& image, std::int64_t u, std::int64_t v) {
    if (image.empty()) return Color::white();
    return detail::ToColor(image.filter == SampleFilter::Point ? detail::SamplePoint(image, u, v)
                                                               : detail::SampleBilinear(image, u, v));
}

/// SampleFixed at count coordinates (u[i], v[i]) into out[i], with the set-up done once for the row.
/// `columns`, when not 0, is a key from NewColumnKey that the caller passes only with the same u[]
/// (count and values): the work that depends on u alone is then reused from the previous call.
void SampleFixedRow(const ImageView& image, const std::int64_t* u, const std::int64_t* v, int count,
                    Color* out, std::uint64_t columns = 0);
/// One channel (0 red .. 3 alpha) of SampleFixedRow's colours into out[i]; cheaper where the image is
/// magnified or sampled 1:1.
void SampleFixedRowChannel(const ImageView& image, const std::int64_t* u, const std::int64_t* v, int count,
                           int channel, float* out, std::uint64_t columns = 0);
/// A key for SampleFixedRow, never given before in this process.
std::uint64_t NewColumnKey();

/// Samples at (u, v), first rounded to the fixed-point grid of ToFixedUv.
inline Color Sample(const ImageView& image, float u, float v) {
    return SampleFixed(image, ToFixedUv(u), ToFixedUv(v));
}

}  // namespace eng::raster
