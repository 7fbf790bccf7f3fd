#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <set>
#include <span>
#include <vector>

#include "engine/core/runtime/SecureRandom.h"

namespace eng {
namespace {

bool AllZero(std::span<const std::uint8_t> bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

TEST(SecureRandom, FillsTheWholeBufferWithFreshBytes) {
    // Large enough for the system to return it in several pieces; the tail must be filled too.
    std::vector<std::uint8_t> big(4 << 20, 0);
    SecureRandom::Fill(big);
    EXPECT_FALSE(AllZero(std::span(big).first(64)));
    EXPECT_FALSE(AllZero(std::span(big).last(64)));

    std::array<std::byte, 32> a{};
    std::array<std::byte, 32> b{};
    SecureRandom::Fill(a);
    SecureRandom::Fill(b);
    EXPECT_NE(a, b);

    SecureRandom::Fill(std::span<std::byte>());  // nothing to do
}

TEST(SecureRandom, NextUInt32Varies) {
    std::set<std::uint32_t> seen;
    for (int i = 0; i < 8; ++i) seen.insert(SecureRandom::NextUInt32());
    EXPECT_GT(seen.size(), 1u);
}

}  // namespace
}  // namespace eng
