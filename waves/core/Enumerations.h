#pragma once

#include <cstdint>
#include <string>

namespace waves {

/// The kind of event that starts or ends a triggered wave, and the reason of a killable's despawn.
/// The numbers are stored with the scene data and never change.
enum class TriggeredEventType : std::int32_t {
    Enabled = 0,
    Disabled = 1,
    Visible = 2,
    Invisible = 3,
    MouseOver = 4,
    MouseClick = 5,
    Collision = 6,
    TriggerEnter = 7,
    Spawned = 8,
    Despawned = 9,
    Click = 10,
    CodeTriggered1 = 11,
    CodeTriggered2 = 12,
    Died = 13,
    TriggerExit = 14,
    Collision2D = 15,
    TriggerEnter2D = 16,
    TriggerExit2D = 17,
    SpawnerDestroyed = 18,
    TimeLimit = 19,
    CustomEvent = 20,
    ButtonClicked = 21,
    SliderChanged = 22,
    PointerDown = 23,
    PointerUp = 24,
    PointerEnter = 25,
    PointerExit = 26,
    Drag = 27,
    Drop = 28,
    Scroll = 29,
    UpdateSelected = 30,
    Select = 31,
    Deselect = 32,
    Move = 33,
    InitializePotentialDrag = 34,
    BeginDrag = 35,
    EndDrag = 36,
    Submit = 37,
    Cancel = 38,
    ParentDestroyed = 39,
    DistanceLimit = 40,
    TriggerStay = 41,
    TriggerStay2D = 42,
};

/// When a spawner or a prefab-pool item is active.
enum class SpawnerActiveMode : std::int32_t {
    Always = 0,
    Never = 1,
    /// While every range of its conditions holds.
    WhileAllInRange = 2,
    /// While every range's variable lies outside that range.
    WhileAllOutsideRange = 3,
};

/// Where a spawned prefab comes from.
enum class WaveSpawnSource : std::int32_t {
    SpecificPrefab = 0,
    FromPrefabPool = 1,
};

/// The value's name for log texts; the number for a value outside the enumeration.
std::string ToString(TriggeredEventType value);
std::string ToString(SpawnerActiveMode value);
std::string ToString(WaveSpawnSource value);

}  // namespace waves
