#pragma once

// Stand-ins for the world variables, the custom-event entry and the reserved event names, which
// arrive with the key/value store. Each declares only what the custom events, prefab pools and
// killables use; the real classes replace this header.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Declare.h"
#include "engine/core/Ref.h"

namespace eng {
class Object;
class Transform;
}  // namespace eng

namespace waves {

class WorldVariableModifier;

namespace texts {
/// The default of every event-name field: no event.
inline constexpr const char* kNoEventName = "-None-";
/// The first entry of the event picker and the default of a custom-event entry.
inline constexpr const char* kFirstPickerEventName = "-Select Event-";
/// The third reserved name; also stands for a missing owner in variable reports.
inline constexpr const char* kThirdReservedEventName = "-Unowned-";
/// The scenario of a death with no named scenario.
inline constexpr const char* kDefaultScenarioName = "Default";
}  // namespace texts

enum class WorldVariableKind : std::int32_t { Integer = 0, Float = 1 };

/// A named world variable. Stand-in: the value lives here instead of in the store.
class RuntimeWorldVariable {
public:
    RuntimeWorldVariable(std::string name, WorldVariableKind kind) : _name(std::move(name)), _kind(kind) {}

    const std::string& name() const { return _name; }
    WorldVariableKind Kind() const { return _kind; }
    int StoredInt() const;
    float StoredFloat() const;

    /// Stand-in only: sets the stored value.
    void SetStoredValue(double value) { _value = value; }

    // Used by the killable's hit points write-back.
    void SetIntValue(int value) { _value = value; }

private:
    std::string _name;
    WorldVariableKind _kind;
    double _value = 0.0;
};

/// Finds world variables by name (ignoring letter case).
class WorldVariableTracker {
public:
    /// None for an unregistered name, with one throttled error naming it unless it is the
    /// no-variable placeholder.
    static std::shared_ptr<RuntimeWorldVariable> FindWorldVariable(std::string_view name);
    static bool HasWorldVariable(std::string_view name);
    static bool IsIgnoredVariableName(std::string_view name);

    /// One throttled error about a setting whose world variable cannot be read, naming the field,
    /// the owner and, as given, the variable, the level and wave (shown from 1) or the trigger.
    static void ReportInvalidVariable(std::string_view variableName, const eng::Object* owner,
                                      std::string_view fieldLabel, std::optional<int> levelIndex,
                                      std::optional<int> waveIndex, std::string_view triggerName);

    // Used by the killable's damage and death modifiers. Stand-in: adds the amount to the value.
    static void ApplyModifier(const WorldVariableModifier& modifier, eng::Ref<eng::Transform> source);

    /// Stand-in only: registers a variable (static state, reset with the test world).
    static std::shared_ptr<RuntimeWorldVariable> RegisterVariable(std::string name, WorldVariableKind kind,
                                                                  double value);
};

/// A named reference to a custom event; the element of every list of events to fire.
struct CustomEventEntry {
    std::string customEventName = texts::kFirstPickerEventName;
    ENG_RECORD_FIELDS(customEventName)
};

}  // namespace waves
