#pragma once

#include <cstdint>

#include "engine/persist/nrbf/ClassInfo.h"

namespace game {

/// The game's saved progress as it is stored. The class and member names and the member order are
/// part of the stored format, shared with files written by the .NET binary formatter.
struct GameSaveRecord {
    std::int32_t bankedPoints = 0;
    std::int32_t bankedPointsBefore = 0;
    std::int32_t bestScore = 0;
    std::int32_t lastScore = 0;
    std::int32_t gradingIndex = 0;
    /// Decibels.
    float mixerVolume = -3.0f;
    /// 0 off, above 0 on.
    std::int32_t cameraEffects = 1;
    std::int32_t modeScore = 0;
    std::int32_t bestModeScore = 0;
    /// 0 off, above 0 on.
    std::int32_t haptics = 1;
};
ENG_NRBF_RECORD(GameSaveRecord, "GameSaveRecord", NRBF_MEMBER("bankedPoints", &GameSaveRecord::bankedPoints),
                NRBF_MEMBER("bankedPointsBefore", &GameSaveRecord::bankedPointsBefore),
                NRBF_MEMBER("bestScore", &GameSaveRecord::bestScore),
                NRBF_MEMBER("lastScore", &GameSaveRecord::lastScore),
                NRBF_MEMBER("gradingIndex", &GameSaveRecord::gradingIndex),
                NRBF_MEMBER("mixerVolume", &GameSaveRecord::mixerVolume),
                NRBF_MEMBER("cameraEffects", &GameSaveRecord::cameraEffects),
                NRBF_MEMBER("modeScore", &GameSaveRecord::modeScore),
                NRBF_MEMBER("bestModeScore", &GameSaveRecord::bestModeScore),
                NRBF_MEMBER("haptics", &GameSaveRecord::haptics));

}  // namespace game
