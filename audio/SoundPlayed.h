#pragma once

#include <string_view>

#include "engine/core/runtime/Delegate.h"

namespace audio {

/// Raised each time the audio manager's play decision starts (or schedules) a voice of a group, linked
/// groups included, with the group's name; refused requests and the start-up warm-up raise nothing.
/// It lets tools and tests follow what is heard; it is reset with the run's static state.
eng::Delegate<std::string_view>& SoundPlayed();

}  // namespace audio
