/*
 * Keeps a class-wide table of named number variables and changes them by modifiers.
 * RegisterVariable fills the table, FindWorldVariable reads it, and ApplyModifier goes through
 * that lookup, so a modifier for an unknown name is logged and changes nothing. Values are held as
 * double and read back as int or float, with the variable's kind choosing the arithmetic.
 */
#include "waves/core/WorldVariableStandIns.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/StaticState.h"
#include "engine/core/runtime/Comparers.h"
#include "engine/core/runtime/Format.h"
#include "engine/core/runtime/OrderedMap.h"
#include "engine/math/Numeric.h"
#include "waves/core/FrameworkTexts.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/WorldVariableModifier.h"

namespace waves {

namespace {

using Registry = eng::OrderedMap<std::string, std::shared_ptr<RuntimeWorldVariable>, eng::OrdinalIgnoreCase>;

Registry& Variables() {
    static eng::StaticState<Registry> registry;
    return registry.get();
}

}  // namespace

// Goes through float first, so the int equals the conversion of what StoredFloat returns.
int RuntimeWorldVariable::StoredInt() const { return eng::FloatToInt(static_cast<float>(_value)); }
float RuntimeWorldVariable::StoredFloat() const { return static_cast<float>(_value); }

std::shared_ptr<RuntimeWorldVariable> WorldVariableTracker::FindWorldVariable(std::string_view name) {
    if (const auto* found = Variables().Find(name)) return *found;
    // The placeholder means that no variable was chosen, so it gets no error. This comparison is
    // exact, while the table lookup above ignores letter case.
    if (name != texts::kNoneName) {
        LevelSettings::LogThrottled(eng::Format("World variable '{0}' does not exist.", name));
    }
    return nullptr;
}

bool WorldVariableTracker::HasWorldVariable(std::string_view name) { return Variables().Contains(name); }

bool WorldVariableTracker::IsIgnoredVariableName(std::string_view name) {
    const auto& ignored = LevelSettings::IgnoredVariableNames();
    return std::find(ignored.begin(), ignored.end(), name) != ignored.end();
}

void WorldVariableTracker::ReportInvalidVariable(std::string_view variableName, const eng::Object* owner,
                                                 std::string_view fieldLabel, std::optional<int> levelIndex,
                                                 std::optional<int> waveIndex, std::string_view triggerName) {
    const std::string ownerName = owner != nullptr ? owner->name() : texts::kThirdReservedEventName;
    std::string what = IsIgnoredVariableName(variableName)
                           ? eng::Format("'{0}' of '{1}' has no world variable chosen", fieldLabel, ownerName)
                           : eng::Format("'{0}' of '{1}' names world variable '{2}', which does not exist",
                                         fieldLabel, ownerName, variableName);
    // A trigger name takes precedence over the level and wave, which are added only when both are
    // given: indexes 0 and 2 read as level 1, wave 3.
    if (!triggerName.empty()) {
        what += eng::Format(" (trigger '{0}')", triggerName);
    } else if (levelIndex && waveIndex) {
        what += eng::Format(" (level {0}, wave {1})", *levelIndex + 1, *waveIndex + 1);
    }
    LevelSettings::LogThrottled(what + ".");
}

std::shared_ptr<RuntimeWorldVariable> WorldVariableTracker::RegisterVariable(std::string name,
                                                                             WorldVariableKind kind,
                                                                             double value) {
    // The variable gets its copy of the name here, before the move below gives the string away as
    // the table key.
    auto variable = std::make_shared<RuntimeWorldVariable>(name, kind);
    variable->SetStoredValue(value);
    Variables().Set(std::move(name), variable);
    return variable;
}

void WorldVariableTracker::ApplyModifier(const WorldVariableModifier& modifier, eng::Ref<eng::Transform>) {
    const std::shared_ptr<RuntimeWorldVariable> variable = FindWorldVariable(modifier.variableName);
    if (variable == nullptr) return;
    // The amounts read world variables, so they are read from copies.
    if (variable->Kind() == WorldVariableKind::Float) {
        // The variable's own kind, not the modifier's, decides which amount is read: 1.5 with a
        // float amount of 0.25 becomes 1.75, and intAmount is ignored.
        VariableFloat amount = modifier.floatAmount;
        variable->SetStoredValue(variable->StoredFloat() + amount.Value());
    } else {
        VariableInt amount = modifier.intAmount;
        variable->SetStoredValue(eng::WrapAdd(variable->StoredInt(), amount.Value()));
    }
}

}  // namespace waves
