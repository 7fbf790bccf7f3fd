#pragma once

// Variable-backed numbers: a setting that is its own literal or the current value of a named world
// variable. `modifierMode` is only read when the number is a world-variable modifier's amount.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Declare.h"

namespace eng {
class Object;
}

namespace waves {

enum class VariableSource : std::int32_t { FromWorldVariable = 0, Literal = 1 };
enum class ModifierMode : std::int32_t { Set = 0, Add = 1, Subtract = 2, Multiply = 3 };

class VariableNumber {
public:
    VariableSource variableSource = VariableSource::Literal;
    std::string worldVariableName;
    ModifierMode modifierMode = ModifierMode::Add;
};

namespace detail {

template <class T>
class VariableValue : public VariableNumber {
public:
    T literalValue{};
    T minimum;
    T maximum;
    bool lastReadValid = true;

    explicit VariableValue(T value, T min = std::numeric_limits<T>::lowest(),
                           T max = std::numeric_limits<T>::max())
        : literalValue(value), minimum(min), maximum(max) {}

    /// The literal or the variable's current value, capped at `maximum` (the minimum is not applied).
    /// A variable that cannot be read gives 0 and clears `lastReadValid`.
    T Value() {
        // Most numbers are literals: read in place, the variable lookup out of line.
        if (variableSource == VariableSource::Literal) [[likely]] {
            lastReadValid = true;
            return std::min(literalValue, maximum);
        }
        return ReadValue();
    }
    /// Literal numbers only: stores the value clamped to the range; otherwise one error, no change.
    void SetValue(T value);
    /// `Value`, reporting an unusable world variable with the owner, field and wave or trigger.
    T LogIfInvalid(const eng::Object* owner, std::string_view fieldLabel, std::optional<int> levelIndex = {},
                   std::optional<int> waveIndex = {}, std::string_view triggerName = {});
    T ZeroValue() const { return T{}; }

private:
    T ReadValue();

public:
    ENG_RECORD_FIELDS(variableSource, worldVariableName, modifierMode, literalValue, minimum, maximum)
};

extern template class VariableValue<int>;
extern template class VariableValue<float>;

}  // namespace detail

class VariableInt : public detail::VariableValue<int> {
public:
    using VariableValue::VariableValue;
};

class VariableFloat : public detail::VariableValue<float> {
public:
    using VariableValue::VariableValue;
};

}  // namespace waves
