#pragma once

// RGBA colour in 8-bit channels. Converts implicitly to and from Color: from Color each channel is
// clamped to 0..1, multiplied by 255 and truncated; to Color each channel is divided by 255.

#include <cstdint>
#include <stdexcept>

#include "engine/math/Color.h"
#include "engine/math/Mathf.h"
#include "engine/math/Numeric.h"

namespace eng {

struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_)
        : r(r_), g(g_), b(b_), a(a_) {}
    constexpr Color32(const Color& c)
        : r(FromUnit(c.r)), g(FromUnit(c.g)), b(FromUnit(c.b)), a(FromUnit(c.a)) {}
    constexpr operator Color() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

    // Channels 0..3 are r, g, b, a; anything else throws std::out_of_range.
    std::uint8_t& operator[](int index) {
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
                throw std::out_of_range("Color32 index must be 0..3");
        }
    }
    std::uint8_t operator[](int index) const { return const_cast<Color32&>(*this)[index]; }

    // Per channel a + (b - a) * t, truncated; t is clamped to 0..1.
    static constexpr Color32 Lerp(const Color32& from, const Color32& to, float t) {
        return LerpUnclamped(from, to, Mathf::Clamp01(t));
    }
    // As Lerp without the clamp; a channel leaving 0..255 wraps like a byte cast.
    static constexpr Color32 LerpUnclamped(const Color32& from, const Color32& to, float t) {
        return {LerpChannel(from.r, to.r, t), LerpChannel(from.g, to.g, t), LerpChannel(from.b, to.b, t),
                LerpChannel(from.a, to.a, t)};
    }

    // Exact.
    constexpr bool operator==(const Color32&) const = default;

private:
    static constexpr std::uint8_t FromUnit(float c) {
        return static_cast<std::uint8_t>(FloatToInt(Mathf::Clamp01(c) * 255.0f));
    }
    static constexpr std::uint8_t LerpChannel(std::uint8_t from, std::uint8_t to, float t) {
        const float f = static_cast<float>(from);
        return static_cast<std::uint8_t>(FloatToInt(f + (static_cast<float>(to) - f) * t));
    }
};

}  // namespace eng
