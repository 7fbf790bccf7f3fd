#pragma once

#include <string_view>
#include <vector>

#include "audio/SoundloomScriptOrder.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace audio {

/// The playlist music component. So far only what the manager's start-up and the game call: the
/// player list and playing a song by name. The playlist player package fills both in; until then
/// they go through ForwardCalls and give their empty results.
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
};

}  // namespace audio
