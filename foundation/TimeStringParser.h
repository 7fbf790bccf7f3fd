#pragma once

#include <string_view>

#include "engine/core/MonoBehaviour.h"

namespace foundation {

/// Converts a fixed-width time text "hh:mm:ss:mmm" into seconds.
class TimeStringParser : public eng::MonoBehaviour {
    ENG_COMPONENT(TimeStringParser, eng::MonoBehaviour)
public:
    static constexpr std::string_view Separator = ":";

    /// Hours * 3600 + minutes * 60 + seconds + milliseconds / 1000 of a 12-character text split at ':'.
    /// Only the total length is checked; a part that is not a number counts as 0. Raises ScriptError
    /// for any other length and IndexOutOfRangeError for fewer than four parts.
    static float TimeStringToSeconds(std::string_view text);
    /// As above; a null text raises NullReferenceError.
    static float TimeStringToSeconds(const char* text);
};

}  // namespace foundation
