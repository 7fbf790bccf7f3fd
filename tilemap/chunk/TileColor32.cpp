/*
 * Combines and prints tile colours. Blend works on whole cells and hands each needed corner pair
 * to BlendColor32, which picks a per-channel integer formula by mode and clamps the outcome to a
 * byte. ToString goes through ColorText for one colour or for all four corners. Nothing here keeps
 * state, so the calls can come in any order.
 */
#include "tilemap/chunk/TileColor32.h"

#include <algorithm>

#include "engine/core/runtime/NumberText.h"
#include "tilemap/TilemapConstants.h"

namespace tilemap {

namespace {

std::string ColorText(const eng::Color32& c) {
    const std::string_view sep = TilemapConstants::kColorChannelSeparator;
    std::string text(TilemapConstants::kColorOpen);
    text += eng::FormatInt(static_cast<std::int64_t>(c.r));
    text += sep;
    text += eng::FormatInt(static_cast<std::int64_t>(c.g));
    text += sep;
    text += eng::FormatInt(static_cast<std::int64_t>(c.b));
    text += sep;
    text += eng::FormatInt(static_cast<std::int64_t>(c.a));
    text += TilemapConstants::kColorClose;
    return text;
}

}  // namespace

bool TileColor32::IsClear(const eng::Color32& color) {
    return color.r == 0 && color.g == 0 && color.b == 0 && color.a == 0;
}

eng::Color32 TileColor32::BlendColor32(const eng::Color32& dst, const eng::Color32& src,
                                       TileColorBlendMode mode) {
    // Tested before the mode, so a clear source leaves the destination even where the default
    // branch would return the source.
    if (IsClear(src)) return dst;
    const int a = src.a;
    const auto each = [&](auto channel) {
        const auto byte = [](int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); };
        return eng::Color32(byte(channel(dst.r, src.r)), byte(channel(dst.g, src.g)),
                            byte(channel(dst.b, src.b)), dst.a);
    };
    switch (mode) {
        case TileColorBlendMode::AlphaBlending:
            if (a == 255) return src;
            // With a = 128, d = 100 and s = 200 this is (12700 + 25600) / 255 = 150, the fraction
            // dropped.
            return each([a](int d, int s) { return ((255 - a) * d + a * s) / 255; });
        case TileColorBlendMode::Additive:
            return each([a](int d, int s) { return std::min(255, d + s * a / 255); });
        case TileColorBlendMode::Subtractive:
            return each([a](int d, int s) { return std::max(0, d - s * a / 255); });
        case TileColorBlendMode::Multiply:
            // 65025 is 255 * 255: it scales back both the alpha and the second colour factor.
            return each([a](int d, int s) { return (255 - a) * d / 255 + s * d * a / 65025; });
        case TileColorBlendMode::Divide:
            // The + 1 keeps a zero source from dividing by zero. With a = 255, d = 100 and s = 199
            // the result is 255 * 100 / 200 = 127.
            return each([a](int d, int s) { return (255 - a) * d / 255 + (d > s ? a : a * d / (s + 1)); });
        default:
            return src;
    }
}

TileColor32 TileColor32::Blend(const TileColor32& dst, const TileColor32& src, TileColorBlendMode mode) {
    // The corners of a single colour are equal, so blending c0 alone is enough and the result
    // keeps the singleColor mark.
    if (dst.singleColor && src.singleColor) return TileColor32(BlendColor32(dst.c0, src.c0, mode));
    return {BlendColor32(dst.c0, src.c0, mode), BlendColor32(dst.c1, src.c1, mode),
            BlendColor32(dst.c2, src.c2, mode), BlendColor32(dst.c3, src.c3, mode)};
}

std::string TileColor32::ToString() const {
    if (singleColor) return ColorText(c0);
    const std::string_view sep = TilemapConstants::kColorChannelSeparator;
    std::string text(TilemapConstants::kTileColorOpen);
    text += ColorText(c0);
    text += sep;
    text += ColorText(c1);
    text += sep;
    text += ColorText(c2);
    text += sep;
    text += ColorText(c3);
    text += TilemapConstants::kColorClose;
    return text;
}

}  // namespace tilemap
