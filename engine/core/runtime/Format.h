#pragma once

#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/runtime/NumberText.h"

namespace eng {

namespace detail {

// True when the pattern uses only "{N}" placeholders with N < argCount, "{{" and "}}".
constexpr bool IsValidFormatPattern(std::string_view pattern, std::size_t argCount) {
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '}') {
            if (i + 1 >= pattern.size() || pattern[i + 1] != '}') return false;
            ++i;
        } else if (c == '{') {
            if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
                ++i;
                continue;
            }
            std::size_t index = 0;
            std::size_t digits = 0;
            for (++i; i < pattern.size() && pattern[i] >= '0' && pattern[i] <= '9'; ++i, ++digits) {
                if (index > argCount) continue;  // already out of range; avoid overflow
                index = index * 10 + static_cast<std::size_t>(pattern[i] - '0');
            }
            if (digits == 0 || i >= pattern.size() || pattern[i] != '}' || index >= argCount) return false;
        }
    }
    return true;
}

// Not constexpr: reaching it during constant evaluation makes a bad pattern a compile error.
void FormatPatternIsInvalid();

}  // namespace detail

// A format pattern checked at compile time against the argument count. It can only be made from a
// string literal, so text that comes from data can never be used as a pattern.
template <class... Args>
class BasicFormatPattern {
public:
    template <std::size_t N>
    consteval BasicFormatPattern(const char (&text)[N]) : _text(text, N - 1) {
        if (!detail::IsValidFormatPattern(_text, sizeof...(Args))) detail::FormatPatternIsInvalid();
    }

    constexpr std::string_view text() const { return _text; }

private:
    std::string_view _text;
};

// The arguments' types are deduced from the arguments alone, never from the pattern.
template <class... Args>
using FormatPattern = BasicFormatPattern<std::type_identity_t<Args>...>;

namespace detail {

template <class T>
concept HasFreeToString = requires(const T& value) {
    { ToString(value) } -> std::convertible_to<std::string>;
};

template <class T>
concept HasMemberToString = requires(const T& value) {
    { value.ToString() } -> std::convertible_to<std::string>;
};

// Argument text: bool as "True"/"False", char as the character, other integers and floating point
// through NumberText, string-like values as they are, anything else through a free
// `std::string ToString(const T&)` found by argument-dependent lookup, or else a const member
// `ToString()`.
template <class T>
void AppendArgument(std::string& out, const T& value) {
    if constexpr (std::same_as<T, bool>) {
        out += FormatBool(value);
    } else if constexpr (std::same_as<T, char>) {
        out += value;
    } else if constexpr (std::integral<T>) {
        out += FormatInt(value);
    } else if constexpr (std::same_as<T, float>) {
        out += FormatFloat(value);
    } else if constexpr (std::floating_point<T>) {
        out += FormatDouble(static_cast<double>(value));
    } else if constexpr (std::is_pointer_v<T> &&
                         std::same_as<std::remove_cv_t<std::remove_pointer_t<T>>, char>) {
        if (value != nullptr) out += value;
    } else if constexpr (std::convertible_to<const T&, std::string_view>) {
        out += std::string_view(value);
    } else if constexpr (HasFreeToString<T>) {
        out += ToString(value);
    } else {
        static_assert(HasMemberToString<T>,
                      "Format: the type has no ToString(const T&) nor ToString() const");
        out += value.ToString();
    }
}

template <class... Args>
void AppendArgumentAt(std::string& out, std::size_t index, const Args&... args) {
    [[maybe_unused]] std::size_t i = 0;
    ((i++ == index ? AppendArgument(out, args) : void()), ...);
}

}  // namespace detail

// Replaces each "{N}" with the text of argument N; "{{" and "}}" give single braces.
template <class... Args>
std::string Format(FormatPattern<Args...> pattern, const Args&... args) {
    const std::string_view text = pattern.text();
    std::string out;
    out.reserve(text.size() + 8 * sizeof...(Args));
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if ((c == '{' || c == '}') && i + 1 < text.size() && text[i + 1] == c) {
            out += c;
            ++i;
        } else if (c == '{') {
            // The pattern was checked at compile time, so this is "{N}" with N in range.
            std::size_t index = 0;
            for (++i; text[i] != '}'; ++i) index = index * 10 + static_cast<std::size_t>(text[i] - '0');
            if constexpr (sizeof...(Args) > 0) detail::AppendArgumentAt(out, index, args...);
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace eng
