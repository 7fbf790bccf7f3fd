#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace eng {
class AudioClip;
class AudioSource;
}  // namespace eng

namespace character {

/// Plays the sound effects of characters and their abilities.
class ISfxPlayer {
public:
    virtual ~ISfxPlayer() = default;
    /// Plays the clip at `location`, once or looping. Returns the playing source, or null when effects
    /// are switched off (or there is no clip). A one-shot cleans itself up; a looping one plays until
    /// its player stops it.
    virtual eng::Ref<eng::AudioSource> PlaySound(eng::Ref<eng::AudioClip> sfx, eng::Vector3 location,
                                                 bool loop) = 0;
};

}  // namespace character
