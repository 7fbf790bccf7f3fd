#pragma once

// Scalar maths in single precision. Integer results of float functions go through FloatToInt, so
// they saturate instead of overflowing and NaN becomes 0.

#include <cmath>
#include <initializer_list>
#include <limits>
#include <span>
#include <type_traits>

#include "engine/math/Numeric.h"

namespace eng {

namespace mathf_detail {
// Result type of Min/Max/Clamp/Abs: int when every argument is an integer, float otherwise, so that
// mixed calls such as Clamp(speed, 0, 10) pick the float version instead of being ambiguous.
template <typename... T>
using Scalar = std::conditional_t<(std::is_integral_v<T> && ...), int, float>;

template <typename T>
concept Arithmetic = std::is_arithmetic_v<T>;
}  // namespace mathf_detail

struct Mathf {
    Mathf() = delete;

    static constexpr float PI = 3.14159274f;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();
    static constexpr float Deg2Rad = 0.017453292f;
    static constexpr float Rad2Deg = 57.29578f;
    // Smallest positive (denormal) float.
    static constexpr float Epsilon = 1.401298e-45f;

    static float Sin(float f) { return std::sin(f); }
    static float Cos(float f) { return std::cos(f); }
    static float Tan(float f) { return std::tan(f); }
    static float Asin(float f) { return std::asin(f); }
    static float Acos(float f) { return std::acos(f); }
    static float Atan(float f) { return std::atan(f); }
    static float Atan2(float y, float x) { return std::atan2(y, x); }
    static float Sqrt(float f) { return std::sqrt(f); }
    static float Pow(float f, float p) { return std::pow(f, p); }
    static float Exp(float f) { return std::exp(f); }
    static float Log(float f) { return std::log(f); }
    static float Log(float f, float base) { return std::log(f) / std::log(base); }
    static float Log10(float f) { return std::log10(f); }

    static float Ceil(float f) { return std::ceil(f); }
    static float Floor(float f) { return std::floor(f); }
    // Half to even in the default rounding mode (Round(0.5) == 0, Round(1.5) == 2).
    static float Round(float f) { return std::nearbyint(f); }
    static int CeilToInt(float f) { return FloatToInt(std::ceil(f)); }
    static int FloorToInt(float f) { return FloatToInt(std::floor(f)); }
    static int RoundToInt(float f) { return FloatToInt(std::nearbyint(f)); }
    // Rounds to `digits` decimals, half to even on the shortest decimal text of the value, so
    // RoundDecimal(2.675f, 2) is 2.68 although the binary value lies slightly below 2.675.
    // digits is clamped to [0, 15]; NaN and infinities are returned unchanged.
    static float RoundDecimal(float value, int digits);
    static double RoundDecimal(double value, int digits);

    // Integer arguments give int; anything else gives float. Abs of INT32_MIN wraps to INT32_MIN.
    template <mathf_detail::Arithmetic T>
    static constexpr mathf_detail::Scalar<T> Abs(T value) {
        using R = mathf_detail::Scalar<T>;
        if constexpr (std::is_same_v<R, int>) {
            const int v = static_cast<int>(value);
            return v < 0 ? WrapNeg(v) : v;
        } else {
            return std::fabs(static_cast<float>(value));
        }
    }

    // Min(a, b) is a < b ? a : b and Max(a, b) is a > b ? a : b, so a NaN second argument wins.
    template <mathf_detail::Arithmetic A, mathf_detail::Arithmetic B>
    static constexpr mathf_detail::Scalar<A, B> Min(A a, B b) {
        using R = mathf_detail::Scalar<A, B>;
        return static_cast<R>(a) < static_cast<R>(b) ? static_cast<R>(a) : static_cast<R>(b);
    }

    template <mathf_detail::Arithmetic A, mathf_detail::Arithmetic B>
    static constexpr mathf_detail::Scalar<A, B> Max(A a, B b) {
        using R = mathf_detail::Scalar<A, B>;
        return static_cast<R>(a) > static_cast<R>(b) ? static_cast<R>(a) : static_cast<R>(b);
    }

    // Lists: 0 when empty.
    static constexpr float Min(std::initializer_list<float> values) { return MinOf<float>(values); }
    static constexpr int Min(std::initializer_list<int> values) { return MinOf<int>(values); }
    static constexpr float Min(std::span<const float> values) { return MinOf<float>(values); }
    static constexpr int Min(std::span<const int> values) { return MinOf<int>(values); }
    static constexpr float Max(std::initializer_list<float> values) { return MaxOf<float>(values); }
    static constexpr int Max(std::initializer_list<int> values) { return MaxOf<int>(values); }
    static constexpr float Max(std::span<const float> values) { return MaxOf<float>(values); }
    static constexpr int Max(std::span<const int> values) { return MaxOf<int>(values); }

    // Clamp(NaN, lo, hi) is NaN.
    template <mathf_detail::Arithmetic V, mathf_detail::Arithmetic L, mathf_detail::Arithmetic H>
    static constexpr mathf_detail::Scalar<V, L, H> Clamp(V value, L min, H max) {
        using R = mathf_detail::Scalar<V, L, H>;
        const R v = static_cast<R>(value);
        if (v < static_cast<R>(min)) return static_cast<R>(min);
        if (v > static_cast<R>(max)) return static_cast<R>(max);
        return v;
    }

    static constexpr float Clamp01(float value) {
        if (value < 0.0f) return 0.0f;
        if (value > 1.0f) return 1.0f;
        return value;
    }

    // 1 for zero (either sign) and positive values, -1 for negative ones and for NaN.
    static constexpr float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

    static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    static float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

    static constexpr float MoveTowards(float current, float target, float maxDelta) {
        const float delta = target - current;
        if ((delta < 0.0f ? -delta : delta) <= maxDelta) return target;
        return current + Sign(delta) * maxDelta;
    }

    static float MoveTowardsAngle(float current, float target, float maxDelta) {
        const float delta = DeltaAngle(current, target);
        if (std::fabs(delta) <= maxDelta) return target;
        return MoveTowards(current, current + delta, maxDelta);
    }

    static constexpr float SmoothStep(float from, float to, float t) {
        t = Clamp01(t);
        return from + (to - from) * (3.0f * t * t - 2.0f * t * t * t);
    }

    // Critically damped spring towards target. At deltaTime 0 returns current and leaves the
    // velocity alone. Pass Mathf::Infinity as maxSpeed for no speed limit.
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime);
    // The same over this frame's Time::deltaTime(); defined with the clocks in engine/core/Time.cpp.
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                            float maxSpeed = Infinity);

    // t wrapped into [0, length]: Repeat(-1, 360) == 359.
    static float Repeat(float t, float length) {
        return Clamp(t - std::floor(t / length) * length, 0.0f, length);
    }

    static float PingPong(float t, float length) {
        t = Repeat(t, length * 2.0f);
        return length - std::fabs(t - length);
    }

    // 0 when a == b.
    static constexpr float InverseLerp(float a, float b, float value) {
        if (a != b) return Clamp01((value - a) / (b - a));
        return 0.0f;
    }

    // Shortest signed difference in degrees, in (-180, 180]; an exact half turn gives +180.
    static float DeltaAngle(float current, float target) {
        float delta = Repeat(target - current, 360.0f);
        if (delta > 180.0f) delta -= 360.0f;
        return delta;
    }

    static constexpr bool Approximately(float a, float b) {
        const float diff = b - a < 0.0f ? a - b : b - a;
        const float absA = a < 0.0f ? -a : a;
        const float absB = b < 0.0f ? -b : b;
        return diff < Max(1e-6f * Max(absA, absB), Epsilon * 8.0f);
    }

    // Nearest power of two; ties go up (3 -> 4, 6 -> 8). 0 for values <= 0; values whose nearest
    // power would be 2^31 saturate to 2^30.
    static constexpr int ClosestPowerOfTwo(int value) {
        if (value <= 0) return 0;
        if (value >= (1 << 30)) return 1 << 30;
        const int next = NextPowerOfTwo(value);
        const int prev = next >> 1;
        if (next == value) return value;
        return next - value <= value - prev ? next : prev;
    }

    static constexpr bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }

    // Smallest power of two >= value; 0 for values <= 0. Values above 2^30 wrap to INT32_MIN, as
    // the 32-bit bit-smearing version does.
    static constexpr int NextPowerOfTwo(int value) {
        if (value <= 0) return 0;
        std::uint32_t v = static_cast<std::uint32_t>(value) - 1u;
        v |= v >> 1;
        v |= v >> 2;
        v |= v >> 4;
        v |= v >> 8;
        v |= v >> 16;
        return static_cast<int>(v + 1u);
    }

    // Defined next to the noise tables; in [0, 1] (about 0.5 on integer lattice points).
    static float PerlinNoise(float x, float y);

private:
    template <typename T, typename Range>
    static constexpr T MinOf(const Range& values) {
        auto it = values.begin();
        if (it == values.end()) return T{0};
        T m = *it;
        for (++it; it != values.end(); ++it) {
            if (*it < m) m = *it;
        }
        return m;
    }

    template <typename T, typename Range>
    static constexpr T MaxOf(const Range& values) {
        auto it = values.begin();
        if (it == values.end()) return T{0};
        T m = *it;
        for (++it; it != values.end(); ++it) {
            if (*it > m) m = *it;
        }
        return m;
    }
};

}  // namespace eng
