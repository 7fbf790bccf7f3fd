#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "audio/DirectorSettings.h"
#include "audio/SoundloomScriptOrder.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/runtime/Delegate.h"

namespace eng {
class AudioClip;
class AudioSource;
}  // namespace eng

namespace audio {

enum class PlaylistSpatialBlendType : int { TwoD = 0, ThreeD = 1, Custom = 2 };
enum class PlaylistPlayState : int { NotReady = 0, Stopped = 1, Playing = 2, Paused = 3, Crossfading = 4 };
/// Immediate starts the song now; Schedule queues it on the DSP clock after the current song;
/// ScheduledStart switches the player over to a queued song that has begun.
enum class SongChangeMode : int { Immediate = 0, Schedule = 1, ScheduledStart = 2 };

/// The playlist music component. Its object carries at least two AudioSources, of which it uses the
/// first two: it plays the songs of one of the manager's playlists, changing songs with a volume
/// crossfade between the two sources, or gapless on the DSP clock when the manager asks for it.
/// Players are addressed by their object's name.
class PlaylistPlayer : public eng::MonoBehaviour {
    // After the manager, which registers the players in its Awake.
    ENG_COMPONENT(PlaylistPlayer, eng::MonoBehaviour, eng::ExecOrder(SoundloomScriptOrder::kPlaylistPlayer))
public:
    bool startPlaylistOnAwake = true;
    bool shuffle = false;
    bool autoAdvance = true;
    bool repeatPlaylist = true;
    /// The player's own fade level, multiplied into every song volume.
    float playlistVolume = 1.0f;
    bool isMuted = false;
    std::string startPlaylistName;
    /// Players with the same positive number keep synchronised playlists aligned.
    int syncGroupIndex = -1;
    eng::Ref<eng::AudioMixerGroup> mixerGroup;
    PlaylistSpatialBlendType spatialBlendType = PlaylistSpatialBlendType::TwoD;
    float spatialBlend = 0.0f;
    bool fireStartEvent = false;
    std::string startEvent;
    bool fireCrossfadeStartedEvent = false;
    std::string crossfadeStartedEvent;
    bool fireSongChangedEvent = false;
    std::string songChangedEvent;
    bool fireSongEndedEvent = false;
    std::string songEndedEvent;
    bool fireSongLoopedEvent = false;
    std::string songLoopedEvent;
    bool fireFirstSongStartedEvent = false;
    std::string firstSongStartedEvent;
    bool firePlaylistEndedEvent = false;
    std::string playlistEndedEvent;
    ENG_FIELDS(startPlaylistOnAwake, shuffle, autoAdvance, repeatPlaylist, playlistVolume, isMuted,
               startPlaylistName, syncGroupIndex, mixerGroup, spatialBlendType, spatialBlend, fireStartEvent,
               startEvent, fireCrossfadeStartedEvent, crossfadeStartedEvent, fireSongChangedEvent,
               songChangedEvent, fireSongEndedEvent, songEndedEvent, fireSongLoopedEvent, songLoopedEvent,
               fireFirstSongStartedEvent, firstSongStartedEvent, firePlaylistEndedEvent, playlistEndedEvent)

    /// Raised with the clip name: a new song became the active one, a source holding a song was
    /// stopped, a looping song wrapped.
    eng::Delegate<std::string> SongChanged;
    eng::Delegate<std::string> SongEnded;
    eng::Delegate<std::string> SongLooped;

    /// Every player of the loaded scenes in creation order; rebuilt on the first read after a reset.
    static std::vector<eng::Ref<PlaylistPlayer>> AllPlayers();
    /// Drops the cache of AllPlayers.
    static void ResetAllPlayers();
    /// The first live player whose object has that name, else null (with an error when asked).
    static eng::Ref<PlaylistPlayer> FindPlayerByName(std::string_view name, bool logError = true);
    /// The unscaled frame time is below 0.3 s: only then may a song change start.
    static bool IsFrameShort();

    // Operations that need Start to have run (else an error and nothing).
    void BeginPlaylist(std::string_view playlistName);
    void RestartCurrentPlaylist();
    void SwitchPlaylist(std::string_view playlistName, bool playFirstSong);
    /// The next song in list order, ignoring the queue and shuffle.
    void AdvanceSong();
    void PlayAnyRandomSong();
    void ClearQueue();
    /// Stops both sources (only the transition source when asked) and forgets the current song.
    void Stop(bool onlyTransitionSource = false);
    /// Applies the current song's volume again (after the music master volume changed).
    void ReapplyVolume();
    /// Fades out over the crossfade time, stops and restores the playlist volume.
    void FadeOutAndStop();
    void StartScheduledSong() { RequestSongChange(SongChangeMode::ScheduledStart); }
    void ScheduleNextSong() { RequestSongChange(SongChangeMode::Schedule); }
    /// Starts the prepared song with `clip` (the asynchronous song loader calls it once loaded).
    void PlaySong(eng::Ref<eng::AudioClip> clip, SongChangeMode mode);
    bool IsPlayingClip(std::string_view clipName);
    void ResetPlaylistState();
    void ResetDucking();

    // Requests by name, ending and looping.
    /// Plays the named song of the current playlist now: the first song whose alias is the name, else
    /// the first whose name is (a resource song's file or song name, a clip song's clip name). True when
    /// the song started or began loading; false, with a message, when it cannot.
    bool PlaySongByName(std::string_view songName);
    /// Puts the named song (no aliases) at the end of the queue, which comes before shuffle and list
    /// order; the current song stops looping. While nothing plays, the song starts at once instead.
    /// With gapless scheduling and `scheduleNow`, the next song is queued on the DSP clock at once.
    void QueueSongByName(std::string_view songName, bool scheduleNow = true);
    /// Lets the current song finish and stops: the queue is emptied, songs queued on the DSP clock
    /// stop and `autoAdvance` stays off until set again.
    void EndAfterCurrentSong();
    /// Stops looping the current song so the playlist goes on after it.
    void UnloopCurrentSong();

    // Pause and mute.
    /// Pauses both sources that hold a clip and notes the DSP time of the first pause.
    void Pause();
    /// Resumes a paused player: a song queued on the DSP clock is queued again with the wait that was
    /// left when the player paused. False when the player was not paused (the pause time is cleared
    /// either way).
    bool Unpause();
    void Mute() { SetIsMuted(true); }
    void Unmute() { SetIsMuted(false); }
    void ToggleMute();
    /// Mutes both sources (outside play mode every AudioSource of the object).
    void SetIsMuted(bool muted);
    bool IsMuted() const { return isMuted; }

    // Volume.
    /// Fades `playlistVolume` to the target over `seconds` of unscaled time; 0.1 s or less applies it
    /// at once. `onFinished` runs once when the fade ends; with the manager's `stopMusicAtZeroFade` a
    /// fade to 0 stops the player first.
    void FadeVolumeTo(float targetVolume, float seconds, std::function<void()> onFinished = {});
    void SetPlaylistVolume(float volume);
    /// Lowers the music by `duckDecibels` while a sound of `soundLength` seconds (at `pitch`) plays,
    /// bringing it back from `riseStartFraction` of that time over `unduckSeconds`. Nothing while the
    /// manager warms up or while the player crossfades.
    void DuckForTime(float soundLength, float unduckSeconds, float pitch, float riseStartFraction,
                     float duckDecibels);
    /// Sets the output group of both sources.
    void SetMixerGroup(eng::Ref<eng::AudioMixerGroup> group);
    /// While set, the per-frame song handling is skipped; the volume fade still runs.
    void SetUpdatesSuspended(bool suspended) { _updatesSuspended = suspended; }
    bool UpdatesSuspended() const { return _updatesSuspended; }

    // State.
    bool IsInitialized() const { return _isInitialized; }
    bool IsCrossfading() const { return _isCrossfading; }
    bool HasPlaylist() const { return _hasPlaylist; }
    /// The loaded playlist; none (with a warning at most every 2 s) when no playlist is loaded.
    const Playlist* CurrentPlaylist();
    std::string CurrentPlaylistName() const {
        return _hasPlaylist ? _currentPlaylist.playlistName : std::string();
    }
    int SongsRemainingCount() const { return static_cast<int>(_songsRemaining.size()); }
    eng::Ref<eng::AudioSource> ActiveSource() const { return _activeSource; }
    eng::Ref<eng::AudioSource> TransitionSource() const { return _transitionSource; }
    eng::Ref<eng::AudioClip> CurrentClip() const;
    eng::Ref<eng::AudioSource> FadingSource() const;
    eng::Ref<eng::AudioClip> FadingClip() const;
    const std::optional<SongSetting>& CurrentSong() const { return _currentSong; }
    const std::vector<SongSetting>& SongQueue() const { return _songQueue; }
    std::optional<double> PausedDspTime() const { return _pausedDspTime; }
    /// 1 while a volume fade runs, else 0.
    int FadeState() const { return _fadeState; }
    /// A crossfade or a volume fade runs.
    bool IsBusy() const { return _isCrossfading || _fadeState != 0; }
    float DuckedVolume() const { return _duckedVolume; }
    bool SongChangePending() const { return _songChangePending; }
    std::optional<double> ScheduledStartDsp() const { return _scheduledStartDsp; }
    std::optional<double> ScheduledEndDsp() const { return _scheduledEndDsp; }
    float TargetSongVolume() const { return _targetSongVolume; }
    PlaylistPlayState State() const;
    /// Music master volume × playlist volume.
    float VolumeFactor() const;
    float CrossfadeSeconds() const;
    bool IsSynchronizedLooping() const;
    bool CanScheduleGapless() const;
    bool UsesGaplessScheduling() const;
    bool WillAutoAdvance() const { return !IsSynchronizedLooping() && autoAdvance; }
    const std::string& PlayerName();

    /// 0 no duck, 1 requested, 2 ducked or rising back.
    int duckState = 0;
    /// The music's full level while not ducked.
    float unduckedVolume = 0.0f;

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void EnsureInitialized();
    bool NeedsInitialization() const;
    void StartFirstSongWhenReady();
    void LoadPlaylistSongs();
    void InitializePlaylist(bool playFirstSong);
    void RequestSongChange(SongChangeMode mode);
    void PlayQueuedSong(SongChangeMode mode);
    void PlayNextSongInOrder(SongChangeMode mode);
    void PlayRandomSong(SongChangeMode mode);
    void RemoveRemainingSong(int position);
    void PlaySongEntry(const SongSetting& song, SongChangeMode mode);
    void BeginCrossfade(eng::AudioSource& source);
    void FireFirstSongStartedEvent();
    void FirePlaylistEndedEvent();
    void FireEvent(bool on, const std::string& name, bool logDuplicate);
    void ScheduleSource(eng::AudioSource& source, bool exactDelay, double delay);
    double GetScheduleDelay();
    PlaylistPlayer* FindSyncPartner();
    void StopSource(eng::Ref<eng::AudioSource> source);
    eng::Ref<eng::AudioSource> SourceWithClip() const;
    double TimeUntilSongEnd(const eng::AudioSource& source) const;
    void ForgetDelay(const eng::AudioSource* source);
    std::optional<double> RecordedDelay(const eng::AudioSource* source) const;
    /// False when the frame's step ends there (the ducking step is skipped).
    bool RunSongHandling();
    void UpdateVolumeFade();
    void UpdateDucking();
    /// The name `PlaySongByName` and `QueueSongByName` match: a resource song's file name (or, when
    /// `orSongName`, its song name), a clip song's clip name.
    static bool SongNameMatches(const SongSetting& song, std::string_view name, bool orSongName);
    /// Whether the operation may run: initialised and with a playlist (else the message and false).
    bool CanRunWithPlaylist(std::string_view operation);
    void RequeueAfterPause(eng::AudioSource& source, std::optional<double> wait);

    eng::Ref<eng::AudioSource> _activeSource;
    eng::Ref<eng::AudioSource> _transitionSource;
    float _targetSongVolume = 0.0f;
    float _outgoingSongVolume = 0.0f;
    float _crossfadeStartTime = 0.0f;
    std::vector<int> _songsRemaining;
    int _currentSongIndex = 0;
    std::optional<SongSetting> _currentSong;
    std::string _playerName;
    Playlist _currentPlaylist;
    bool _hasPlaylist = false;
    float _lastNoPlaylistWarningTime = -5.0f;
    std::vector<SongSetting> _songQueue;
    bool _updatesSuspended = false;
    bool _firstSongStarted = false;
    eng::Ref<eng::AudioSource> _incomingSource;
    eng::Ref<eng::AudioSource> _outgoingSource;
    std::optional<SongSetting> _nextSong;
    bool _songChangePending = false;
    bool _nextSongScheduled = false;
    int _pendingShufflePick = -1;
    std::optional<SongSetting> _pendingShuffleSong;
    float _lastAutoAdvanceTime = -1.0f;
    std::optional<int> _syncPosition;
    std::optional<double> _scheduledStartDsp;
    std::optional<double> _scheduledEndDsp;
    int _lastTimeSamples = -1;
    std::vector<std::pair<eng::Ref<eng::AudioSource>, double>> _scheduledDelays;
    int _songsPlayedCount = 0;
    eng::Ref<eng::AudioSource> _audioSource1;
    eng::Ref<eng::AudioSource> _audioSource2;
    bool _keepMusicWhenDisabled = false;
    int _framesPlaying = 0;
    bool _isInitialized = false;
    bool _isCrossfading = false;
    int _fadeState = 0;
    float _fadeStartTime = 0.0f;
    float _fadeEndTime = 0.0f;
    float _fadeFromVolume = 0.0f;
    float _fadeToVolume = 0.0f;
    std::function<void()> _fadeFinishedCallback;
    float _duckDecibels = 0.0f;
    float _duckedVolume = 0.0f;
    float _duckRange = 0.0f;
    float _duckRiseStartTime = 0.0f;
    float _duckEndTime = 0.0f;
    std::optional<double> _pausedDspTime;
};

}  // namespace audio
