/*
 * Turns a variable's new value into display text and writes it to the UI text found in Awake. Both
 * update methods record the raw value first, then format and group the number, let Display add the
 * name and strip separators, and let Show pad and write the result. Start asks the tracker for a
 * refresh, which is how a value arrives without a change.
 */
#include "waves/core/WorldVariableListener.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/runtime/NumberText.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Text.h"
#include "waves/core/FrameworkTexts.h"
#include "waves/core/WorldVariableTracker.h"

namespace waves {

namespace {

// "-1234567" → "-1,234,567": the separator every three digits of the leading digit run.
std::string Grouped(std::string digits) {
    // A leading minus is skipped so that it never counts as a digit: "-123" stays as it is instead
    // of becoming "-,123".
    const std::size_t start = (!digits.empty() && digits[0] == '-') ? 1 : 0;
    std::size_t end = start;
    while (end < digits.size() && digits[end] >= '0' && digits[end] <= '9') ++end;
    const std::string separator = texts::kListenerGroupSeparator;
    // Working from the right keeps the positions still to be visited valid after each insert. For
    // "1234567", i is 7 and then 4, giving "1234,567" and then "1,234,567"; at 1 the loop stops.
    for (std::size_t i = end; i > start + 3; i -= 3) digits.insert(i - 3, separator);
    return digits;
}

// The shortest decimal text of the value with exactly `places` decimals; the value was rounded to
// them already, so only zeros are added (or, past the float's precision, the digits of the double).
std::string FixedText(float value, int places) {
    char buffer[128];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    std::string text(buffer, error == std::errc() ? end : buffer);
    // Negative zero would otherwise show a minus sign.
    if (text == "-0") text = "0";
    const std::size_t point = text.find('.');
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
    if (decimals > places) {
        const auto exact = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                         std::chars_format::fixed, places);
        return std::string(buffer, exact.ec == std::errc() ? exact.ptr : buffer);
    }
    // With two places, "2.5" gains one zero and becomes "2.50", while "3" first needs the point
    // and becomes "3.00".
    if (places > 0) {
        if (point == std::string::npos) text += '.';
        text.append(static_cast<std::size_t>(places - decimals), '0');
    }
    return text;
}

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx), so padding goes by characters
// and not by bytes.
std::size_t CharacterCount(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

void WorldVariableListener::Awake() { text = GetComponent<eng::Text>(); }

void WorldVariableListener::Start() { WorldVariableTracker::RefreshAllVariables(); }

std::string WorldVariableListener::Display(const std::string& number) const {
    std::string display = showVariableName ? variableName + texts::kListenerNameSeparator : std::string();
    display += number;
    // The search covers the whole display, so a separator inside the variable name is removed too.
    if (!showSeparators) {
        const std::string separator = texts::kListenerGroupSeparator;
        for (std::size_t at = display.find(separator); at != std::string::npos;
             at = display.find(separator, at)) {
            display.erase(at, separator.size());
        }
    }
    return display;
}

// Uses `text` unchecked, so callers must rule out null first.
void WorldVariableListener::Show(std::string display) {
    if (padToLength) {
        const std::string pad = texts::kListenerPad;
        // A negative length counts as 0 and adds no padding; a display that is already longer is
        // not cut.
        const auto wanted = static_cast<std::size_t>(std::max(paddedLength, 0));
        while (CharacterCount(display) < wanted) display.insert(0, pad);
    }
    text->SetText(std::move(display));
}

void WorldVariableListener::UpdateValue(int newValue, int /*oldValue*/) {
    lastIntValue = newValue;
    std::string display = Display(Grouped(eng::FormatInt(newValue)));
    if (text == nullptr || !text->gameObject()->activeInHierarchy()) return;
    Show(std::move(display));
}

void WorldVariableListener::UpdateFloatValue(float newValue, float /*oldValue*/) {
    lastFloatValue = newValue;
    std::string number;
    // Infinity and NaN have no digits to round or group, so they skip both steps.
    if (std::isfinite(newValue)) {
        const int places = std::clamp(decimalPlaces, 0, 9);
        const float rounded = eng::Mathf::RoundDecimal(newValue, places);
        number = FixedText(rounded, places);
        number = Grouped(std::move(number));
    } else {
        number = eng::FormatFloat(newValue);
    }
    std::string display = Display(number);
    if (text == nullptr) return;
    Show(std::move(display));
}

}  // namespace waves
