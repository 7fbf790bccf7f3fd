#pragma once

#include <string>
#include <utility>
#include <vector>

#include "audio/AudioConstants.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Declare.h"
#include "engine/core/Ref.h"

// Plain records held in the SoundDirector's settings: duck settings, songs, playlists, custom-event
// definitions and their categories.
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

/// Who may receive a custom event.
enum class CustomEventReceiveMode : int {
    /// Every registered receiver of the name.
    Always = 0,
    /// Registered receivers whose transform is within `distanceThreshold` of the origin.
    WhenDistanceLessThan = 1,
    /// Registered receivers at `distanceThreshold` or farther.
    WhenDistanceMoreThan = 2,
    /// None: the event is switched off.
    Never = 3,
    /// Registered receivers whose transform is the origin.
    OnSameGameObject = 4,
    /// Receiver components below the origin (not on it).
    OnChildGameObject = 5,
    /// Receiver components above the origin (not on it).
    OnParentGameObject = 6,
    OnSameOrChildGameObject = 7,
    OnSameOrParentGameObject = 8,
};

/// How the chosen receivers are cut down: all of them, the closest ones or randomly picked ones.
enum class CustomEventReceiverFilter : int { All = 0, Closest = 1, Random = 2 };

/// A named signal the manager delivers to the receivers that subscribe to it.
struct CustomEventDefinition {
    CustomEventDefinition() = default;
    explicit CustomEventDefinition(std::string name) : eventName(name), editName(std::move(name)) {}

    /// Unique by convention; lookups take the first match.
    std::string eventName;
    /// A second copy of the name, not read at run time.
    std::string editName;
    /// Not read at run time.
    bool isEditing = false;
    bool isExpanded = true;
    CustomEventReceiveMode receiveMode = CustomEventReceiveMode::Always;
    /// World units for the two distance modes.
    float distanceThreshold = 1.0f;
    CustomEventReceiverFilter receiverFilter = CustomEventReceiverFilter::All;
    /// How many receivers the closest and random filters keep (below 0 counts as 0).
    int filterCount = 1;
    /// Made at run time.
    bool isTemporary = false;
    /// Run time: the frame count of the last delivery; -1 until it fires.
    int lastFiredFrame = -1;
    std::string categoryName{text::kDefaultCategoryName};
    ENG_RECORD_FIELDS(eventName, editName, isEditing, isExpanded, receiveMode, distanceThreshold,
                      receiverFilter, filterCount, isTemporary, categoryName)
};

/// A group of custom events; the manager starts with the default one.
struct CustomEventCategory {
    std::string categoryName{text::kDefaultCategoryName};
    /// Not read at run time.
    bool isExpanded = true;
    /// Made at run time.
    bool isTemporary = false;
    /// Not read at run time.
    std::string editName{text::kDefaultCategoryName};
    ENG_RECORD_FIELDS(categoryName, isExpanded, isTemporary, editName)
};

}  // namespace audio
