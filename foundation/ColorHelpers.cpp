/*
 * Computes new colours from old ones without changing the input. The brightness and threshold
 * functions share one channel sum, so they agree on its rounding, and WithBrightness relies on
 * IsBlack to avoid dividing by zero.
 */
#include "foundation/ColorHelpers.h"

#include "engine/math/Mathf.h"

namespace foundation {

namespace {

constexpr float kShade = 0.0625f;

float ChannelSum(const eng::Color& c) { return (c.r + c.g) + c.b; }

}  // namespace

eng::Color ColorHelpers::FromRgba255(float r, float g, float b, float a) {
    return eng::Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

eng::Color ColorHelpers::FromRgba255(const eng::Color& /*receiver*/, float r, float g, float b, float a) {
    return FromRgba255(r, g, b, a);
}

eng::Color ColorHelpers::Lighter(const eng::Color& c) {
    return eng::Color(c.r + kShade, c.g + kShade, c.b + kShade, c.a);
}

eng::Color ColorHelpers::Darker(const eng::Color& c) {
    return eng::Color(c.r - kShade, c.g - kShade, c.b - kShade, c.a);
}

float ColorHelpers::Brightness(const eng::Color& c) { return ChannelSum(c) / 3.0f; }

eng::Color ColorHelpers::WithBrightness(const eng::Color& c, float brightness) {
    if (IsBlack(c)) return eng::Color(brightness, brightness, brightness, c.a);
    // Scaling keeps the ratio between channels: (0.2, 0.4, 0.6) has brightness 0.4, so asking for
    // 0.8 doubles it to (0.4, 0.8, 1.2).
    const float factor = brightness / Brightness(c);
    return eng::Color(c.r * factor, c.g * factor, c.b * factor, c.a);
}

bool ColorHelpers::IsBlack(const eng::Color& c) { return ChannelSum(c) <= eng::Mathf::Epsilon; }

bool ColorHelpers::ChannelSumReachesOne(const eng::Color& c) {
    // Epsilon is too small to change 1.0f in single precision, so the threshold is exactly 1.
    return ChannelSum(c) >= 1.0f - eng::Mathf::Epsilon;
}

// The source alpha is dropped; the three-channel constructor supplies the new one.
eng::Color ColorHelpers::Opaque(const eng::Color& c) { return eng::Color(c.r, c.g, c.b); }

eng::Color ColorHelpers::Inverted(const eng::Color& c) {
    return eng::Color(1.0f - c.r, 1.0f - c.g, 1.0f - c.b, c.a);
}

eng::Color ColorHelpers::WithAlpha(const eng::Color& c, float alpha) {
    return eng::Color(c.r, c.g, c.b, alpha);
}

}  // namespace foundation
