/*
 * Edits and queries lists of variable modifiers and ranges, and tests whether a variable's stored
 * value lies within a range. Both collections share one checked removal helper and search by exact
 * variable name, while the range test reads the current value through the tracker.
 */
#include "waves/core/WorldVariableModifier.h"

#include <algorithm>

#include "engine/core/Errors.h"
#include "engine/core/runtime/Format.h"
#include "waves/core/WorldVariableTracker.h"

namespace waves {

namespace {

template <class T>
void RemoveAt(std::vector<T>& list, int index, const char* what) {
    // Checked before erasing, so a bad index throws and leaves the list unchanged. In an empty
    // list every index is refused, and the message then reads "0..-1".
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
        throw eng::ArgumentOutOfRangeError(
            eng::Format("{0}: index {1} is outside 0..{2}", what, index, static_cast<int>(list.size()) - 1));
    }
    list.erase(list.begin() + index);
}

}  // namespace

void WorldVariableModifierCollection::RemoveModifier(int index) {
    RemoveAt(modifiers, index, "WorldVariableModifierCollection.RemoveModifier");
}

bool WorldVariableModifierCollection::HasModifier(std::string_view name) const {
    return std::any_of(modifiers.begin(), modifiers.end(),
                       [name](const WorldVariableModifier& m) { return m.variableName == name; });
}

// An unknown variable gives an empty result, which callers must tell apart from false, meaning out
// of range. Both bounds are inclusive: with 1 and 5, the values 1 and 5 are inside and 6 is not.
std::optional<bool> WorldVariableRange::Contains() const {
    const std::shared_ptr<RuntimeWorldVariable> variable =
        WorldVariableTracker::FindWorldVariable(variableName);
    if (variable == nullptr) return std::nullopt;
    if (kind == WorldVariableKind::Float) {
        const float value = variable->StoredFloat();
        return value >= floatMinimum && value <= floatMaximum;
    }
    const auto value = static_cast<float>(variable->StoredInt());
    return value >= static_cast<float>(intMinimum) && value <= static_cast<float>(intMaximum);
}

void WorldVariableRangeCollection::RemoveRange(int index) {
    RemoveAt(ranges, index, "WorldVariableRangeCollection.RemoveRange");
}

bool WorldVariableRangeCollection::HasRange(std::string_view name) const {
    return std::any_of(ranges.begin(), ranges.end(),
                       [name](const WorldVariableRange& r) { return r.variableName == name; });
}

}  // namespace waves
