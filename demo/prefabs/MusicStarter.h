#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "demo/assets/GameSounds.h"
#include "engine/core/MonoBehaviour.h"

namespace demo {

/// Starts the song when its scene starts, unless a voice of the song's group already plays (the audio
/// manager persists, so the song started by the first scene runs on through the later ones). With a
/// scene list, only in the scenes it names (build-list names): a level with music of its own is left
/// out, so the song is not started again there.
class MusicStarter : public eng::MonoBehaviour {
    ENG_COMPONENT(MusicStarter, eng::MonoBehaviour)
public:
    /// The audio manager's group that plays the song.
    std::string groupName{assets::kMusicName};
    /// The scenes that start the song; empty: every scene.
    std::vector<std::string> scenes;
    ENG_FIELDS(groupName, scenes)

    /// Whether a voice of the group is playing; false for an unknown group or without a manager.
    static bool IsGroupPlaying(std::string_view name);

protected:
    void Start() override;
};

}  // namespace demo
