#pragma once

#include <cstdint>

// Enumerations of the spawners' wave settings, shared by the synchronised and the triggered
// spawners. The numbers are stored in scene files.

namespace waves {

/// Source of one coordinate of a wave's base position.
enum class WavePositionMode : std::int32_t {
    SpawnerPosition = 0,
    CustomValue = 1,
    OtherObjectPosition = 2,
};

/// Source of a wave's base rotation; any other value gives the angles (0, 0, 0).
enum class WaveRotationMode : std::int32_t {
    PrefabRotation = 0,
    SpawnerRotation = 1,
    CustomEuler = 2,
};

/// Layer and tag given to spawned items.
enum class SpawnLayerTagMode : std::int32_t {
    KeepPrefabSetting = 0,
    UseSpawnerSetting = 1,
    Custom = 2,
};

/// When an elimination wave's repeating stops.
enum class WaveRepeatMode : std::int32_t {
    Endless = 0,
    NumberOfRepetitions = 1,
    UntilVariablesAtLeast = 2,
    UntilVariablesAtMost = 3,
};

/// How the next wave offset is chosen; any other value always takes the first entry.
enum class WaveOffsetChoice : std::int32_t {
    PickRandom = 0,
    InOrder = 1,
};

/// Whether the completion bonus is also given before each repeat; every value but 0 acts as
/// FinalOnly.
enum class RepeatBonusMode : std::int32_t {
    EachRepeat = 0,
    FinalOnly = 1,
};

}  // namespace waves
