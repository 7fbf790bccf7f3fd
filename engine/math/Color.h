#pragma once

// RGBA colour in float channels, nominally 0..1 (HDR values above 1 are allowed). A default-constructed
// Color is (0, 0, 0, 0), like a zeroed struct.

#include <cmath>
#include <stdexcept>

#include "engine/math/Mathf.h"
#include "engine/math/Numeric.h"
#include "engine/math/Vector4.h"

namespace eng {

struct Color {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_) : r(r_), g(g_), b(b_), a(1.0f) {}
    constexpr Color(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Both directions are implicit: game code writes `Vector4 v = color;` and `Color c = v;`.
    constexpr Color(const Vector4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
    constexpr operator Vector4() const { return Vector4(r, g, b, a); }

    static constexpr Color red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Color white() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color yellow() { return {1.0f, 0.92156863f, 0.015686275f, 1.0f}; }
    static constexpr Color cyan() { return {0.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color magenta() { return {1.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
    static constexpr Color grey() { return gray(); }
    static constexpr Color clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

    // Channels 0..3 are r, g, b, a; anything else throws std::out_of_range.
    float& operator[](int index) {
        switch (index) {
            case 0:
                return r;
            case 1:
                return g;
            case 2:
                return b;
            case 3:
                return a;
            default:
                throw std::out_of_range("Color index must be 0..3");
        }
    }
    float operator[](int index) const { return const_cast<Color&>(*this)[index]; }

    // Luma with the classic (0.299, 0.587, 0.114) weights; alpha is ignored.
    constexpr float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    constexpr float maxColorComponent() const { return Mathf::Max(Mathf::Max(r, g), b); }

    // sRGB <-> linear per colour channel; alpha is kept.
    Color linear() const { return {ToLinear(r), ToLinear(g), ToLinear(b), a}; }
    Color gamma() const { return {ToGamma(r), ToGamma(g), ToGamma(b), a}; }

    static constexpr Color Lerp(const Color& from, const Color& to, float t) {
        return LerpUnclamped(from, to, Mathf::Clamp01(t));
    }
    static constexpr Color LerpUnclamped(const Color& from, const Color& to, float t) {
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                from.a + (to.a - from.a) * t};
    }

    // h, s, v in 0..1. Grey (max == min) gives h = s = 0; black gives v = 0 too.
    static void RGBToHSV(const Color& rgb, float& h, float& s, float& v);
    // Opaque colour from h, s, v in 0..1; h wraps (1 is red again). hdr = false clamps channels to 0..1,
    // which only matters for v > 1.
    static Color HSVToRGB(float h, float s, float v, bool hdr = true);

    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator*(float f) const { return {r * f, g * f, b * f, a * f}; }
    constexpr Color operator/(float f) const { return {r / f, g / f, b / f, a / f}; }
    friend constexpr Color operator*(float f, const Color& c) { return c * f; }

    constexpr Color& operator+=(const Color& o) { return *this = *this + o; }
    constexpr Color& operator-=(const Color& o) { return *this = *this - o; }
    constexpr Color& operator*=(const Color& o) { return *this = *this * o; }
    constexpr Color& operator*=(float f) { return *this = *this * f; }
    constexpr Color& operator/=(float f) { return *this = *this / f; }

    // Approximate, like the vectors: the squared 4D distance is below 9.99999944e-11.
    constexpr bool operator==(const Color& o) const {
        const float dr = r - o.r, dg = g - o.g, db = b - o.b, da = a - o.a;
        return dr * dr + dg * dg + db * db + da * da < 9.99999944e-11f;
    }

private:
    static float ToLinear(float c) {
        return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
    }
    static float ToGamma(float c) {
        return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
    }
};

inline void Color::RGBToHSV(const Color& rgb, float& h, float& s, float& v) {
    const float max = rgb.maxColorComponent();
    const float min = Mathf::Min(Mathf::Min(rgb.r, rgb.g), rgb.b);
    const float delta = max - min;
    v = max;
    s = max > 0.0f ? delta / max : 0.0f;
    if (!(delta > 0.0f)) {
        h = 0.0f;
        return;
    }
    float sector;
    if (max == rgb.r) {
        sector = (rgb.g - rgb.b) / delta;
        if (sector < 0.0f) sector += 6.0f;
    } else if (max == rgb.g) {
        sector = 2.0f + (rgb.b - rgb.r) / delta;
    } else {
        sector = 4.0f + (rgb.r - rgb.g) / delta;
    }
    h = sector / 6.0f;
}

inline Color Color::HSVToRGB(float h, float s, float v, bool hdr) {
    if (s <= 0.0f) {
        const float grey = hdr ? v : Mathf::Clamp01(v);
        return {grey, grey, grey, 1.0f};
    }
    const float h6 = (h - std::floor(h)) * 6.0f;
    int sector = FloatToInt(std::floor(h6));
    const float f = h6 - static_cast<float>(sector);
    if (sector >= 6) sector = 0;  // h just below a whole number can round up to h6 == 6, f == 0
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
    Color c;
    switch (sector) {
        case 0:
            c = {v, t, p, 1.0f};
            break;
        case 1:
            c = {q, v, p, 1.0f};
            break;
        case 2:
            c = {p, v, t, 1.0f};
            break;
        case 3:
            c = {p, q, v, 1.0f};
            break;
        case 4:
            c = {t, p, v, 1.0f};
            break;
        default:
            c = {v, p, q, 1.0f};
            break;
    }
    if (!hdr) {
        c.r = Mathf::Clamp01(c.r);
        c.g = Mathf::Clamp01(c.g);
        c.b = Mathf::Clamp01(c.b);
    }
    return c;
}

}  // namespace eng
