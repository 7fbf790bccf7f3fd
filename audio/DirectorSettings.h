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
    /// The group whose plays duck the music.
    std::string groupName = "[None]";
    /// Fraction of the ducking sound's play time after which the music starts to come back.
    float riseStartFraction = 0.5f;
    /// Seconds the music takes to come back to full volume.
    float unduckSeconds = 1.0f;
    /// How far the music is lowered, in decibels.
    float duckCutDecibels = -6.0f;
    /// Made at run time.
    bool isTemporary = false;
    ENG_RECORD_FIELDS(groupName, riseStartFraction, unduckSeconds, duckCutDecibels, isTemporary)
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
