#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Declare.h"
#include "engine/core/Ref.h"

// Plain records held in the SoundDirector's settings. They carry the fields the manager reads so far;
// the playlist, ducking and custom-event packages complete them.
namespace audio {

/// A group whose plays duck the music.
struct GroupDuckSetting {
    std::string soundType;
    float riseVolStart = 0.5f;
    float unduckTime = 1.0f;
    float duckedVolumeCut = -6.0f;
    ENG_RECORD_FIELDS(soundType, riseVolStart, unduckTime, duckedVolumeCut)
};

/// One song of a playlist.
struct SongSetting {
    std::string alias;
    eng::Ref<eng::AudioClip> clip;
    std::string songName;
    std::string resourceFileName;
    ENG_RECORD_FIELDS(alias, clip, songName, resourceFileName)
};

struct Playlist {
    std::string playlistName;
    std::vector<SongSetting> songs;
    ENG_RECORD_FIELDS(playlistName, songs)
};

struct CustomEventDefinition {
    std::string eventName;
    /// The frame the event last fired in; -1 until it fires.
    int lastFiredFrame = -1;
    ENG_RECORD_FIELDS(eventName)
};

struct CustomEventCategory {
    std::string catName = "[Uncategorized]";
    ENG_RECORD_FIELDS(catName)
};

}  // namespace audio
