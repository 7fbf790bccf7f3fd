// The scripted input reader. A script it accepts prints back to a text that reads to the same commands.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/input/InputScript.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Compares bit patterns because == would call 0.0 and -0.0 equal and a NaN different from itself.
bool SameFloat(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// The two presence flags are compared first, so when a has an axis value b has one too and both
// can be dereferenced.
bool SameCommand(const eng::InputCommand& a, const eng::InputCommand& b) {
    const eng::InputEvent& x = a.event;
    const eng::InputEvent& y = b.event;
    return a.frame == b.frame && a.kind == b.kind && a.axis == b.axis &&
           a.axisValue.has_value() == b.axisValue.has_value() &&
           (!a.axisValue || SameFloat(*a.axisValue, *b.axisValue)) && x.type == y.type && x.down == y.down &&
           x.code == y.code && x.controller == y.controller && x.index == y.index && x.phase == y.phase &&
           SameFloat(x.x, y.x) && SameFloat(x.y, y.y);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const std::optional<eng::InputScript> script = eng::InputScript::Parse(text, "fuzz", error);
    if (!script) {
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test; the quoted name is the one passed to Parse.
        FUZZ_CHECK(error.rfind("Input script 'fuzz'", 0) == 0);
        return 0;
    }
    const std::string printed = script->ToText();
    const std::optional<eng::InputScript> again = eng::InputScript::Parse(printed, "printed", error);
    FUZZ_CHECK(again);
    const auto& first = script->commands();
    const auto& second = again->commands();
    // The loop below indexes both lists by the first one's size, so the sizes must agree first.
    FUZZ_CHECK(first.size() == second.size());
    for (std::size_t i = 0; i < first.size(); ++i) FUZZ_CHECK(SameCommand(first[i], second[i]));
    // Printing must also be stable: the second print equals the first, character for character.
    FUZZ_CHECK(again->ToText() == printed);
    return 0;
}
