#pragma once

// Recording stand-ins for the services character code reaches through its interfaces, shared by the
// character tests.

#include <vector>

#include "character/services/ISfxPlayer.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace character::test {

/// The platformer sound manager as the character sees it: records every one-shot and plays nothing.
class RecordingSfxPlayer : public eng::MonoBehaviour, public ISfxPlayer {
    ENG_COMPONENT(RecordingSfxPlayer, eng::MonoBehaviour)
public:
    struct Played {
        eng::Ref<eng::AudioClip> clip;
        eng::Vector3 location;
        bool loop = false;
    };
    std::vector<Played> played;
    eng::Ref<eng::AudioSource> PlaySound(eng::Ref<eng::AudioClip> sfx, eng::Vector3 location,
                                         bool loop) override {
        played.push_back({sfx, location, loop});
        return nullptr;
    }
};

}  // namespace character::test
