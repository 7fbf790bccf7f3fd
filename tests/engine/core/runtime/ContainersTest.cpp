/*
 * Checks that At gives bounds-checked element access over vectors, arrays, strings, C arrays,
 * spans and string views, raising IndexOutOfRangeError for a bad index.
 */
#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/runtime/Containers.h"

namespace eng {
namespace {

// Each container holds three elements; index 1 is read and written through At.
template <class C>
void ExpectCheckedAccess(C& container, const char* name) {
    // Assigning through the result proves that At returns a reference and not a copy. The callers'
    // elements 1 and 2 start out different, so the check below cannot pass by accident.
    At(container, 1) = At(container, 2);
    EXPECT_EQ(container[1], container[2]) << name;
    // Covers one below, one past the end, far past the end and the smallest int, written as a
    // subtraction because 2147483648 does not fit in an int.
    for (const int bad : {-1, 3, 1000, -2147483647 - 1}) {
        EXPECT_THROW((void)At(container, bad), IndexOutOfRangeError) << name << " " << bad;
    }
}

TEST(At, ReturnsAReferenceAndRaisesOutsideTheBounds) {
    std::vector<int> vec{1, 2, 3};
    std::array<float, 3> arr{1.f, 2.f, 3.f};
    std::string str = "abc";
    int raw[3] = {7, 8, 9};
    ExpectCheckedAccess(vec, "vector");
    ExpectCheckedAccess(arr, "array");
    ExpectCheckedAccess(str, "string");
    ExpectCheckedAccess(raw, "C array");

    std::vector<int> backing{4, 5, 6};
    At(std::span(backing), 0) = 40;  // a temporary span still writes through
    EXPECT_EQ(backing[0], 40);
    EXPECT_THROW((void)At(std::span(backing), 3), IndexOutOfRangeError);

    const std::string_view view = "xyz";
    EXPECT_EQ(At(view, 2), 'z');
    EXPECT_THROW((void)At(view, 3), IndexOutOfRangeError);

    const std::vector<int> empty;
    EXPECT_THROW((void)At(empty, 0), IndexOutOfRangeError);
    // A const container must yield a const reference. decltype does not evaluate the call, so the
    // empty vector is not accessed here.
    static_assert(std::is_same_v<decltype(At(empty, 0)), const int&>);
}

}  // namespace
}  // namespace eng
