#pragma once

#include "engine/core/Ref.h"

namespace audio {

class SoundVariation;

/// What a play request did: whether a voice played or was scheduled, and which one.
struct PlaySoundOutcome {
    bool played = false;
    bool scheduled = false;
    eng::Ref<SoundVariation> voice;
};

}  // namespace audio
