#pragma once

#include <string>

#include "engine/core/Declare.h"

namespace audio {

/// The sound to play for one kind of event, with its actions.
struct EventSoundSetting {
    std::string soundType;
    /// The custom event this entry answers (read by the receiver registry).
    std::string customEventName;
    ENG_RECORD_FIELDS(soundType, customEventName)
};

}  // namespace audio
