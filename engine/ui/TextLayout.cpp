/*
 * Turns a string with optional markup into positioned glyphs inside a rectangle. Layout() runs the
 * stages in order: Parse() decodes the text into characters that each carry their own style,
 * BreakLines() groups them into index ranges, and a last pass places the glyphs line by line from
 * the top down. Lines refer to characters by index, so the character list must not change between
 * breaking and placing.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "engine/core/runtime/Text.h"
#include "engine/render/Font.h"

namespace eng {

namespace {

constexpr std::uint32_t kReplacement = 0xFFFD;

// A newline is left out because BreakLines() handles it as a forced break.
bool IsSpace(std::uint32_t c) { return c == ' ' || c == '\t'; }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

enum class Tag { Color, Bold, Italic, Size };

// Pairs an opened tag with the whole style in force before it, which the matching closing tag
// restores.
struct Open {
    Tag tag;
    TextLayout::Char state;
};

}  // namespace

// Accepts # followed by six or eight hex digits, or a lower-case name from the table. "#FF8000"
// gives 1, 0.502, 0 with alpha 1, since alpha keeps its default without a fourth pair. On failure
// `out` is left untouched.
bool TextLayout::ParseColor(std::string_view value, Color& out) {
    if (!value.empty() && value[0] == '#') {
        if (value.size() != 7 && value.size() != 9) return false;
        float channels[4] = {0, 0, 0, 1};
        for (std::size_t k = 0; k + 1 < value.size(); k += 2) {
            const int hi = HexDigit(value[k + 1]);
            const int lo = HexDigit(value[k + 2]);
            if (hi < 0 || lo < 0) return false;
            channels[k / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = Color(channels[0], channels[1], channels[2], channels[3]);
        return true;
    }
    struct Named {
        const char* name;
        Color color;
    };
    static const Named kNames[] = {
        {"aqua", Color(0, 1, 1)},
        {"black", Color::black()},
        {"blue", Color::blue()},
        {"brown", Color(0.647f, 0.165f, 0.165f)},
        {"cyan", Color::cyan()},
        {"darkblue", Color(0, 0, 0.627f)},
        {"fuchsia", Color(1, 0, 1)},
        {"green", Color(0, 0.502f, 0)},
        {"grey", Color(0.502f, 0.502f, 0.502f)},
        {"gray", Color(0.502f, 0.502f, 0.502f)},
        {"lightblue", Color(0.678f, 0.847f, 0.902f)},
        {"lime", Color(0, 1, 0)},
        {"magenta", Color::magenta()},
        {"maroon", Color(0.502f, 0, 0)},
        {"navy", Color(0, 0, 0.502f)},
        {"olive", Color(0.502f, 0.502f, 0)},
        {"orange", Color(1, 0.647f, 0)},
        {"purple", Color(0.502f, 0, 0.502f)},
        {"red", Color::red()},
        {"silver", Color(0.753f, 0.753f, 0.753f)},
        {"teal", Color(0, 0.502f, 0.502f)},
        {"white", Color::white()},
        {"yellow", Color(1, 1, 0)},
    };
    for (const Named& n : kNames) {
        if (value == n.name) {
            out = n.color;
            return true;
        }
    }
    return false;
}

// Tags change the running style and produce no characters. Anything not accepted as a tag stays
// visible as ordinary text, and a tag left open applies to the end of the string.
void TextLayout::Parse(std::string_view text, bool richText, const Color& color, int fontSize,
                       FontStyle style, std::vector<Char>& out) {
    out.clear();
    Char state;
    state.color = color;
    state.size = fontSize;
    state.bold = style == FontStyle::Bold || style == FontStyle::BoldAndItalic;
    state.italic = style == FontStyle::Italic || style == FontStyle::BoldAndItalic;
    std::vector<Open> stack;
    std::size_t i = 0;
    while (i < text.size()) {
        if (richText && text[i] == '<') {
            const std::size_t close = text.find('>', i + 1);
            const std::size_t nextOpen = text.find('<', i + 1);
            // A tag must close before another '<' begins. In "a < b <b>c</b>" the first '<' fails
            // this test and is kept as text, while the later tags still work.
            if (close != std::string_view::npos && (nextOpen == std::string_view::npos || close < nextOpen)) {
                const std::string_view body = text.substr(i + 1, close - i - 1);
                bool accepted = false;
                if (!body.empty() && body[0] == '/') {
                    const std::string_view name = body.substr(1);
                    Tag tag{};
                    bool known = true;
                    if (name == "color") {
                        tag = Tag::Color;
                    } else if (name == "b") {
                        tag = Tag::Bold;
                    } else if (name == "i") {
                        tag = Tag::Italic;
                    } else if (name == "size") {
                        tag = Tag::Size;
                    } else {
                        known = false;
                    }
                    // Only the innermost open tag can be closed. In "<b>x<i>y</b>" the closing tag
                    // meets an open italic, so it is shown as text and both styles stay on.
                    if (known && !stack.empty() && stack.back().tag == tag) {
                        state = stack.back().state;
                        stack.pop_back();
                        accepted = true;
                    }
                } else if (body == "b" || body == "i") {
                    // The style is saved before it is changed; the other way round, closing the
                    // tag would restore the changed style.
                    stack.push_back({body == "b" ? Tag::Bold : Tag::Italic, state});
                    (body == "b" ? state.bold : state.italic) = true;
                    accepted = true;
                } else if (body.starts_with("color=")) {
                    Color c;
                    if (ParseColor(body.substr(6), c)) {
                        stack.push_back({Tag::Color, state});
                        state.color = c;
                        accepted = true;
                    }
                } else if (body.starts_with("size=")) {
                    const std::string_view digits = body.substr(5);
                    int size = 0;
                    const auto [end, error] =
                        std::from_chars(digits.data(), digits.data() + digits.size(), size);
                    // The number must fill the rest of the tag and lie from 1 to 1000, so
                    // "size=12px" is rejected.
                    if (error == std::errc() && end == digits.data() + digits.size() && size > 0 &&
                        size <= 1000) {
                        stack.push_back({Tag::Size, state});
                        state.size = size;
                        accepted = true;
                    }
                }
                if (accepted) {
                    i = close + 1;
                    continue;
                }
            }
        }
        Char c = state;
        // Decoding also moves `i` past the bytes it read, which is what advances the loop for
        // plain text.
        c.codepoint = DecodeUtf8(text, i);
        out.push_back(c);
    }
}

float TextLayout::Advance(const Char& c, Font& font) const {
    if (c.codepoint == '\n') return 0.0f;
    return font.GetGlyph(c.codepoint, c.size, c.bold, c.italic).advance;
}

// Greedy wrapping: characters are added until one no longer fits, then the line ends at its last
// space or, without one, just before that character. With advances of 10 and a width of 45, "ab
// cde" overflows at 'd', ends the first line after "ab" and restarts at 'c'.
void TextLayout::BreakLines(const TextSettings& settings) {
    Font& font = *settings.font;
    _lines.clear();
    const bool wrap = settings.horizontalOverflow == HorizontalWrapMode::Wrap;
    const float maxWidth = settings.rect.width;
    std::size_t lineStart = 0;
    // Records the half-open range from begin to end. The largest character in it sets the height
    // and ascent, so mixed sizes share one baseline.
    const auto finish = [&](std::size_t begin, std::size_t end) {
        Line line;
        line.begin = begin;
        line.end = end;
        int largest = 0;
        for (std::size_t k = begin; k < end; ++k) {
            line.width += Advance(_chars[k], font);
            largest = std::max(largest, _chars[k].size);
        }
        // An empty line takes its size from the character at its start, usually its own newline,
        // so a blank line inside a size tag keeps that size. At the end of the text the default
        // font size is used.
        if (largest == 0) largest = begin < _chars.size() ? _chars[begin].size : settings.fontSize;
        if (largest == 0) largest = settings.fontSize;
        line.height = font.lineHeight(largest);
        line.ascent = font.ascent(largest);
        _lines.push_back(line);
    };
    std::size_t k = 0;
    float width = 0.0f;
    std::size_t lastSpace = std::string_view::npos;
    while (k < _chars.size()) {
        const Char& c = _chars[k];
        if (c.codepoint == '\n') {
            finish(lineStart, k);
            lineStart = k + 1;
            width = 0.0f;
            lastSpace = std::string_view::npos;
            ++k;
            continue;
        }
        const float advance = Advance(c, font);
        // Spaces may run past the edge without causing a break. Requiring k > lineStart puts at
        // least one character on each wrapped line, so the loop still advances when the width is
        // zero.
        if (wrap && !IsSpace(c.codepoint) && width + advance > maxWidth && k > lineStart) {
            if (lastSpace != std::string_view::npos && lastSpace > lineStart) {
                finish(lineStart, lastSpace);
                // The space at the break belongs to neither line. Going back to the character
                // after it measures the carried-over word again from zero width.
                lineStart = lastSpace + 1;
                k = lineStart;
            } else {
                finish(lineStart, k);
                lineStart = k;
            }
            width = 0.0f;
            lastSpace = std::string_view::npos;
            continue;
        }
        if (IsSpace(c.codepoint)) lastSpace = k;
        width += advance;
        ++k;
    }
    // Runs even when no characters remain, so empty text still has one line of height and a
    // trailing newline adds a blank one.
    finish(lineStart, _chars.size());
}

void TextLayout::Layout(std::string_view text, const TextSettings& settings) {
    // Results are cleared before the font check, so a missing font yields no glyphs and zero size.
    _glyphs.clear();
    _lineCount = 0;
    _width = 0.0f;
    _height = 0.0f;
    if (settings.font == nullptr) return;
    Font& font = *settings.font;
    Parse(text, settings.richText, settings.color, settings.fontSize, settings.fontStyle, _chars);
    BreakLines(settings);
    // The totals cover all lines, including those truncated below, because the vertical alignment
    // needs the full height.
    for (const Line& line : _lines) {
        _width = std::max(_width, line.width);
        _height += line.height * settings.lineSpacing;
    }
    const Rect& r = settings.rect;
    const float h = HorizontalFraction(settings.alignment);
    const float v = VerticalFractionFromTop(settings.alignment);
    // y points up, so `top` starts at the upper edge minus a share of the spare height. A rect 100
    // high with 40 of text starts 30 below the edge when centred.
    float top = r.yMax() - (r.height - _height) * v;
    for (const Line& line : _lines) {
        const float lineHeight = line.height * settings.lineSpacing;
        // Tests the line's own height without the spacing factor, so the gap after the last line
        // need not fit. The small tolerance keeps a line that fits exactly despite rounding. In a
        // rect 40 high, top-aligned lines of 16 start at 40, 24 and 8 above the bottom, and the
        // third is dropped.
        if (settings.verticalOverflow == VerticalWrapMode::Truncate &&
            top - line.height < r.yMin() - 0.001f) {
            break;
        }
        ++_lineCount;
        const float baseline = top - line.ascent;
        float pen = r.xMin() + (r.width - line.width) * h;
        for (std::size_t k = line.begin; k < line.end; ++k) {
            const Char& c = _chars[k];
            const GlyphInfo glyph = font.GetGlyph(c.codepoint, c.size, c.bold, c.italic);
            // Spaces and glyphs without width produce no quad, but the pen still moves on by their
            // advance.
            if (!IsSpace(c.codepoint) && glyph.bounds.width > 0.0f) {
                TextGlyph out;
                out.codepoint = c.codepoint;
                out.rect = Rect(pen + glyph.bounds.x, baseline + glyph.bounds.y, glyph.bounds.width,
                                glyph.bounds.height);
                out.uv = glyph.uv;
                out.color = c.color;
                out.bold = c.bold;
                out.italic = c.italic;
                out.shear = glyph.shear;
                out.baseline = baseline;
                _glyphs.push_back(out);
            }
            pen += glyph.advance;
        }
        top -= lineHeight;
    }
}

}  // namespace eng
