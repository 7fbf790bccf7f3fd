/*
 * Describes one configurable action of a sound event as plain data, with the command sets it can
 * choose from. The action type selects the category, and the command field of that category then
 * says what to do, so a single record can hold settings for several categories while one of them
 * counts. The remaining fields are parameters shared between commands. Nothing is executed here;
 * EventSounds walks a list of these records and performs them in order.
 */
#pragma once

#include <string>
#include <vector>

#include "audio/AudioConstants.h"
#include "engine/audio/AudioMixerSnapshot.h"
#include "engine/core/Declare.h"
#include "engine/core/Ref.h"

namespace audio {

/// The category of an event-sound action.
enum class EventActionType {
    PlaySound = 0,
    GroupControl = 1,
    BusControl = 2,
    PlaylistControl = 3,
    CustomEvent = 4,
    GlobalControl = 5,
    MixerSnapshot = 6,
    SavedSetting = 7,
};

// The numbers are local to each command enum: 2 is FadeOut here, Mute in BusCommand and
// FadeToVolume in PlaylistCommand. A raw value therefore means nothing without the action type
// beside it. The values are written out so that moving an enumerator does not renumber the others.
enum class GroupCommand {
    None = 0,
    FadeToVolume = 1,
    FadeOut = 2,
    Mute = 3,
    Pause = 4,
    Solo = 5,
    Stop = 6,
    Unmute = 7,
    Resume = 8,
    Unsolo = 9,
    StopAllOfTransform = 10,
    PauseAllOfTransform = 11,
    ResumeAllOfTransform = 12,
    StopGroupOfTransform = 13,
    PauseGroupOfTransform = 14,
    ResumeGroupOfTransform = 15,
    FadeOutGroupOfTransform = 16,
    RefillQueue = 17,
    RouteToBus = 18,
    GlidePitch = 19,
    Toggle = 20,
    ToggleOfTransform = 21,
    FadeOutAllOfTransform = 22,
};

enum class BusCommand {
    None = 0,
    FadeToVolume = 1,
    Mute = 2,
    Pause = 3,
    Solo = 4,
    Unmute = 5,
    Resume = 6,
    Unsolo = 7,
    Stop = 8,
    ChangePitch = 9,
    ToggleMute = 10,
    StopOfTransform = 11,
    PauseOfTransform = 12,
    ResumeOfTransform = 13,
    GlidePitch = 14,
};

enum class PlaylistCommand {
    None = 0,
    ChangePlaylist = 1,
    FadeToVolume = 2,
    PlaySong = 3,
    PlayRandomSong = 4,
    PlayNextSong = 5,
    Pause = 6,
    Resume = 7,
    Stop = 8,
    Mute = 9,
    Unmute = 10,
    ToggleMute = 11,
    Restart = 12,
    Start = 13,
    StopLoopingCurrentSong = 14,
    StopPlaylistAfterCurrentSong = 15,
    QueueSong = 16,
};

enum class CustomEventCommand { None = 0, Fire = 1 };

enum class GlobalCommand {
    None = 0,
    PauseAllGroups = 1,
    ResumeAllGroups = 2,
    StopAllGroups = 3,
    StopEverything = 4,
    PauseEverything = 5,
    ResumeEverything = 6,
    MuteEverything = 7,
    UnmuteEverything = 8,
    SetMasterVolume = 9,
    SetMusicMasterVolume = 10,
};

enum class SnapshotCommand { None = 0, Snapshot = 1, Blend = 2 };

enum class SavedSettingCommand {
    None = 0,
    BusVolume = 1,
    GroupVolume = 2,
    MasterVolume = 3,
    MusicMasterVolume = 4,
    ToggleGroupsMuted = 5,
    ToggleMusicMuted = 6,
};

enum class PitchGlideMode { None = 0, Up = 1, Down = 2 };

/// 0: the slider's value when the event is the slider's; 1: the action's own value.
enum class ActionValueSource { Slider = 0, Own = 1 };

/// 0: the named variation; 1: a random one.
enum class VariationChoice { Named = 0, Random = 1 };

/// One snapshot of a blend and its weight.
struct SnapshotWeight {
    eng::Ref<eng::AudioMixerSnapshot> snapshot;
    float weight = 1.0f;
    ENG_RECORD_FIELDS(snapshot, weight)
};

/// One thing an event does: play a group, or send one of the manager's commands.
struct EventSoundAction {
    std::string soundGroup = std::string(text::kNoSelectionName);
    bool allPlaylistPlayers = false;
    // With this or `allBuses` set there is no single name to look up, so
    // EventSounds::RestoreSlider loads no saved group or bus volume for the action.
    bool allSoundGroups = false;
    bool allBuses = false;
    float volume = 1.0f;
    bool useFixedPitch = false;
    float pitch = 1.0f;
    PitchGlideMode pitchGlide = PitchGlideMode::None;
    float glideAmount = 1.0f;
    float glideTime = 1.0f;
    float delaySound = 0.0f;
    // Decides which of the command fields below applies. Each of them starts at None, so a new
    // action is a PlaySound with no group selected and no command set in any other category.
    EventActionType actionType = EventActionType::PlaySound;
    PlaylistCommand playlistCommand = PlaylistCommand::None;
    GroupCommand groupCommand = GroupCommand::None;
    BusCommand busCommand = BusCommand::None;
    CustomEventCommand customEventCommand = CustomEventCommand::None;
    GlobalCommand globalCommand = GlobalCommand::None;
    SnapshotCommand snapshotCommand = SnapshotCommand::None;
    eng::Ref<eng::AudioMixerSnapshot> snapshot;
    float snapshotTransitionTime = 1.0f;
    // Parentheses matter: this makes one default entry, with an empty snapshot and weight 1, so
    // the list starts with a row to fill in.
    std::vector<SnapshotWeight> snapshotWeights = std::vector<SnapshotWeight>(1);
    SavedSettingCommand savedSettingCommand = SavedSettingCommand::None;
    std::string busName;
    std::string playlistName;
    std::string playlistPlayerName;
    bool startPlaylist = true;
    float targetVolume = 0.0f;
    float fadeTime = 1.0f;
    bool stopAfterFade = false;
    bool restoreVolumeAfterFade = false;
    // Besides choosing the value, Slider makes a SavedSetting action eligible for RestoreSlider,
    // which moves the slider to the stored volume on enable. Actions set to Own are passed over
    // there.
    ActionValueSource valueSource = ActionValueSource::Slider;
    std::string songName = std::string(text::kNoSelectionName);
    VariationChoice variationChoice = VariationChoice::Random;
    std::string variationName;
    std::string customEventName;
    // Editor-only: a label and whether the action is expanded.
    std::string label;
    bool isExpanded = true;
    ENG_RECORD_FIELDS(soundGroup, allPlaylistPlayers, allSoundGroups, allBuses, volume, useFixedPitch, pitch,
                      pitchGlide, glideAmount, glideTime, delaySound, actionType, playlistCommand,
                      groupCommand, busCommand, customEventCommand, globalCommand, snapshotCommand, snapshot,
                      snapshotTransitionTime, snapshotWeights, savedSettingCommand, busName, playlistName,
                      playlistPlayerName, startPlaylist, targetVolume, fadeTime, stopAfterFade,
                      restoreVolumeAfterFade, valueSource, songName, variationChoice, variationName,
                      customEventName, label, isExpanded)

    /// Whether the action fades a group, a bus or a playlist player.
    bool IsFadeCommand() const {
        // The type is tested before the command because commands of other categories may still
        // hold old values. A BusControl action with busCommand Mute and a leftover groupCommand
        // FadeOut gives false; changing its type to GroupControl gives true. Types without a case
        // here, such as MixerSnapshot, give false even though they may have a transition time.
        switch (actionType) {
            case EventActionType::GroupControl:
                return groupCommand == GroupCommand::FadeToVolume || groupCommand == GroupCommand::FadeOut ||
                       groupCommand == GroupCommand::FadeOutGroupOfTransform;
            case EventActionType::BusControl:
                return busCommand == BusCommand::FadeToVolume;
            case EventActionType::PlaylistControl:
                return playlistCommand == PlaylistCommand::FadeToVolume;
            default:
                return false;
        }
    }
};

}  // namespace audio
