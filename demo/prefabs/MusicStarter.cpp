#include "demo/prefabs/MusicStarter.h"

#include <vector>

#include "audio/GroupInfo.h"
#include "audio/SoundDirector.h"
#include "engine/audio/AudioSource.h"

namespace demo {

bool MusicStarter::IsGroupPlaying(std::string_view name) {
    if (!audio::SoundDirector::InstanceExists()) return false;
    const std::vector<audio::VoiceInfo>* voices = audio::SoundDirector::GetGroupVoices(name, false);
    if (voices == nullptr) return false;
    for (const audio::VoiceInfo& voice : *voices) {
        if (const eng::AudioSource* source = voice.source.Get(); source != nullptr && source->isPlaying()) {
            return true;
        }
    }
    return false;
}

void MusicStarter::Start() {
    if (IsGroupPlaying(groupName)) return;
    audio::SoundDirector::PlaySound(groupName);
}

}  // namespace demo
