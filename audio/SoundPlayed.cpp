/*
 * Gives all callers the same delegate, created on the first call.
 */
#include "audio/SoundPlayed.h"

#include "engine/core/StaticState.h"

namespace audio {

eng::Delegate<std::string_view>& SoundPlayed() {
    static eng::StaticState<eng::Delegate<std::string_view>> played;
    return played.get();
}

}  // namespace audio
