#include <gtest/gtest.h>

#include <string_view>

#include "engine/core/runtime/Text.h"

namespace eng {
namespace {

TEST(Utf16Length, CountsCodeUnitsAndOneUnitPerMalformedByte) {
    struct Case {
        std::string_view utf8;
        int units;
    };
    const Case cases[] = {
        {"", 0},
        {"Score: 100", 10},
        {"caf\xC3\xA9", 4},  // é, 2 bytes
        {"\xE2\x82\xAC"
         "5",
         2},                      // €, 3 bytes
        {"\xF0\x9F\x98\x80", 2},  // U+1F600, a surrogate pair
        {"a\xF4\x8F\xBF\xBF"
         "b",
         4},                               // U+10FFFF
        {std::string_view("a\0b", 3), 3},  // NUL is a character
        {"\x80", 1},                       // stray continuation byte
        {"\xFF\xFE", 2},                   // never valid
        {"\xC3", 1},                       // truncated at the end
        {"\xE2\x82"
         "a",
         3},  // truncated before an ASCII letter
        {"\xF0\x9F\x98", 3},
        {"\xC0\x80", 2},              // overlong NUL
        {"\xE0\x80\x80", 3},          // overlong
        {"\xED\xA0\x80", 3},          // an encoded surrogate
        {"\xF4\x90\x80\x80", 4},      // above U+10FFFF
        {"\xF0\x9F\x98\x80\x80", 3},  // a valid sequence then a stray byte
    };
    for (const Case& c : cases) EXPECT_EQ(Utf16Length(c.utf8), c.units) << testing::PrintToString(c.utf8);
}

}  // namespace
}  // namespace eng
