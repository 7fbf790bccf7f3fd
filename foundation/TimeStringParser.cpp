/*
 * Splits a clock text at its colons and adds the parts up as seconds. The pointer overload only
 * rejects null, then hands over to the view overload, which checks the length, cuts and sums.
 */
#include "foundation/TimeStringParser.h"

#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/runtime/Containers.h"
#include "engine/core/runtime/NumberText.h"
#include "engine/core/runtime/Text.h"

namespace foundation {

namespace {

// Two digits each for hours, minutes and seconds, three for milliseconds, plus three colons.
constexpr int kTextLength = 12;

float PartOrZero(std::string_view part) {
    float value = 0.0f;
    return eng::TryParseFloat(part, value) ? value : 0.0f;
}

}  // namespace

float TimeStringParser::TimeStringToSeconds(const char* text) {
    if (text == nullptr)
        throw eng::NullReferenceError("Object reference not set to an instance of an object");
    return TimeStringToSeconds(std::string_view(text));
}

float TimeStringParser::TimeStringToSeconds(std::string_view text) {
    if (eng::Utf16Length(text) != kTextLength) {
        throw eng::ScriptError("The time string must be 12 characters long (hh:mm:ss:mmm)");
    }
    std::vector<std::string_view> parts;
    // Adds the piece after the last separator too, so three colons give four parts; empty pieces
    // are kept, and parts beyond the fourth are ignored.
    for (std::size_t begin = 0;;) {
        const std::size_t end = text.find(Separator, begin);
        parts.push_back(
            text.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin));
        if (end == std::string_view::npos) break;
        begin = end + Separator.size();
    }
    // Read in turn, so a missing part raises the checked access's index error.
    const float hours = PartOrZero(eng::At(parts, 0));
    const float minutes = PartOrZero(eng::At(parts, 1));
    const float seconds = PartOrZero(eng::At(parts, 2));
    const float milliseconds = PartOrZero(eng::At(parts, 3));
    // "01:02:03:500" gives 3600 + 120 + 3 + 0.5 = 3723.5.
    return hours * 3600.0f + minutes * 60.0f + seconds + milliseconds / 1000.0f;
}

}  // namespace foundation
