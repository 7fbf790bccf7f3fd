/*
 * Checks the colour table as a whole, then samples of its values, then the lookup by name. The
 * table walk feeds each entry's name back into the lookup, so the list and the lookup cannot drift
 * apart unnoticed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "foundation/WebColors.h"

namespace {

using foundation::WebColors;

std::string Lower(std::string_view text) {
    std::string lower(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char can hold.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

TEST(WebColorsTest, TheTableHoldsTheNamedColoursInAlphabeticalOrderWithGraySpellingsOnly) {
    const auto all = WebColors::All();
    ASSERT_EQ(all.size(), 140u);
    EXPECT_EQ(all.front().name, "AliceBlue");
    EXPECT_EQ(all.back().name, "YellowGreen");
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(std::string(all[i].name));
        EXPECT_EQ(all[i].color.a, 1.0f);
        EXPECT_EQ(Lower(all[i].name).find("grey"), std::string::npos);
        if (i > 0) {
            // Strictly less, in lower case, so two names that differ only in case fail as well as
            // two out of order.
            EXPECT_LT(Lower(all[i - 1].name), Lower(all[i].name));
        }
        // The constant and the table entry are the same colour.
        EXPECT_EQ(WebColors::Find(all[i].name), all[i].color);
    }
}

TEST(WebColorsTest, ColoursAreTheirEightBitComponentsOver255) {
    struct Row {
        const char* name;
        int r, g, b;
    };
    const Row rows[] = {{"Indigo", 75, 0, 130},      {"YellowGreen", 154, 205, 50},
                        {"Orange", 255, 165, 0},     {"Lime", 0, 255, 0},
                        {"Green", 0, 128, 0},        {"DarkGray", 169, 169, 169},
                        {"AliceBlue", 240, 248, 255}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<eng::Color> color = WebColors::Find(row.name);
        ASSERT_TRUE(color.has_value());
        // Expected values use the same division by 255, so Orange's green is 165 / 255.0f, about
        // 0.647.
        EXPECT_EQ(*color, eng::Color(row.r / 255.0f, row.g / 255.0f, row.b / 255.0f, 1.0f));
    }
    EXPECT_EQ(WebColors::Indigo, eng::Color(75 / 255.0f, 0.0f, 130 / 255.0f, 1.0f));
    EXPECT_EQ(WebColors::Aqua, WebColors::Cyan);
    EXPECT_EQ(WebColors::Fuchsia, WebColors::Magenta);
}

// A name that differs in case or spelling, or is empty, gives an empty optional, not a nearest
// match or an error.
TEST(WebColorsTest, LookupIsByExactName) {
    EXPECT_FALSE(WebColors::Find("indigo").has_value());
    EXPECT_FALSE(WebColors::Find("Grey").has_value());
    EXPECT_FALSE(WebColors::Find("DarkGrey").has_value());
    EXPECT_FALSE(WebColors::Find("").has_value());
    EXPECT_FALSE(WebColors::Find("Unknown").has_value());
}

}  // namespace
