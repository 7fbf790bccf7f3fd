/*
 * Plays a playlist over two audio sources that swap roles: the active one carries the current
 * song, the transition one receives the next song or fades the old one out. RequestSongChange
 * chooses a song, PlaySongEntry chooses its source and clip, and PlaySong starts or schedules it.
 * A song starts at once, or is first scheduled on the DSP clock and later taken over with
 * ScheduledStart. Update drives the volume fade, the crossfade, the automatic advance and ducking,
 * in that order. Awake and Start must have succeeded first; requests that come earlier either run
 * them or are refused.
 */
#include "audio/PlaylistPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "audio/AudioConstants.h"
#include "audio/AudioHelpers.h"
#include "audio/AudioResourceLoader.h"
#include "audio/SoundDirector.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSettings.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"

namespace audio {

namespace {

// The scene search result shared by the players. The flag is separate from the list because an
// empty result is valid too and must not trigger a new search on each call.
struct PlayerStatics {
    std::vector<eng::Ref<PlaylistPlayer>> all;
    bool valid = false;
};

PlayerStatics& Statics() {
    static eng::StaticState<PlayerStatics> statics;
    return statics.get();
}

std::string Enclose(std::string_view before, std::string_view name, std::string_view after) {
    std::string text(before);
    text.append(name).append(after);
    return text;
}

bool ValidEventName(const std::string& name) { return !name.empty() && name != text::kNoSelectionName; }

// A pitch of 0 or below counts as 1.
float PositivePitch(float pitch) { return pitch <= 0.0f ? 1.0f : pitch; }

std::string ClipName(const eng::AudioSource* source) {
    const eng::AudioClip* clip = source != nullptr ? source->clip().Get() : nullptr;
    return clip != nullptr ? clip->name() : std::string();
}

}  // namespace

// Static state.

std::vector<eng::Ref<PlaylistPlayer>> PlaylistPlayer::AllPlayers() {
    // The search runs once and is repeated only after ResetAllPlayers, which OnEnable and
    // OnDisable call. The list is returned by value, so a caller can keep looping over it while a
    // player is enabled or disabled.
    PlayerStatics& statics = Statics();
    if (!statics.valid) {
        statics.all = eng::Object::FindObjectsOfType<PlaylistPlayer>();
        statics.valid = true;
    }
    return statics.all;
}

void PlaylistPlayer::ResetAllPlayers() {
    PlayerStatics& statics = Statics();
    statics.all.clear();
    statics.valid = false;
}

eng::Ref<PlaylistPlayer> PlaylistPlayer::FindPlayerByName(std::string_view name, bool logError) {
    // The first player with the name wins. Names are unique in practice because Awake destroys a
    // player whose name is already taken.
    for (const eng::Ref<PlaylistPlayer>& player : AllPlayers()) {
        if (player != nullptr && player->PlayerName() == name) return player;
    }
    if (logError) eng::Debug::LogError(Enclose(text::kUnknownPlayerBefore, name, text::kUnknownPlayerAfter));
    return {};
}

// A frame of 0.3 s or more counts as a hitch. The first song waits for it to pass, and the
// end-of-song test in RunSongHandling does not rely on such a frame's length.
bool PlaylistPlayer::IsFrameShort() { return eng::Time::unscaledDeltaTime() < 0.3f; }

const std::string& PlaylistPlayer::PlayerName() {
    // The object's name is read once and kept, so renaming the object later does not change the
    // name this player is found by.
    if (_playerName.empty()) _playerName = gameObject()->name();
    return _playerName;
}

// Derived values.

float PlaylistPlayer::VolumeFactor() const { return SoundDirector::MusicMasterVolume() * playlistVolume; }

float PlaylistPlayer::CrossfadeSeconds() const {
    // A crossfadeMode other than 0 makes the playlist's own time win, even when that time is 0.
    // Otherwise the manager's time applies, or 0 without a manager.
    if (_hasPlaylist && _currentPlaylist.crossfadeMode != 0) return _currentPlaylist.crossfadeSeconds;
    const SoundDirector* director = SoundDirector::InstanceNoLog().Get();
    return director != nullptr ? director->songCrossfadeSeconds : 0.0f;
}

bool PlaylistPlayer::IsSynchronizedLooping() const {
    // Songs that overlap in sync loop until something asks for a change, so PlaySongEntry sets
    // their source to loop and RunSongHandling does not advance by itself. Without a crossfade the
    // Synchronized type does not count here.
    return _hasPlaylist &&
           _currentPlaylist.songTransitionType == static_cast<int>(SongTransitionType::Synchronized) &&
           CrossfadeSeconds() > 0.0f;
}

bool PlaylistPlayer::CanScheduleGapless() const {
    const SoundDirector* director = SoundDirector::InstanceNoLog().Get();
    // Decides whether the next song is put on the DSP clock ahead of time. It can be true with a
    // crossfade as well; UsesGaplessScheduling adds the condition that there is none, so that
    // songs meet end to start.
    return director != nullptr && director->scheduleSongsGapless && !IsSynchronizedLooping() && autoAdvance;
}

bool PlaylistPlayer::UsesGaplessScheduling() const {
    return CrossfadeSeconds() <= 0.0f && CanScheduleGapless();
}

eng::Ref<eng::AudioSource> PlaylistPlayer::SourceWithClip() const {
    // Falls back to the transition source without checking its clip, so the result can still be a
    // source with no clip; callers test for that.
    if (_activeSource != nullptr && _activeSource->clip() != nullptr) return _activeSource;
    return _transitionSource;
}

PlaylistPlayState PlaylistPlayer::State() const {
    if (_activeSource == nullptr || _transitionSource == nullptr) return PlaylistPlayState::NotReady;
    const eng::AudioSource* source = SourceWithClip().Get();
    if (source == nullptr) return PlaylistPlayState::NotReady;
    if (source->isPlaying())
        return _isCrossfading ? PlaylistPlayState::Crossfading : PlaylistPlayState::Playing;
    // A source that is not playing counts as paused when its position is past 0. One paused
    // exactly at 0 is therefore reported as stopped, and Unpause will not resume it.
    return source->time() == 0.0f ? PlaylistPlayState::Stopped : PlaylistPlayState::Paused;
}

double PlaylistPlayer::TimeUntilSongEnd(const eng::AudioSource& source) const {
    const eng::AudioClip* clip = source.clip().Get();
    const double length = clip != nullptr ? static_cast<double>(clip->length()) : 0.0;
    // Seconds until the next song should begin, in real time rather than clip time. A 60 s clip at
    // 20 s with pitch 2 and a 3 s crossfade gives (60 - 20) / 2 - 3 = 17. Inside the crossfade
    // window the result is negative.
    return (length - static_cast<double>(source.time())) /
               static_cast<double>(PositivePitch(source.pitch())) -
           static_cast<double>(CrossfadeSeconds());
}

eng::Ref<eng::AudioClip> PlaylistPlayer::CurrentClip() const {
    return _activeSource != nullptr ? _activeSource->clip() : eng::Ref<eng::AudioClip>();
}

eng::Ref<eng::AudioSource> PlaylistPlayer::FadingSource() const {
    return _isCrossfading ? _transitionSource : eng::Ref<eng::AudioSource>();
}

eng::Ref<eng::AudioClip> PlaylistPlayer::FadingClip() const {
    return _isCrossfading && _transitionSource != nullptr ? _transitionSource->clip()
                                                          : eng::Ref<eng::AudioClip>();
}

const Playlist* PlaylistPlayer::CurrentPlaylist() {
    if (_hasPlaylist) return &_currentPlaylist;
    const float now = eng::Time::realtimeSinceStartup();
    // Callers may ask every frame, so the warning is held to one in 2 seconds.
    if (now - _lastNoPlaylistWarningTime >= 2.0f) {
        _lastNoPlaylistWarningTime = now;
        eng::Debug::LogWarning(
            Enclose(text::kNoPlaylistLoadedBefore, PlayerName(), text::kNoPlaylistLoadedAfter));
    }
    return nullptr;
}

bool PlaylistPlayer::IsPlayingClip(std::string_view clipName) {
    if (!_hasPlaylist) return false;
    const eng::AudioSource* source = SourceWithClip().Get();
    const eng::AudioClip* clip = source != nullptr ? source->clip().Get() : nullptr;
    // Only the name of the loaded clip is compared, so a paused song matches too.
    return clip != nullptr && clip->name() == clipName;
}

// Start-up.

void PlaylistPlayer::Awake() {
    if (_isInitialized) return;
    int sameName = 0;
    for (const eng::Ref<PlaylistPlayer>& other : eng::Object::FindObjectsOfType<PlaylistPlayer>()) {
        // The count includes this player itself, so 1 is the normal result and 2 or more means the
        // name is taken.
        if (other != nullptr && other->PlayerName() == PlayerName()) ++sameName;
    }
    if (sameName > 1) {
        // Copied before the object is destroyed, because PlayerName returns a reference to a
        // member that goes away with it.
        const std::string name = PlayerName();
        eng::Object::DestroyImmediate(gameObject());
        for (const eng::Ref<SoundDirector>& director : eng::Object::FindObjectsOfType<SoundDirector>()) {
            if (director->persistAcrossScenes && director->logDestroyedDuplicates) {
                eng::Debug::Log(Enclose(text::kDuplicatePlayerDestroyedBefore, name,
                                        text::kDuplicatePlayerDestroyedAfter));
                break;
            }
        }
        return;
    }

    _firstSongStarted = false;
    duckState = 0;
    _currentSong.reset();
    _songsPlayedCount = 0;

    const std::vector<eng::Ref<eng::AudioSource>> sources = GetComponents<eng::AudioSource>();
    if (sources.size() < 2) {
        eng::Debug::LogError(Enclose(text::kPlayerSourcesBefore, PlayerName(), text::kPlayerSourcesAfter));
        return;
    }
    const SoundDirector* director = SoundDirector::InstanceNoLog().Get();
    // With a manager that persists across scenes, OnDisable leaves the music running instead of
    // stopping it.
    _keepMusicWhenDisabled = director != nullptr && director->persistAcrossScenes;

    _audioSource1 = sources[0];
    _audioSource2 = sources[1];
    for (const eng::Ref<eng::AudioSource>& source : {_audioSource1, _audioSource2}) {
        // Both sources must start without a clip: PlaySongEntry reads an empty active source as a
        // sign that this is the first song and plays it there rather than on the transition
        // source.
        source->SetClip({});
        if (source->playOnAwake()) {
            eng::Debug::LogWarning(
                Enclose(text::kPlayerPlayOnAwakeBefore, PlayerName(), text::kPlayerPlayOnAwakeAfter));
        }
    }
    _activeSource = _audioSource1;
    _transitionSource = _audioSource2;
    _audioSource1->SetOutputAudioMixerGroup(mixerGroup);
    _audioSource2->SetOutputAudioMixerGroup(mixerGroup);

    // Stays empty when the rule is not one of the handled values, or when there is no manager; the
    // sources then keep the blend they were set up with. Rule 3 defers to the player's own
    // setting.
    std::optional<float> blend;
    if (director != nullptr) {
        switch (director->musicSpatialBlendRule) {
            case 0:
                blend = 0.0f;
                break;
            case 1:
                blend = 1.0f;
                break;
            case 2:
                blend = director->musicSpatialBlend;
                break;
            case 3:
                if (spatialBlendType == PlaylistSpatialBlendType::TwoD) blend = 0.0f;
                if (spatialBlendType == PlaylistSpatialBlendType::ThreeD) blend = 1.0f;
                if (spatialBlendType == PlaylistSpatialBlendType::Custom) blend = spatialBlend;
                break;
            default:
                break;
        }
    }
    if (blend) {
        _audioSource1->SetSpatialBlend(*blend);
        _audioSource2->SetSpatialBlend(*blend);
    }
    _fadeState = 0;
    _fadeFinishedCallback = nullptr;
    _updatesSuspended = false;
}

void PlaylistPlayer::Start() {
    if (_isInitialized) return;
    // Without a manager the player stays uninitialized, so a later EnsureInitialized can try again
    // once the manager exists.
    if (SoundDirector::InstanceNoLog() == nullptr) {
        eng::Debug::LogError(text::kPlayerNoManager);
        return;
    }
    // A playlist that is already loaded is kept, so its song index and played count are not reset
    // here.
    if (!startPlaylistName.empty() && !_hasPlaylist) ResetPlaylistState();
    // Set before the event and the first song: the song choice goes through methods such as
    // PlayRandomSong that refuse to work, and log an error, while this is false.
    _isInitialized = true;
    FireEvent(fireStartEvent, startEvent, false);
    StartFirstSongWhenReady();
    if (isMuted) Mute();
}

void PlaylistPlayer::EnsureInitialized() {
    if (_isInitialized) return;
    // Runs the start-up early for a request that arrives before the engine has done it. If it
    // succeeds, the engine's own later calls to Awake and Start return at once.
    Awake();
    Start();
}

bool PlaylistPlayer::NeedsInitialization() const {
    // Returns true, after logging an error, when the caller must give up. Callers use it as their
    // first check, so an ordinary call on a ready player costs one test and logs nothing.
    if (_isInitialized) return false;
    eng::Debug::LogError(text::kPlayerNotInitialized);
    return true;
}

void PlaylistPlayer::StartFirstSongWhenReady() {
    // RunSongHandling calls this each frame, so a start held back by a long frame is tried again
    // on the next one. Once the first song has been requested, the flag keeps later calls from
    // restarting it.
    if (!_hasPlaylist || !startPlaylistOnAwake || _firstSongStarted || !IsFrameShort()) return;
    RequestSongChange(SongChangeMode::Immediate);
    _firstSongStarted = true;
}

void PlaylistPlayer::OnEnable() {
    ResetAllPlayers();
    if (_audioSource1 != nullptr && _audioSource2 != nullptr) {
        SoundDirector::AddAudioSourcesToRegistry({_audioSource1, _audioSource2});
    }
}

void PlaylistPlayer::OnDisable() {
    ResetAllPlayers();
    // While the application or the manager is shutting down, the registry and the sources are left
    // alone.
    if (SoundDirector::InstanceNoLog() == nullptr || SoundDirector::IsQuitting() ||
        eng::Application::isQuitting())
        return;
    const eng::AudioSource* withClip = SourceWithClip().Get();
    if (withClip != nullptr && withClip->clip() != nullptr && !_keepMusicWhenDisabled) Stop(false);
    if (_audioSource1 != nullptr && _audioSource2 != nullptr) {
        SoundDirector::RemoveAudioSourcesFromRegistry({_audioSource1, _audioSource2});
    }
}

// Playlists.

void PlaylistPlayer::LoadPlaylistSongs() {
    // Cleared before the lookup, so when no playlist is found nothing is left for the shuffle to
    // pick.
    _songsRemaining.clear();
    if (startPlaylistName == text::kNoPlaylistName) return;
    const Playlist* found = SoundDirector::FindPlaylist(startPlaylistName, true);
    if (found == nullptr) return;
    // The player works on its own copy, so the song numbers and saved positions written to it do
    // not reach the manager's playlist.
    _currentPlaylist = *found;
    _hasPlaylist = true;
    for (std::size_t i = 0; i < _currentPlaylist.songs.size(); ++i) {
        SongSetting& song = _currentPlaylist.songs[i];
        // songIndex is the song's position in this copy. Queued and shuffled songs carry it along,
        // and PlaySong uses it to find the song's saved position again.
        song.songIndex = static_cast<int>(i);
        const bool playable = song.songLocation == SongLocation::ResourceFile ? !song.resourceFileName.empty()
                                                                              : song.clip != nullptr;
        // Only songs with something to play enter the shuffle list: a file name for a resource
        // song, a clip for the others. The list holds indexes, so with songs 0 to 2 and no clip on
        // song 1 it becomes 0, 2.
        if (playable) _songsRemaining.push_back(static_cast<int>(i));
    }
}

void PlaylistPlayer::ResetPlaylistState() {
    LoadPlaylistSongs();
    _songsPlayedCount = 0;
    _currentSongIndex = 0;
    _nextSongScheduled = false;
    // A pick remembered for a scheduled start is a position in the old shuffle list and means
    // nothing in the new one.
    _pendingShufflePick = -1;
}

void PlaylistPlayer::InitializePlaylist(bool playFirstSong) {
    // A running crossfade still sounds on the transition source. It is stopped first, so the song
    // that was already fading out does not play on under the new playlist.
    if (_isCrossfading) Stop(true);
    ResetPlaylistState();
    if (!eng::Application::isPlaying()) return;
    // Queued entries carry song indexes of the earlier playlist, so they cannot outlive it.
    _songQueue.clear();
    if (!playFirstSong) return;
    RequestSongChange(SongChangeMode::Immediate);
    // The first song has started: the automatic start must not start another over it.
    _firstSongStarted = true;
}

void PlaylistPlayer::BeginPlaylist(std::string_view playlistName) {
    if (NeedsInitialization()) return;
    // SwitchPlaylist refuses the playlist that is already loaded, so asking for the same one again
    // has to go through a restart.
    if (_hasPlaylist && _currentPlaylist.playlistName == playlistName) {
        RestartCurrentPlaylist();
    } else {
        SwitchPlaylist(playlistName, true);
    }
}

void PlaylistPlayer::RestartCurrentPlaylist() {
    if (NeedsInitialization()) return;
    InitializePlaylist(true);
}

void PlaylistPlayer::SwitchPlaylist(std::string_view playlistName, bool playFirstSong) {
    // Tries the start-up first, and the check after it catches the case where that failed, for
    // example without a manager.
    EnsureInitialized();
    if (NeedsInitialization()) return;
    if (_hasPlaylist && _currentPlaylist.playlistName == playlistName) {
        eng::Debug::LogWarning(Enclose(text::kSamePlaylistBefore, playlistName, text::kSamePlaylistAfter));
        return;
    }
    // LoadPlaylistSongs looks the playlist up by this field, so it must be set before
    // InitializePlaylist runs.
    startPlaylistName = std::string(playlistName);
    InitializePlaylist(playFirstSong);
}

void PlaylistPlayer::AdvanceSong() {
    if (NeedsInitialization()) return;
    // Goes straight to the next song in list order, past both the queue and the shuffle setting.
    PlayNextSongInOrder(SongChangeMode::Immediate);
}

void PlaylistPlayer::PlayAnyRandomSong() {
    if (NeedsInitialization()) return;
    PlayRandomSong(SongChangeMode::Immediate);
}

void PlaylistPlayer::ClearQueue() {
    if (NeedsInitialization()) return;
    _songQueue.clear();
}

// The next-song choice.

void PlaylistPlayer::RequestSongChange(SongChangeMode mode) {
    // Stays set until PlaySong clears it. While a clip is still being loaded asynchronously,
    // RunSongHandling sees it and does not ask for a second song. Queued songs come before the
    // shuffle, and the shuffle before list order.
    _songChangePending = true;
    if (!_songQueue.empty()) {
        PlayQueuedSong(mode);
    } else if (shuffle) {
        PlayRandomSong(mode);
    } else {
        PlayNextSongInOrder(mode);
    }
}

void PlaylistPlayer::PlayQueuedSong(SongChangeMode mode) {
    if (_songQueue.empty()) {
        eng::Debug::LogWarning(
            Enclose(text::kEmptySongQueueBefore, PlayerName(), text::kEmptySongQueueAfter));
        return;
    }
    const SongSetting song = _songQueue.front();
    // Taken out before the start, for two reasons: PlaySongEntry loops a song only when the queue
    // is empty, and PlaySong may at once schedule the following song, which would otherwise be
    // this one again.
    _songQueue.erase(_songQueue.begin());
    // List order goes on from the queued song: after a queued song 3, the next one in order is
    // song 4.
    _currentSongIndex = song.songIndex;
    PlaySongEntry(song, mode);
}

void PlaylistPlayer::PlayNextSongInOrder(SongChangeMode mode) {
    // During a crossfade both sources are in use, so there is no free one to schedule on.
    // RunSongHandling asks again when the crossfade ends.
    if (!_hasPlaylist || (mode == SongChangeMode::Schedule && _isCrossfading)) return;
    const int count = static_cast<int>(_currentPlaylist.songs.size());
    // The index moves on only when it still names the song being heard. It stays for the first
    // song, for a scheduled start, and for an immediate change while a song is scheduled, since
    // scheduling has already moved it. With 3 songs and repeat on, index 2 goes to 3 and wraps to
    // 0; without repeat it stays at 3, which RunSongHandling reads as no song left.
    if (mode != SongChangeMode::ScheduledStart && _songsPlayedCount > 0 && !_nextSongScheduled) {
        ++_currentSongIndex;
        if (_currentSongIndex >= count && repeatPlaylist) _currentSongIndex = 0;
    }
    if (_currentSongIndex >= count) {
        eng::Debug::LogWarning(Enclose(text::kNoSongsLeftBefore, PlayerName(), text::kNoSongsLeftAfter));
        return;
    }
    if (_framesPlaying > 0) {
        _nextSongScheduled = false;
        const eng::AudioSource* withClip = SourceWithClip().Get();
        // The position of the outgoing song, which PlaySong uses to let a synchronized song join
        // at the same place. The block is skipped just after an immediate start, when no frame has
        // been played yet.
        _syncPosition = withClip != nullptr ? withClip->timeSamples() : 0;
    }
    const SongSetting song = _currentPlaylist.songs[static_cast<std::size_t>(_currentSongIndex)];
    PlaySongEntry(song, mode);
}

void PlaylistPlayer::PlayRandomSong(SongChangeMode mode) {
    if (NeedsInitialization()) return;
    if (_songsRemaining.empty()) {
        eng::Debug::LogWarning(Enclose(text::kNoSongsLeftBefore, PlayerName(), text::kNoSongsLeftAfter));
        return;
    }
    if (mode == SongChangeMode::Schedule && _isCrossfading) return;
    if (_framesPlaying > 0) _nextSongScheduled = false;

    // Positions count within the songs still to be played, not within the playlist. With 1 and 4
    // remaining, position 1 gives song 4.
    const auto songAt = [this](int position) {
        return _currentPlaylist
            .songs[static_cast<std::size_t>(_songsRemaining[static_cast<std::size_t>(position)])];
    };
    // Held by value, because removing the last remaining song may reload the playlist and replace
    // the songs this would otherwise refer to.
    SongSetting song;
    // The song that was scheduled is the one that must now be announced and removed; a new random
    // pick would name a different song from the one being heard.
    if (mode == SongChangeMode::ScheduledStart && _pendingShufflePick >= 0 && _pendingShuffleSong) {
        song = *_pendingShuffleSong;
        RemoveRemainingSong(_pendingShufflePick);
        _pendingShufflePick = -1;
        _pendingShuffleSong.reset();
    } else {
        const int pick = eng::Random::Range(0, static_cast<int>(_songsRemaining.size()));
        song = songAt(pick);
        if (mode == SongChangeMode::Immediate) {
            RemoveRemainingSong(pick);
        } else if (mode == SongChangeMode::Schedule) {
            // A scheduled song is remembered but stays in the list until it starts. Removing it
            // now could empty the list early, and RunSongHandling would take the playlist as
            // finished.
            _pendingShufflePick = pick;
            _pendingShuffleSong = song;
        }
    }
    PlaySongEntry(song, mode);
}

void PlaylistPlayer::RemoveRemainingSong(int position) {
    if (position < 0 || position >= static_cast<int>(_songsRemaining.size())) return;
    _songsRemaining.erase(_songsRemaining.begin() + position);
    // With repeat on, using up the last song refills the list at once, so the shuffle begins
    // another round. This replaces the whole playlist copy, so no reference into its songs may be
    // held across the call.
    if (repeatPlaylist && _songsRemaining.empty()) LoadPlaylistSongs();
}

// Preparing and starting a song.

void PlaylistPlayer::PlaySongEntry(const SongSetting& song, SongChangeMode mode) {
    _nextSong = song;
    if (_activeSource == nullptr) {
        eng::Debug::LogError(Enclose(text::kPlayerNoSourceBefore, PlayerName(), text::kPlayerNoSourceAfter));
        return;
    }
    if (mode != SongChangeMode::Schedule) {
        // -1 is below any sample position, so the first position of the new song cannot look like
        // a jump back, which RunSongHandling reports as a loop.
        _lastTimeSamples = -1;
        // Once a following song has been scheduled, _currentSong already holds that one and not
        // the song that is ending, so no ended event is sent for it from here.
        if (_currentSong && !CanScheduleGapless())
            FireEvent(_currentSong->fireEndedEvent, _currentSong->endedEvent, true);
    }
    if (mode == SongChangeMode::ScheduledStart) {
        // The clip, pitch and choice of sources were settled when the song was scheduled, so no
        // clip is passed and the roles chosen then are kept.
        PlaySong({}, SongChangeMode::ScheduledStart);
        return;
    }
    if (_activeSource->clip() != nullptr) {
        const bool resource = song.songLocation == SongLocation::ResourceFile;
        const std::string name =
            resource ? song.resourceFileName : (song.clip != nullptr ? song.clip->name() : std::string());
        if (name.empty()) {
            eng::Debug::LogWarning(
                Enclose(text::kSongWithoutNameBefore, PlayerName(), text::kSongWithoutNameAfter));
            return;
        }
    }
    // The first song plays on the active source; each later one goes to the source that is not
    // carrying the current song. With A active and B in transition, B becomes incoming and A
    // outgoing, and PlaySong then makes B the active one.
    if (_activeSource->clip() == nullptr) {
        _incomingSource = _activeSource;
        _outgoingSource = _transitionSource;
    } else {
        _incomingSource = _transitionSource;
        _outgoingSource = _activeSource;
    }
    // A looping source never reaches its end, so a waiting queue switches looping off even for a
    // song marked as looped.
    _incomingSource->SetLoop(_songQueue.empty() && (IsSynchronizedLooping() || song.isLooped));

    eng::Ref<eng::AudioClip> clip;
    if (song.songLocation == SongLocation::ResourceFile) {
        const SoundDirector* director = SoundDirector::InstanceNoLog().Get();
        const bool async =
            (director != nullptr && director->loadResourceClipsAsync) || _currentPlaylist.loadResourcesAsync;
        if (async) {
            // The loader gets the player and the mode so that the song change can be completed
            // later; the incoming and outgoing sources have to be set before this point. The
            // pending mark stays on meanwhile.
            StartCoroutine(AudioResourceLoader::LoadSongClipAsync(
                song.resourceFileName, _currentPlaylist.playlistName, eng::Ref<PlaylistPlayer>(this), mode));
            return;
        }
        clip = AudioResourceLoader::LoadSongClipNow(PlayerName(), song.resourceFileName,
                                                    _currentPlaylist.playlistName);
        if (clip == nullptr) return;
    } else if (song.songLocation == SongLocation::Clip) {
        if (song.clip == nullptr) {
            SoundDirector::LogWarning(
                Enclose(text::kSongWithoutClipBefore, PlayerName(), text::kSongWithoutClipAfter));
            return;
        }
        clip = song.clip;
    } else {
        return;
    }
    PlaySong(clip, mode);
}

void PlaylistPlayer::PlaySong(eng::Ref<eng::AudioClip> clip, SongChangeMode mode) {
    // Cleared first, because the request at the end of this method may set it again for the
    // following song.
    _songChangePending = false;
    eng::AudioSource* incoming = _incomingSource.Get();
    const bool starts = mode != SongChangeMode::Schedule;
    // A song cut off in the middle of a crossfade or a duck fades out from where it is: from its own
    // full volume it would jump up for the fade's first frames.
    const std::optional<float> outgoingLevel =
        starts && (_isCrossfading || duckState != 0) && _outgoingSource != nullptr
            ? std::optional<float>(_outgoingSource->volume())
            : std::nullopt;
    // On a scheduled start the source already holds the clip and is playing it, so neither clip
    // nor pitch is touched.
    if (mode != SongChangeMode::ScheduledStart && incoming != nullptr) {
        incoming->SetClip(clip);
        incoming->SetPitch(_nextSong ? _nextSong->pitch : 1.0f);
    }
    if (_currentSong && _activeSource != nullptr) {
        // Read before StopSource below can stop the source and take its clip away, after which the
        // position would be lost.
        _currentSong->savedTimeSamples = _activeSource->timeSamples();
        _currentSong->hasSavedPosition = true;
        // Kept on the playlist's copy too, which a later pick of this song reads.
        if (_hasPlaylist) {
            // A negative index turns into a very large unsigned value, so the single range check
            // below rejects it as well.
            const auto index = static_cast<std::size_t>(_currentSong->songIndex);
            if (index < _currentPlaylist.songs.size()) {
                _currentPlaylist.songs[index].savedTimeSamples = _currentSong->savedTimeSamples;
                _currentPlaylist.songs[index].hasSavedPosition = true;
            }
        }
    }
    const float nextVolume = _nextSong ? _nextSong->volume : 1.0f;
    if (starts) {
        const eng::AudioSource* outgoing = _outgoingSource.Get();
        // A crossfade needs an old song to fade from. Without one, or with a crossfade time of 0,
        // the outgoing source is stopped and the new song gets its full volume straight away.
        if (CrossfadeSeconds() != 0.0f && outgoing != nullptr && outgoing->clip() != nullptr) {
            if (incoming != nullptr) BeginCrossfade(*incoming);
        } else {
            StopSource(_outgoingSource);
            if (incoming != nullptr) incoming->SetVolume(nextVolume * VolumeFactor());
            const eng::AudioSource* withClip = SourceWithClip().Get();
            const bool silent = withClip == nullptr || !withClip->isPlaying();
            // When nothing is playing, the playlist can ask for a fade-in. It reuses the crossfade
            // with an empty outgoing side, and BeginCrossfade replaces the full volume just set
            // with 0.
            if (silent && _hasPlaylist && _currentPlaylist.fadeInFromSilence && CrossfadeSeconds() > 0.0f &&
                incoming != nullptr) {
                BeginCrossfade(*incoming);
            }
        }
        ResetDucking();
    }

    bool aligned = false;
    if (mode == SongChangeMode::ScheduledStart) {
        _nextSongScheduled = false;
        // The DSP clock has already started this source; what remains is to drop its waiting
        // entry, so that a pause from now on resumes it as a playing song and not as a queued one.
        ForgetDelay(incoming);
    } else if (mode == SongChangeMode::Schedule) {
        if (incoming != nullptr) ScheduleSource(*incoming, false, GetScheduleDelay());
        _nextSongScheduled = true;
        // The event goes out before the count is raised, because it is sent only while the count
        // is 0. Scheduling counts the song as played, so its later takeover does not count it
        // again.
        FireFirstSongStartedEvent();
        ++_songsPlayedCount;
    } else if (incoming != nullptr) {
        const eng::AudioClip* incomingClip = incoming->clip().Get();
        // A position at the last sample or beyond would leave nothing to play, so the song begins
        // at 0.
        if (incomingClip != nullptr && incoming->timeSamples() >= incomingClip->samples() - 1) {
            incoming->SetTimeSamples(0);
        }
        incoming->Play();
        _framesPlaying = 0;
        AudioHelpers::AddClipUser(incomingClip, eng::Ref<eng::Object>(gameObject().Get()));
        FireFirstSongStartedEvent();
        ++_songsPlayedCount;
        // Joins the position of another player in the same sync group. It does not when the
        // partner's time is within ten frames of this clip's end, about 0.17 s at 60 frames a
        // second, or when the partner's position lies beyond this clip.
        if (PlaylistPlayer* partner = FindSyncPartner(); partner != nullptr && incomingClip != nullptr) {
            const int partnerSamples =
                partner->_activeSource != nullptr ? partner->_activeSource->timeSamples() : 0;
            const float partnerTime =
                partner->_incomingSource != nullptr ? partner->_incomingSource->time() : 0.0f;
            if (std::abs(incomingClip->length() - partnerTime) >= 10.0f * eng::Time::unscaledDeltaTime() &&
                partnerSamples < incomingClip->samples()) {
                incoming->SetTimeSamples(partnerSamples);
                aligned = true;
            }
        }
    }

    if (_hasPlaylist && incoming != nullptr) {
        const int type = _currentPlaylist.songTransitionType;
        eng::AudioSource* transition = _transitionSource.Get();
        // A position at the last sample or beyond becomes 0. In a clip of 1000 samples, 998 is
        // kept and 999 starts over.
        const auto clampToTransition = [&](int position) {
            const eng::AudioClip* c = transition != nullptr ? transition->clip().Get() : nullptr;
            return c != nullptr && position >= c->samples() - 1 ? 0 : position;
        };
        // The count already includes this song, so 2 or more means another came before it. A first
        // song has nothing to follow and starts at 0, unless it was aligned with a partner.
        if (_songsPlayedCount >= 2 || aligned) {
            if (type == static_cast<int>(SongTransitionType::Normal)) {
                // With gapless scheduling the source may already be sounding, and setting it back
                // to 0 would be heard as a jump.
                if (!UsesGaplessScheduling()) incoming->SetTimeSamples(0);
            } else if (type == static_cast<int>(SongTransitionType::ResumePosition)) {
                if (_nextSong) {
                    const auto index = static_cast<std::size_t>(_nextSong->songIndex);
                    if (index < _currentPlaylist.songs.size() && transition != nullptr) {
                        // The roles are swapped further down, so when a song follows another, the
                        // transition source here is still the one that receives the new song.
                        transition->SetTimeSamples(
                            clampToTransition(_currentPlaylist.songs[index].savedTimeSamples));
                    }
                }
            } else if (type == static_cast<int>(SongTransitionType::Synchronized) && !aligned) {
                if (mode != SongChangeMode::Immediate) {
                    if (!UsesGaplessScheduling() && transition != nullptr) transition->SetTimeSamples(0);
                } else {
                    // Prefers the position noted when the change was requested, then that of the
                    // active source. The noted one is used once and cleared, so it cannot leak
                    // into a later change.
                    const int position = _syncPosition
                                             ? *_syncPosition
                                             : (_activeSource != nullptr ? _activeSource->timeSamples() : 0);
                    _syncPosition.reset();
                    if (transition != nullptr) transition->SetTimeSamples(clampToTransition(position));
                }
            }
        } else {
            incoming->SetTimeSamples(0);
        }
        bool saved = false;
        if (_nextSong) {
            const auto index = static_cast<std::size_t>(_nextSong->songIndex);
            saved = index < _currentPlaylist.songs.size() && _currentPlaylist.songs[index].hasSavedPosition;
        }
        // A song's own start time applies to normal transitions, and to resumed songs that have no
        // saved position yet. A saved position takes precedence over it.
        const bool ownStart = type == static_cast<int>(SongTransitionType::Normal) ||
                              (type == static_cast<int>(SongTransitionType::ResumePosition) && !saved);
        if (ownStart && _nextSong) {
            const float t = _nextSong->GetStartTime();
            const eng::AudioClip* c = incoming->clip().Get();
            if (t > 0.0f && c != nullptr)
                incoming->SetTimeSamples(static_cast<int>(t * static_cast<float>(c->frequency())));
        }
    }

    if (mode == SongChangeMode::Schedule) ReapplyVolume();
    // The roles swap only when a song starts. Scheduling leaves them alone, because the current
    // song keeps playing on the active source until then. The events follow the swap, so listeners
    // already find the new song on the active source.
    if (starts) {
        _activeSource = _incomingSource;
        _transitionSource = _outgoingSource;
        FireEvent(fireSongChangedEvent, songChangedEvent, true);
        SongChanged.Invoke(ClipName(_incomingSource.Get()));
    }
    if (_nextSong) {
        // These two levels are the end points of a crossfade: RunSongHandling raises the new song
        // towards the first and lowers the old one from the second.
        _targetSongVolume = _nextSong->volume * VolumeFactor();
        const float from = _currentSong ? _currentSong->volume
                                        : (_transitionSource != nullptr ? _transitionSource->volume() : 0.0f);
        _outgoingSongVolume = outgoingLevel ? *outgoingLevel : from * VolumeFactor();
        // Also done when the song is merely scheduled, so from then on _currentSong can be ahead
        // of what is heard.
        _currentSong = _nextSong;
        if (starts) FireEvent(_currentSong->fireStartedEvent, _currentSong->startedEvent, true);
    }
    // Each start schedules its follower right away. The chain stops after one step, because the
    // nested call runs in Schedule mode. A looped song has no end to schedule against;
    // UnloopCurrentSong makes up for that later.
    if (CanScheduleGapless() && mode != SongChangeMode::Schedule && _currentSong && !_currentSong->isLooped) {
        RequestSongChange(SongChangeMode::Schedule);
    }
}

void PlaylistPlayer::BeginCrossfade(eng::AudioSource& source) {
    source.SetVolume(0.0f);
    _isCrossfading = true;
    // Update skips ducking during a crossfade, so a duck left active would change the volume again
    // once the crossfade is over.
    duckState = 0;
    _crossfadeStartTime = eng::Time::unscaledTime();
    FireEvent(fireCrossfadeStartedEvent, crossfadeStartedEvent, false);
}

void PlaylistPlayer::FireFirstSongStartedEvent() {
    // Has to be called before the played count is raised.
    if (_songsPlayedCount == 0) FireEvent(fireFirstSongStartedEvent, firstSongStartedEvent, true);
}

void PlaylistPlayer::FirePlaylistEndedEvent() { FireEvent(firePlaylistEndedEvent, playlistEndedEvent, true); }

void PlaylistPlayer::FireEvent(bool on, const std::string& name, bool logDuplicate) {
    if (on && ValidEventName(name)) SoundDirector::FireCustomEvent(name, transform(), logDuplicate);
}

// The DSP clock.

void PlaylistPlayer::ScheduleSource(eng::AudioSource& source, bool exactDelay, double delay) {
    const double now = eng::AudioSettings::dspTime();
    double start = now + delay;
    // Starts exactly where the previous scheduled song ends, instead of at a time worked out from
    // the source's position in this frame. With that end at 120.0 and the clock at 115.2, the
    // delay becomes 4.8. A resume after a pause asks for its exact delay, as the recorded end
    // dates from before the pause.
    if (UsesGaplessScheduling() && _scheduledEndDsp && !exactDelay) {
        start = *_scheduledEndDsp;
        delay = start - now;
    }
    source.PlayScheduled(start);
    _scheduledStartDsp = start;
    // Becomes the start of the song after this one. A 60 s clip at position 0 with pitch 1 and no
    // crossfade, started at 100, is expected to end at 160.
    _scheduledEndDsp = start + TimeUntilSongEnd(source);
    ForgetDelay(_incomingSource.Get());
    // Removes an earlier entry first, so a source has one recorded delay at most. An entry marks
    // the source as waiting for its start, which Unpause and EndAfterCurrentSong rely on.
    ForgetDelay(&source);
    _scheduledDelays.emplace_back(eng::Ref<eng::AudioSource>(&source), delay);
}

double PlaylistPlayer::GetScheduleDelay() {
    if (PlaylistPlayer* partner = FindSyncPartner()) {
        // Takes over the delay of a playing partner so that both players change songs together,
        // and otherwise waits for this player's own song to end.
        if (const std::optional<double> delay = partner->RecordedDelay(partner->_incomingSource.Get()))
            return *delay;
    }
    return _activeSource != nullptr ? TimeUntilSongEnd(*_activeSource) : 0.0;
}

PlaylistPlayer* PlaylistPlayer::FindSyncPartner() {
    // A group index of 0 or below means no group. The first other player of the group with a
    // playing source is taken.
    if (syncGroupIndex <= 0 || !_hasPlaylist ||
        _currentPlaylist.songTransitionType != static_cast<int>(SongTransitionType::Synchronized)) {
        return nullptr;
    }
    for (const eng::Ref<PlaylistPlayer>& other : AllPlayers()) {
        PlaylistPlayer* p = other.Get();
        if (p == nullptr || p == this || p->syncGroupIndex != syncGroupIndex) continue;
        const eng::AudioSource* withClip = p->SourceWithClip().Get();
        if (withClip != nullptr && withClip->isPlaying()) return p;
    }
    return nullptr;
}

void PlaylistPlayer::ForgetDelay(const eng::AudioSource* source) {
    std::erase_if(_scheduledDelays, [source](const auto& entry) { return entry.first.Get() == source; });
}

std::optional<double> PlaylistPlayer::RecordedDelay(const eng::AudioSource* source) const {
    for (const auto& [recorded, delay] : _scheduledDelays) {
        if (recorded.Get() == source) return delay;
    }
    return std::nullopt;
}

// Stopping.

void PlaylistPlayer::StopSource(eng::Ref<eng::AudioSource> sourceRef) {
    eng::AudioSource* source = sourceRef.Get();
    if (source == nullptr) return;
    // Only the active source is counted in _framesPlaying, so stopping the transition source
    // leaves the count alone.
    if (sourceRef == _activeSource) _framesPlaying = 0;
    const eng::Ref<eng::AudioClip> clip = source->clip();
    // The name is copied while the clip is still held by the source, since the calls below release
    // it and may unload it, and the ended event needs it afterwards.
    const std::string name = clip != nullptr ? clip->name() : std::string();
    source->Stop();
    AudioHelpers::RemoveClipUserAndUnload(clip.Get(), eng::Ref<eng::Object>(gameObject().Get()));
    AudioResourceLoader::RemoveSongClipUser(PlayerName(), clip);
    source->SetClip({});
    ForgetDelay(_incomingSource.Get());
    // A source without a named clip is still stopped and cleared, but sends no ended event, so
    // stopping an empty source twice announces nothing.
    if (clip != nullptr && !name.empty()) {
        FireEvent(fireSongEndedEvent, songEndedEvent, false);
        SongEnded.Invoke(name);
    }
}

void PlaylistPlayer::Stop(bool onlyTransitionSource) {
    if (NeedsInitialization() || !eng::Application::isPlaying()) return;
    // The song and its scheduled times are forgotten even when no source is playing and the method
    // returns below. A paused player does not count as stopped, so its sources are still cleared.
    _currentSong.reset();
    _scheduledEndDsp.reset();
    _scheduledStartDsp.reset();
    const PlaylistPlayState state = State();
    if (state == PlaylistPlayState::NotReady || state == PlaylistPlayState::Stopped) return;
    if (!onlyTransitionSource) StopSource(_activeSource);
    StopSource(_transitionSource);
}

void PlaylistPlayer::FadeOutAndStop() {
    // RunSongHandling may call this on many frames while the last song runs out. A fade already
    // under way is left to finish, so it does not start again from the beginning each time.
    if (_fadeState != 0) return;
    // The fade works by lowering playlistVolume itself. The old value comes back only after the
    // sources have stopped, so the next song is not silent and the ending one does not jump up.
    const float remembered = playlistVolume;
    FadeVolumeTo(0.0f, CrossfadeSeconds(), [this, remembered] {
        Stop(false);
        playlistVolume = remembered;
    });
}

// Volume.

void PlaylistPlayer::ReapplyVolume() {
    if (!eng::Application::isPlaying()) return;
    EnsureInitialized();
    if (_currentSong) {
        const float volume = _currentSong->volume * VolumeFactor();
        // During a crossfade the source volumes belong to RunSongHandling, which computes them
        // each frame, so only the target is updated. Otherwise song volume 0.8, master 0.5 and
        // playlist volume 0.5 give 0.2 on both sources.
        if (!_isCrossfading) {
            if (_activeSource != nullptr) _activeSource->SetVolume(volume);
            if (_transitionSource != nullptr) _transitionSource->SetVolume(volume);
        }
        _targetSongVolume = volume;
    }
    // The level a duck returns to has changed, so a running duck is ended along with it.
    ResetDucking();
}

void PlaylistPlayer::ResetDucking() {
    if (_currentSong) {
        unduckedVolume = _currentSong->volume * VolumeFactor();
    } else {
        // Without a current song there is no volume to derive, so the source's present level is
        // the one ducking returns to.
        unduckedVolume = _activeSource != nullptr ? _activeSource->volume() : 1.0f;
    }
    duckState = 0;
}

// The per-frame step.

void PlaylistPlayer::Update() {
    UpdateVolumeFade();
    if (_updatesSuspended || !_isInitialized || _activeSource == nullptr) return;
    // Ducking comes last and only while a song goes on playing: a crossfade sets the same volume,
    // and a false result means the song was stopped or is being faded out.
    if (RunSongHandling() && !_isCrossfading) UpdateDucking();
}

bool PlaylistPlayer::RunSongHandling() {
    StartFirstSongWhenReady();
    // Bound after the first-song check, because starting a song can change which source is the
    // active one.
    eng::AudioSource& active = *_activeSource;
    if (active.isPlaying()) ++_framesPlaying;

    if (_isCrossfading) {
        // The target as the source can hold it: a target above 1 must still end the crossfade.
        const float reachable = std::min(_targetSongVolume, 1.0f);
        if (active.volume() >= reachable) {
            active.SetVolume(reachable);
            if (_transitionSource != nullptr) _transitionSource->SetVolume(0.0f);
            // Frees the transition source and clears the crossfade flag before the next song is
            // requested: scheduling needs that source and is refused while a crossfade runs.
            StopSource(_transitionSource);
            _isCrossfading = false;
            if (CanScheduleGapless() && !_nextSongScheduled) RequestSongChange(SongChangeMode::Schedule);
            ResetDucking();
        } else {
            const float elapsed = eng::Time::realtimeSinceStartup() - _crossfadeStartTime;
            // The lower limit of 0.001 prevents a division by 0 if the crossfade time was set to 0
            // while fading. After 1 s of 4, progress is 0.25: a target of 0.8 gives 0.2, and an
            // outgoing level of 0.6 has fallen to 0.45.
            const float progress = std::clamp(elapsed / std::max(CrossfadeSeconds(), 0.001f), 0.0f, 1.0f);
            active.SetVolume(progress * _targetSongVolume);
            if (_transitionSource != nullptr)
                _transitionSource->SetVolume((1.0f - progress) * _outgoingSongVolume);
        }
    }

    const eng::AudioClip* clip = active.clip().Get();
    if (!active.loop() && clip != nullptr) {
        // A paused source is not playing either, so without this exit the test below would take
        // the pause for the end of the playlist.
        if (AudioHelpers::IsSourcePaused(&active)) return true;
        const int count = static_cast<int>(_currentPlaylist.songs.size());
        const bool noneLeft = shuffle ? _songsRemaining.empty() : _currentSongIndex >= count;
        // The source must have stopped by itself. While the last song is still playing the list
        // may already be used up, and that song is allowed to finish.
        if (!active.isPlaying() && (IsSynchronizedLooping() || !autoAdvance || noneLeft)) {
            FirePlaylistEndedEvent();
            StopSource(_activeSource);
            return false;
        }
        bool due = false;
        if (!UsesGaplessScheduling()) {
            const float pitch = PositivePitch(active.pitch());
            const float frame = eng::Time::unscaledDeltaTime();
            // Looks two frames ahead so that the change does not come late. Clip time runs pitch
            // times as fast as real time, hence the factor. At pitch 1 with a 3 s crossfade and
            // 0.02 s frames, the change is due with 3.04 s left. After a long frame the look-ahead
            // would be far too wide, so only a stopped source counts.
            due = State() == PlaylistPlayState::Stopped ||
                  (IsFrameShort() &&
                   (clip->length() - active.time()) - CrossfadeSeconds() * pitch <= 2.0f * frame * pitch);
        } else {
            // The scheduled song has started on the DSP clock by now, and the player's own records
            // have to catch up with it.
            due = _scheduledStartDsp && eng::AudioSettings::dspTime() > *_scheduledStartDsp;
        }
        if (due) {
            const bool lastInOrder = _currentSongIndex >= count - 1 && !repeatPlaylist;
            // True when nothing may follow: the shuffle list is used up, the last song in order is
            // reached without repeat, the playlist has a single song outside shuffle, or advancing
            // by itself is off.
            const bool mustEnd = (shuffle ? _songsRemaining.empty() : (lastInOrder || count == 1)) ||
                                 IsSynchronizedLooping() || !autoAdvance;
            if (_hasPlaylist && _currentPlaylist.fadeOutAtEnd && mustEnd) {
                FadeOutAndStop();
                return false;
            }
            const float now = eng::Time::unscaledTime();
            // The song can stay due for several frames, so a pending change or one less than 0.5 s
            // ago blocks another; otherwise songs would be skipped.
            if (!IsSynchronizedLooping() && autoAdvance && !_songChangePending &&
                now - _lastAutoAdvanceTime >= 0.5f) {
                _lastAutoAdvanceTime = now;
                if (CanScheduleGapless()) {
                    _syncPosition.reset();
                    RequestSongChange(SongChangeMode::ScheduledStart);
                } else {
                    _syncPosition = 0;
                    RequestSongChange(SongChangeMode::Immediate);
                }
            }
        }
    } else if (active.loop() && clip != nullptr) {
        const int samples = active.timeSamples();
        // A position lower than in the frame before means the source wrapped round, for example
        // from sample 44000 to 500.
        if (samples < _lastTimeSamples) {
            const std::string name = clip->name();
            if (SongLooped.Count() > 0 && !name.empty()) SongLooped.Invoke(name);
            FireEvent(fireSongLoopedEvent, songLoopedEvent, false);
        }
        _lastTimeSamples = samples;
    }
    return true;
}

// The volume fade.

void PlaylistPlayer::FadeVolumeTo(float targetVolume, float seconds, std::function<void()> onFinished) {
    if (NeedsInitialization()) return;
    // Up to 0.1 s the change is made on the spot and the action runs before this method returns. A
    // longer fade is carried out by UpdateVolumeFade. Either way a fade still in progress is
    // replaced, and its own action does not run.
    if (seconds <= 0.1f) {
        playlistVolume = targetVolume;
        ReapplyVolume();
        _fadeState = 0;
        if (onFinished) onFinished();
        return;
    }
    _fadeState = 1;
    _fadeFromVolume = duckState != 0 && _activeSource != nullptr ? _activeSource->volume() : playlistVolume;
    _fadeToVolume = targetVolume;
    _fadeStartTime = eng::Time::unscaledTime();
    _fadeEndTime = _fadeStartTime + seconds;
    _fadeFinishedCallback = std::move(onFinished);
}

void PlaylistPlayer::SetPlaylistVolume(float volume) {
    playlistVolume = volume;
    // A fade in progress writes its own level over this value on the next frame.
    ReapplyVolume();
}

void PlaylistPlayer::UpdateVolumeFade() {
    if (_fadeState != 1 || _activeSource == nullptr) return;
    const SoundDirector* director = SoundDirector::InstanceNoLog().Get();
    if (director == nullptr) return;
    const float now = eng::Time::unscaledTime();
    const float progress =
        std::clamp(1.0f - (_fadeEndTime - now) / (_fadeEndTime - _fadeStartTime), 0.0f, 1.0f);
    float level = _fadeFromVolume + progress * (_fadeToVolume - _fadeFromVolume);
    level =
        _fadeToVolume >= _fadeFromVolume ? std::min(level, _fadeToVolume) : std::max(level, _fadeToVolume);
    // The fade moves the playlist volume and not the source volume, so a song that starts during
    // the fade takes part in it.
    playlistVolume = level;
    ReapplyVolume();
    if (now < _fadeEndTime) return;
    if (director->stopMusicAtZeroFade && _fadeToVolume == 0.0f) Stop(false);
    // Idle before the action runs, so an action that starts another fade keeps it.
    _fadeState = 0;
    // Moved to a local first, because an action that starts another fade assigns the member while
    // it is still running.
    const std::function<void()> finished = std::move(_fadeFinishedCallback);
    _fadeFinishedCallback = nullptr;
    if (finished) finished();
}

// Ducking.

void PlaylistPlayer::DuckForTime(float soundLength, float unduckSeconds, float pitch, float riseStartFraction,
                                 float duckDecibels) {
    if (SoundDirector::IsWarming() || NeedsInitialization() || _isCrossfading) return;
    // The time the sound is really heard: 4 s at pitch 2 last 2 s.
    const float length = soundLength / PositivePitch(pitch);
    _duckDecibels = duckDecibels;
    // A duck of d decibels multiplies the level by 10^(d / 20); silence stays silent.
    _duckedVolume = std::pow(10.0f, (20.0f * std::log10(unduckedVolume) + duckDecibels) / 20.0f);
    _duckRange = unduckedVolume - _duckedVolume;
    duckState = 1;
    const float now = eng::Time::unscaledTime();
    _duckRiseStartTime = now + length * riseStartFraction;
    // The rise ends with the sound at the latest. For a 2 s sound with fraction 0.5 and 3 s to
    // unduck, it begins after 1 s and would end after 4 s, so it is cut to 2 s.
    _duckEndTime = std::min(_duckRiseStartTime + unduckSeconds, now + length);
}

void PlaylistPlayer::UpdateDucking() {
    eng::AudioSource& active = *_activeSource;
    // State 1 drops the volume in one step, state 2 holds it and then raises it, and 0 means no
    // duck. Until the rise begins the volume is left as it is.
    if (duckState == 1) {
        active.SetVolume(_duckedVolume);
        duckState = 2;
        return;
    }
    if (duckState != 2) return;
    const float now = eng::Time::realtimeSinceStartup();
    if (now >= _duckEndTime) {
        active.SetVolume(unduckedVolume);
        duckState = 0;
    } else if (now >= _duckRiseStartTime) {
        // This branch is reached only between the start and the end of the rise, so the divisor is
        // above 0. Half-way from 0.4 with a range of 0.4, the level is 0.6.
        active.SetVolume(_duckedVolume +
                         _duckRange * (now - _duckRiseStartTime) / (_duckEndTime - _duckRiseStartTime));
    }
}

// Pause and mute.

void PlaylistPlayer::Pause() {
    if (NeedsInitialization() || _activeSource == nullptr || _transitionSource == nullptr) return;
    if (_activeSource->clip() != nullptr) _activeSource->Pause();
    // A second pause keeps the first time, since the scheduled song's remaining wait must be
    // measured from when the music really stopped.
    if (!_pausedDspTime) _pausedDspTime = eng::AudioSettings::dspTime();
    if (_transitionSource->clip() != nullptr) _transitionSource->Pause();
}

void PlaylistPlayer::RequeueAfterPause(eng::AudioSource& source, std::optional<double> wait) {
    if (!wait) return;
    // The old schedule refers to a DSP time that may have passed during the pause, so it is
    // dropped and the source queued again with the wait it had left. Without a known wait the
    // source is not touched.
    source.Stop();
    ScheduleSource(source, true, *wait);
}

bool PlaylistPlayer::Unpause() {
    if (NeedsInitialization()) return false;
    if (State() != PlaylistPlayState::Paused) {
        _pausedDspTime.reset();
        return false;
    }
    // Paused was reported because of the transition source, and there is no current song to
    // resume, so the playlist starts over. The state also guarantees that both sources exist.
    if (_activeSource->clip() == nullptr) {
        _pausedDspTime.reset();
        if (!_hasPlaylist) return false;
        InitializePlaylist(true);
        return true;
    }
    // The wait a queued song had left when the player paused, taken before the pause time is cleared.
    std::optional<double> wait;
    // A song due at 130 when the player paused at 124 has 6 s left; resumed at 200, it starts at
    // 206. It must be read before either source is queued again, as that overwrites the scheduled
    // start.
    if (_pausedDspTime && _scheduledStartDsp) wait = *_scheduledStartDsp - *_pausedDspTime;
    const eng::Ref<eng::Object> user(gameObject().Get());

    // No recorded delay means the song was already playing, so it continues from its position. A
    // recorded one means it was still waiting for its start and has to be scheduled again.
    if (!RecordedDelay(_activeSource.Get())) {
        _activeSource->Play();
        _framesPlaying = 0;
        AudioHelpers::AddClipUser(_activeSource->clip().Get(), user);
    } else {
        RequeueAfterPause(*_activeSource, wait);
    }
    eng::AudioSource& transition = *_transitionSource;
    if (RecordedDelay(&transition)) {
        RequeueAfterPause(transition, wait);
    } else if (transition.clip() != nullptr) {
        transition.Play();
        AudioHelpers::AddClipUser(transition.clip().Get(), user);
    }
    // Cleared on every resume, so a later pause measures its own wait.
    _pausedDspTime.reset();
    return true;
}

void PlaylistPlayer::ToggleMute() {
    // Outside play mode muting is a plain setting, so no start-up is needed for it.
    if (eng::Application::isPlaying() && NeedsInitialization()) return;
    SetIsMuted(!isMuted);
}

void PlaylistPlayer::SetIsMuted(bool muted) {
    isMuted = muted;
    if (eng::Application::isPlaying()) {
        if (_audioSource1 != nullptr) _audioSource1->SetMute(muted);
        if (_audioSource2 != nullptr) _audioSource2->SetMute(muted);
        return;
    }
    // The two source members are filled by Awake, so outside play mode the sources are looked up
    // on the object.
    for (const eng::Ref<eng::AudioSource>& source : GetComponents<eng::AudioSource>()) source->SetMute(muted);
}

void PlaylistPlayer::SetMixerGroup(eng::Ref<eng::AudioMixerGroup> group) {
    // Kept even when the sources are not known yet; Awake then passes it to them.
    mixerGroup = group;
    if (_audioSource1 != nullptr) _audioSource1->SetOutputAudioMixerGroup(group);
    if (_audioSource2 != nullptr) _audioSource2->SetOutputAudioMixerGroup(group);
}

// Requests by name.

bool PlaylistPlayer::SongNameMatches(const SongSetting& song, std::string_view name, bool orSongName) {
    if (song.songLocation == SongLocation::ResourceFile)
        return song.resourceFileName == name || (orSongName && song.songName == name);
    return song.clip != nullptr && song.clip->name() == name;
}

bool PlaylistPlayer::CanRunWithPlaylist(std::string_view operation) {
    if (NeedsInitialization()) return false;
    if (_hasPlaylist) return true;
    SoundDirector::LogPlaylistNotAssigned(PlayerName(), operation);
    return false;
}

namespace {

std::string SongNotFound(std::string_view song, std::string_view player) {
    std::string message(text::kSongNotFoundBefore);
    message.append(song).append(text::kSongNotFoundMiddle).append(player).append(text::kSongNotFoundAfter);
    return message;
}

}  // namespace

bool PlaylistPlayer::PlaySongByName(std::string_view songName) {
    if (!CanRunWithPlaylist(text::kOpPlaySong)) return false;
    const std::vector<SongSetting>& songs = _currentPlaylist.songs;
    // The whole list is searched for an alias first, so an alias on a later song wins over a
    // matching clip or file name on an earlier one.
    auto found =
        std::find_if(songs.begin(), songs.end(), [&](const SongSetting& s) { return s.alias == songName; });
    if (found == songs.end()) {
        found = std::find_if(songs.begin(), songs.end(),
                             [&](const SongSetting& s) { return SongNameMatches(s, songName, true); });
    }
    if (found == songs.end()) {
        eng::Debug::LogWarning(SongNotFound(songName, PlayerName()));
        return false;
    }
    // A copy: the start may reload the playlist's songs.
    const SongSetting song = *found;
    // Playing in order continues after this song. The shuffle list is not changed, so the song can
    // still come up there.
    _currentSongIndex = song.songIndex;
    PlaySongEntry(song, SongChangeMode::Immediate);
    // Means that the song was found and handed on; a clip that is missing or still loading does
    // not change the result.
    return true;
}

void PlaylistPlayer::QueueSongByName(std::string_view songName, bool scheduleNow) {
    if (!CanRunWithPlaylist(text::kOpQueueSong)) return;
    // With nothing playing there is no song to wait for, so the request becomes an ordinary start.
    // That path also accepts aliases, while queueing matches only clip and file names.
    if (!_activeSource->isPlaying()) {
        PlaySongByName(songName);
        return;
    }
    const std::vector<SongSetting>& songs = _currentPlaylist.songs;
    const auto found = std::find_if(songs.begin(), songs.end(), [&](const SongSetting& s) {
        return SongNameMatches(s, songName, false);
    });
    if (found == songs.end()) {
        eng::Debug::LogWarning(SongNotFound(songName, PlayerName()));
        return;
    }
    // The current song has to end for the queue to get its turn, so its loop is switched off.
    _activeSource->SetLoop(false);
    _songQueue.push_back(*found);
    // The song must be in the queue by now, because the request takes its choice from there.
    if (CanScheduleGapless() && scheduleNow) RequestSongChange(SongChangeMode::Schedule);
}

void PlaylistPlayer::EndAfterCurrentSong() {
    if (!CanRunWithPlaylist(text::kOpEndAfterSong)) return;
    if (!_activeSource->isPlaying()) {
        eng::Debug::Log(text::kNothingPlayingEnd);
        return;
    }
    _activeSource->SetLoop(false);
    _songQueue.clear();
    // With this off, RunSongHandling ends the playlist as soon as the source stops. It stays off
    // afterwards, so later songs do not advance by themselves until it is set again.
    autoAdvance = false;
    for (const eng::Ref<eng::AudioSource>& source : {_activeSource, _transitionSource}) {
        // A recorded delay marks a song already waiting on the DSP clock, which would start by
        // itself unless its source is stopped.
        if (RecordedDelay(source.Get())) StopSource(source);
    }
}

void PlaylistPlayer::UnloopCurrentSong() {
    if (!CanRunWithPlaylist(text::kOpUnloopSong)) return;
    if (!_activeSource->isPlaying()) {
        eng::Debug::Log(text::kNothingPlayingUnloop);
        return;
    }
    _activeSource->SetLoop(false);
    // PlaySong schedules no follower for a looped song, so it is done here once the song has an
    // end again.
    if (CanScheduleGapless() && _songQueue.empty()) RequestSongChange(SongChangeMode::Schedule);
}

// Songs.

float SongSetting::GetStartTime() const {
    switch (startMode) {
        case SongStartMode::FixedTime:
            return startTime;
        case SongStartMode::RandomTime:
            // Drawn anew on each call, so a caller that needs the same value twice must keep it.
            return eng::Random::Range(startTime, startTimeMax);
        default:
            return 0.0f;
    }
}

SongSetting SongSetting::Clone(const SongSetting& song) {
    // The song index and the saved position are not carried over; LoadPlaylistSongs numbers the
    // songs when a playlist is loaded.
    SongSetting copy;
    copy.alias = song.alias;
    copy.songLocation = song.songLocation;
    copy.clip = song.clip;
    copy.songName = song.songName;
    copy.resourceFileName = song.resourceFileName;
    copy.volume = song.volume;
    copy.pitch = song.pitch;
    copy.isEnabled = song.isEnabled;
    copy.isLooped = song.isLooped;
    copy.startTime = song.startTime;
    copy.fireStartedEvent = song.fireStartedEvent;
    copy.startedEvent = song.startedEvent;
    copy.fireEndedEvent = song.fireEndedEvent;
    copy.endedEvent = song.endedEvent;
    return copy;
}

// The manager's playlist lookup.

Playlist* SoundDirector::FindPlaylist(std::string_view name, bool logError) {
    SoundDirector* director = InstanceNoLog().Get();
    if (director == nullptr || name == text::kNoSelectionName) return nullptr;
    for (Playlist& playlist : director->playlists) {
        // Points into the manager's own list, so it holds only until that list changes;
        // LoadPlaylistSongs copies the playlist at once.
        if (playlist.playlistName == name) return &playlist;
    }
    if (logError)
        eng::Debug::LogError(Enclose(text::kUnknownPlaylistBefore, name, text::kUnknownPlaylistAfter));
    return nullptr;
}

void SoundDirector::LogPlaylistNotAssigned(std::string_view playerName, std::string_view operation) {
    std::string message(text::kPlaylistNotAssignedBefore);
    message.append(playerName).append(text::kPlaylistNotAssignedMiddle).append(operation);
    message.append(text::kPlaylistNotAssignedAfter);
    LogWarning(message);
}

}  // namespace audio
