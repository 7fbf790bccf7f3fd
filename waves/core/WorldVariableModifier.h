#pragma once

// World-variable modifiers and ranges. Modifiers are applied through WorldVariableTracker::ApplyModifier;
// callers of the ranges combine them by their own rules.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Declare.h"
#include "waves/core/FrameworkTexts.h"
#include "waves/core/VariableNumber.h"
#include "waves/core/WorldVariable.h"

namespace waves {

/// One change of one world variable by a variable-backed amount.
class WorldVariableModifier {
public:
    std::string variableName;
    VariableInt intAmount{0};
    VariableFloat floatAmount{0.0f};
    WorldVariableKind kind = WorldVariableKind::Integer;
    ENG_RECORD_FIELDS(variableName, intAmount, floatAmount, kind)

    WorldVariableModifier() = default;
    WorldVariableModifier(std::string name, WorldVariableKind kind)
        : variableName(std::move(name)), kind(kind) {}
};

/// A named list of modifiers; the name is a death scenario's name.
class WorldVariableModifierCollection {
public:
    std::string scenarioName = texts::kDefaultScenario;
    std::vector<WorldVariableModifier> modifiers;
    ENG_RECORD_FIELDS(scenarioName, modifiers)

    /// Raises ArgumentOutOfRangeError for an index outside the list.
    void RemoveModifier(int index);
    /// Exact, case-sensitive name equality.
    bool HasModifier(std::string_view name) const;
};

/// An inclusive window of one world variable.
class WorldVariableRange {
public:
    int intMinimum = 0;
    int intMaximum = 0;
    float floatMinimum = 0.0f;
    float floatMaximum = 0.0f;
    std::string variableName;
    WorldVariableKind kind = WorldVariableKind::Integer;
    ENG_RECORD_FIELDS(intMinimum, intMaximum, floatMinimum, floatMaximum, variableName, kind)

    WorldVariableRange() = default;
    WorldVariableRange(std::string name, WorldVariableKind kind)
        : variableName(std::move(name)), kind(kind) {}

    /// Whether the variable's value lies within the bounds of its kind, both ends inclusive (an
    /// Integer value is compared as a float); none when the variable is not registered (with the
    /// lookup's error).
    std::optional<bool> Contains() const;
};

class WorldVariableRangeCollection {
public:
    std::vector<WorldVariableRange> ranges;
    ENG_RECORD_FIELDS(ranges)

    /// Raises ArgumentOutOfRangeError for an index outside the list.
    void RemoveRange(int index);
    /// Exact, case-sensitive name equality.
    bool HasRange(std::string_view name) const;
};

}  // namespace waves
