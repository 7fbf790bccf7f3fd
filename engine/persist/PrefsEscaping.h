#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace eng::PrefsEscaping {

/// Appends `text` escaped as the preference and leaderboard files write their fields: `\\`, `\t`,
/// `\n`, `\r`, other control characters and bytes of malformed UTF-8 as `\xHH`; valid UTF-8 as it is.
void AppendEscaped(std::string& out, std::string_view text);
/// The text an escaped field stands for; none when it holds a raw control character or a bad escape.
std::optional<std::string> Unescape(std::string_view text);

/// The four named escapes every escaped-field format shares: `\\`, `\t`, `\n` or `\r` for
/// backslash, tab, line feed and carriage return; null for any other character.
const char* NamedEscape(char c);
/// The character a named escape's second character stands for (backslash for `\\`, tab for `t`,
/// ...); none for any other.
std::optional<char> NamedUnescape(char letter);

}  // namespace eng::PrefsEscaping
