#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "audio/RuntimeSoundGroup.h"
#include "audio/SoundDirector.h"
#include "audio/SoundGroup.h"
#include "audio/SoundVariation.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace demo::test {

/// Adds, through a run-time creator, a group per clip name whose one voice loads "Audio/<name>" from
/// the resources (at once, not in the background), as a level's creator would. The audio manager gets
/// a group template when it has none. The creator adds the playlists given too.
inline eng::Ref<audio::RuntimeSoundGroupCreator> AddClipGroups(std::span<const std::string_view> names,
                                                               std::vector<audio::Playlist> playlists = {}) {
    const eng::Ref<audio::SoundDirector> director = audio::SoundDirector::InstanceNoLog();
    if (director != nullptr && director->groupTemplate == nullptr) {
        const eng::Ref<eng::GameObject> groupTemplate = eng::GameObject::Create("GroupTemplate");
        groupTemplate->SetActive(false);
        groupTemplate->AddComponent<audio::SoundGroup>();
        director->groupTemplate = groupTemplate;
    }
    const eng::Ref<eng::GameObject> creatorObject = eng::GameObject::Create("SoundGroupCreator");
    creatorObject->SetActive(false);
    const eng::Ref<audio::RuntimeSoundGroupCreator> creator =
        creatorObject->AddComponent<audio::RuntimeSoundGroupCreator>();
    creator->playlistsToCreate = std::move(playlists);
    for (const std::string_view name : names) {
        const eng::Ref<eng::GameObject> groupObject = eng::GameObject::Create(std::string(name));
        groupObject->transform()->SetParent(creatorObject->transform());
        groupObject->AddComponent<audio::RuntimeSoundGroup>()->loadResourceClipsAsync = false;
        const eng::Ref<eng::GameObject> voice = eng::GameObject::Create(std::string(name));
        voice->transform()->SetParent(groupObject->transform());
        voice->AddComponent<eng::AudioSource>()->SetPlayOnAwake(false);
        const eng::Ref<audio::RuntimeGroupVariation> variation =
            voice->AddComponent<audio::RuntimeGroupVariation>();
        variation->audioOrigin = audio::AudioOrigin::ResourceFile;
        variation->resourceFileName = "Audio/" + std::string(name);
    }
    creatorObject->SetActive(true);
    return creator;
}

}  // namespace demo::test
