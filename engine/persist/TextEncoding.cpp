/*
 * Converts file bytes and code points to UTF-8. DecodeFileText picks a route by byte-order mark:
 * UTF-16 goes to DecodeUtf16, which joins surrogate pairs and writes through AppendUtf8, and the
 * rest goes to SanitizeUtf8. Utf8SequenceAt alone decides what is well formed, so checking and
 * repairing agree on it.
 */
#include "engine/persist/TextEncoding.h"

namespace eng {

namespace {

constexpr char32_t Replacement = 0xFFFD;

std::string DecodeUtf16(std::span<const std::uint8_t> bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    const std::size_t units = bytes.size() / 2;
    auto unitAt = [&](std::size_t i) -> char32_t {
        const std::uint8_t a = bytes[2 * i];
        const std::uint8_t b = bytes[2 * i + 1];
        return bigEndian ? static_cast<char32_t>(a << 8 | b) : static_cast<char32_t>(b << 8 | a);
    };
    for (std::size_t i = 0; i < units; ++i) {
        const char32_t unit = unitAt(i);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units) {
            const char32_t low = unitAt(i + 1);
            // When the next unit is no low surrogate, only the current one is consumed, and the
            // next is examined on its own.
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                TextEncoding::AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        TextEncoding::AppendUtf8(out, unit);  // a lone surrogate becomes U+FFFD
    }
    // An odd last byte is half a unit; it leaves a U+FFFD instead of vanishing.
    if (bytes.size() % 2 != 0) TextEncoding::AppendUtf8(out, Replacement);
    return out;
}

}  // namespace

// Needs i < text.size(), as the lead byte is read unchecked. `codePoint` is left untouched on
// failure.
std::size_t TextEncoding::Utf8SequenceAt(std::string_view text, std::size_t i, char32_t& codePoint) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    std::size_t length;
    char32_t value;
    char32_t minimum;
    // C0 and C1 could only begin overlong forms, and F5 and up would exceed U+10FFFF, so no branch
    // accepts them.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    if (text.size() - i < length) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80) return 0;
        value = value << 6 | (next & 0x3F);
    }
    // The minimum catches longer overlong forms: E0 80 80 decodes to 0, below 0x800. ED A0 80
    // decodes to 0xD800 and is refused as a surrogate.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    codePoint = value;
    return length;
}

bool TextEncoding::IsValidUtf8(std::string_view text) {
    char32_t codePoint = 0;
    for (std::size_t i = 0; i < text.size();) {
        // ASCII runs are the common case.
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = Utf8SequenceAt(text, i, codePoint);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string TextEncoding::SanitizeUtf8(std::string_view text) {
    if (IsValidUtf8(text)) return std::string(text);
    std::string out;
    out.reserve(text.size() + 8);
    char32_t codePoint = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8SequenceAt(text, i, codePoint);
        if (length == 0) {
            AppendUtf8(out, Replacement);
            // Only one byte is given up, so decoding resumes at the earliest chance: E2 82 41
            // becomes two U+FFFD and then `A`.
            ++i;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

void TextEncoding::AppendUtf8(std::string& out, char32_t c) {
    // This comes before the length is chosen, so the last branch never sees a value that needs
    // more than four bytes.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = Replacement;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // U+00E9 splits into 3 and 0x29, giving C3 A9.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string TextEncoding::DecodeFileText(std::span<const std::uint8_t> bytes) {
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        return DecodeUtf16(bytes.subspan(2), false);
    }
    if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) return DecodeUtf16(bytes.subspan(2), true);
    std::size_t start = 0;
    // The mark is dropped here because it is itself valid UTF-8 and would otherwise stay in the
    // text as U+FEFF.
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) start = 3;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()) + start, bytes.size() - start);
    return SanitizeUtf8(text);
}

}  // namespace eng
