#include "audio/PlaylistPlayer.h"

#include "audio/ForwardCalls.h"

namespace audio {

// Filled by the package "Audio clip loading, run-time voice changes, playlist player".
std::vector<eng::Ref<PlaylistPlayer>> PlaylistPlayer::AllPlayers() {
    const auto& hook = ForwardCalls::Get().allPlayers;
    return hook ? hook() : std::vector<eng::Ref<PlaylistPlayer>>{};
}

// Filled by the package "Audio clip loading, run-time voice changes, playlist player".
void PlaylistPlayer::ResetAllPlayers() {
    if (const auto& hook = ForwardCalls::Get().resetAllPlayers) hook();
}

// Filled by the package "Audio clip loading, run-time voice changes, playlist player".
bool PlaylistPlayer::PlaySongByName(std::string_view songName) {
    const auto& hook = ForwardCalls::Get().playSongByName;
    return hook ? hook(*this, songName) : false;
}

// Filled by the package "Audio clip loading, run-time voice changes, playlist player".
void PlaylistPlayer::DuckForTime(float soundLength, float unduckSeconds, float pitch, float riseStartFraction,
                                 float duckDecibels) {
    if (const auto& hook = ForwardCalls::Get().duckForTime) {
        hook(*this, soundLength, unduckSeconds, pitch, riseStartFraction, duckDecibels);
    }
}

namespace {

void Command(PlaylistPlayer& player, std::string_view name) {
    if (const auto& hook = ForwardCalls::Get().playerCommand) hook(player, name);
}

}  // namespace

void PlaylistPlayer::Mute() { Command(*this, "Mute"); }
void PlaylistPlayer::Unmute() { Command(*this, "Unmute"); }
void PlaylistPlayer::Pause() { Command(*this, "Pause"); }
// Nothing resumed yet: false.
bool PlaylistPlayer::Unpause() {
    Command(*this, "Unpause");
    return false;
}
void PlaylistPlayer::Stop(bool onlyFadingSource) {
    (void)onlyFadingSource;
    Command(*this, "Stop");
}
void PlaylistPlayer::ReapplyVolume() { Command(*this, "ReapplyVolume"); }

}  // namespace audio
