/*
 * Decides at scene start whether to ask the audio manager for the song. The scene list is tested
 * first, then the group's voices, and PlaySound is called only when neither holds it back.
 */
#include "demo/prefabs/MusicStarter.h"

#include <algorithm>
#include <vector>

#include "audio/GroupInfo.h"
#include "audio/SoundDirector.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/scene/SceneRegistry.h"

namespace demo {

bool MusicStarter::IsGroupPlaying(std::string_view name) {
    if (!audio::SoundDirector::InstanceExists()) return false;
    const std::vector<audio::VoiceInfo>* voices = audio::SoundDirector::GetGroupVoices(name, false);
    if (voices == nullptr) return false;
    for (const audio::VoiceInfo& voice : *voices) {
        // A voice without a source counts as silent, and a single playing voice is enough to
        // answer yes.
        if (const eng::AudioSource* source = voice.source.Get(); source != nullptr && source->isPlaying()) {
            return true;
        }
    }
    return false;
}

void MusicStarter::Start() {
    if (!scenes.empty()) {
        const std::string scene = eng::SceneRegistry::NameAt(gameObject()->scene().buildIndex());
        if (std::find(scenes.begin(), scenes.end(), scene) == scenes.end()) return;
    }
    if (IsGroupPlaying(groupName)) return;
    audio::SoundDirector::PlaySound(groupName);
}

}  // namespace demo
