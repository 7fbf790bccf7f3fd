#include "demo/prefabs/Managers.h"

#include <string>
#include <string_view>

#include "audio/SoundDirector.h"
#include "audio/SoundGroup.h"
#include "audio/SoundVariation.h"
#include "audio/SoundVariationUpdater.h"
#include "demo/assets/GameAssets.h"
#include "demo/prefabs/GameMixer.h"
#include "demo/prefabs/Hud.h"
#include "demo/prefabs/MusicStarter.h"
#include "demo/scenes/Level1Scene.h"
#include "demo/scenes/StartScreenScene.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "flow/GameManager.h"
#include "flow/sound/SoundManager.h"
#include "foundation/LoadingSceneManager.h"
#include "game/progress/ComboManager.h"
#include "game/progress/GameSaveManager.h"

namespace demo {

namespace {

// A child made and parented before it gets components, so nothing wakes under the wrong parent.
eng::Ref<eng::GameObject> Child(const eng::Ref<eng::GameObject>& parent, std::string_view name) {
    eng::Ref<eng::GameObject> child = eng::GameObject::Create(std::string(name));
    child->transform()->SetParent(parent->transform());
    return child;
}

// A sound group of the audio manager with one voice playing `clip` through the mixer group.
void AddSoundGroup(const eng::Ref<eng::GameObject>& director, std::string_view name,
                   const eng::Ref<eng::AudioClip>& clip, const eng::Ref<eng::AudioMixerGroup>& output,
                   bool loop, float volume) {
    const eng::Ref<eng::GameObject> groupObject = Child(director, name);
    groupObject->AddComponent<audio::SoundGroup>();

    const eng::Ref<eng::GameObject> voiceObject = Child(groupObject, name);
    const eng::Ref<eng::AudioSource> source = voiceObject->AddComponent<eng::AudioSource>();
    source->SetPlayOnAwake(false);
    source->SetClip(clip);
    source->SetLoop(loop);
    source->SetVolume(volume);
    source->SetOutputAudioMixerGroup(output);
    voiceObject->AddComponent<audio::SoundVariation>();
    voiceObject->AddComponent<audio::SoundVariationUpdater>();
}

void AddGameManager() {
    const eng::Ref<eng::GameObject> object = eng::GameObject::Create("GameManager");
    const eng::Ref<flow::GameManager> manager = object->AddComponent<flow::GameManager>();
    manager->MaximumLives = 0;
    manager->GameOverScene.clear();
    manager->LevelThresholds = ManagerSettings::LevelThresholds();
    manager->TargetMixer = GameMixer();
}

void AddSoundDirector(const assets::GameAssets& assets) {
    const eng::Ref<eng::GameObject> object = eng::GameObject::Create("SoundDirector");
    const eng::Ref<eng::AudioMixerGroup> effects = GameMixerGroup(GameMixerLayout::kEffectsGroup);
    // The first group is the one the manager warms up silently at start, so the song comes last.
    for (const assets::SoundId id : ManagerSettings::kGroupSounds) {
        AddSoundGroup(object, assets::SoundName(id), assets.sounds[id], effects, false, 1.0f);
    }
    AddSoundGroup(object, assets::kMusicName, assets.sounds.music,
                  GameMixerGroup(GameMixerLayout::kMusicGroup), true, ManagerSettings::kMusicVolume);

    const eng::Ref<audio::SoundDirector> director = object->AddComponent<audio::SoundDirector>();
    director->persistAcrossScenes = true;
    // The levels' groups and playlists load their resource clips as they play, in that frame; with the
    // manager's switch on they would load in a later one whatever their own setting says.
    director->loadResourceClipsAsync = false;
    // A side-scroller: every voice is heard flat, wherever it plays.
    director->spatialBlendRule = 0;
    // The combo manager's playlist, which it begins and from which it asks for a song per multiplier.
    // The level's song is a sound group that runs on across scenes, so these songs are silent rests.
    audio::Playlist& combo = director->playlists[0];
    combo.playlistName = HudLayout::kPlaylistName;
    const eng::Ref<eng::AudioClip> rest = eng::AudioClip::Create("ComboRest", 48000, 1, 48000);
    for (int multiplier = 1; multiplier <= 128; multiplier *= 2) {
        audio::SongSetting& song = combo.songs.emplace_back();
        song.alias = game::ComboManager::SongName(multiplier);
        song.clip = rest;
        song.isLooped = true;
    }
}

}  // namespace

void EnsureSoundGroupTemplate() {
    const eng::Ref<audio::SoundDirector> director = audio::SoundDirector::InstanceNoLog();
    if (director == nullptr || director->groupTemplate != nullptr) return;
    const eng::Ref<eng::GameObject> groupTemplate = eng::GameObject::Create("GroupTemplate");
    groupTemplate->SetActive(false);
    groupTemplate->transform()->SetParent(director->transform());
    groupTemplate->AddComponent<audio::SoundGroup>();
    director->groupTemplate = groupTemplate;
}

void AddRunManagers() {
    const assets::GameAssets& assets = assets::RegisterAssets();
    AddGameManager();
    eng::GameObject::Create("SoundManager")->AddComponent<flow::SoundManager>();
    AddSoundDirector(assets);
    // Not the second level, which fades the song out and plays its own playlist.
    eng::GameObject::Create("MusicStarter")->AddComponent<MusicStarter>()->scenes = {
        StartScreenLayout::kSceneName, foundation::LoadingSceneManager::kDefaultLoadingSceneName,
        Level1Layout::kSceneName};
}

void AddSceneManagers() {
    // The game manager first: the save manager's wake-up reads it.
    AddRunManagers();
    eng::GameObject::Create("GameSaveManager")->AddComponent<game::GameSaveManager>();
}

}  // namespace demo
