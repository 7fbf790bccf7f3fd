#pragma once

// World-variable modifiers and ranges, declared with the fields the killables and prefab pools read;
// applying them arrives with the level settings work.

#include <string>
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
};

class WorldVariableRangeCollection {
public:
    std::vector<WorldVariableRange> ranges;
    ENG_RECORD_FIELDS(ranges)
};

}  // namespace waves
