#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

// Invariant number text: never the C locale, always '.' as the decimal separator.
namespace eng {

// Up to 7 significant digits, correctly rounded, in %G style: plain notation for decimal exponents
// -5 < e < 7, otherwise "1.234568E+08" / "1E-05". Trailing zeros go; -0 prints "0"; also "NaN",
// "Infinity", "-Infinity".
std::string FormatFloat(float value);

// As FormatFloat with 15 significant digits (plain notation for -5 < e < 15).
std::string FormatDouble(double value);

std::string FormatInt(std::int64_t value);
std::string FormatInt(bool value) = delete;  // use FormatBool

namespace detail {
std::string FormatUnsigned(std::uint64_t value);
}

// Every other integral type, without ambiguity between the signed and unsigned paths.
template <std::integral T>
requires(!std::same_as<T, bool> && !std::same_as<T, std::int64_t>) std::string FormatInt(T value) {
    if constexpr (std::is_signed_v<T>) {
        return FormatInt(static_cast<std::int64_t>(value));
    } else {
        return detail::FormatUnsigned(static_cast<std::uint64_t>(value));
    }
}

// "True" / "False".
std::string FormatBool(bool value);

// The parsers accept surrounding ASCII white space and one leading '+' or '-', and must consume the
// whole text. They never throw; on false, `out` is left unchanged.

// 32-bit; overflow gives false.
bool TryParseInt(std::string_view text, int& out);
bool TryParseLong(std::string_view text, std::int64_t& out);

// Digits with an optional fraction and exponent ("5.", ".5", "1e-3", "2E+8"), or "NaN", "Infinity",
// "-Infinity", "+Infinity" (exactly that case). A finite value too large for the type gives false;
// one too small rounds to zero.
bool TryParseFloat(std::string_view text, float& out);
bool TryParseDouble(std::string_view text, double& out);

// "true" / "false" in any case.
bool TryParseBool(std::string_view text, bool& out);

}  // namespace eng
