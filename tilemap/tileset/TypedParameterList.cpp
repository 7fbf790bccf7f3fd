/*
 * Keeps named, typed values in an ordered list and finds them by a linear search that returns the
 * first match. RenameParam takes a parameter out and puts it back through AddParam, so both share
 * one rule for unique names. Parameters are held by shared pointer: what a search returns is the
 * stored object, and changes made through it show in the list.
 */
#include "tilemap/tileset/TypedParameterList.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/runtime/Comparers.h"
#include "engine/core/runtime/NumberText.h"
#include "engine/math/Numeric.h"
#include "tilemap/TilemapConstants.h"

namespace tilemap {

std::string Parameter::ToString() const {
    switch (parameterType) {
        case ParameterType::Bool:
            return eng::FormatBool(boolValue);
        case ParameterType::Int:
            return eng::FormatInt(intValue);
        case ParameterType::Float:
            return eng::FormatFloat(floatValue);
        case ParameterType::String:
            return stringValue;
        case ParameterType::Object:
            return objectValue->name();
        case ParameterType::None:
            // None leaves the switch here and gets the fixed text below.
            break;
    }
    return std::string(TilemapConstants::kParameterNoneText);
}

TypedParameterList::ParameterPtr TypedParameterList::FindParam(std::string_view name) const {
    for (const ParameterPtr& parameter : parameterList) {
        if (parameter->name == name) return parameter;
    }
    return nullptr;
}

TypedParameterList::ParameterPtr TypedParameterList::AddParam(ParameterPtr parameter, int index) {
    // Every attempt starts from the name the parameter came with.
    const std::string requested = parameter->name;
    // The object itself is renamed, so the caller's pointer shows the final name: adding "A"
    // beside an existing "A" makes it "A (1)". The parameter must not be in this list already, or
    // it would clash with itself and be inserted twice.
    for (int n = 1; FindParam(parameter->name) != nullptr; ++n) {
        parameter->name = requested + std::string(TilemapConstants::kUniqueNameOpen) + eng::FormatInt(n) +
                          std::string(TilemapConstants::kUniqueNameClose);
    }
    const std::size_t at =
        index < 0 ? parameterList.size() : std::min(static_cast<std::size_t>(index), parameterList.size());
    parameterList.insert(parameterList.begin() + static_cast<std::ptrdiff_t>(at), parameter);
    return parameter;
}

void TypedParameterList::RemoveParam(std::string_view name) {
    std::erase_if(parameterList, [&](const ParameterPtr& p) { return p->name == name; });
}

void TypedParameterList::RenameParam(std::string_view name, std::string_view newName) {
    const auto found = std::find_if(parameterList.begin(), parameterList.end(),
                                    [&](const ParameterPtr& p) { return p->name == name; });
    if (found == parameterList.end()) return;
    // This copy keeps the parameter alive while the list lets go of it; the iterator is no longer
    // valid after the removal.
    const ParameterPtr parameter = *found;
    const int index = static_cast<int>(found - parameterList.begin());
    // Drops every parameter of the old name, and only the first comes back. Since it is out of the
    // list while AddParam checks names, keeping its own name causes no suffix.
    RemoveParam(name);
    parameter->name = std::string(newName);
    AddParam(parameter, index);
}

void TypedParameterList::SortByName() {
    std::stable_sort(parameterList.begin(), parameterList.end(),
                     [](const ParameterPtr& a, const ParameterPtr& b) {
                         return eng::DefaultStringLess{}(a->name, b->name);
                     });
}

void TypedParameterList::SortByType() {
    // Types follow the numeric order of the enum. The sort is stable, so sorting by name first and
    // then by type leaves each type's parameters in name order.
    std::stable_sort(parameterList.begin(), parameterList.end(),
                     [](const ParameterPtr& a, const ParameterPtr& b) {
                         return static_cast<int>(a->parameterType) < static_cast<int>(b->parameterType);
                     });
}

int TypedParameterList::GetIntParam(std::string_view name, int defaultValue) const {
    const ParameterPtr found = FindParam(name);
    // The default covers a missing name only. The type is not checked: a String parameter of this
    // name yields its intValue. The other typed getters work the same way.
    return found != nullptr ? found->intValue : defaultValue;
}

float TypedParameterList::GetFloatParam(std::string_view name, float defaultValue) const {
    const ParameterPtr found = FindParam(name);
    return found != nullptr ? found->floatValue : defaultValue;
}

std::string TypedParameterList::GetStringParam(std::string_view name, std::string defaultValue) const {
    const ParameterPtr found = FindParam(name);
    return found != nullptr ? found->stringValue : defaultValue;
}

bool TypedParameterList::GetBoolParam(std::string_view name, bool defaultValue) const {
    const ParameterPtr found = FindParam(name);
    return found != nullptr ? found->boolValue : defaultValue;
}

eng::Ref<eng::Object> TypedParameterList::GetObjectParam(std::string_view name,
                                                         eng::Ref<eng::Object> defaultValue) const {
    const ParameterPtr found = FindParam(name);
    return found != nullptr ? found->objectValue : defaultValue;
}

void TypedParameterList::IncIntParam(std::string_view name, int amount, bool createIfMissing) {
    if (const ParameterPtr found = FindParam(name)) {
        // A plain signed + would be undefined on overflow, so the sum goes through WrapAdd.
        found->intValue = eng::WrapAdd(found->intValue, amount);
    } else if (createIfMissing) {
        // The amount becomes the first value, as if counting had started at 0.
        AddParameter(name, amount);
    }
}

void TypedParameterList::IncFloatParam(std::string_view name, float amount, bool createIfMissing) {
    if (const ParameterPtr found = FindParam(name)) {
        // Float sums round, so ten steps of 0.1 need not give exactly 1.
        found->floatValue += amount;
    } else if (createIfMissing) {
        AddParameter(name, amount);
    }
}

void TypedParameterList::WarnExists(const Parameter& existing) {
    // Only logs; the existing parameter stays unchanged.
    eng::Debug::LogWarning(std::string(TilemapConstants::kWarnParameterExists) + existing.name);
}

}  // namespace tilemap
