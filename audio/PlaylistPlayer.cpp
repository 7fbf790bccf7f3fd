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

}  // namespace audio
