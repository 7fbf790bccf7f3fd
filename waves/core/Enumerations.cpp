/*
 * Turns enumeration values into readable names for log texts. Each overload casts its value to a
 * 32-bit integer and hands it, with the name table of its type, to one shared lookup that falls
 * back to the plain number.
 */
#include "waves/core/Enumerations.h"

#include <array>
#include <span>
#include <string_view>

namespace waves {

namespace {

// Indexed by the numeric value of TriggeredEventType, so the order here must follow the numbers in
// the header: "Enabled" sits at 0 and "TriggerStay2D" at 42. A name inserted out of place would
// shift the names after it without a compile error.
constexpr std::array<std::string_view, 43> kEventTypeNames = {
    "Enabled",
    "Disabled",
    "Visible",
    "Invisible",
    "MouseOver",
    "MouseClick",
    "Collision",
    "TriggerEnter",
    "Spawned",
    "Despawned",
    "Click",
    "CodeTriggered1",
    "CodeTriggered2",
    "Died",
    "TriggerExit",
    "Collision2D",
    "TriggerEnter2D",
    "TriggerExit2D",
    "SpawnerDestroyed",
    "TimeLimit",
    "CustomEvent",
    "ButtonClicked",
    "SliderChanged",
    "PointerDown",
    "PointerUp",
    "PointerEnter",
    "PointerExit",
    "Drag",
    "Drop",
    "Scroll",
    "UpdateSelected",
    "Select",
    "Deselect",
    "Move",
    "InitializePotentialDrag",
    "BeginDrag",
    "EndDrag",
    "Submit",
    "Cancel",
    "ParentDestroyed",
    "DistanceLimit",
    "TriggerStay",
    "TriggerStay2D",
};
constexpr std::array<std::string_view, 4> kActiveModeNames = {"Always", "Never", "WhileAllInRange",
                                                              "WhileAllOutsideRange"};
constexpr std::array<std::string_view, 2> kSourceNames = {"SpecificPrefab", "FromPrefabPool"};

std::string NameOrNumber(std::span<const std::string_view> names, std::int32_t value) {
    // The sign is tested first because a negative number cast to size_t becomes huge. With the
    // four mode names, 3 gives "WhileAllOutsideRange" and 4 gives "4".
    if (value >= 0 && static_cast<std::size_t>(value) < names.size()) {
        return std::string(names[static_cast<std::size_t>(value)]);
    }
    return std::to_string(value);
}

}  // namespace

std::string ToString(TriggeredEventType value) {
    return NameOrNumber(kEventTypeNames, static_cast<std::int32_t>(value));
}
std::string ToString(SpawnerActiveMode value) {
    return NameOrNumber(kActiveModeNames, static_cast<std::int32_t>(value));
}
std::string ToString(WaveSpawnSource value) {
    return NameOrNumber(kSourceNames, static_cast<std::int32_t>(value));
}

}  // namespace waves
