#pragma once

#include <string>
#include <vector>

#include "audio/AudioConstants.h"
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

enum class SongLocation : int { Clip = 0, ResourceFile = 1 };
enum class SongStartMode : int { FromBeginning = 0, FixedTime = 1, RandomTime = 2 };
/// How a new song's start position is chosen; other values start every song from its beginning.
enum class SongTransitionType : int { Normal = 1, ResumePosition = 3, Synchronized = 5 };

/// One song of a playlist.
struct SongSetting {
    /// Extra name, searched first by name lookups.
    std::string alias;
    SongLocation songLocation = SongLocation::Clip;
    eng::Ref<eng::AudioClip> clip;
    /// Second name of a resource song.
    std::string songName;
    /// Resource path of a resource song.
    std::string resourceFileName;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool isEnabled = true;
    /// The song's source loops; a looping song never changes by itself.
    bool isLooped = false;
    SongStartMode startMode = SongStartMode::FromBeginning;
    /// Seconds: the fixed start, or the lower bound of a random start.
    float startTime = 0.0f;
    float startTimeMax = 0.0f;
    bool fireStartedEvent = false;
    std::string startedEvent;
    bool fireEndedEvent = false;
    std::string endedEvent;
    ENG_RECORD_FIELDS(alias, songLocation, clip, songName, resourceFileName, volume, pitch, isEnabled,
                      isLooped, startMode, startTime, startTimeMax, fireStartedEvent, startedEvent,
                      fireEndedEvent, endedEvent)

    // Run time.
    /// Sample position at which the song was last replaced, valid with `hasSavedPosition`.
    int savedTimeSamples = 0;
    bool hasSavedPosition = false;
    /// The song's position in its playlist, set whenever a player loads the playlist.
    int songIndex = 0;

    /// Seconds into the clip at which the song starts: the fixed time, a random time in
    /// [startTime, startTimeMax], or 0.
    float GetStartTime() const;
    /// A new song with the defaults and the settings of `song` copied, except the start mode, the
    /// random start's upper bound and the run-time fields.
    static SongSetting Clone(const SongSetting& song);
};

struct Playlist {
    /// Not read by playback.
    bool isExpanded = true;
    std::string playlistName{text::kDefaultPlaylistName};
    int songTransitionType = static_cast<int>(SongTransitionType::Normal);
    std::vector<SongSetting> songs;
    /// 0 takes the manager's crossfade time, any other value `crossfadeSeconds`.
    int crossfadeMode = 0;
    float crossfadeSeconds = 1.0f;
    /// A song started while nothing plays fades in over the crossfade time.
    bool fadeInFromSilence = false;
    /// When playback ends, fade out over the crossfade time before stopping.
    bool fadeOutAtEnd = false;
    bool loadResourcesAsync = true;
    /// Made at run time.
    bool isTemporary = false;
    ENG_RECORD_FIELDS(isExpanded, playlistName, songTransitionType, songs, crossfadeMode, crossfadeSeconds,
                      fadeInFromSilence, fadeOutAtEnd, loadResourcesAsync, isTemporary)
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
