#pragma once

#include <string_view>
#include <vector>

#include "audio/SoundloomScriptOrder.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace audio {

/// The playlist music component. So far only what the manager and the game call: the player list,
/// playing a song by name, ducking and the mute, pause, stop and volume commands. The playlist player package
/// fills them in; until then they go through ForwardCalls and give their empty results.
class PlaylistPlayer : public eng::MonoBehaviour {
    // After the manager, which registers the players in its Awake.
    ENG_COMPONENT(PlaylistPlayer, eng::MonoBehaviour, eng::ExecOrder(SoundloomScriptOrder::kPlaylistPlayer))
public:
    /// Every playlist player of the loaded scenes (the cache is rebuilt after a reset); empty for now.
    static std::vector<eng::Ref<PlaylistPlayer>> AllPlayers();
    /// Drops the cache of AllPlayers.
    static void ResetAllPlayers();
    /// Plays the named song of the current playlist now; false when it cannot (always, for now).
    bool PlaySongByName(std::string_view songName);
    /// Lowers the music while a sound of `soundLength` seconds (at `pitch`) plays, bringing it back
    /// from `riseStartFraction` of that time over `unduckSeconds`.
    void DuckForTime(float soundLength, float unduckSeconds, float pitch, float riseStartFraction,
                     float duckDecibels);
    void Mute();
    void Unmute();
    void Pause();
    bool Unpause();
    void Stop(bool onlyFadingSource = false);
    /// Applies the current song's volume again (after the music master volume changed).
    void ReapplyVolume();
};

}  // namespace audio
