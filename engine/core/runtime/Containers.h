#pragma once

#include <cstddef>
#include <iterator>
#include <span>
#include <string>

#include "engine/core/Errors.h"
#include "engine/core/runtime/NumberText.h"

namespace eng {

namespace detail {

[[noreturn]] inline void ThrowIndexOutOfRange(int index, std::size_t size) {
    throw IndexOutOfRangeError("Index " + FormatInt(index) + " was outside the bounds of the array (length " +
                               FormatInt(size) + ").");
}

}  // namespace detail

// Checked element access for vectors, arrays, strings, string views and other contiguous containers:
// a reference to element i, or IndexOutOfRangeError when i < 0 or i >= size.
template <class Container>
decltype(auto) At(Container& container, int index) {
    const std::size_t size = std::size(container);
    if (index < 0 || static_cast<std::size_t>(index) >= size) detail::ThrowIndexOutOfRange(index, size);
    return container[static_cast<std::size_t>(index)];
}

// Spans are views: a temporary span still refers to elements that outlive it.
template <class T, std::size_t Extent>
T& At(std::span<T, Extent> span, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= span.size())
        detail::ThrowIndexOutOfRange(index, span.size());
    return span[static_cast<std::size_t>(index)];
}

}  // namespace eng
