#pragma once

#include <string>
#include <string_view>

#include "demo/assets/GameSounds.h"
#include "engine/core/MonoBehaviour.h"

namespace demo {

/// Starts the song when its scene starts, unless a voice of the song's group already plays (the audio
/// manager persists, so the song started by the first scene runs on through the later ones).
class MusicStarter : public eng::MonoBehaviour {
    ENG_COMPONENT(MusicStarter, eng::MonoBehaviour)
public:
    /// The audio manager's group that plays the song.
    std::string groupName{assets::kMusicName};
    ENG_FIELDS(groupName)

    /// Whether a voice of the group is playing; false for an unknown group or without a manager.
    static bool IsGroupPlaying(std::string_view name);

protected:
    void Start() override;
};

}  // namespace demo
