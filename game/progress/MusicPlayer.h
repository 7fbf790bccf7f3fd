#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "foundation/LatestPersistentSingleton.h"

namespace game {

/// The game's music: plays musicClip looping through the sound manager, across scene loads; the
/// newest player (the next scene's) replaces the older one.
class MusicPlayer : public foundation::LatestPersistentSingleton<MusicPlayer> {
    ENG_COMPONENT(MusicPlayer, foundation::LatestPersistentSingleton<MusicPlayer>)
public:
    eng::Ref<eng::AudioClip> musicClip;
    ENG_FIELDS(musicClip)

    /// The source made in Start.
    eng::Ref<eng::AudioSource> audioSource() const { return _audioSource; }

protected:
    void Start() override;

private:
    eng::Ref<eng::AudioSource> _audioSource;
};

}  // namespace game
