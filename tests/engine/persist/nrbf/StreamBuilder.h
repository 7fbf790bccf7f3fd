/*
 * Builds expected byte streams without using the encoder, so that a test compares two independent
 * results. The builder's methods append to one public byte vector and return the builder, which
 * lets a test chain calls in stream order. Nothing is checked: ids, counts and order are up to the
 * caller.
 */
#pragma once

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace eng::test {

// Assembles binary record streams by hand, field by field, for golden bytes and crafted files.
class StreamBuilder {
public:
    static constexpr std::string_view Library =
        "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

    std::vector<std::uint8_t> bytes;

    StreamBuilder& U8(std::initializer_list<int> values) {
        // Each value is cut to its low byte, so callers pass 0 to 255.
        for (const int value : values) bytes.push_back(static_cast<std::uint8_t>(value));
        return *this;
    }
    // Lowest byte first: 7 gives 07 00 00 00 and -1 gives four FF bytes.
    StreamBuilder& I32(std::int32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
        return *this;
    }
    // Writes the bit pattern, not a converted number: -3.0f is 0xC0400000 and gives 00 00 40 C0.
    StreamBuilder& F32(float value) { return I32(std::bit_cast<std::int32_t>(value)); }
    // A text with its 7-bit length prefix.
    StreamBuilder& Text(std::string_view text) {
        auto length = static_cast<std::uint32_t>(text.size());
        // Seven bits go out per round, lowest first, with the high bit set while more follow. A
        // length of 300 gives AC 02. The body runs at least once, so an empty text still gets its
        // single 0 length byte.
        do {
            const auto group = static_cast<std::uint8_t>((length & 0x7F) | (length > 0x7F ? 0x80 : 0));
            bytes.push_back(group);
            length >>= 7;
        } while (length != 0);
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    StreamBuilder& Texts(std::initializer_list<std::string_view> texts) {
        for (const std::string_view text : texts) Text(text);
        return *this;
    }

    // The stream header with root id 1, and the library record with id 2.
    StreamBuilder& Header(std::int32_t root = 1) { return U8({0x00}).I32(root).I32(-1).I32(1).I32(0); }
    StreamBuilder& LibraryRecord(std::int32_t id = 2, std::string_view name = Library) {
        return U8({0x0C}).I32(id).Text(name);
    }
    StreamBuilder& Reference(std::int32_t id) { return U8({0x09}).I32(id); }
    StreamBuilder& String(std::int32_t id, std::string_view text) { return U8({0x06}).I32(id).Text(text); }
    StreamBuilder& End() { return U8({0x0B}); }
};

// "00 01000000 FF" -> bytes; spaces are ignored.
inline std::vector<std::uint8_t> HexBytes(std::string_view hex) {
    std::vector<std::uint8_t> bytes;
    // Holds the first digit of a pair, or -1 between pairs. A digit left without a partner at the
    // end is dropped.
    int high = -1;
    for (const char c : hex) {
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else {
            continue;
        }
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<std::uint8_t>(high << 4 | digit));
            high = -1;
        }
    }
    return bytes;
}

}  // namespace eng::test
