#pragma once

#include <cstdint>

namespace character {

/// What an engine event reports. Value 7 has no name: nothing raises or handles it.
enum class EngineEventTypes : std::int32_t {
    LevelStart = 0,
    LevelComplete = 1,
    LevelEnd = 2,
    Pause = 3,
    UnPause = 4,
    PlayerDeath = 5,
    Respawn = 6,
    GameOver = 8,
    CharacterSwitch = 9,
};

/// The level-flow notice raised through the event manager: level start and end, pause, death,
/// respawn and game over. Listeners get it by value.
struct EngineEvent {
    EngineEventTypes EventType = EngineEventTypes::LevelStart;

    EngineEvent() = default;
    explicit EngineEvent(EngineEventTypes eventType) : EventType(eventType) {}
};

}  // namespace character
