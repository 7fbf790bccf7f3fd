#pragma once

#include <string>
#include <string_view>

namespace audio {

/// Small text helpers for sound names.
class SoundNameUtil {
public:
    /// Empty for an empty name, else the name without leading and trailing white space.
    static std::string TrimName(std::string_view name);
    /// Replaces the kit's three special character sequences in order.
    static std::string ReplaceSpecialText(std::string_view text);
};

}  // namespace audio
