/*
 * Builds a looping, non-spatial audio source on its own object, with play-on-awake off so that the
 * music starts through the sound manager, and hands it over fully configured.
 */
#include "game/progress/MusicPlayer.h"

#include "engine/core/GameObject.h"
#include "flow/sound/SoundManager.h"

namespace game {

void MusicPlayer::Start() {
    _audioSource = gameObject()->AddComponent<eng::AudioSource>();
    _audioSource->SetPlayOnAwake(false);
    _audioSource->SetSpatialBlend(0.0f);
    _audioSource->SetRolloffMode(eng::AudioRolloffMode::Logarithmic);
    _audioSource->SetLoop(true);
    _audioSource->SetClip(musicClip);
    flow::SoundManager::Instance()->PlayBackgroundMusic(_audioSource);
}

}  // namespace game
