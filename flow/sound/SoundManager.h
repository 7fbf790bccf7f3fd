#pragma once

#include <vector>

#include "character/EngineEvent.h"
#include "character/services/ISfxPlayer.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "flow/sound/SoundSettings.h"
#include "foundation/EventRecords.h"
#include "foundation/IEventListener.h"
#include "foundation/PersistentSingleton.h"

namespace eng {
class AudioClip;
class AudioSource;
}  // namespace eng

namespace flow {

/// The platformer's own small sound service, kept for the whole run: one background music track on a
/// source handed to it, one-shot effects on temporary objects that remove themselves when the clip
/// ends, looping effects until stopped (muted while the game is paused), and two saved switches for
/// music and effects.
class SoundManager : public foundation::PersistentSingleton<SoundManager>,
                     public character::ISfxPlayer,
                     public foundation::IEventListener<foundation::SWSfxEvent>,
                     public foundation::IEventListener<foundation::SWGameEvent>,
                     public foundation::IEventListener<character::EngineEvent> {
    ENG_COMPONENT(SoundManager, foundation::PersistentSingleton<SoundManager>)
public:
    /// Where the switches are saved, and the name of each temporary effect object.
    static constexpr const char* SettingsFileName = "sound";
    static constexpr const char* TemporarySoundName = "TempAudio";

    /// The saved switches; replaced by the loaded record.
    SoundSettings Settings;
    float MusicVolume = 0.3f;
    float SfxVolume = 1.0f;
    /// Mute looping effects on pause and on the mute game event.
    bool MuteSfxOnPause = true;
    ENG_FIELDS(MusicVolume, SfxVolume, MuteSfxOnPause)

    /// Stops the current track and plays this one looping at MusicVolume; nothing with music off (a
    /// track already playing then goes on).
    virtual void PlayBackgroundMusic(eng::Ref<eng::AudioSource> musicAudioSource);
    /// A new object at `location` playing the clip at SfxVolume. A one-shot destroys itself after the
    /// clip's length in scaled seconds; a looping one is kept until StopLoopingSound. Null, creating
    /// nothing, with effects off or without a clip.
    eng::Ref<eng::AudioSource> PlaySound(eng::Ref<eng::AudioClip> sfx, eng::Vector3 location,
                                         bool loop) override;
    /// Forgets the looping source and destroys its object.
    virtual void StopLoopingSound(eng::Ref<eng::AudioSource> source);
    /// Set a switch, then save both.
    virtual void SetMusic(bool status);
    virtual void SetSfx(bool status);
    virtual void TurnMusicOn();
    virtual void TurnMusicOff();
    virtual void TurnSfxOn();
    virtual void TurnSfxOff();
    virtual void SaveSoundSettings();
    /// Replaces Settings with the saved record; with nothing saved (or a record of another class,
    /// reported as a warning) the current Settings stay.
    virtual void LoadSoundSettings();
    /// Deletes the saved record.
    virtual void ResetSoundSettings();

    /// Plays the clip once at the manager's position.
    void OnEvent(foundation::SWSfxEvent record) override;
    /// The mute and unmute names, when MuteSfxOnPause.
    void OnEvent(foundation::SWGameEvent record) override;
    /// Pause mutes and unpause unmutes the looping effects, when MuteSfxOnPause.
    void OnEvent(character::EngineEvent record) override;

    /// Mute or unmute every looping effect still alive; one-shots and the music stay as they are.
    virtual void MuteAllSfx();
    virtual void UnmuteAllSfx();

    /// The playing looping effects (entries may have been destroyed since).
    const std::vector<eng::Ref<eng::AudioSource>>& loopingSounds() const { return _loopingSounds; }
    eng::Ref<eng::AudioSource> backgroundMusic() const { return _backgroundMusic; }

protected:
    void OnEnable() override;
    void OnDisable() override;

    eng::Ref<eng::AudioSource> _backgroundMusic;
    std::vector<eng::Ref<eng::AudioSource>> _loopingSounds;

private:
    void SetLoopingMute(bool mute);
};

}  // namespace flow
