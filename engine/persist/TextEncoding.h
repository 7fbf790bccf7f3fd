#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace eng {

// UTF-8 checks and the decoding of text files into UTF-8.
class TextEncoding {
public:
    // True for well-formed UTF-8: no stray or missing continuation bytes, no overlong forms, no
    // encoded surrogates, nothing above U+10FFFF.
    static bool IsValidUtf8(std::string_view text);

    // The text of a file's bytes: a UTF-8 byte-order mark is skipped, UTF-16 LE and BE with a mark are
    // decoded, anything else is read as UTF-8. Malformed sequences become U+FFFD.
    static std::string DecodeFileText(std::span<const std::uint8_t> bytes);

    // The UTF-8 text with each malformed sequence replaced by U+FFFD.
    static std::string SanitizeUtf8(std::string_view text);

    // Appends the code point as UTF-8 (U+FFFD for a surrogate or a value above U+10FFFF).
    static void AppendUtf8(std::string& out, char32_t codePoint);

    // Length of the well-formed sequence starting at text[i], 0 when it is malformed. On success
    // `codePoint` receives its value.
    static std::size_t Utf8SequenceAt(std::string_view text, std::size_t i, char32_t& codePoint);
};

}  // namespace eng
