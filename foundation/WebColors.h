/*
 * Offers one palette by two routes: constants that source code names directly, usable in constant
 * expressions, and a lookup for names that are known only at run time. Entry ties a name to its
 * colour for the second route; All exposes the entries as a read-only view, and Find answers with
 * an optional, so a caller must handle the empty case before using the colour. Nothing here
 * changes at run time, so there is no set-up step and no order of calls to respect.
 */
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "engine/math/Color.h"

namespace foundation {

/// The 140 named web colours (the "gray" spellings only), opaque, each channel its 8-bit value / 255.
/// Aqua and Cyan, Fuchsia and Magenta are pairs of equal colours under two names.
struct WebColors {
    // The name is a view that owns no characters, so the text behind it must outlive the entry;
    // string literals do. The member order matters to any brace initialisation that lists the name
    // first.
    struct Entry {
        std::string_view name;
        eng::Color color;
    };

    // The divisor must stay a float: 240 / 255 in integers would be 0, while 240 / 255.0f is about
    // 0.941. The fourth value is alpha, and 1.0f makes the colour opaque.
    static constexpr eng::Color AliceBlue{240 / 255.0f, 248 / 255.0f, 255 / 255.0f, 1.0f};
    static constexpr eng::Color AntiqueWhite{250 / 255.0f, 235 / 255.0f, 215 / 255.0f, 1.0f};
    // Holds the same channels as Cyan, so a search from colour back to name cannot tell the two
    // apart; change both together.
    static constexpr eng::Color Aqua{0 / 255.0f, 255 / 255.0f, 255 / 255.0f, 1.0f};
    static constexpr eng::Color Aquamarine{127 / 255.0f, 255 / 255.0f, 212 / 255.0f, 1.0f};
    static constexpr eng::Color Azure{240 / 255.0f, 255 / 255.0f, 255 / 255.0f, 1.0f};
    static constexpr eng::Color Beige{245 / 255.0f, 245 / 255.0f, 220 / 255.0f, 1.0f};
    // Bisque, MistyRose and Moccasin share red 255 and green 228 and differ only in blue: 196, 225
    // and 181.
    static constexpr eng::Color Bisque{255 / 255.0f, 228 / 255.0f, 196 / 255.0f, 1.0f};
    // 0 / 255.0f is exactly 0, so the colour channels are true zeros while alpha stays 1; this is
    // opaque black, not a transparent or empty colour.
    static constexpr eng::Color Black{0 / 255.0f, 0 / 255.0f, 0 / 255.0f, 1.0f};
    static constexpr eng::Color BlanchedAlmond{255 / 255.0f, 235 / 255.0f, 205 / 255.0f, 1.0f};
    static constexpr eng::Color Blue{0 / 255.0f, 0 / 255.0f, 255 / 255.0f, 1.0f};
    static constexpr eng::Color BlueViolet{138 / 255.0f, 43 / 255.0f, 226 / 255.0f, 1.0f};
    static constexpr eng::Color Brown{165 / 255.0f, 42 / 255.0f, 42 / 255.0f, 1.0f};
    static constexpr eng::Color BurlyWood{222 / 255.0f, 184 / 255.0f, 135 / 255.0f, 1.0f};
    static constexpr eng::Color CadetBlue{95 / 255.0f, 158 / 255.0f, 160 / 255.0f, 1.0f};
    // Swapping red and blue here gives SpringGreen, so a mix-up of channel order turns one valid
    // palette colour into another.
    static constexpr eng::Color Chartreuse{127 / 255.0f, 255 / 255.0f, 0 / 255.0f, 1.0f};
    static constexpr eng::Color Chocolate{210 / 255.0f, 105 / 255.0f, 30 / 255.0f, 1.0f};
    static constexpr eng::Color Coral{255 / 255.0f, 127 / 255.0f, 80 / 255.0f, 1.0f};
    static constexpr eng::Color CornflowerBlue{100 / 255.0f, 149 / 255.0f, 237 / 255.0f, 1.0f};
    static constexpr eng::Color Cornsilk{255 / 255.0f, 248 / 255.0f, 220 / 255.0f, 1.0f};
    static constexpr eng::Color Crimson{220 / 255.0f, 20 / 255.0f, 60 / 255.0f, 1.0f};
    static constexpr eng::Color Cyan{0 / 255.0f, 255 / 255.0f, 255 / 255.0f, 1.0f};
    // The pure blues rise in the order Navy 128, DarkBlue 139, MediumBlue 205, Blue 255, so
    // DarkBlue is not the darkest of them.
    static constexpr eng::Color DarkBlue{0 / 255.0f, 0 / 255.0f, 139 / 255.0f, 1.0f};
    // Slightly brighter than Teal, which has 128 in the same two channels.
    static constexpr eng::Color DarkCyan{0 / 255.0f, 139 / 255.0f, 139 / 255.0f, 1.0f};
    static constexpr eng::Color DarkGoldenrod{184 / 255.0f, 134 / 255.0f, 11 / 255.0f, 1.0f};
    // Lighter than Gray despite the name: 169 against 128. From dark to light the neutral greys
    // run DimGray 105, Gray 128, DarkGray 169, Silver 192, LightGray 211, Gainsboro 220,
    // WhiteSmoke 245.
    static constexpr eng::Color DarkGray{169 / 255.0f, 169 / 255.0f, 169 / 255.0f, 1.0f};
    // Darker than Green, with 100 against 128 in the one channel that is not zero.
    static constexpr eng::Color DarkGreen{0 / 255.0f, 100 / 255.0f, 0 / 255.0f, 1.0f};
    static constexpr eng::Color DarkKhaki{189 / 255.0f, 183 / 255.0f, 107 / 255.0f, 1.0f};
    // A little brighter than Purple, which uses 128 where this uses 139.
    static constexpr eng::Color DarkMagenta{139 / 255.0f, 0 / 255.0f, 139 / 255.0f, 1.0f};
    static constexpr eng::Color DarkOliveGreen{85 / 255.0f, 107 / 255.0f, 47 / 255.0f, 1.0f};
    // Differs from Orange only in green, 140 against 165, a step of about 0.098 after the
    // division.
    static constexpr eng::Color DarkOrange{255 / 255.0f, 140 / 255.0f, 0 / 255.0f, 1.0f};
    static constexpr eng::Color DarkOrchid{153 / 255.0f, 50 / 255.0f, 204 / 255.0f, 1.0f};
    // Brighter than Maroon, whose red is 128.
    static constexpr eng::Color DarkRed{139 / 255.0f, 0 / 255.0f, 0 / 255.0f, 1.0f};
    // Only red is lower than in Salmon (233 against 250); green and blue are higher, so this is
    // the paler, less saturated of the two.
    static constexpr eng::Color DarkSalmon{233 / 255.0f, 150 / 255.0f, 122 / 255.0f, 1.0f};
    // Not a darker SeaGreen: each channel is higher than there, 143, 188, 143 against 46, 139, 87.
    static constexpr eng::Color DarkSeaGreen{143 / 255.0f, 188 / 255.0f, 143 / 255.0f, 1.0f};
    static constexpr eng::Color DarkSlateBlue{72 / 255.0f, 61 / 255.0f, 139 / 255.0f, 1.0f};
    static constexpr eng::Color DarkSlateGray{47 / 255.0f, 79 / 255.0f, 79 / 255.0f, 1.0f};
    static constexpr eng::Color DarkTurquoise{0 / 255.0f, 206 / 255.0f, 209 / 255.0f, 1.0f};
    static constexpr eng::Color DarkViolet{148 / 255.0f, 0 / 255.0f, 211 / 255.0f, 1.0f};
    static constexpr eng::Color DeepPink{255 / 255.0f, 20 / 255.0f, 147 / 255.0f, 1.0f};
    static constexpr eng::Color DeepSkyBlue{0 / 255.0f, 191 / 255.0f, 255 / 255.0f, 1.0f};
    static constexpr eng::Color DimGray{105 / 255.0f, 105 / 255.0f, 105 / 255.0f, 1.0f};
    static constexpr eng::Color DodgerBlue{30 / 255.0f, 144 / 255.0f, 255 / 255.0f, 1.0f};
    static constexpr eng::Color Firebrick{178 / 255.0f, 34 / 255.0f, 34 / 255.0f, 1.0f};
    static constexpr eng::Color FloralWhite{255 / 255.0f, 250 / 255.0f, 240 / 255.0f, 1.0f};
    static constexpr eng::Color ForestGreen{34 / 255.0f, 139 / 255.0f, 34 / 255.0f, 1.0f};
    // Must stay equal to Magenta, its second name.
    static constexpr eng::Color Fuchsia{255 / 255.0f, 0 / 255.0f, 255 / 255.0f, 1.0f};
    static constexpr eng::Color Gainsboro{220 / 255.0f, 220 / 255.0f, 220 / 255.0f, 1.0f};
    static constexpr eng::Color GhostWhite{248 / 255.0f, 248 / 255.0f, 255 / 255.0f, 1.0f};
    static constexpr eng::Color Gold{255 / 255.0f, 215 / 255.0f, 0 / 255.0f, 1.0f};
    static constexpr eng::Color Goldenrod{218 / 255.0f, 165 / 255.0f, 32 / 255.0f, 1.0f};
    // 128 / 255.0f is about 0.502, not 0.5, so an exact comparison with a grey built from 0.5f
    // fails.
    static constexpr eng::Color Gray{128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1.0f};
    // Only half-strength green. Code that wants the full channel, 0, 1, 0, needs Lime instead.
    static constexpr eng::Color Green{0 / 255.0f, 128 / 255.0f, 0 / 255.0f, 1.0f};
    // A separate colour from YellowGreen, which has the words reversed and is darker: green is 255
    // here and 205 there.
    static constexpr eng::Color GreenYellow{173 / 255.0f, 255 / 255.0f, 47 / 255.0f, 1.0f};
    static constexpr eng::Color Honeydew{240 / 255.0f, 255 / 255.0f, 240 / 255.0f, 1.0f};
    static constexpr eng::Color HotPink{255 / 255.0f, 105 / 255.0f, 180 / 255.0f, 1.0f};
    static constexpr eng::Color IndianRed{205 / 255.0f, 92 / 255.0f, 92 / 255.0f, 1.0f};
    static constexpr eng::Color Indigo{75 / 255.0f, 0 / 255.0f, 130 / 255.0f, 1.0f};
    static constexpr eng::Color Ivory{255 / 255.0f, 255 / 255.0f, 240 / 255.0f, 1.0f};
    static constexpr eng::Color Khaki{240 / 255.0f, 230 / 255.0f, 140 / 255.0f, 1.0f};
    static constexpr eng::Color Lavender{230 / 255.0f, 230 / 255.0f, 250 / 255.0f, 1.0f};
    static constexpr eng::Color LavenderBlush{255 / 255.0f, 240 / 255.0f, 245 / 255.0f, 1.0f};
    // Nearly Chartreuse: red and green are each 3 steps lower, 124 and 252 against 127 and 255.
    static constexpr eng::Color LawnGreen{124 / 255.0f, 252 / 255.0f, 0 / 255.0f, 1.0f};
    static constexpr eng::Color LemonChiffon{255 / 255.0f, 250 / 255.0f, 205 / 255.0f, 1.0f};
    // Close to PowderBlue: blue is 230 in both, while red and green are 3 and 8 steps lower here.
    static constexpr eng::Color LightBlue{173 / 255.0f, 216 / 255.0f, 230 / 255.0f, 1.0f};
    static constexpr eng::Color LightCoral{240 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1.0f};
    static constexpr eng::Color LightCyan{224 / 255.0f, 255 / 255.0f, 255 / 255.0f, 1.0f};
    static constexpr eng::Color LightGoldenrodYellow{250 / 255.0f, 250 / 255.0f, 210 / 255.0f, 1.0f};
    static constexpr eng::Color LightGray{211 / 255.0f, 211 / 255.0f, 211 / 255.0f, 1.0f};
    static constexpr eng::Color LightGreen{144 / 255.0f, 238 / 255.0f, 144 / 255.0f, 1.0f};
    // Slightly deeper than Pink despite the name: green and blue are each 10 steps lower, 182 and
    // 193 against 192 and 203.
    static constexpr eng::Color LightPink{255 / 255.0f, 182 / 255.0f, 193 / 255.0f, 1.0f};
    static constexpr eng::Color LightSalmon{255 / 255.0f, 160 / 255.0f, 122 / 255.0f, 1.0f};
    static constexpr eng::Color LightSeaGreen{32 / 255.0f, 178 / 255.0f, 170 / 255.0f, 1.0f};
    // Shares red and green with SkyBlue; only blue differs, 250 against 235.
    static constexpr eng::Color LightSkyBlue{135 / 255.0f, 206 / 255.0f, 250 / 255.0f, 1.0f};
    // Only 7, 8 and 9 steps above SlateGray in red, green and blue, so the two are hard to tell
    // apart on screen.
    static constexpr eng::Color LightSlateGray{119 / 255.0f, 136 / 255.0f, 153 / 255.0f, 1.0f};
    static constexpr eng::Color LightSteelBlue{176 / 255.0f, 196 / 255.0f, 222 / 255.0f, 1.0f};
    static constexpr eng::Color LightYellow{255 / 255.0f, 255 / 255.0f, 224 / 255.0f, 1.0f};
    // Full-strength green, exactly 0, 1, 0 after the division.
    static constexpr eng::Color Lime{0 / 255.0f, 255 / 255.0f, 0 / 255.0f, 1.0f};
    static constexpr eng::Color LimeGreen{50 / 255.0f, 205 / 255.0f, 50 / 255.0f, 1.0f};
    static constexpr eng::Color Linen{250 / 255.0f, 240 / 255.0f, 230 / 255.0f, 1.0f};
    static constexpr eng::Color Magenta{255 / 255.0f, 0 / 255.0f, 255 / 255.0f, 1.0f};
    static constexpr eng::Color Maroon{128 / 255.0f, 0 / 255.0f, 0 / 255.0f, 1.0f};
    static constexpr eng::Color MediumAquamarine{102 / 255.0f, 205 / 255.0f, 170 / 255.0f, 1.0f};
    static constexpr eng::Color MediumBlue{0 / 255.0f, 0 / 255.0f, 205 / 255.0f, 1.0f};
    static constexpr eng::Color MediumOrchid{186 / 255.0f, 85 / 255.0f, 211 / 255.0f, 1.0f};
    // PaleVioletRed has these values with red and blue exchanged, another pair that a swapped
    // channel order would confuse.
    static constexpr eng::Color MediumPurple{147 / 255.0f, 112 / 255.0f, 219 / 255.0f, 1.0f};
    static constexpr eng::Color MediumSeaGreen{60 / 255.0f, 179 / 255.0f, 113 / 255.0f, 1.0f};
    // The brightest of the slate blues: blue is 139 in DarkSlateBlue, 205 in SlateBlue and 238
    // here.
    static constexpr eng::Color MediumSlateBlue{123 / 255.0f, 104 / 255.0f, 238 / 255.0f, 1.0f};
    static constexpr eng::Color MediumSpringGreen{0 / 255.0f, 250 / 255.0f, 154 / 255.0f, 1.0f};
    static constexpr eng::Color MediumTurquoise{72 / 255.0f, 209 / 255.0f, 204 / 255.0f, 1.0f};
    static constexpr eng::Color MediumVioletRed{199 / 255.0f, 21 / 255.0f, 133 / 255.0f, 1.0f};
    static constexpr eng::Color MidnightBlue{25 / 255.0f, 25 / 255.0f, 112 / 255.0f, 1.0f};
    static constexpr eng::Color MintCream{245 / 255.0f, 255 / 255.0f, 250 / 255.0f, 1.0f};
    static constexpr eng::Color MistyRose{255 / 255.0f, 228 / 255.0f, 225 / 255.0f, 1.0f};
    static constexpr eng::Color Moccasin{255 / 255.0f, 228 / 255.0f, 181 / 255.0f, 1.0f};
    static constexpr eng::Color NavajoWhite{255 / 255.0f, 222 / 255.0f, 173 / 255.0f, 1.0f};
    static constexpr eng::Color Navy{0 / 255.0f, 0 / 255.0f, 128 / 255.0f, 1.0f};
    static constexpr eng::Color OldLace{253 / 255.0f, 245 / 255.0f, 230 / 255.0f, 1.0f};
    static constexpr eng::Color Olive{128 / 255.0f, 128 / 255.0f, 0 / 255.0f, 1.0f};
    static constexpr eng::Color OliveDrab{107 / 255.0f, 142 / 255.0f, 35 / 255.0f, 1.0f};
    static constexpr eng::Color Orange{255 / 255.0f, 165 / 255.0f, 0 / 255.0f, 1.0f};
    static constexpr eng::Color OrangeRed{255 / 255.0f, 69 / 255.0f, 0 / 255.0f, 1.0f};
    static constexpr eng::Color Orchid{218 / 255.0f, 112 / 255.0f, 214 / 255.0f, 1.0f};
    static constexpr eng::Color PaleGoldenrod{238 / 255.0f, 232 / 255.0f, 170 / 255.0f, 1.0f};
    static constexpr eng::Color PaleGreen{152 / 255.0f, 251 / 255.0f, 152 / 255.0f, 1.0f};
    static constexpr eng::Color PaleTurquoise{175 / 255.0f, 238 / 255.0f, 238 / 255.0f, 1.0f};
    static constexpr eng::Color PaleVioletRed{219 / 255.0f, 112 / 255.0f, 147 / 255.0f, 1.0f};
    static constexpr eng::Color PapayaWhip{255 / 255.0f, 239 / 255.0f, 213 / 255.0f, 1.0f};
    static constexpr eng::Color PeachPuff{255 / 255.0f, 218 / 255.0f, 185 / 255.0f, 1.0f};
    static constexpr eng::Color Peru{205 / 255.0f, 133 / 255.0f, 63 / 255.0f, 1.0f};
    static constexpr eng::Color Pink{255 / 255.0f, 192 / 255.0f, 203 / 255.0f, 1.0f};
    static constexpr eng::Color Plum{221 / 255.0f, 160 / 255.0f, 221 / 255.0f, 1.0f};
    static constexpr eng::Color PowderBlue{176 / 255.0f, 224 / 255.0f, 230 / 255.0f, 1.0f};
    static constexpr eng::Color Purple{128 / 255.0f, 0 / 255.0f, 128 / 255.0f, 1.0f};
    static constexpr eng::Color Red{255 / 255.0f, 0 / 255.0f, 0 / 255.0f, 1.0f};
    // Uses the same numbers as DarkSeaGreen, 188 and twice 143, but with the high value in red
    // rather than green.
    static constexpr eng::Color RosyBrown{188 / 255.0f, 143 / 255.0f, 143 / 255.0f, 1.0f};
    static constexpr eng::Color RoyalBlue{65 / 255.0f, 105 / 255.0f, 225 / 255.0f, 1.0f};
    static constexpr eng::Color SaddleBrown{139 / 255.0f, 69 / 255.0f, 19 / 255.0f, 1.0f};
    static constexpr eng::Color Salmon{250 / 255.0f, 128 / 255.0f, 114 / 255.0f, 1.0f};
    static constexpr eng::Color SandyBrown{244 / 255.0f, 164 / 255.0f, 96 / 255.0f, 1.0f};
    static constexpr eng::Color SeaGreen{46 / 255.0f, 139 / 255.0f, 87 / 255.0f, 1.0f};
    static constexpr eng::Color Seashell{255 / 255.0f, 245 / 255.0f, 238 / 255.0f, 1.0f};
    static constexpr eng::Color Sienna{160 / 255.0f, 82 / 255.0f, 45 / 255.0f, 1.0f};
    static constexpr eng::Color Silver{192 / 255.0f, 192 / 255.0f, 192 / 255.0f, 1.0f};
    static constexpr eng::Color SkyBlue{135 / 255.0f, 206 / 255.0f, 235 / 255.0f, 1.0f};
    static constexpr eng::Color SlateBlue{106 / 255.0f, 90 / 255.0f, 205 / 255.0f, 1.0f};
    static constexpr eng::Color SlateGray{112 / 255.0f, 128 / 255.0f, 144 / 255.0f, 1.0f};
    static constexpr eng::Color Snow{255 / 255.0f, 250 / 255.0f, 250 / 255.0f, 1.0f};
    static constexpr eng::Color SpringGreen{0 / 255.0f, 255 / 255.0f, 127 / 255.0f, 1.0f};
    static constexpr eng::Color SteelBlue{70 / 255.0f, 130 / 255.0f, 180 / 255.0f, 1.0f};
    static constexpr eng::Color Tan{210 / 255.0f, 180 / 255.0f, 140 / 255.0f, 1.0f};
    static constexpr eng::Color Teal{0 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1.0f};
    static constexpr eng::Color Thistle{216 / 255.0f, 191 / 255.0f, 216 / 255.0f, 1.0f};
    static constexpr eng::Color Tomato{255 / 255.0f, 99 / 255.0f, 71 / 255.0f, 1.0f};
    static constexpr eng::Color Turquoise{64 / 255.0f, 224 / 255.0f, 208 / 255.0f, 1.0f};
    static constexpr eng::Color Violet{238 / 255.0f, 130 / 255.0f, 238 / 255.0f, 1.0f};
    static constexpr eng::Color Wheat{245 / 255.0f, 222 / 255.0f, 179 / 255.0f, 1.0f};
    // 255 / 255.0f is exactly 1, so each channel is a true 1 and multiplying another colour by
    // this one channel by channel leaves it unchanged.
    static constexpr eng::Color White{255 / 255.0f, 255 / 255.0f, 255 / 255.0f, 1.0f};
    static constexpr eng::Color WhiteSmoke{245 / 255.0f, 245 / 255.0f, 245 / 255.0f, 1.0f};
    static constexpr eng::Color Yellow{255 / 255.0f, 255 / 255.0f, 0 / 255.0f, 1.0f};
    // Declaring a constant does not by itself add it to what All and Find return; a colour that
    // must be found by name also needs an Entry there, placed to keep the alphabetical order.
    static constexpr eng::Color YellowGreen{154 / 255.0f, 205 / 255.0f, 50 / 255.0f, 1.0f};

    /// Every entry, in alphabetical order of the names.
    static std::span<const Entry> All();
    /// The colour of that exact name (case counts), or nothing.
    static std::optional<eng::Color> Find(std::string_view name);
};

}  // namespace foundation
