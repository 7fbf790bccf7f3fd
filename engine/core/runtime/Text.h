#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace eng {

// The number of UTF-16 code units of the UTF-8 text: one per code point, two for code points above
// U+FFFF (4-byte sequences). Each byte that is not part of a well-formed sequence (stray
// continuation bytes, truncated or overlong sequences, encoded surrogates, values above U+10FFFF)
// counts as one unit.
int Utf16Length(std::string_view utf8);

/// Decodes the UTF-8 sequence at `i` and moves `i` past it; an invalid or truncated sequence gives
/// U+FFFD and skips one byte. `i` must be below the text's size.
std::uint32_t DecodeUtf8(std::string_view text, std::size_t& i);

}  // namespace eng
