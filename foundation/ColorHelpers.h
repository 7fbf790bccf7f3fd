#pragma once

#include "engine/math/Color.h"

namespace foundation {

/// Pure functions on colours. Nothing is clamped: each result is exactly the arithmetic stated, so
/// channels may leave 0..1. Channel sums are formed as (r + g) + b in single precision.
class ColorHelpers {
public:
    /// Each channel on a 0..255 scale, divided by 255 (256 gives an alpha above 1).
    static eng::Color FromRgba255(float r, float g, float b, float a);
    /// The same; the receiver's channels are not read.
    static eng::Color FromRgba255(const eng::Color& receiver, float r, float g, float b, float a);

    /// Red, green and blue raised by 1/16; alpha kept.
    static eng::Color Lighter(const eng::Color& c);
    /// Red, green and blue lowered by 1/16; alpha kept.
    static eng::Color Darker(const eng::Color& c);
    /// The mean of red, green and blue.
    static float Brightness(const eng::Color& c);
    /// The colour scaled to the given brightness; a black colour becomes that grey. Alpha kept.
    static eng::Color WithBrightness(const eng::Color& c, float brightness);
    /// The channel sum is at most the smallest positive float (so also for negative sums).
    static bool IsBlack(const eng::Color& c);
    /// The channel sum is at least 1.
    static bool ChannelSumReachesOne(const eng::Color& c);
    static eng::Color Opaque(const eng::Color& c);
    /// Red, green and blue inverted; alpha kept.
    static eng::Color Inverted(const eng::Color& c);
    static eng::Color WithAlpha(const eng::Color& c, float alpha);
};

}  // namespace foundation
