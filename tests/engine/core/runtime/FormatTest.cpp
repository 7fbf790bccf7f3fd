/*
 * Checks Format from two sides: the text it builds from arguments of many types, and the rule that
 * says which patterns are valid. Compile-time assertions first show that a runtime string cannot
 * become a pattern. Because of that, the validity table hands malformed patterns to
 * detail::IsValidFormatPattern as plain data instead of going through Format. Two small sample
 * types stand for user types that supply their own text.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/runtime/Format.h"

namespace eng {
namespace {

namespace sample {
struct Point {
    int x;
    int y;
};
// Lives beside Point, since a template in a header included earlier can find this overload only
// through the argument's namespace.
std::string ToString(const Point& p) { return "(" + FormatInt(p.x) + ", " + FormatInt(p.y) + ")"; }
struct Tag {
    std::string ToString() const { return "#tag"; }
};
}  // namespace sample

// Patterns can only come from literals: text from data can never become a pattern.
static_assert(!std::is_constructible_v<FormatPattern<int>, std::string>);
static_assert(!std::is_constructible_v<FormatPattern<int>, std::string_view>);
static_assert(!std::is_constructible_v<FormatPattern<int>, const char*>);

TEST(Format, ReplacesPlaceholdersWithArgumentText) {
    const std::string name = "Coin";
    const std::string_view tag = "pickup";
    const char* cstr = "text";
    // A null C string must come out as empty text, so the "[{0}]" row expects "[]".
    const char* null = nullptr;
    struct Case {
        std::string actual;
        std::string expected;
    };
    // Arguments may be repeated, reordered or left unused. In "{10}{0}" the index is read to its
    // closing brace, giving "ten" and then 0, not argument 1 followed by a zero.
    const Case cases[] = {
        {Format("{0} of {1}", 3, 10), "3 of 10"},
        {Format("{1}{0}{1}", 'a', 'b'), "bab"},
        {Format("no placeholders", 1, 2), "no placeholders"},
        {Format("{{0}} is {0}", 5), "{0} is 5"},
        {Format("}}{{"), "}{"},
        {Format("{0}|{1}|{2}", name, tag, cstr), "Coin|pickup|text"},
        {Format("[{0}]", null), "[]"},
        {Format("{0}", "literal"), "literal"},
        {Format("{0} {1}", true, false), "True False"},
        {Format("{0} {1}", 2.5f, 0.1), "2.5 0.1"},
        {Format("{0}", 1e7f), "1E+07"},
        {Format("{0} {1}", std::numeric_limits<std::int64_t>::min(),
                std::numeric_limits<std::uint64_t>::max()),
         "-9223372036854775808 18446744073709551615"},
        {Format("{0} {1} {2}", std::int8_t{-5}, std::uint8_t{200}, short{-300}), "-5 200 -300"},
        {Format("at {0}", sample::Point{1, -2}), "at (1, -2)"},
        {Format("{0}", sample::Tag{}), "#tag"},
        {Format("{10}{0}", 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, "ten"), "ten0"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(Format, PatternCheckAcceptsOnlyPositionalPlaceholdersInRange) {
    struct Case {
        std::string_view pattern;
        std::size_t args;
        bool valid;
    };
    // The second column is an argument count, so the highest usable index is one less: "{12}"
    // needs 13 arguments and "{1}" fails with one. Doubled braces pair up from the left, so
    // "{{{0}" is a literal brace and then a placeholder. The very long index must be refused, not
    // wrapped round to a small one.
    const Case cases[] = {
        {"", 0, true},       {"{0}", 1, true},     {"{1} {0}", 2, true},
        {"{{}}", 0, true},   {"{{0}}", 0, true},   {"{12}", 13, true},
        {"{0}", 0, false},   {"{1}", 1, false},    {"{", 1, false},
        {"}", 1, false},     {"{0", 1, false},     {"0}", 1, false},
        {"{}", 1, false},    {"{a}", 1, false},    {"{-1}", 1, false},
        {"{0,5}", 1, false}, {"{0:F2}", 1, false}, {"{ 0}", 1, false},
        {"{{{0}", 1, true},  {"{0}}}", 1, true},   {"{99999999999999999999999}", 1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(detail::IsValidFormatPattern(c.pattern, c.args), c.valid)
            << c.pattern << " with " << c.args;
    }
}

}  // namespace
}  // namespace eng
