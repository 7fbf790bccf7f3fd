#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#include "engine/math/Color.h"
#include "engine/math/Numeric.h"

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

namespace detail {

constexpr float kInv255 = 1.0f / 255.0f;

// Byte -> 0..1 by lookup: cheaper in the pixel loops than converting and multiplying.
struct UnitTable {
    float values[256];
    constexpr UnitTable() : values() {
        for (int i = 0; i < 256; ++i) values[i] = static_cast<float>(i) * kInv255;
    }
};
inline constexpr UnitTable kUnit;

// Floor without a library call; the saturated minimum is left alone so it cannot overflow.
inline int FloorToInt(float value) {
    const int t = FloatToInt(value);
    return (t != std::numeric_limits<int>::min() && static_cast<float>(t) > value) ? t - 1 : t;
}

inline int WrapCoordinate(int i, int size, SampleWrap wrap) {
    if (static_cast<unsigned>(i) < static_cast<unsigned>(size)) return i;
    if (wrap == SampleWrap::Clamp) return i < 0 ? 0 : size - 1;
    // Powers of two (most textures) wrap with a mask, which equals the positive remainder.
    if ((size & (size - 1)) == 0)
        return static_cast<int>(static_cast<unsigned>(i) & static_cast<unsigned>(size - 1));
    const int m = IntMod(i, size);
    return m < 0 ? m + size : m;
}

[[gnu::always_inline]] inline Color Load(const ImageView& image, int x, int y) {
    const std::size_t index =
        static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x);
    if (image.channels == 1) return {1.0f, 1.0f, 1.0f, kUnit.values[image.pixels[index]]};
    const std::uint8_t* p = image.pixels + index * 4;
    return {kUnit.values[p[0]], kUnit.values[p[1]], kUnit.values[p[2]], kUnit.values[p[3]]};
}

}  // namespace detail

/// One texel, with the coordinates wrapped by the image's wrap mode.
inline Color FetchTexel(const ImageView& image, int x, int y) {
    if (image.empty()) return Color::white();
    return detail::Load(image, detail::WrapCoordinate(x, image.width, image.wrap),
                        detail::WrapCoordinate(y, image.height, image.wrap));
}

/// Samples at (u, v) with texel i's centre at (i + 0.5) / width and v = 0 at the bottom row. An empty
/// image samples as opaque white. Inline so the rasteriser's pixel loop can fold it in.
[[gnu::always_inline]] inline Color Sample(const ImageView& image, float u, float v) {
    using namespace detail;
    if (image.empty()) return Color::white();
    const float x = u * static_cast<float>(image.width);
    const float y = v * static_cast<float>(image.height);
    if (image.filter == SampleFilter::Point) return FetchTexel(image, FloorToInt(x), FloorToInt(y));
    // Shift by half a texel so integer coordinates land on texel centres.
    const float sx = x - 0.5f, sy = y - 0.5f;
    const int ix = FloorToInt(sx), iy = FloorToInt(sy);
    const float tx = sx - static_cast<float>(ix), ty = sy - static_cast<float>(iy);
    const int x0 = WrapCoordinate(ix, image.width, image.wrap);
    const int x1 = WrapCoordinate(WrapAdd(ix, 1), image.width, image.wrap);
    const int y0 = WrapCoordinate(iy, image.height, image.wrap);
    const int y1 = WrapCoordinate(WrapAdd(iy, 1), image.height, image.wrap);
    const Color a = Load(image, x0, y0), b = Load(image, x1, y0);
    const Color c = Load(image, x0, y1), d = Load(image, x1, y1);
    const float w00 = (1.0f - tx) * (1.0f - ty), w10 = tx * (1.0f - ty);
    const float w01 = (1.0f - tx) * ty, w11 = tx * ty;
    return {a.r * w00 + b.r * w10 + c.r * w01 + d.r * w11, a.g * w00 + b.g * w10 + c.g * w01 + d.g * w11,
            a.b * w00 + b.b * w10 + c.b * w01 + d.b * w11, a.a * w00 + b.a * w10 + c.a * w01 + d.a * w11};
}

}  // namespace eng::raster
