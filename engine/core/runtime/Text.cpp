/*
 * Counts and decodes UTF-8 that may be malformed. Both public functions step over a whole sequence
 * when it is valid and over one byte when it is not, so a loop over them ends and picks up again
 * at the next valid lead byte. The counter rejects bad forms through the range of the second byte,
 * the decoder by the finished value; both accept the same sequences and must keep doing so.
 */
#include "engine/core/runtime/Text.h"

#include <cstddef>

namespace eng {

namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the well-formed sequence starting at `i`, or 0 if it is malformed.
std::size_t SequenceLength(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned char low = 0x80;  // allowed range of the second byte
    unsigned char high = 0xBF;
    if (lead < 0x80) return 1;
    // C0 and C1 are left out because they could only encode values below 0x80.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // overlong
        if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;   // overlong
        if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
    } else {
        return 0;
    }
    // Must come before the reads of later bytes, which would otherwise run past the end.
    if (i + length > text.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if (!IsContinuation(byte(i + k))) return 0;
    }
    return length;
}

}  // namespace

int Utf16Length(std::string_view utf8) {
    int units = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t length = SequenceLength(utf8, i);
        if (length == 0) {
            ++units;
            ++i;
        } else {
            units += length == 4 ? 2 : 1;
            i += length;
        }
    }
    return units;
}

std::uint32_t DecodeUtf8(std::string_view s, std::size_t& i) {
    constexpr std::uint32_t kReplacement = 0xFFFD;
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char first = byte(i);
    if (first < 0x80) {
        ++i;
        return first;
    }
    int length = 0;
    std::uint32_t cp = 0;
    if ((first & 0xE0) == 0xC0) {
        length = 2;
        cp = first & 0x1Fu;
    } else if ((first & 0xF0) == 0xE0) {
        length = 3;
        cp = first & 0x0Fu;
    } else if ((first & 0xF8) == 0xF0) {
        length = 4;
        cp = first & 0x07u;
    } else {
        ++i;
        return kReplacement;
    }
    if (i + static_cast<std::size_t>(length) > s.size()) {
        ++i;
        return kReplacement;
    }
    for (int k = 1; k < length; ++k) {
        const unsigned char next = byte(i + static_cast<std::size_t>(k));
        if ((next & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (next & 0x3Fu);
    }
    // Smallest value that needs each length, indexed by length; entries 0 and 1 are padding.
    static constexpr std::uint32_t kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMinimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += static_cast<std::size_t>(length);
    return cp;
}

}  // namespace eng
