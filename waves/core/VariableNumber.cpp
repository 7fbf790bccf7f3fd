/*
 * Resolves numbers that are either a literal or the value of a named world variable. The header's
 * Value answers literals itself and calls ReadValue for other sources. ReadValue leaves its
 * verdict in lastReadValid, which LogIfInvalid checks right after reading.
 */
#include "waves/core/VariableNumber.h"

#include <algorithm>
#include <string>
#include <type_traits>

#include "engine/core/runtime/Format.h"
#include "engine/core/runtime/NumberText.h"
#include "waves/core/FrameworkTexts.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/RuntimeWorldVariable.h"
#include "waves/core/WorldVariableTracker.h"

namespace waves::detail {

namespace {

std::string SourceName(VariableSource source) {
    switch (source) {
        case VariableSource::FromWorldVariable:
            return "FromWorldVariable";
        case VariableSource::Literal:
            return "Literal";
    }
    // A source outside the enum is shown as its number, so 7 gives "7".
    return eng::FormatInt(static_cast<int>(source));
}

}  // namespace

template <class T>
T VariableValue<T>::ReadValue() {
    // Set anew on each read, so an earlier failure does not stick.
    lastReadValid = true;
    T value{};
    switch (variableSource) {
        case VariableSource::Literal:
            value = literalValue;
            break;
        case VariableSource::FromWorldVariable:
            if (WorldVariableTracker::IsIgnoredVariableName(worldVariableName)) {
                // An ignored name is not looked up; the value stays 0.
                lastReadValid = false;
            } else if (RuntimeWorldVariable* variable =
                           WorldVariableTracker::FindWorldVariableUnshared(worldVariableName)) {
                if constexpr (std::is_same_v<T, int>) {
                    value = variable->StoredInt();
                } else {
                    value = variable->StoredFloat();
                }
            } else {
                lastReadValid = false;
            }
            break;
        default:
            // Logged here, with lastReadValid left true, so LogIfInvalid adds no second report.
            LevelSettings::LogThrottled(eng::Format(texts::kNumberUnknownSource, SourceName(variableSource)));
            break;
    }
    return std::min(value, maximum);
}

template <class T>
void VariableValue<T>::SetValue(T value) {
    if (variableSource != VariableSource::Literal) {
        LevelSettings::LogThrottled(eng::Format(texts::kNumberSetNotLiteral, SourceName(variableSource)));
        return;
    }
    // In a range of 0 to 100, 150 becomes 100 and -5 becomes 0. The minimum is applied last and
    // wins if the two cross.
    literalValue = std::max(std::min(value, maximum), minimum);
}

template <class T>
T VariableValue<T>::LogIfInvalid(const eng::Object* owner, std::string_view fieldLabel,
                                 std::optional<int> levelIndex, std::optional<int> waveIndex,
                                 std::string_view triggerName) {
    // Must come before the test, as this read sets the flag.
    const T value = Value();
    if (!lastReadValid) {
        WorldVariableTracker::ReportInvalidVariable(worldVariableName, owner, fieldLabel, levelIndex,
                                                    waveIndex, triggerName);
    }
    return value;
}

// The member templates are defined in this file, so another number type needs its own line here to
// link.
template class VariableValue<int>;
template class VariableValue<float>;

}  // namespace waves::detail
