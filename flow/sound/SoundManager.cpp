/*
 * Plays one background track and any number of sound effects, the latter on temporary objects, and
 * persists the on/off settings. Sound and pause events arrive through the event manager while the
 * component is enabled. One-shot effects clean up after themselves, while looping ones are kept in
 * a list that muting and stopping work on.
 */
#include "flow/sound/SoundManager.h"

#include <optional>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/persist/nrbf/AnyRecord.h"
#include "engine/persist/nrbf/Registry.h"
#include "flow/SaveFolderNames.h"
#include "foundation/EventManager.h"
#include "foundation/GameEventNames.h"
#include "foundation/SaveLoadManager.h"

namespace flow {

using character::EngineEvent;
using character::EngineEventTypes;
using eng::AudioSource;
using eng::Ref;
using foundation::EventManager;
using foundation::SaveLoadManager;
using foundation::SWGameEvent;
using foundation::SWSfxEvent;

void SoundManager::OnEnable() {
    EventManager::AddListener<SWSfxEvent>(*this);
    EventManager::AddListener<SWGameEvent>(*this);
    EventManager::AddListener<EngineEvent>(*this);
    LoadSoundSettings();
    // Loops from before a re-enable are only forgotten here, not stopped.
    _loopingSounds.clear();
}

void SoundManager::OnDisable() {
    // A destroyed duplicate must not take the kept instance's subscriptions with it.
    if (!_enabled) return;
    EventManager::RemoveListener<SWSfxEvent>(*this);
    EventManager::RemoveListener<SWGameEvent>(*this);
    EventManager::RemoveListener<EngineEvent>(*this);
}

void SoundManager::PlayBackgroundMusic(Ref<AudioSource> musicAudioSource) {
    // With music off, the request is dropped and the current track is left as it is.
    if (!Settings.MusicOn) return;
    // The old track is stopped before its reference is overwritten; otherwise both would play
    // together.
    if (_backgroundMusic != nullptr) _backgroundMusic->Stop();
    _backgroundMusic = musicAudioSource;
    _backgroundMusic->SetVolume(MusicVolume);
    _backgroundMusic->SetLoop(true);
    _backgroundMusic->Play();
}

Ref<AudioSource> SoundManager::PlaySound(Ref<eng::AudioClip> sfx, eng::Vector3 location, bool loop) {
    // Callers get null when effects are off or there is no clip. StopLoopingSound accepts that
    // null, so the result can be passed back unchecked.
    if (!Settings.SfxOn || sfx == nullptr) return nullptr;
    Ref<eng::GameObject> temporary = eng::GameObject::Create(TemporarySoundName);
    temporary->transform()->SetPosition(location);
    Ref<AudioSource> source = temporary->AddComponent<AudioSource>();
    source->SetClip(sfx);
    // The volume is read once per sound, so changing SfxVolume affects only sounds started later.
    source->SetVolume(SfxVolume);
    source->SetLoop(loop);
    source->Play();
    if (loop) {
        _loopingSounds.push_back(source);
    } else {
        // A one-shot's object lives as long as its clip: a 2.5-second clip is removed after 2.5
        // seconds. A loop has no such end and stays until StopLoopingSound.
        eng::Object::Destroy(temporary, sfx->length());
    }
    return source;
}

void SoundManager::StopLoopingSound(Ref<AudioSource> source) {
    if (source == nullptr) return;
    // The entry leaves the list before its object is destroyed, so later muting does not visit it.
    std::erase(_loopingSounds, source);
    eng::Object::Destroy(source->gameObject());
}

// Stores and saves the choice only. A track already playing goes on, because MusicOn is read when
// PlayBackgroundMusic is called.
void SoundManager::SetMusic(bool status) {
    Settings.MusicOn = status;
    SaveSoundSettings();
}

void SoundManager::SetSfx(bool status) {
    Settings.SfxOn = status;
    SaveSoundSettings();
}

void SoundManager::TurnMusicOn() { SetMusic(true); }
void SoundManager::TurnMusicOff() { SetMusic(false); }
void SoundManager::TurnSfxOn() { SetSfx(true); }
void SoundManager::TurnSfxOff() { SetSfx(false); }

void SoundManager::SaveSoundSettings() {
    SaveLoadManager::Save(Settings, SettingsFileName, SaveFolderNames::SoundSettings);
}

void SoundManager::LoadSoundSettings() {
    eng::nrbf::Register<SoundSettings>();
    // The reader only builds registered classes; a damaged file is reported and set aside by it.
    std::optional<eng::nrbf::AnyRecord> record =
        SaveLoadManager::Load(SettingsFileName, SaveFolderNames::SoundSettings);
    // With nothing loaded, the settings already in memory stay in force.
    if (!record) return;
    if (std::optional<SoundSettings> loaded = eng::nrbf::RecordAs<SoundSettings>(*record)) {
        Settings = *loaded;
        return;
    }
    // Another record in this file counts as nothing saved.
    eng::Debug::LogWarning(eng::Format("The sound settings file holds a '{0}' record, not sound settings; "
                                       "the current settings are kept",
                                       record->className()),
                           this);
}

// Deletes the file only: the settings in memory keep their values, and the next switch of music or
// effects writes them out again.
void SoundManager::ResetSoundSettings() {
    SaveLoadManager::DeleteSave(SettingsFileName, SaveFolderNames::SoundSettings);
}

void SoundManager::OnEvent(SWSfxEvent record) {
    // Event sounds play at the manager's own position and never loop, so they need no later stop.
    PlaySound(record.ClipToPlay, transform()->position(), false);
}

void SoundManager::OnEvent(SWGameEvent record) {
    // The flag gates unmuting as well as muting, here and for the pause events below.
    if (!MuteSfxOnPause) return;
    if (record.EventName == foundation::GameEventNames::MuteLoopingSfx) MuteAllSfx();
    if (record.EventName == foundation::GameEventNames::UnmuteLoopingSfx) UnmuteAllSfx();
}

void SoundManager::OnEvent(EngineEvent record) {
    if (!MuteSfxOnPause) return;
    if (record.EventType == EngineEventTypes::Pause) MuteAllSfx();
    if (record.EventType == EngineEventTypes::UnPause) UnmuteAllSfx();
}

void SoundManager::MuteAllSfx() { SetLoopingMute(true); }

void SoundManager::UnmuteAllSfx() { SetLoopingMute(false); }

void SoundManager::SetLoopingMute(bool mute) {
    for (const Ref<AudioSource>& source : _loopingSounds) {
        // A source can be destroyed without passing through StopLoopingSound, so each entry is
        // checked before use.
        if (AudioSource* alive = source.Get()) alive->SetMute(mute);
    }
}

}  // namespace flow
