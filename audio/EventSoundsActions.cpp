/*
 * Carries out the actions of an event. PerformEventAction first works out the values that depend
 * on the event, namely the volume or slider value, the pitch, the variation and the spawn mode,
 * and then picks a helper by action type. The helpers turn the action's command into calls on
 * SoundDirector, SoundPrefs or an audio mixer; the group and bus helpers may repeat a command for
 * every name the director lists. They read their details from the action itself, and two of them
 * write to it: the playlist helper fills in a player name, and the group toggle changes the glide
 * mode for a moment.
 */
#include <string>
#include <vector>

#include "audio/AudioConstants.h"
#include "audio/EventSounds.h"
#include "audio/PlaySoundOutcome.h"
#include "audio/SoundDirector.h"
#include "audio/SoundPrefs.h"
#include "audio/SoundVariation.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerSnapshot.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

namespace audio {
namespace {

// The stored amount is a size and the mode supplies the sign: with glideAmount 3, Up gives 3 and
// any other mode gives -3. None would also give -3, so each caller rules out None before it asks.
float GlideChange(const EventSoundAction& action) {
    return action.pitchGlide == PitchGlideMode::Up ? action.glideAmount : -action.glideAmount;
}

// Group commands that work on the action's group alone even with allSoundGroups.
bool IsSingleGroupCommand(GroupCommand command) {
    // Commands not listed here fall to the default and are repeated for each group when
    // allSoundGroups is set, so a new command needs a choice here. The toggles must stay listed:
    // they start their sound through PerformPlay, which reads action.soundGroup and not the loop's
    // name, so repeating them would start that same group over and over.
    switch (command) {
        case GroupCommand::None:
        case GroupCommand::StopGroupOfTransform:
        case GroupCommand::PauseGroupOfTransform:
        case GroupCommand::ResumeGroupOfTransform:
        case GroupCommand::FadeOutGroupOfTransform:
        case GroupCommand::Toggle:
        case GroupCommand::ToggleOfTransform:
        case GroupCommand::FadeOutAllOfTransform:
            return true;
        default:
            return false;
    }
}

}  // namespace

// The values worked out here are shared by several action types, so the helpers don't have to know
// which event occurred. Only the custom-event case looks at the kind again.
void EventSounds::PerformEventAction(EventSoundSetting& setting, EventSoundAction& action,
                                     EventSoundKind kind) {
    // Nothing below may run without a live director, as nearly every branch calls it. The quitting
    // test comes first, so during shutdown the instance isn't even looked for.
    if (disableSounds || SoundDirector::IsQuitting() || !SoundDirector::InstanceExists()) return;
    // Both halves are needed: an action set to take its value from a slider but run by, say,
    // ButtonClicked has no fresh slider value and uses its own numbers.
    const bool useSlider =
        kind == EventSoundKind::SliderChanged && action.valueSource == ActionValueSource::Slider;
    // An empty optional says "no fixed pitch", which a plain number couldn't express, because each
    // number could also be a pitch somebody chose.
    const std::optional<float> pitch =
        action.useFixedPitch ? std::optional<float>(action.pitch) : std::nullopt;
    // A view into the action's own string, with no copy made, so the action must stay alive and
    // its variationName unchanged until the helper is done. Without a named variation the view is
    // empty.
    const std::string_view variation = action.variationChoice == VariationChoice::Named
                                           ? std::string_view(action.variationName)
                                           : std::string_view();
    // On Despawned and Disable the object is leaving play, so a sound shouldn't depend on
    // following it; it's placed where the object stands. This replaces the configured mode even if
    // that is NoPosition.
    const SoundSpawnMode mode = kind == EventSoundKind::Despawned || kind == EventSoundKind::Disable
                                    ? SoundSpawnMode::AtPosition
                                    : soundSpawnMode;
    // The two values differ only in what they use without a slider: fades take targetVolume, while
    // direct levels take volume. With targetVolume 0.2 and volume 0.8, a button click gives 0.2
    // and 0.8, but a slider event at 0.5 gives 0.5 for both.
    const float fadeTarget = useSlider ? setting.sliderValue : action.targetVolume;
    const float level = useSlider ? setting.sliderValue : action.volume;

    switch (action.actionType) {
        case EventActionType::PlaySound:
            PerformPlay(action, mode, useSlider ? setting.sliderValue : action.volume, pitch, variation);
            break;
        case EventActionType::GroupControl:
            PerformGroupCommand(action, mode, fadeTarget, pitch, variation);
            break;
        case EventActionType::BusControl:
            PerformBusCommand(action, fadeTarget);
            break;
        case EventActionType::PlaylistControl:
            PerformPlaylistCommand(action, fadeTarget);
            break;
        case EventActionType::CustomEvent:
            // An action run in answer to a custom event may not fire another one. Otherwise an
            // event whose answer fires the same event could call itself without end. The attempt
            // is logged with the object's name, and the setting's other actions aren't affected by
            // it.
            if (kind == EventSoundKind::CustomEvent) {
                SoundDirector::LogError(std::string(text::kFireWhileAnsweringBefore) + gameObject()->name() +
                                        std::string(text::kFireWhileAnsweringAfter));
                break;
            }
            // Any other command value does nothing, and without a message.
            if (action.customEventCommand == CustomEventCommand::Fire)
                SoundDirector::FireCustomEvent(action.customEventName, _transform, true);
            break;
        case EventActionType::GlobalControl:
            switch (action.globalCommand) {
                case GlobalCommand::PauseAllGroups:
                    SoundDirector::PauseAllGroups();
                    break;
                case GlobalCommand::ResumeAllGroups:
                    SoundDirector::ResumeAllGroups();
                    break;
                case GlobalCommand::StopAllGroups:
                    SoundDirector::StopAllGroups();
                    break;
                case GlobalCommand::StopEverything:
                    SoundDirector::StopEverything();
                    break;
                case GlobalCommand::PauseEverything:
                    SoundDirector::PauseEverything();
                    break;
                case GlobalCommand::ResumeEverything:
                    SoundDirector::ResumeEverything();
                    break;
                case GlobalCommand::MuteEverything:
                    SoundDirector::MuteEverything();
                    break;
                case GlobalCommand::UnmuteEverything:
                    SoundDirector::UnmuteEverything();
                    break;
                // The two master volumes are the only global commands that take a value: level,
                // which is the slider's value for a slider-driven action and action.volume
                // otherwise.
                case GlobalCommand::SetMasterVolume:
                    SoundDirector::SetMasterVolume(level);
                    break;
                case GlobalCommand::SetMusicMasterVolume:
                    SoundDirector::SetMusicMasterVolume(level);
                    break;
                default:
                    break;
            }
            break;
        // Snapshots use neither volume, pitch nor spawn mode, so the values worked out above
        // aren't passed on.
        case EventActionType::MixerSnapshot:
            PerformSnapshot(action);
            break;
        case EventActionType::SavedSetting:
            PerformSavedSetting(action, level);
            break;
        default:
            break;
    }
}

// Takes one of two paths. Without a glide it uses the director's AndCheck calls and ignores their
// result; with a glide it uses the calls that return an outcome, because it needs the voice that
// was started. The group, delay and glide come from the action, the rest from the arguments.
void EventSounds::PerformPlay(EventSoundAction& action, SoundSpawnMode mode, float volume,
                              std::optional<float> pitch, std::string_view variation) {
    const std::string_view group = action.soundGroup;
    const float delay = action.delaySound;
    // The glide mode is read from the action, not passed in. The group toggle relies on this when
    // it sets the mode to None to force this path.
    if (action.pitchGlide == PitchGlideMode::None) {
        switch (mode) {
            case SoundSpawnMode::NoPosition:
                SoundDirector::PlaySoundAndCheck(group, volume, pitch, delay, variation);
                break;
            case SoundSpawnMode::AtPosition:
                SoundDirector::PlaySoundAtTransformAndCheck(group, _transform, volume, pitch, delay,
                                                            variation);
                break;
            // Takes FollowTransform and also any number outside the enum, so an unexpected stored
            // value still plays a sound.
            default:
                SoundDirector::PlaySoundFollowingTransformAndCheck(group, _transform, volume, pitch, delay,
                                                                   variation);
                break;
        }
        return;
    }
    std::optional<PlaySoundOutcome> outcome;
    switch (mode) {
        case SoundSpawnMode::NoPosition:
            outcome = SoundDirector::PlaySound(group, volume, pitch, delay, variation);
            break;
        case SoundSpawnMode::AtPosition:
            outcome = SoundDirector::PlaySoundAtTransform(group, _transform, volume, pitch, delay, variation);
            break;
        default:
            outcome = SoundDirector::PlaySoundFollowingTransform(group, _transform, volume, pitch, delay,
                                                                 variation);
            break;
    }
    // Playing may yield no outcome, or an outcome without a voice, and then there's nothing to
    // bend. The pointer from Get is tested once more before use. With Up, glideAmount 2 and
    // glideTime 1.5, the voice receives a change of 2 over 1.5; with a downward glide the change
    // is -2.
    if (outcome && outcome->voice) {
        if (SoundVariation* voice = outcome->voice.Get())
            voice->GlidePitch({}, GlideChange(action), action.glideTime);
    }
}

// The variation is accepted but left unnamed, since no group command uses it: a toggle that starts
// a sound passes an empty one.
void EventSounds::PerformGroupCommand(EventSoundAction& action, SoundSpawnMode mode, float fadeTarget,
                                      std::optional<float> pitch, std::string_view /*variation*/) {
    // Holds its own copies of the names, so the loop isn't disturbed if a command alters the
    // director's groups. With all groups chosen and none present, the loop doesn't run at all.
    std::vector<std::string> names;
    if (action.allSoundGroups && !IsSingleGroupCommand(action.groupCommand))
        names = SoundDirector::GroupNames();
    else
        names.push_back(action.soundGroup);
    for (const std::string& name : names) {
        switch (action.groupCommand) {
            // fadeTarget may have come from a slider; the fade time and what happens after the
            // fade are always the action's own.
            case GroupCommand::FadeToVolume:
                SoundDirector::FadeGroupVolume(name, fadeTarget, action.fadeTime, {}, action.stopAfterFade,
                                               action.restoreVolumeAfterFade);
                break;
            case GroupCommand::FadeOut:
                SoundDirector::FadeOutSoundGroup(name, action.fadeTime);
                break;
            case GroupCommand::Mute:
                SoundDirector::MuteSoundGroup(name, true);
                break;
            case GroupCommand::Pause:
                SoundDirector::PauseGroupVoices(name);
                break;
            case GroupCommand::Solo:
                SoundDirector::SoloSoundGroup(name, true);
                break;
            case GroupCommand::Stop:
                SoundDirector::StopSoundGroup(name);
                break;
            case GroupCommand::Unmute:
                SoundDirector::UnmuteSoundGroup(name, true);
                break;
            case GroupCommand::Resume:
                SoundDirector::ResumeGroupVoices(name);
                break;
            case GroupCommand::Unsolo:
                SoundDirector::UnsoloSoundGroup(name, true);
                break;
            case GroupCommand::StopAllOfTransform:
                SoundDirector::StopAllSoundsOfTransform(_transform);
                break;
            case GroupCommand::PauseAllOfTransform:
                SoundDirector::PauseAllSoundsOfTransform(_transform);
                break;
            case GroupCommand::ResumeAllOfTransform:
                SoundDirector::ResumeAllSoundsOfTransform(_transform);
                break;
            // The "group of transform" commands need both the group and this object, which is why
            // they stay with the one group named in the action.
            case GroupCommand::StopGroupOfTransform:
                SoundDirector::StopSoundGroupOfTransform(_transform, name);
                break;
            case GroupCommand::PauseGroupOfTransform:
                SoundDirector::PauseSoundGroupOfTransform(_transform, name);
                break;
            case GroupCommand::ResumeGroupOfTransform:
                SoundDirector::ResumeSoundGroupOfTransform(_transform, name);
                break;
            case GroupCommand::FadeOutGroupOfTransform:
                SoundDirector::FadeOutSoundGroupOfTransform(_transform, name, action.fadeTime);
                break;
            case GroupCommand::RefillQueue:
                SoundDirector::RefillGroupQueue(name);
                break;
            case GroupCommand::RouteToBus:
                // The no-selection marker is an entry of the choice list and not a bus, so it's
                // turned into an empty name before the director sees it.
                SoundDirector::AssignGroupToBus(name, action.busName == text::kNoSelectionName
                                                          ? std::string_view()
                                                          : std::string_view(action.busName));
                break;
            case GroupCommand::GlidePitch:
                // Without this test a mode of None would reach GlideChange and come back as a
                // downward glide.
                if (action.pitchGlide != PitchGlideMode::None)
                    SoundDirector::GlideGroupPitch(name, GlideChange(action), action.glideTime, {});
                break;
            case GroupCommand::Toggle:
            case GroupCommand::ToggleOfTransform: {
                // The two toggles differ in whose sound counts. Toggle asks whether the group is
                // sounding at all, so a voice started by another object also makes it fade;
                // ToggleOfTransform asks only about this object.
                const bool sounding = action.groupCommand == GroupCommand::Toggle
                                          ? SoundDirector::IsGroupSounding(name)
                                          : SoundDirector::IsTransformPlayingGroup(name, _transform);
                // With fadeTime 2 and the group sounding, this trigger fades it out over 2; if the
                // group is silent, the trigger skips this block and plays it.
                if (sounding) {
                    if (action.groupCommand == GroupCommand::Toggle)
                        SoundDirector::FadeOutSoundGroup(name, action.fadeTime);
                    else
                        SoundDirector::FadeOutSoundGroupOfTransform(_transform, name, action.fadeTime);
                    // Leaves the switch, not just the if, so a sound that has just been told to
                    // fade isn't started again by the same trigger.
                    break;
                }
                // A random variation, always.
                const PitchGlideMode glide = action.pitchGlide;
                // PerformPlay reads the glide mode from the action, so the mode is set to None for
                // the length of the call and the toggle starts its sound without a glide.
                action.pitchGlide = PitchGlideMode::None;
                // Plays at the action's own volume, not at fadeTarget, so a slider value has no
                // influence here. The group comes from action.soundGroup, which equals name
                // because toggles are never spread over all groups.
                PerformPlay(action, mode, action.volume, pitch, {});
                // Puts the saved mode back. The action is a lasting setting and not a copy, so
                // without this its glide would be gone for later runs. Don't add an early exit
                // between the change and this line.
                action.pitchGlide = glide;
                break;
            }
            // Acts on all of this object's sounds, so name isn't used. IsSingleGroupCommand lists
            // this command, which keeps it to one call even when all groups are chosen.
            case GroupCommand::FadeOutAllOfTransform:
                SoundDirector::FadeOutAllSoundsOfTransform(_transform, action.fadeTime);
                break;
            default:
                break;
        }
    }
}

// Works in two stages: commands limited to this object's voices are dealt with and return first,
// and the rest go through a loop over bus names.
void EventSounds::PerformBusCommand(EventSoundAction& action, float fadeTarget) {
    // These three use action.busName alone, so allBuses has no effect on them. They have to return
    // here, because the loop's switch doesn't know them and would do nothing.
    switch (action.busCommand) {
        case BusCommand::StopOfTransform:
            SoundDirector::StopBusOfTransform(_transform, action.busName);
            return;
        case BusCommand::PauseOfTransform:
            SoundDirector::PauseBusOfTransform(_transform, action.busName);
            return;
        case BusCommand::ResumeOfTransform:
            SoundDirector::ResumeBusOfTransform(_transform, action.busName);
            return;
        default:
            break;
    }
    // As with groups, the list is a local copy: either every bus the director names or just the
    // action's own. All the commands below then work the same way for one bus or many.
    std::vector<std::string> names;
    if (action.allBuses)
        names = SoundDirector::BusNames();
    else
        names.push_back(action.busName);
    for (const std::string& name : names) {
        switch (action.busCommand) {
            case BusCommand::FadeToVolume:
                SoundDirector::FadeBusVolume(name, fadeTarget, action.fadeTime, {}, action.stopAfterFade,
                                             action.restoreVolumeAfterFade);
                break;
            case BusCommand::Mute:
                SoundDirector::MuteBus(name);
                break;
            case BusCommand::Pause:
                SoundDirector::PauseBusGroups(name);
                break;
            case BusCommand::Solo:
                SoundDirector::SoloBus(name);
                break;
            case BusCommand::Unmute:
                SoundDirector::UnmuteBus(name, true);
                break;
            case BusCommand::Resume:
                SoundDirector::ResumeBusGroups(name);
                break;
            case BusCommand::Unsolo:
                SoundDirector::UnsoloBus(name, true);
                break;
            case BusCommand::Stop:
                SoundDirector::StopBusGroups(name);
                break;
            // Uses action.pitch directly. The useFixedPitch option, which decides the pitch of
            // played sounds, isn't asked here.
            case BusCommand::ChangePitch:
                SoundDirector::ChangeBusPitch(name, action.pitch);
                break;
            case BusCommand::ToggleMute:
                SoundDirector::ToggleBusMute(name);
                break;
            case BusCommand::GlidePitch:
                // As for groups, None has to be ruled out first, since GlideChange would turn it
                // into a negative change.
                if (action.pitchGlide != PitchGlideMode::None)
                    SoundDirector::GlideBusPitch(name, GlideChange(action), action.glideTime, {});
                break;
            default:
                break;
        }
    }
}

// Most commands here follow one order: all players if that is chosen, otherwise the named player,
// otherwise nothing, without a message. ChangePlaylist, PlaySong, QueueSong and Start depart from
// it, as they ignore the all-players option and always need a named player.
void EventSounds::PerformPlaylistCommand(EventSoundAction& action, float fadeTarget) {
    // The default name is written into the action itself, so it stays there for later runs and the
    // test fails from then on. This has to happen before named is worked out, which compares the
    // final name.
    if (action.playlistPlayerName.empty())
        action.playlistPlayerName = std::string(SoundDirector::OnlyPlaylistPlayerName);
    // A reference into the action and not a copy, so playlistPlayerName must not be changed while
    // a command below is still using it.
    const std::string& player = action.playlistPlayerName;
    // False when the no-selection marker stands in place of a player. The marker is never passed
    // to the director as a name.
    const bool named = player != text::kNoSelectionName;
    const bool all = action.allPlaylistPlayers;
    // Shared by the playlist and song checks; the object's name goes into the message so that the
    // component with the unfinished setup can be found in the scene.
    const auto logEmpty = [this](std::string_view after) {
        eng::Debug::Log(std::string(text::kEmptyNameBefore) + gameObject()->name() + std::string(after));
    };
    switch (action.playlistCommand) {
        case PlaylistCommand::ChangePlaylist:
            // The empty name is checked before the player, so the message appears even when no
            // player is selected.
            if (action.playlistName.empty()) {
                logEmpty(text::kEmptyPlaylistAfter);
            } else if (named) {
                SoundDirector::SwitchPlaylistOnPlayer(player, action.playlistName, action.startPlaylist);
            }
            break;
        case PlaylistCommand::FadeToVolume:
            // All players win over a name. With allPlaylistPlayers on and the marker as name, the
            // fade still runs; with it off and the marker as name, nothing happens.
            if (all)
                SoundDirector::FadeAllPlaylistPlayers(fadeTarget, action.fadeTime);
            else if (named)
                SoundDirector::FadePlaylistPlayer(player, fadeTarget, action.fadeTime);
            break;
        // Playing and queueing need the same checks on song and player, so they share a case and
        // part only at the final call.
        case PlaylistCommand::PlaySong:
        case PlaylistCommand::QueueSong:
            if (action.songName.empty()) {
                logEmpty(text::kEmptySongAfter);
            } else if (named) {
                if (action.playlistCommand == PlaylistCommand::PlaySong)
                    SoundDirector::PlaySongOnPlayer(player, action.songName);
                else
                    SoundDirector::QueueSongOnPlayer(player, action.songName);
            }
            break;
        case PlaylistCommand::PlayRandomSong:
            if (all)
                SoundDirector::PlayRandomSongOnAllPlayers();
            else if (named)
                SoundDirector::PlayRandomSongOnPlayer(player);
            break;
        case PlaylistCommand::PlayNextSong:
            if (all)
                SoundDirector::AdvanceAllPlaylistPlayers();
            else if (named)
                SoundDirector::AdvancePlaylistPlayer(player);
            break;
        case PlaylistCommand::Pause:
            if (all)
                SoundDirector::PauseAllPlaylistPlayers();
            else if (named)
                SoundDirector::PausePlaylistPlayer(player);
            break;
        case PlaylistCommand::Resume:
            if (all)
                SoundDirector::ResumeAllPlaylistPlayers();
            else if (named)
                SoundDirector::ResumePlaylistPlayer(player);
            break;
        case PlaylistCommand::Stop:
            if (all)
                SoundDirector::StopAllPlaylistPlayers();
            else if (named)
                SoundDirector::StopPlaylistPlayer(player);
            break;
        case PlaylistCommand::Mute:
            if (all)
                SoundDirector::MuteAllPlaylistPlayers();
            else if (named)
                SoundDirector::MutePlaylistPlayer(player);
            break;
        case PlaylistCommand::Unmute:
            if (all)
                SoundDirector::UnmuteAllPlaylistPlayers();
            else if (named)
                SoundDirector::UnmutePlaylistPlayer(player);
            break;
        case PlaylistCommand::ToggleMute:
            if (all)
                SoundDirector::ToggleMuteAllPlaylistPlayers();
            else if (named)
                SoundDirector::ToggleMutePlaylistPlayer(player);
            break;
        case PlaylistCommand::Restart:
            if (all)
                SoundDirector::RestartAllPlaylistPlayers();
            else if (named)
                SoundDirector::RestartPlaylistPlayer(player);
            break;
        case PlaylistCommand::Start:
            // Both the player and the playlist must be real choices. If either is the no-selection
            // marker, the command is passed over without a message, unlike the empty names above.
            if (named && action.playlistName != text::kNoSelectionName)
                SoundDirector::BeginPlaylistOnPlayer(player, action.playlistName);
            break;
        case PlaylistCommand::StopLoopingCurrentSong:
            if (all)
                SoundDirector::UnloopSongOnAllPlayers();
            else if (named)
                SoundDirector::UnloopSongOnPlayer(player);
            break;
        case PlaylistCommand::StopPlaylistAfterCurrentSong:
            if (all)
                SoundDirector::EndAllPlayersAfterSong();
            else if (named)
                SoundDirector::EndPlayerAfterSong(player);
            break;
        default:
            break;
    }
}

// Moves a mixer to one snapshot or to a weighted blend of several. Both ways end in the same mixer
// call, which takes a list of snapshots and a list of weights of equal length.
void EventSounds::PerformSnapshot(EventSoundAction& action) {
    if (action.snapshotCommand == SnapshotCommand::Snapshot) {
        eng::AudioMixerSnapshot* snapshot = action.snapshot.Get();
        // An unset or vanished snapshot ends the action quietly, and so does a snapshot without a
        // mixer below, because the transition is started on the mixer.
        if (snapshot == nullptr) return;
        eng::AudioMixer* mixer = snapshot->audioMixer().Get();
        if (mixer == nullptr) return;
        // A single snapshot is expressed as a blend with one entry at full weight, 1, so the mixer
        // call matches the one used for real blends.
        const eng::Ref<eng::AudioMixerSnapshot> one[] = {action.snapshot};
        const float weight[] = {1.0f};
        mixer->TransitionToSnapshots(one, weight, action.snapshotTransitionTime);
        return;
    }
    if (action.snapshotCommand != SnapshotCommand::Blend) return;
    // These two lists run in parallel: the weight at a position belongs to the snapshot at the
    // same position, so always add to both or to neither.
    std::vector<eng::Ref<eng::AudioMixerSnapshot>> snapshots;
    std::vector<float> weights;
    eng::Ref<eng::AudioMixer> target;
    for (const SnapshotWeight& entry : action.snapshotWeights) {
        eng::AudioMixerSnapshot* snapshot = entry.snapshot.Get();
        // Skips the entry together with its weight, which keeps the lists aligned. Entries A 0.7,
        // an unset one 0.2 and B 0.3 become A, B with 0.7, 0.3; the weights aren't rescaled, so
        // here they add up to 1 only because the skipped 0.2 was extra.
        if (snapshot == nullptr) continue;
        // The first usable snapshot decides the mixer for the whole blend. The test looks at the
        // list and not at the loop position, so unset entries at the front don't count.
        if (snapshots.empty()) {
            target = snapshot->audioMixer();
        } else if (!(snapshot->audioMixer() == target)) {
            // One transition can serve only one mixer. The loop ends at the first snapshot from
            // another mixer, and those collected before it are still blended: with A and B on one
            // mixer, C on another and D on the first, only A and B take part.
            SoundDirector::LogError(std::string(text::kSnapshotOtherMixerBefore) + snapshot->name() +
                                    std::string(text::kSnapshotOtherMixerMiddle) + gameObject()->name() +
                                    std::string(text::kSnapshotOtherMixerAfter));
            break;
        }
        snapshots.push_back(entry.snapshot);
        weights.push_back(entry.weight);
    }
    // Covers a list with no usable entry and a first snapshot that has no mixer; in both cases
    // there's nothing to start the transition on.
    if (snapshots.empty() || !target) return;
    eng::Debug::Log(text::kSnapshotBlendInfo);
    target->TransitionToSnapshots(snapshots, weights, action.snapshotTransitionTime);
}

// Writes to the saved settings only. The director is asked for names and never told about the new
// level, so nothing in this method changes a volume that is already in use.
void EventSounds::PerformSavedSetting(EventSoundAction& action, float level) {
    switch (action.savedSettingCommand) {
        case SavedSettingCommand::BusVolume:
            // Stores the same level under each bus name the director lists at this moment; a bus
            // added later gets no entry from this run.
            if (action.allBuses) {
                for (const std::string& bus : SoundDirector::BusNames())
                    SoundPrefs::SaveBusVolume(bus, level);
            } else {
                SoundPrefs::SaveBusVolume(action.busName, level);
            }
            break;
        case SavedSettingCommand::GroupVolume:
            if (action.allSoundGroups) {
                for (const std::string& group : SoundDirector::GroupNames())
                    SoundPrefs::SaveGroupVolume(group, level);
            } else {
                SoundPrefs::SaveGroupVolume(action.soundGroup, level);
            }
            break;
        case SavedSettingCommand::MasterVolume:
            SoundPrefs::SaveMasterVolume(level);
            break;
        case SavedSettingCommand::MusicMasterVolume:
            SoundPrefs::SaveMusicMasterVolume(level);
            break;
        case SavedSettingCommand::ToggleGroupsMuted: {
            // Three cases: saved true becomes false, saved false becomes true, and nothing saved
            // yet becomes true. The first toggle thus mutes, as if unmuted had been the saved
            // state.
            const std::optional<bool> muted = SoundPrefs::LoadGroupsMuted();
            SoundPrefs::SaveGroupsMuted(muted ? !*muted : true);
            break;
        }
        case SavedSettingCommand::ToggleMusicMuted: {
            // Follows the same rule as the groups toggle but with a saved value of its own, so
            // muting the music leaves the groups' entry as it was.
            const std::optional<bool> muted = SoundPrefs::LoadMusicMuted();
            SoundPrefs::SaveMusicMuted(muted ? !*muted : true);
            break;
        }
        default:
            break;
    }
}

}  // namespace audio
