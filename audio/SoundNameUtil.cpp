/*
 * Cleans up sound names by trimming their ends and swapping typographic characters for plain ones,
 * each time returning a new string.
 */
#include "audio/SoundNameUtil.h"

#include <array>
#include <utility>

namespace audio {

namespace {

bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The search resumes behind the inserted text, so a replacement is never scanned again. An empty
// search text would match forever and must not be passed.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    std::size_t at = text.find(from);
    while (at != std::string::npos) {
        text.replace(at, from.size(), to);
        at = text.find(from, at + to.size());
    }
}

// Typographic quotes and the ellipsis become their plain forms.
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kReplacements{{
    {"\u2018", "'"},
    {"\u2019", "'"},
    {"\u2026", "..."},
}};

}  // namespace

// Moves both ends inward: "  a b " gives begin 2 and end 5, hence "a b". With white space alone
// the ends meet and the result is empty.
std::string SoundNameUtil::TrimName(std::string_view name) {
    std::size_t begin = 0;
    std::size_t end = name.size();
    while (begin < end && IsWhiteSpace(name[begin])) ++begin;
    while (end > begin && IsWhiteSpace(name[end - 1])) --end;
    return std::string(name.substr(begin, end - begin));
}

std::string SoundNameUtil::ReplaceSpecialText(std::string_view text) {
    std::string result(text);
    for (const auto& [from, to] : kReplacements) ReplaceAll(result, from, to);
    return result;
}

}  // namespace audio
