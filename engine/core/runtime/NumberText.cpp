/*
 * Converts numbers and bools to text and back on top of std::to_chars and std::from_chars, which
 * ignore the locale. The public functions are thin wrappers that pick a type and precision for the
 * shared templates. Floating-point output first settles NaN, infinities and zero, then takes
 * rounded scientific digits and lays them out in plain or exponent form. Parsing trims the text,
 * checks what from_chars would treat differently, and assigns the result only once the whole text
 * is accepted.
 */
#include "engine/core/runtime/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "engine/core/runtime/SignificantDigits.h"

namespace eng {

namespace {

// to_chars in scientific form gives the correctly rounded digits of the exact binary value; the rest
// only moves the decimal point.
template <class T>
std::string FormatSignificantDigits(T value, int digits, int plainBelow) {
    // Holds a sign, 57 digits, the point and a three-digit exponent such as "e-308", so digits
    // must stay between 1 and 57. The value must be finite, since the code below relies on finding
    // an 'e'.
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::scientific, digits - 1);
    std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));  // [-]d.ddde[+-]dd

    const bool negative = text.front() == '-';
    if (negative) text.remove_prefix(1);
    const std::size_t e = text.find('e');

    std::string mantissa(1, text[0]);
    // With digits == 1 there is no point and 'e' sits at index 1, so there is no fraction to
    // append.
    if (e > 1) mantissa.append(text.substr(2, e - 2));
    while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();

    int exponent = 0;
    // Starts past the 'e' and the sign, which to_chars always writes. The exponent is the one
    // after rounding: 9.99 at two digits arrives as "1.0e+01" and prints as "10".
    for (std::size_t i = e + 2; i < text.size(); ++i) exponent = exponent * 10 + (text[i] - '0');
    if (text[e + 1] == '-') exponent = -exponent;

    std::string out;
    if (negative) out += '-';
    const int count = static_cast<int>(mantissa.size());
    if (exponent > -5 && exponent < plainBelow) {
        if (exponent < 0) {
            out += "0.";
            // 0.00123 has mantissa "123" and exponent -3, so two zeros go in after the point.
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += mantissa;
        } else if (count <= exponent + 1) {
            out += mantissa;
            // 1200 has mantissa "12" and exponent 3; the zeros stripped above come back as 3 + 1 -
            // 2 = 2.
            out.append(static_cast<std::size_t>(exponent + 1 - count), '0');
        } else {
            // 12.5 has mantissa "125" and exponent 1, so two digits go before the point.
            out.append(mantissa, 0, static_cast<std::size_t>(exponent + 1));
            out += '.';
            out.append(mantissa, static_cast<std::size_t>(exponent + 1));
        }
    } else {
        out += mantissa[0];
        if (count > 1) {
            out += '.';
            out.append(mantissa, 1);
        }
        out += 'E';
        out += exponent < 0 ? '-' : '+';
        const int magnitude = exponent < 0 ? -exponent : exponent;
        // Pads the exponent to at least two digits: 5 gives "05", 100 stays "100".
        if (magnitude < 10) out += '0';
        char digitsText[8];
        const auto end = std::to_chars(digitsText, digitsText + sizeof(digitsText), magnitude).ptr;
        out.append(digitsText, end);
    }
    return out;
}

template <class T>
std::string FormatFloating(T value, int digits) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0) return "0";  // -0 too
    // Passing digits as plainBelow too means plain notation never needs filler zeros for digits
    // that were rounded away.
    return FormatSignificantDigits(value, digits, digits);
}

template <class T>
std::string FormatInteger(T value) {
    // The longest 64-bit values, signed or unsigned, take 20 characters.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

// Drops one leading '+' (from_chars only knows '-'); false for "+-…".
bool DropPlus(std::string_view& text) {
    // Empty text passes here and is then refused by from_chars, which finds no digits.
    if (text.empty() || text.front() != '+') return true;
    text.remove_prefix(1);
    // Without this check "+-5" would parse as -5; "++5" needs none, as from_chars refuses the
    // second '+'.
    return text.empty() || text.front() != '-';
}

template <class T>
bool ParseInteger(std::string_view text, T& out) {
    text = Trim(text);
    if (!DropPlus(text)) return false;
    const char* end = text.data() + text.size();
    T value{};
    const auto result = std::from_chars(text.data(), end, value);
    // The error code covers overflow and missing digits; the pointer test refuses leftovers, as in
    // "12x".
    if (result.ec != std::errc() || result.ptr != end) return false;
    out = value;
    return true;
}

// Checks the decimal grammar digits [. digits] [e [+-] digits] (at least one mantissa digit) and
// estimates the decimal exponent of the leading non-zero digit, to tell underflow from overflow.
// Returns false on a grammar error; `allZero` is set when every mantissa digit is zero.
bool ScanDecimal(std::string_view body, long& order, bool& allZero) {
    std::size_t i = 0;
    long integerDigits = 0;
    while (i < body.size() && IsDigit(body[i])) {
        ++i;
        ++integerDigits;
    }
    long fractionDigits = 0;
    if (i < body.size() && body[i] == '.') {
        ++i;
        while (i < body.size() && IsDigit(body[i])) {
            ++i;
            ++fractionDigits;
        }
    }
    // Refuses empty text and a lone ".", while "5." and ".5" pass.
    if (integerDigits + fractionDigits == 0) return false;

    allZero = true;
    for (long k = 0; k < integerDigits + fractionDigits && allZero; ++k) {
        // Fraction digits sit one place further on because of the point: in "12.5", k = 2 reads
        // body[3].
        const std::size_t at = static_cast<std::size_t>(k < integerDigits ? k : k + 1);
        if (body[at] != '0') {
            allZero = false;
            // "123" gives order 2; "0.005" finds its 5 at k = 3 and gives -(3 - 1 + 1) = -3.
            order = k < integerDigits ? integerDigits - 1 - k : -(k - integerDigits + 1);
        }
    }

    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < body.size() && (body[i] == '+' || body[i] == '-')) {
            negative = body[i] == '-';
            ++i;
        }
        // An 'e' needs at least one digit after it; this refuses "1e" and "1e+".
        if (i == body.size()) return false;
        long exponent = 0;
        while (i < body.size() && IsDigit(body[i])) {
            // Stops accumulating at seven digits so that a long exponent can't overflow, yet still
            // reads the remaining digits.
            if (exponent < 1000000) exponent = exponent * 10 + (body[i] - '0');
            ++i;
        }
        // "0.001e5" gives -3 + 5 = 2. For an all-zero mantissa the order has no meaning, and
        // allZero tells the caller so.
        order += negative ? -exponent : exponent;
    }
    return i == body.size();
}

template <class T>
bool ParseFloating(std::string_view text, T& out) {
    text = Trim(text);
    std::string_view body = text;
    bool negative = false;
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    if (body == "Infinity") {
        out = negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
        return true;
    }
    // Compares the text with its sign, so "+NaN" and "-NaN" fall through to the scan and are
    // refused.
    if (text == "NaN") {
        out = std::numeric_limits<T>::quiet_NaN();
        return true;
    }

    long order = 0;
    bool allZero = true;
    if (!ScanDecimal(body, order, allZero)) return false;

    // from_chars takes the '-' itself; the scan above already rejected anything it would read
    // differently (hex, "inf", "nan(…)").
    const char* begin = negative ? body.data() - 1 : body.data();
    const char* end = body.data() + body.size();
    T value{};
    const auto result = std::from_chars(begin, end, value, std::chars_format::general);
    if (result.ec == std::errc() && result.ptr == end) {
        out = value;
        return true;
    }
    // from_chars reports this same error for both extremes and leaves value unset, so the order
    // decides: "1e-400" has order -400 and becomes zero, "1e400" has order 400 and fails.
    if (result.ec == std::errc::result_out_of_range && !allZero && order < 0) {
        out = negative ? -T(0) : T(0);  // too small: rounds to zero
        return true;
    }
    return false;  // too large for the type
}

char ToLowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ToLowerAscii(a[i]) != ToLowerAscii(b[i])) return false;
    }
    return true;
}

}  // namespace

std::string FormatFloat(float value) { return FormatFloating(value, 7); }

std::string FormatDouble(double value) { return FormatFloating(value, 15); }

// Bypasses the special cases in FormatFloating, so the value must be finite, and -0 keeps its
// sign. Plain notation covers exponents from -4 up to plainBelow - 1.
std::string FormatSignificant(float value, int digits, int plainBelow) {
    return FormatSignificantDigits(value, digits, plainBelow);
}

std::string FormatSignificant(double value, int digits, int plainBelow) {
    return FormatSignificantDigits(value, digits, plainBelow);
}

std::string FormatInt(std::int64_t value) { return FormatInteger(value); }

namespace detail {
// Keeps values above the int64_t maximum intact, which a cast to the signed path would turn
// negative.
std::string FormatUnsigned(std::uint64_t value) { return FormatInteger(value); }
}  // namespace detail

std::string FormatBool(bool value) { return value ? "True" : "False"; }

bool TryParseInt(std::string_view text, int& out) { return ParseInteger(text, out); }

bool TryParseLong(std::string_view text, std::int64_t& out) { return ParseInteger(text, out); }

bool TryParseFloat(std::string_view text, float& out) { return ParseFloating(text, out); }

bool TryParseDouble(std::string_view text, double& out) { return ParseFloating(text, out); }

bool TryParseBool(std::string_view text, bool& out) {
    text = Trim(text);
    if (EqualsIgnoreCase(text, "true")) {
        out = true;
        return true;
    }
    if (EqualsIgnoreCase(text, "false")) {
        out = false;
        return true;
    }
    return false;
}

}  // namespace eng
