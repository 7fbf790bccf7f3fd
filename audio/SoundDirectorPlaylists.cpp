// SoundDirector's playlist control: the playlist list, song edits, the music mute and the commands
// that steer one, the only or every playlist player.
#include <string>
#include <utility>
#include <vector>

#include "audio/AudioConstants.h"
#include "audio/PlaylistPlayer.h"
#include "audio/SoundDirector.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Debug.h"
#include "engine/core/runtime/NumberText.h"

namespace audio {

namespace {

// The two error texts differ only in their beginning, so the operation and the ending are joined
// here for both.
std::string OperationError(std::string_view before, std::string_view operation) {
    std::string message(before);
    message.append(operation).append(text::kPlayerOperationAfter);
    return message;
}

// The players a one-player command addresses: the named one, or the only one; none after the error.
std::vector<eng::Ref<PlaylistPlayer>> Targets(std::string_view playerName, std::string_view operation) {
    // The reserved name stands for whichever player exists, provided there is exactly one. Having
    // none or several is an error, since the command would not know which to address.
    if (playerName == text::kOnlyPlaylistPlayerName) {
        std::vector<eng::Ref<PlaylistPlayer>> players = PlaylistPlayer::AllPlayers();
        if (!SoundDirector::RequireSinglePlaylistPlayer(players, operation)) return {};
        return players;
    }
    eng::Ref<PlaylistPlayer> player = PlaylistPlayer::FindPlayerByName(playerName, true);
    if (player == nullptr) return {};
    return {player};
}

// References whose player is gone are skipped, so one destroyed player does not stop the command
// from reaching the others.
template <class Fn>
void ForEach(const std::vector<eng::Ref<PlaylistPlayer>>& players, Fn fn) {
    for (const eng::Ref<PlaylistPlayer>& player : players) {
        if (PlaylistPlayer* p = player.Get()) fn(*p);
    }
}

// Unlike OnOne, having no players at all is not an error here: the loop simply has nothing to do.
template <class Fn>
void OnAll(Fn fn) {
    ForEach(PlaylistPlayer::AllPlayers(), fn);
}

// When Targets finds no player the list is empty and fn is not called, so callers need no check of
// their own.
template <class Fn>
void OnOne(std::string_view playerName, std::string_view operation, Fn fn) {
    ForEach(Targets(playerName, operation), fn);
}

// Muting (or unmuting) every player sets (or clears) the manager's music mute first.
void SetMute(const std::vector<eng::Ref<PlaylistPlayer>>& targets, bool muted) {
    if (targets.empty()) return;
    // Compares counts to see whether the command reaches everyone. With one player in the scene,
    // muting it by name (1 of 1) also sets the manager's mute; with three players, naming one (1
    // of 3) leaves that setting as it is. The targets are muted below in both cases.
    if (targets.size() == PlaylistPlayer::AllPlayers().size()) SoundDirector::SetMusicMuted(muted);
    ForEach(targets, [muted](PlaylistPlayer& p) { p.SetIsMuted(muted); });
}

// Both ends of the range are allowed, and NaN fails both comparisons, so it is refused like any
// value outside 0 to 1. The refusal is logged here, so callers just return.
bool FadeTargetValid(float targetVolume) {
    if (targetVolume >= 0.0f && targetVolume <= 1.0f) return true;
    std::string message(text::kPlayerFadeRangeBefore);
    message.append(eng::FormatFloat(targetVolume)).append(text::kPlayerFadeRangeAfter);
    eng::Debug::LogError(message);
    return false;
}

}  // namespace

// The playlist list and its songs.

std::vector<Playlist>* SoundDirector::Playlists() {
    // Hands out the manager's own list, so edits through the pointer change it directly. It is
    // null without a manager and must not be kept beyond the manager's life.
    SoundDirector* director = InstanceNoLog().Get();
    return director != nullptr ? &director->playlists : nullptr;
}

// Appends at the end and does not look for duplicates, so adding the same clip twice gives two
// entries. Pitch and volume are stored as given, without a range check. An unknown playlist
// changes nothing.
void SoundDirector::AddSongToPlaylist(std::string_view playlistName, eng::Ref<eng::AudioClip> clip, bool loop,
                                      float pitch, float volume) {
    Playlist* playlist = FindPlaylist(playlistName, true);
    if (playlist == nullptr) return;
    SongSetting song;
    song.clip = std::move(clip);
    song.isEnabled = true;
    song.isLooped = loop;
    song.pitch = pitch;
    song.volume = volume;
    // The push may move the songs to new storage, so references into the list taken earlier are no
    // longer valid.
    playlist->songs.push_back(std::move(song));
}

void SoundDirector::ChangeSongPitch(std::string_view playlistName, std::string_view songName, float pitch) {
    Playlist* playlist = FindPlaylist(playlistName, true);
    if (playlist == nullptr) return;
    for (SongSetting& song : playlist->songs) {
        // An empty song name matches every song of the playlist. Otherwise the alias or the song
        // name must match exactly, and all matches are changed, not just the first.
        if (songName.empty() || song.alias == songName || song.songName == songName) song.pitch = pitch;
    }
}

// Resolving players.

eng::Ref<PlaylistPlayer> SoundDirector::OnlyPlaylistPlayer() {
    const std::vector<eng::Ref<PlaylistPlayer>> players = PlaylistPlayer::AllPlayers();
    if (players.empty()) {
        eng::Debug::LogError(text::kNoPlaylistPlayers);
        return {};
    }
    // With several players this returns the first without complaint; the stricter test for exactly
    // one is RequireSinglePlaylistPlayer.
    return players.front();
}

// Logs its own error, worded for none or for too many, and names the operation, so a caller only
// has to stop on false.
bool SoundDirector::RequireSinglePlaylistPlayer(const std::vector<eng::Ref<PlaylistPlayer>>& players,
                                                std::string_view operationText) {
    if (players.empty()) {
        LogError(OperationError(text::kNoPlayerForOperationBefore, operationText));
        return false;
    }
    if (players.size() > 1) {
        LogError(OperationError(text::kManyPlayersForOperationBefore, operationText));
        return false;
    }
    return true;
}

// Stores the setting on the manager before passing it to the players, so it is kept even when no
// player exists yet. Without a manager the players are still set.
void SoundDirector::SetMusicMuted(bool muted) {
    if (SoundDirector* director = InstanceNoLog().Get()) director->musicMuted = muted;
    OnAll([muted](PlaylistPlayer& p) { p.SetIsMuted(muted); });
}

// Commands.

void SoundDirector::BeginPlaylist(std::string_view playlistName) {
    // Shares the one-player path, so a player that cannot be resolved is reported there under the
    // same operation text.
    BeginPlaylistOnPlayer(OnlyPlaylistPlayerName, playlistName);
}

void SoundDirector::BeginPlaylistOnPlayer(std::string_view playerName, std::string_view playlistName) {
    OnOne(playerName, text::kOpBeginPlaylist, [&](PlaylistPlayer& p) { p.BeginPlaylist(playlistName); });
}

void SoundDirector::SwitchPlaylistOnPlayer(std::string_view playerName, std::string_view playlistName,
                                           bool playFirstSong) {
    OnOne(playerName, text::kOpSwitchPlaylist,
          [&](PlaylistPlayer& p) { p.SwitchPlaylist(playlistName, playFirstSong); });
}

void SoundDirector::RestartAllPlaylistPlayers() {
    OnAll([](PlaylistPlayer& p) { p.RestartCurrentPlaylist(); });
}

void SoundDirector::RestartPlaylistPlayer(std::string_view playerName) {
    OnOne(playerName, text::kOpRestartPlaylist, [](PlaylistPlayer& p) { p.RestartCurrentPlaylist(); });
}

void SoundDirector::AdvanceAllPlaylistPlayers() {
    OnAll([](PlaylistPlayer& p) { p.AdvanceSong(); });
}

void SoundDirector::AdvancePlaylistPlayer(std::string_view playerName) {
    OnOne(playerName, text::kOpAdvanceSong, [](PlaylistPlayer& p) { p.AdvanceSong(); });
}

void SoundDirector::PlayRandomSongOnAllPlayers() {
    OnAll([](PlaylistPlayer& p) { p.PlayAnyRandomSong(); });
}

void SoundDirector::PlayRandomSongOnPlayer(std::string_view playerName) {
    OnOne(playerName, text::kOpRandomSong, [](PlaylistPlayer& p) { p.PlayAnyRandomSong(); });
}

bool SoundDirector::PlaySongOnPlayer(std::string_view playerName, std::string_view songName) {
    // Stays false when no player could be resolved, so the caller cannot tell that from a song the
    // player did not start; only the first case logs the operation error from Targets.
    bool played = false;
    OnOne(playerName, text::kOpPlaySong, [&](PlaylistPlayer& p) { played = p.PlaySongByName(songName); });
    return played;
}

void SoundDirector::QueueSongOnPlayer(std::string_view playerName, std::string_view songName) {
    OnOne(playerName, text::kOpQueueSong, [&](PlaylistPlayer& p) { p.QueueSongByName(songName, true); });
}

void SoundDirector::UnloopSongOnAllPlayers() {
    OnAll([](PlaylistPlayer& p) { p.UnloopCurrentSong(); });
}

void SoundDirector::UnloopSongOnPlayer(std::string_view playerName) {
    OnOne(playerName, text::kOpUnloopSong, [](PlaylistPlayer& p) { p.UnloopCurrentSong(); });
}

void SoundDirector::EndAllPlayersAfterSong() {
    OnAll([](PlaylistPlayer& p) { p.EndAfterCurrentSong(); });
}

void SoundDirector::EndPlayerAfterSong(std::string_view playerName) {
    OnOne(playerName, text::kOpEndAfterSong, [](PlaylistPlayer& p) { p.EndAfterCurrentSong(); });
}

void SoundDirector::FadeAllPlaylistPlayers(float targetVolume, float seconds) {
    // Checked once before the loop, so a bad volume gives one error and no player starts to fade.
    if (!FadeTargetValid(targetVolume)) return;
    OnAll([&](PlaylistPlayer& p) { p.FadeVolumeTo(targetVolume, seconds); });
}

void SoundDirector::FadePlaylistPlayer(std::string_view playerName, float targetVolume, float seconds) {
    const std::vector<eng::Ref<PlaylistPlayer>> targets = Targets(playerName, text::kOpFadePlayer);
    // Players are resolved first: if that fails, its error is the only one logged and the volume
    // is not looked at.
    if (targets.empty() || !FadeTargetValid(targetVolume)) return;
    ForEach(targets, [&](PlaylistPlayer& p) { p.FadeVolumeTo(targetVolume, seconds); });
}

// Passes the full list of players, so SetMute also sets the manager's music mute. With no players
// it returns before that, and the manager's setting stays as it was.
void SoundDirector::MuteAllPlaylistPlayers() { SetMute(PlaylistPlayer::AllPlayers(), true); }

void SoundDirector::MutePlaylistPlayer(std::string_view playerName) {
    SetMute(Targets(playerName, text::kOpMuteOrPause), true);
}

void SoundDirector::UnmuteAllPlaylistPlayers() { SetMute(PlaylistPlayer::AllPlayers(), false); }

void SoundDirector::UnmutePlaylistPlayer(std::string_view playerName) {
    SetMute(Targets(playerName, text::kOpMuteOrPause), false);
}

void SoundDirector::ToggleMuteAllPlaylistPlayers() {
    // Each player flips its own state, so a mix of muted and unmuted players stays mixed. The
    // manager's music mute is not changed from here, unlike in the mute and unmute commands.
    OnAll([](PlaylistPlayer& p) { p.ToggleMute(); });
}

void SoundDirector::ToggleMutePlaylistPlayer(std::string_view playerName) {
    OnOne(playerName, text::kOpMuteOrPause, [](PlaylistPlayer& p) { p.ToggleMute(); });
}

void SoundDirector::PauseAllPlaylistPlayers() {
    OnAll([](PlaylistPlayer& p) { p.Pause(); });
}

void SoundDirector::PausePlaylistPlayer(std::string_view playerName) {
    // Pausing shares its operation text with the mute commands, so an error about the player reads
    // the same for both.
    OnOne(playerName, text::kOpMuteOrPause, [](PlaylistPlayer& p) { p.Pause(); });
}

void SoundDirector::ResumeAllPlaylistPlayers() {
    OnAll([](PlaylistPlayer& p) { p.Unpause(); });
}

void SoundDirector::ResumePlaylistPlayer(std::string_view playerName) {
    OnOne(playerName, text::kOpResume, [](PlaylistPlayer& p) { p.Unpause(); });
}

void SoundDirector::StopAllPlaylistPlayers() {
    OnAll([](PlaylistPlayer& p) { p.Stop(false); });
}

void SoundDirector::StopPlaylistPlayer(std::string_view playerName) {
    OnOne(playerName, text::kOpStopPlayer, [](PlaylistPlayer& p) { p.Stop(false); });
}

}  // namespace audio
