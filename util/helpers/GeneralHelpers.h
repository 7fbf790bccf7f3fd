#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/runtime/NumberText.h"
#include "engine/core/runtime/SecureRandom.h"
#include "engine/math/Random.h"

namespace util {

namespace detail {

template <class T>
std::string ElementText(const T& element) {
    if constexpr (std::is_same_v<T, bool>) {
        return eng::FormatBool(element);
    } else if constexpr (std::is_same_v<T, char>) {
        return std::string(1, element);
    } else if constexpr (std::is_integral_v<T>) {
        return eng::FormatInt(element);
    } else if constexpr (std::is_same_v<T, float>) {
        return eng::FormatFloat(element);
    } else if constexpr (std::is_floating_point_v<T>) {
        return eng::FormatDouble(static_cast<double>(element));
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(element));
    } else {
        return element.ToString();
    }
}

template <class T>
std::string JoinSpan(std::span<const T> items, std::string_view separator) {
    std::string text;
    if (items.empty()) return text;
    for (std::size_t i = 0; i + 1 < items.size(); ++i) {
        text += ElementText(items[i]);
        text += separator;
    }
    text += ElementText(items.back());
    return text;
}

// A uniform draw from [0, n) from the operating system's generator: 32-bit words, rejecting the top
// remainder so every value is equally likely, for any n up to 2^32 - 1.
inline std::uint32_t SecureBelow(std::uint32_t n) {
    const std::uint32_t limit = UINT32_MAX - (UINT32_MAX % n);  // draws at or above this are rejected
    std::uint32_t draw = eng::SecureRandom::NextUInt32();
    while (draw >= limit) draw = eng::SecureRandom::NextUInt32();
    return draw % n;
}

}  // namespace detail

/// Small generic operations on lists and arrays.
class GeneralHelpers {
public:
    /// The elements' texts with the separator between them (none after the last); "" for an empty or
    /// absent list. Numbers use the invariant number text.
    template <class T>
    static std::string Join(const std::vector<T>* list, char separator) {
        return list == nullptr ? std::string() : Join(*list, separator);
    }
    template <class T>
    static std::string Join(const std::vector<T>* list, std::string_view separator) {
        return list == nullptr ? std::string() : Join(*list, separator);
    }
    template <class T>
    static std::string Join(const std::vector<T>& list, char separator) {
        return detail::JoinSpan<T>(std::span<const T>(list), std::string_view(&separator, 1));
    }
    template <class T>
    static std::string Join(const std::vector<T>& list, std::string_view separator) {
        return detail::JoinSpan<T>(std::span<const T>(list), separator);
    }
    template <class T, std::size_t N>
    static std::string Join(std::span<const T, N> array, char separator) {
        return detail::JoinSpan<T>(std::span<const T>(array), std::string_view(&separator, 1));
    }
    template <class T, std::size_t N>
    static std::string Join(std::span<const T, N> array, std::string_view separator) {
        return detail::JoinSpan<T>(std::span<const T>(array), separator);
    }

    /// Reorders in place with the global random source. Not a uniform shuffle: each step swaps with a
    /// strictly earlier position, so the result is a single cycle through all positions and every
    /// element leaves its place (two elements always swap).
    template <class T, std::size_t N>
    static void Shuffle(std::span<T, N> array) {
        for (int i = static_cast<int>(array.size()) - 1; i >= 1; --i) {
            const int j = eng::Random::Range(0, i);
            std::swap(array[static_cast<std::size_t>(i)], array[static_cast<std::size_t>(j)]);
        }
    }
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        Shuffle(std::span<T>(list));
    }

    /// A uniform shuffle in place driven by the operating system's cryptographic generator, for lists
    /// of any length.
    template <class T>
    static void SecureShuffle(std::vector<T>& list) {
        std::size_t n = list.size();
        while (n > 1) {
            const std::size_t k = detail::SecureBelow(static_cast<std::uint32_t>(n));
            --n;
            std::swap(list[k], list[n]);
        }
    }

    /// `first` when the flag is set, else `second`.
    template <class T>
    static T Choose(bool flag, T first, T second) {
        return flag ? std::move(first) : std::move(second);
    }

    /// The receiver's first operation on the two arguments; should it throw, the second operation on
    /// the same arguments.
    template <class Receiver, class A, class B, class First, class Second>
    static auto CallWithFallback(Receiver& receiver, const A& a, const B& b, First first, Second second) {
        try {
            return (receiver.*first)(a, b);
        } catch (const std::exception&) {
            return (receiver.*second)(a, b);
        }
    }
};

}  // namespace util
