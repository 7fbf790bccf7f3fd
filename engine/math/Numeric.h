#pragma once

// Integer and conversion helpers with fixed 32-bit semantics that the game code relies on.
// Apart from division by zero (a precondition the callers check) nothing here has undefined
// behaviour: float -> int saturates, integer overflow wraps through unsigned arithmetic, shift
// counts are masked.

#include <cmath>
#include <cstdint>
#include <limits>

namespace eng {

// Truncates toward zero. NaN gives 0; +inf and values >= 2^31 give INT32_MAX; -inf and values
// below -2^31 give INT32_MIN.
constexpr int FloatToInt(double d) {
    if (d != d) return 0;
    if (d >= 2147483648.0) return std::numeric_limits<std::int32_t>::max();
    if (d <= -2147483649.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<int>(d);
}

// Every float is exactly representable as a double, so the double bounds apply unchanged.
constexpr int FloatToInt(float f) { return FloatToInt(static_cast<double>(f)); }

// 64-bit variant: truncates, NaN gives 0, saturates outside [-2^63, 2^63).
constexpr std::int64_t FloatToInt64(double d) {
    if (d != d) return 0;
    if (d >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
    // -2^63 is representable and in range; anything strictly below it saturates.
    if (d < -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d);
}

constexpr std::int64_t FloatToInt64(float f) { return FloatToInt64(static_cast<double>(f)); }

// Remainder with the sign of the dividend (FMod(-7, 3) == -1).
inline float FMod(float a, float b) { return std::fmod(a, b); }
inline double FMod(double a, double b) { return std::fmod(a, b); }

constexpr std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

constexpr std::int32_t WrapSub(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

constexpr std::int32_t WrapMul(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

constexpr std::int32_t WrapNeg(std::int32_t a) { return WrapSub(0, a); }

// Integer remainder, sign of the dividend. Precondition: b != 0 (callers check).
// INT32_MIN % -1 is 0 instead of undefined behaviour.
constexpr int IntMod(int a, int b) {
    if (b == -1) return 0;
    return a % b;
}

// Integer division truncating toward zero. Precondition: b != 0 (callers check).
// INT32_MIN / -1 wraps to INT32_MIN rather than trapping.
constexpr int IntDiv(int a, int b) {
    if (b == -1) return WrapNeg(a);
    return a / b;
}

// value << (n & 31) on the unsigned bit pattern: no undefined behaviour for negative values,
// large counts or bits shifted into the sign.
constexpr int ShiftLeft(int value, int n) {
    return static_cast<int>(static_cast<std::uint32_t>(value) << (n & 31));
}

// Arithmetic (sign-extending) right shift with the count masked to 5 bits.
constexpr int ShiftRight(int value, int n) { return value >> (n & 31); }

constexpr std::uint32_t LayerBit(int layer) { return 1u << (layer & 31); }

// Plain bit test of a layer in a mask; layer 31 (the sign bit) is tested like any other.
constexpr bool InMask(int mask, int layer) {
    return (static_cast<std::uint32_t>(mask) & LayerBit(layer)) != 0;
}

}  // namespace eng
