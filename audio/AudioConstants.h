/*
 * Holds the audio kit's fixed texts as compile-time string views, shared by the including files
 * without allocation or start-up order. Some are matched by value, such as object names,
 * placeholders and preference keys, so changing one changes what is found or loaded. The others
 * are message pieces: a Before, sometimes a Middle, and an After, joined in that order with the
 * run-time names between them. The pieces carry their own quotes, spaces and full stops, so a set
 * has to be edited together. To append a view to a std::string, convert it first.
 */
#pragma once

#include <string_view>

// Fixed texts of the audio kit: placeholder names, the reserved child name, preference keys, the
// start-up custom event and the message texts.
namespace audio::text {

/// Placeholder of a name selection that names nothing; never a real group, bus, playlist or event.
inline constexpr std::string_view kNoSelectionName = "[None]";
/// Placeholder of a name field the user types into; never a real name either.
inline constexpr std::string_view kTypeInName = "[Type In]";
/// A child of the manager with this name is allowed without a SoundGroup.
inline constexpr std::string_view kReservedChildName = "_Followers";
/// Player-preference key of the stored language.
inline constexpr std::string_view kLanguagePrefKey = "Soundloom_Language";
/// The custom-event category every manager starts with.
inline constexpr std::string_view kDefaultCategoryName = "[Uncategorized]";
// Player-preference keys of the saved sound settings.
inline constexpr std::string_view kMasterVolumeKey = "Soundloom_MasterVolume";
// Values saved under a key are found only by the same text. Renaming a key leaves a player's
// stored setting behind and the default takes its place.
inline constexpr std::string_view kGroupsMutedKey = "Soundloom_GroupsMuted";
inline constexpr std::string_view kMusicMasterVolumeKey = "Soundloom_MusicMasterVolume";
// Mute and volume have separate keys, so a stored volume need not be overwritten to remember a
// mute.
inline constexpr std::string_view kMusicMutedKey = "Soundloom_MusicMuted";
/// Followed by the bus or group name.
inline constexpr std::string_view kBusVolumeKeyPrefix = "Soundloom_BusVolume_";
// The group 'Steps' gives 'Soundloom_GroupVolume_Steps'. The prefix differs from the bus one, so a
// bus and a group of the same name keep separate entries.
inline constexpr std::string_view kGroupVolumeKeyPrefix = "Soundloom_GroupVolume_";
// Holds a whole list in one text, so 'Sfx' and 'Ui' are stored with the separator between them.
// The key does not begin with the volume prefix, so no bus name can produce it.
inline constexpr std::string_view kSavedBusNamesKey = "Soundloom_SavedBusNames";
inline constexpr std::string_view kSavedGroupNamesKey = "Soundloom_SavedGroupNames";
/// Separates the names of the saved-name lists: the unit separator, which no bus or group name holds.
inline constexpr std::string_view kSavedNameSeparator = "\x1F";
/// Custom event fired once by the manager at the end of its start-up.
inline constexpr std::string_view kStartupEventName = "SoundloomStarted";

// A complete sentence with no place for a name, unlike the split texts that follow.
inline constexpr std::string_view kNoManager =
    "There is no SoundDirector in the scene: add one before playing sounds.";
// Ends inside an open quote that the After piece closes. With the object 'Audio' the text reads: A
// second SoundDirector on 'Audio' found one already running and removed itself.
inline constexpr std::string_view kDuplicateRemovedBefore = "A second SoundDirector on '";
inline constexpr std::string_view kDuplicateRemovedAfter = "' found one already running and removed itself.";
// The name is that of a child object of the manager. The child called kReservedChildName is the
// one allowed without a SoundGroup.
inline constexpr std::string_view kNotAGroupBefore = "The child '";
inline constexpr std::string_view kNotAGroupAfter =
    "' of the SoundDirector has no SoundGroup and is ignored.";
// Repeated names are reported and not merged: the first group keeps the name. The playlist player
// pair below follows the same rule.
inline constexpr std::string_view kDuplicateGroupBefore = "A second sound group named '";
inline constexpr std::string_view kDuplicateGroupAfter = "' exists; only the first is used.";
inline constexpr std::string_view kDuplicatePlayerBefore = "A second playlist player named '";
inline constexpr std::string_view kDuplicatePlayerAfter = "' exists; only the first is used.";
// The group name goes between the halves. The text promises that the first of two ducking entries
// counts, so lookup order matters here.
inline constexpr std::string_view kDuplicateDuckBefore = "The group '";
inline constexpr std::string_view kDuplicateDuckAfter =
    "' is listed twice for ducking; the first entry is used.";
inline constexpr std::string_view kNoPlaylistPlayer =
    "The first playlist has a song but the scene has no playlist player to play it.";
// The closing piece holds only the quote and the full stop, so the name must be the last part of
// the sentence.
inline constexpr std::string_view kUnknownGroupBefore = "There is no sound group named '";
inline constexpr std::string_view kUnknownGroupAfter = "'.";
inline constexpr std::string_view kUnknownBusBefore = "There is no bus named '";
inline constexpr std::string_view kUnknownBusAfter = "'.";
// The name to insert is the group's, not the voice's: A voice of the sound group 'Steps' has no
// SoundVariationUpdater.
inline constexpr std::string_view kMissingUpdaterBefore = "A voice of the sound group '";
inline constexpr std::string_view kMissingUpdaterAfter = "' has no SoundVariationUpdater.";
// Whatever is put between this and the separator ends up in the parentheses, before the colon and
// the message itself.
inline constexpr std::string_view kSoundLogPrefix = "Soundloom (";
inline constexpr std::string_view kSoundLogSeparator = "): ";

// Play decision.
inline constexpr std::string_view kNotReadyBefore =
    "The SoundDirector is not ready yet: cannot play the sound group '";
// Same text as kUnknownGroupAfter but a constant of its own, so either message can be reworded
// alone.
inline constexpr std::string_view kNotReadyAfter = "'.";
// Group 'Steps' gives: Cannot play the sound group 'Steps': there is no such group.
inline constexpr std::string_view kPlayUnknownGroupBefore = "Cannot play the sound group '";
inline constexpr std::string_view kPlayUnknownGroupAfter = "': there is no such group.";
// Starts with a space because it follows a finished sentence. It opens a quote around the
// requester's name, which kQuoteEnd closes.
inline constexpr std::string_view kPlayUnknownGroupSource = " Requested by '";
inline constexpr std::string_view kQuoteEnd = "'.";
// The log texts from here on mostly end in a space and take the name straight after them, without
// quotes. Muted groups are described as playing silently, not as refused.
inline constexpr std::string_view kLogMixerMuted = "all sound groups are muted; playing silently: ";
inline constexpr std::string_view kLogGroupMuted = "the group is muted; playing silently: ";
inline constexpr std::string_view kLogNotSoloed = "another group is soloed; playing silently: ";
// Unlike the muted cases above, this text reports a play that did not happen.
inline constexpr std::string_view kLogRetrigger = "retrigger limit refused a play of ";
inline constexpr std::string_view kLogNoVoices = "the group has no voices: ";
inline constexpr std::string_view kLogOutOfVoices = "no voice free to play the group ";
inline constexpr std::string_view kLogSingleVoice = "playing the only voice of ";
inline constexpr std::string_view kLogNamedVoice = "playing the voice by name of ";
// The two halves take the voice name first and the group name last: there is no voice named 'Left'
// in the group Steps.
inline constexpr std::string_view kLogNoNamedVoiceBefore = "there is no voice named '";
inline constexpr std::string_view kLogNoNamedVoiceAfter = "' in the group ";
// Differs from the missing-name text above: voices of that name exist, but none is free.
inline constexpr std::string_view kLogNamedVoiceBusy = "every voice of that name is busy in ";
// Warns that nothing plays, so the group's name goes in quotes here, unlike in the log lines
// around it.
inline constexpr std::string_view kNoQueueBefore = "The sound group '";
inline constexpr std::string_view kNoQueueAfter = "' has no voice queue; nothing is played.";
// Joined with kLogOfGroup: index 2 and group 'Steps' read 'playing queued voice 2 of Steps'.
inline constexpr std::string_view kLogQueueIndex = "playing queued voice ";
inline constexpr std::string_view kLogOfGroup = " of ";
inline constexpr std::string_view kLogNoClip = "the voice has no clip: ";
inline constexpr std::string_view kLogChanceFailed = "the play chance did not pass for ";
// Ends where the next voice to try is filled in, while kLogNamedRetryStops ends where a group is.
inline constexpr std::string_view kLogRetryVoice = "voice busy, trying voice ";
inline constexpr std::string_view kLogNamedRetryStops = "the named voice is busy, not trying others in ";
inline constexpr std::string_view kLogQueueRefilled = "every voice has played; refilled the queue of ";
// Shares its ending, kUnknownGroupOfTransformAfter, with the fade text below. A change to that
// ending has to suit both sentences.
inline constexpr std::string_view kStopUnknownGroupBefore = "Cannot stop the sound group '";
inline constexpr std::string_view kFadeUnknownGroupBefore = "Cannot fade out the sound group '";
inline constexpr std::string_view kUnknownGroupOfTransformAfter = "': there is no such group.";
// Ends in a space without an opening quote, so the group name follows bare and no closing piece is
// needed.
inline constexpr std::string_view kPlayWaitNotReady =
    "The SoundDirector is not ready yet: cannot play and wait for the sound group ";

// Per-frame passes and commands.
inline constexpr std::string_view kCutoffGlideRunningBefore = "The voice '";
// The message says that the running glide wins: a second request during a glide is dropped, not
// queued.
inline constexpr std::string_view kCutoffGlideRunningAfter =
    "' already glides its low-pass cutoff; the new glide is ignored.";
// Close to kCustomEventUndefinedBefore, but its ending speaks of queueing, while the other one
// speaks of firing.
inline constexpr std::string_view kUnknownCustomEventBefore = "There is no custom event named '";
inline constexpr std::string_view kUnknownCustomEventAfter = "'; it is not queued.";

// Custom events.
inline constexpr std::string_view kCustomEventNoOriginBefore = "The custom event '";
// The origin is part of the delivery rule: an event without one reaches no receiver.
inline constexpr std::string_view kCustomEventNoOriginAfter =
    "' was fired without an origin; it is not delivered.";
inline constexpr std::string_view kCustomEventUndefinedBefore = "There is no custom event named '";
inline constexpr std::string_view kCustomEventUndefinedAfter = "'; it is not fired.";
inline constexpr std::string_view kCustomEventTwiceBefore = "The custom event '";
// States the limit of one firing per event and frame; the first one stands.
inline constexpr std::string_view kCustomEventTwiceAfter =
    "' was already fired in this frame; the second firing is dropped.";
inline constexpr std::string_view kCustomEventFired = "Custom event fired: ";
inline constexpr std::string_view kCustomEventNeverBefore = "The custom event '";
// Here the event exists but its receive mode lets nobody hear it, which is not the same as the
// undefined case above.
inline constexpr std::string_view kCustomEventNeverAfter = "' is received by nobody (its mode is Never).";
inline constexpr std::string_view kReceiverNotComponent =
    "A custom-event receiver must be an engine component; it is not registered.";
/// The two events the audio demo's player fires when it starts and stops moving.
inline constexpr std::string_view kDemoStartedMovingEvent = "PlayerStartedMoving";
// Receivers match this text by value, so the event defined in the manager has to be spelled the
// same way.
inline constexpr std::string_view kDemoStoppedMovingEvent = "PlayerStoppedMoving";
// The same opening words start the two demo messages below, each with a constant of its own. The
// object's name goes between the halves.
inline constexpr std::string_view kDemoIllegalEventBefore = "The demo receiver on '";
inline constexpr std::string_view kDemoIllegalEventAfter =
    "' listens to a custom event the manager does not define.";
inline constexpr std::string_view kDemoStartedBefore = "The demo receiver on '";
inline constexpr std::string_view kDemoStartedAfter = "' heard the player start moving.";
inline constexpr std::string_view kDemoStoppedBefore = "The demo receiver on '";
inline constexpr std::string_view kDemoStoppedAfter = "' heard the player stop moving.";
// Shares kVolumeRangeAfter with the bus text. A value of 1.5 reads: A sound group cannot fade to
// the volume 1.5: use 0 to 1.
inline constexpr std::string_view kGroupVolumeRangeBefore = "A sound group cannot fade to the volume ";
inline constexpr std::string_view kBusVolumeRangeBefore = "A bus cannot fade to the volume ";
inline constexpr std::string_view kVolumeRangeAfter = ": use 0 to 1.";
// The number is a change of pitch, not a target, which is why the range also runs below zero, from
// -3 to 3.
inline constexpr std::string_view kPitchRangeBefore = "A pitch glide cannot change the pitch by ";
inline constexpr std::string_view kPitchRangeAfter = ": use -3 to 3.";
// Bus 'Ambience' gives: Cannot fade the bus 'Ambience': there is no such bus.
inline constexpr std::string_view kFadeUnknownBusBefore = "Cannot fade the bus '";
inline constexpr std::string_view kFadeUnknownBusAfter = "': there is no such bus.";
// Covers a missing group, while the next pair covers a missing bus, so the reader learns which of
// the two names is wrong.
inline constexpr std::string_view kAssignUnknownGroupBefore = "Cannot route the sound group '";
inline constexpr std::string_view kAssignUnknownGroupAfter = "' to a bus: there is no such group.";
inline constexpr std::string_view kAssignUnknownBusBefore = "Cannot route to the bus '";
// Takes the bus name before it and the group name after it. It leaves a quote and a parenthesis
// open, which the joining code has to close.
inline constexpr std::string_view kAssignUnknownBusMiddle = "': there is no such bus (sound group '";

// Voices.
inline constexpr std::string_view kPlayOnAwakeBefore = "The sound group '";
// Two names are needed, group first and voice second: The sound group 'Steps' has a voice 'Left'
// whose audio source plays on awake; switch that off.
inline constexpr std::string_view kPlayOnAwakeMiddle = "' has a voice '";
inline constexpr std::string_view kPlayOnAwakeAfter = "' whose audio source plays on awake; switch that off.";
// Several voice messages open with these same two words and a quote. The endings are what tell
// them apart.
inline constexpr std::string_view kNoGroupBefore = "The voice '";
inline constexpr std::string_view kNoGroupAfter = "' is not under a SoundGroup.";
inline constexpr std::string_view kDownloadedBefore = "Downloaded the clip from '";
inline constexpr std::string_view kDownloadedAfter = "'.";
// Also fits kAddressFailedAfter, which has no opening of its own. One ending means the download
// has not finished, the other that it failed.
inline constexpr std::string_view kAddressNotLoadedBefore = "The voice '";
inline constexpr std::string_view kAddressNotLoadedAfter =
    "' cannot play: its clip has not been downloaded yet.";
inline constexpr std::string_view kAddressFailedAfter = "' cannot play: its clip failed to download.";
// Takes the refused volume as a number, without quotes, and the ending names the allowed range
// from 0 to 1.
inline constexpr std::string_view kFadeTargetBefore = "A voice cannot fade to the volume ";
inline constexpr std::string_view kFadeTargetAfter = ": use 0 to 1.";
// Serves two endings, one for fades and one for pitch glides. Both refuse a voice without a clip
// or with a streaming clip.
inline constexpr std::string_view kNoFadeClipBefore = "The voice '";
inline constexpr std::string_view kNoFadeClipAfter = "' has no clip or a streaming clip and cannot fade.";
inline constexpr std::string_view kNoGlideClipAfter =
    "' has no clip or a streaming clip and cannot glide its pitch.";

// Clip loading.
/// Between the language folder and the resource path.
inline constexpr std::string_view kLanguageSeparator = "/";
// Names the clip, since registrations are counted by clip; removing one that was not registered
// changes nothing.
inline constexpr std::string_view kNoRegistrationBefore = "No audio source is registered for the clip '";
inline constexpr std::string_view kNoRegistrationAfter = "'; nothing to remove.";
// The inserted text is a resource path, which may have a language folder and kLanguageSeparator in
// front.
inline constexpr std::string_view kResourceClipMissingBefore = "There is no audio clip in the resources at '";
inline constexpr std::string_view kResourceClipMissingAfter = "'.";
// The clip is there but has no registered source, the reverse of the missing-clip text above.
inline constexpr std::string_view kClipNoSourcesBefore = "The clip '";
inline constexpr std::string_view kClipNoSourcesAfter = "' has no audio source registered to receive it.";
// Clip first, then group. The ending names the import setting to switch on.
inline constexpr std::string_view kClipNoPreloadBefore = "The clip '";
inline constexpr std::string_view kClipNoPreloadMiddle = "' of the sound group '";
inline constexpr std::string_view kClipNoPreloadAfter = "' does not preload its audio data; switch that on.";
// Names the group only, as the message is about a voice that has no address to show.
inline constexpr std::string_view kDownloadNoAddressBefore = "A voice of the sound group '";
inline constexpr std::string_view kDownloadNoAddressAfter = "' has no address to download its clip from.";
// Address first, then group, so a failed download can be traced to both.
inline constexpr std::string_view kDownloadFailedBefore = "The clip at '";
inline constexpr std::string_view kDownloadFailedMiddle = "' for the sound group '";
inline constexpr std::string_view kDownloadFailedAfter = "' could not be downloaded.";
// Path first, then playlist. It differs from kResourceClipMissingBefore in naming the playlist
// that asked for the song.
inline constexpr std::string_view kSongMissingBefore = "There is no song clip in the resources at '";
inline constexpr std::string_view kSongMissingMiddle = "' for the playlist '";
inline constexpr std::string_view kSongMissingAfter = "'.";
// The playlist counterpart of the group message above, with the same advice but a playlist name in
// the second place.
inline constexpr std::string_view kSongNoPreloadBefore = "The song clip '";
inline constexpr std::string_view kSongNoPreloadMiddle = "' of the playlist '";
inline constexpr std::string_view kSongNoPreloadAfter = "' does not preload its audio data; switch that on.";

// The playlist player.
/// A playlist name meaning that no playlist is loaded.
inline constexpr std::string_view kNoPlaylistName = "[No Playlist]";
// An ordinary playlist name, without the square brackets that mark the placeholders.
inline constexpr std::string_view kDefaultPlaylistName = "Default Playlist";
// The name given may be wrong while the scene still has players; kNoPlaylistPlayers is the text
// for a scene with none.
inline constexpr std::string_view kUnknownPlayerBefore = "There is no playlist player named '";
inline constexpr std::string_view kUnknownPlayerAfter = "'.";
inline constexpr std::string_view kNoPlaylistLoadedBefore = "The playlist player '";
inline constexpr std::string_view kNoPlaylistLoadedAfter = "' has no playlist loaded.";
// Unlike kDuplicatePlayerBefore, where the first is merely used, this one says that the second
// player was removed.
inline constexpr std::string_view kDuplicatePlayerDestroyedBefore = "A second playlist player named '";
inline constexpr std::string_view kDuplicatePlayerDestroyedAfter =
    "' was removed: the one kept from the earlier scene plays.";
// Gives the requirement along with the failure: two AudioSources on the player's own object.
inline constexpr std::string_view kPlayerSourcesBefore = "The playlist player '";
inline constexpr std::string_view kPlayerSourcesAfter =
    "' needs two AudioSources on its object; it cannot play.";
inline constexpr std::string_view kPlayerPlayOnAwakeBefore = "An AudioSource of the playlist player '";
inline constexpr std::string_view kPlayerPlayOnAwakeAfter = "' plays on awake; switch that off.";
inline constexpr std::string_view kPlayerNoManager = "A playlist player needs a sound manager in the scene.";
// A rule for callers too: start-up has to be over, so calls from Awake come too early.
inline constexpr std::string_view kPlayerNotInitialized =
    "The playlist player is not initialised yet: call it from Start or later.";
// Reports a request that changes nothing because the playlist is loaded already.
inline constexpr std::string_view kSamePlaylistBefore = "The playlist '";
inline constexpr std::string_view kSamePlaylistAfter = "' is already loaded; nothing to switch.";
// Speaks of the queue only, while kNoSongsLeftBefore below speaks of having nothing left to play
// at all.
inline constexpr std::string_view kEmptySongQueueBefore = "The song queue of the playlist player '";
inline constexpr std::string_view kEmptySongQueueAfter = "' is empty.";
inline constexpr std::string_view kNoSongsLeftBefore = "The playlist player '";
inline constexpr std::string_view kNoSongsLeftAfter = "' has no songs left to play.";
inline constexpr std::string_view kPlayerNoSourceBefore = "The playlist player '";
inline constexpr std::string_view kPlayerNoSourceAfter = "' has no audio source; the song cannot play.";
// A song may lack its name or its clip. Each case has its own ending, and in both the song does
// not play.
inline constexpr std::string_view kSongWithoutNameBefore = "The playlist player '";
inline constexpr std::string_view kSongWithoutNameAfter =
    "' was given a song without a name; it does not play.";
inline constexpr std::string_view kSongWithoutClipBefore = "The playlist player '";
inline constexpr std::string_view kSongWithoutClipAfter =
    "' was given a song without a clip; it does not play.";
inline constexpr std::string_view kUnknownPlaylistBefore = "There is no playlist named '";
inline constexpr std::string_view kUnknownPlaylistAfter = "'.";
// Three pieces around a player name and an operation text: The playlist player 'Main' has no
// playlist, so it cannot queue a song by name.
inline constexpr std::string_view kPlaylistNotAssignedBefore = "The playlist player '";
inline constexpr std::string_view kPlaylistNotAssignedMiddle = "' has no playlist, so it cannot ";
inline constexpr std::string_view kPlaylistNotAssignedAfter = ".";
// Operation texts, shared by the player's missing-playlist warning and the manager's command errors.
inline constexpr std::string_view kOpPlaySong = "play a song by name";
// The operation texts are verb phrases without a capital or full stop, because they are placed
// after 'cannot' or 'to' inside a sentence.
inline constexpr std::string_view kOpQueueSong = "queue a song by name";
inline constexpr std::string_view kOpEndAfterSong = "end after the current song";
inline constexpr std::string_view kOpUnloopSong = "stop looping the current song";
// Song name first, then player name. The playlist itself is not named.
inline constexpr std::string_view kSongNotFoundBefore = "There is no song named '";
inline constexpr std::string_view kSongNotFoundMiddle = "' in the playlist of the player '";
inline constexpr std::string_view kSongNotFoundAfter = "'.";
// Needs no name and no operation text; the unloop case below has its own full sentence.
inline constexpr std::string_view kNothingPlayingEnd =
    "The playlist player plays nothing, so there is no current song to end after.";
inline constexpr std::string_view kNothingPlayingUnloop =
    "The playlist player plays nothing, so there is no current song to stop looping.";

// Playlist control through the manager.
/// A player name meaning the scene's only playlist player.
inline constexpr std::string_view kOnlyPlaylistPlayerName = "~only~";
// The complete form; kNoPlayerForOperationBefore says the same but goes on with the operation that
// was asked for.
inline constexpr std::string_view kNoPlaylistPlayers = "There is no playlist player in the scene.";
// With kOpAdvanceSong and the shared ending it reads: There is no playlist player to advance to
// the next song.
inline constexpr std::string_view kNoPlayerForOperationBefore = "There is no playlist player to ";
inline constexpr std::string_view kManyPlayersForOperationBefore =
    "There is more than one playlist player, so name the one to ";
// A bare full stop, kept apart so that the operation text can sit right before it.
inline constexpr std::string_view kPlayerOperationAfter = ".";
inline constexpr std::string_view kOpBeginPlaylist = "begin a playlist";
inline constexpr std::string_view kOpSwitchPlaylist = "switch the playlist";
inline constexpr std::string_view kOpRestartPlaylist = "restart the playlist";
inline constexpr std::string_view kOpAdvanceSong = "advance to the next song";
inline constexpr std::string_view kOpRandomSong = "play a random song";
inline constexpr std::string_view kOpFadePlayer = "fade the playlist volume";
/// Mute, unmute, toggle mute and pause share this text.
inline constexpr std::string_view kOpMuteOrPause = "mute, unmute or pause";
inline constexpr std::string_view kOpResume = "resume";
// With the many-players opening it reads: There is more than one playlist player, so name the one
// to stop.
inline constexpr std::string_view kOpStopPlayer = "stop";
// Same range as the group and bus fades, yet with its own ending and not kVolumeRangeAfter.
inline constexpr std::string_view kPlayerFadeRangeBefore = "A playlist player cannot fade to the volume ";
inline constexpr std::string_view kPlayerFadeRangeAfter = ": use 0 to 1.";

// Changing a group's voices at run time.
inline constexpr std::string_view kAddVoiceNotReady =
    "Cannot add a voice: the sound manager is not ready yet.";
// The not-ready texts in this block each name the refused action, so the message alone tells which
// call came too early.
inline constexpr std::string_view kRemoveVoiceNotReady =
    "Cannot remove voices: the sound manager is not ready yet.";
inline constexpr std::string_view kChangeClipNotReady =
    "Cannot change a voice's clip: the sound manager is not ready yet.";
inline constexpr std::string_view kChangeVolumeNotReady =
    "Cannot change a voice's volume: the sound manager is not ready yet.";
inline constexpr std::string_view kChangePitchNotReady =
    "Cannot change a voice's pitch: the sound manager is not ready yet.";
// A query is refused like a change would be: before the manager is ready there is no length to
// report.
inline constexpr std::string_view kLengthNotReady =
    "Cannot tell a voice's length: the sound manager is not ready yet.";
inline constexpr std::string_view kNextVoiceNotReady =
    "Cannot tell the next voice: the sound manager is not ready yet.";
inline constexpr std::string_view kSpatialNotReady =
    "Cannot re-apply spatial settings: the sound manager is not ready yet.";
inline constexpr std::string_view kRouteGroupNotReady =
    "Cannot route a group: the sound manager is not ready yet.";
inline constexpr std::string_view kUnregisterNotReady =
    "Cannot unregister a group: the sound manager is not ready yet.";
// The ending speaks of changing voices, so it does not suit a failed play or stop.
inline constexpr std::string_view kVoiceGroupUnknownBefore = "There is no sound group '";
inline constexpr std::string_view kVoiceGroupUnknownAfter = "': its voices cannot be changed.";
// A report and not a refusal: the new voice is added all the same, so two voices may then share a
// name.
inline constexpr std::string_view kVoiceExistsBefore = "A voice named '";
inline constexpr std::string_view kVoiceExistsAfter = "' already exists in the group; another is added.";
inline constexpr std::string_view kNoVoiceTemplate =
    "Cannot add a voice: the sound manager has no voice template.";
// Group first, then voice: The sound group 'Steps' has no voice named 'Left' to remove.
inline constexpr std::string_view kNoVoiceToRemoveBefore = "The sound group '";
inline constexpr std::string_view kNoVoiceToRemoveMiddle = "' has no voice named '";
inline constexpr std::string_view kNoVoiceToRemoveAfter = "' to remove.";
inline constexpr std::string_view kNoResourceClipBefore = "There is no audio clip in the resources at '";
inline constexpr std::string_view kNoResourceClipAfter = "'.";
// For a change by name that matched no voice in a group that does exist.
inline constexpr std::string_view kNoVoiceMatchedBefore = "No voice of the sound group '";
inline constexpr std::string_view kNoVoiceMatchedAfter = "' has that name; nothing changed.";
// Opens four length messages. kLengthMissingMiddle goes on to the group name; the three endings
// after it close the sentence directly after the voice name.
inline constexpr std::string_view kLengthVoiceBefore = "The voice '";
inline constexpr std::string_view kLengthMissingMiddle = "' of the sound group '";
inline constexpr std::string_view kLengthMissingAfter = "' does not exist; it has no length.";
// The length cannot be told because the clip is not there until the voice plays.
inline constexpr std::string_view kLengthLoadedAfter =
    "' loads its clip when it plays; its length is not known before.";
inline constexpr std::string_view kLengthNoClipAfter = "' has no clip; it has no length.";
// A length is divided by the pitch, so one of 0 or below has no useful result.
inline constexpr std::string_view kLengthNoPitchAfter = "' has a pitch of 0 or below; it has no length.";
// Random order has no fixed next voice, so the question itself is refused. The pair below is for a
// group whose queue is missing.
inline constexpr std::string_view kNextVoiceRandomBefore = "The sound group '";
inline constexpr std::string_view kNextVoiceRandomAfter = "' plays in random order; it has no next voice.";
inline constexpr std::string_view kNextVoiceNoQueueBefore = "The sound group '";
inline constexpr std::string_view kNextVoiceNoQueueAfter = "' has no voice queue.";

// Spatializer plug-ins the kit knows by name.
inline constexpr std::string_view kSpatializerFirst = "Orbweave Spatializer";
// Compared by name with the plug-in in use, so the spelling has to match the plug-in's own name
// exactly.
inline constexpr std::string_view kSpatializerSecond = "Halden Room Spatializer";

// Event sounds, their actions and the animator-state sounds.
inline constexpr std::string_view kEventSoundsGizmoIcon = "SoundloomEventSoundsIcon.png";
// The engine's own name for an object without a tag, so it has to stay as the engine spells it.
inline constexpr std::string_view kDefaultTag = "Untagged";
// Object first, then event: The EventSounds of 'Door' fires the custom event 'Opened', which the
// SoundDirector does not define.
inline constexpr std::string_view kIllegalCustomEventBefore = "The EventSounds of '";
inline constexpr std::string_view kIllegalCustomEventMiddle = "' fires the custom event '";
inline constexpr std::string_view kIllegalCustomEventAfter = "', which the SoundDirector does not define.";
inline constexpr std::string_view kFireWhileAnsweringBefore = "The EventSounds of '";
// Forbids firing from within an answer, which could otherwise have events set each other off
// without end.
inline constexpr std::string_view kFireWhileAnsweringAfter =
    "' cannot fire a custom event while it answers one; nothing was fired.";
// One opening for two endings, a missing playlist name and a missing song name. Both say that
// nothing changed.
inline constexpr std::string_view kEmptyNameBefore = "The EventSounds of '";
inline constexpr std::string_view kEmptyPlaylistAfter = "' names no playlist to change to; nothing changed.";
inline constexpr std::string_view kEmptySongAfter = "' names no song; nothing changed.";
// Snapshot first, then object. The first snapshot decides the mixer; with A, B and C where B is
// from another mixer, B and C are left out.
inline constexpr std::string_view kSnapshotOtherMixerBefore = "The snapshot '";
inline constexpr std::string_view kSnapshotOtherMixerMiddle = "' in the blend of the EventSounds of '";
inline constexpr std::string_view kSnapshotOtherMixerAfter =
    "' belongs to another mixer than the first; it and the snapshots after it are left out.";
inline constexpr std::string_view kSnapshotBlendInfo = "Blending mixer snapshots.";
// Logged by AnimStateSounds when the stop time is below the start time. Equal times are accepted.
inline constexpr std::string_view kStopBeforeStartError =
    "AnimStateSounds: the stop time lies before the start time; the timed sound is not played.";

}  // namespace audio::text

// Ambient sounds and their followers.
namespace audio::text {
/// The manager's child that holds the listener follower and the ambient followers.
inline constexpr std::string_view kFollowersHolderName = kReservedChildName;
/// The tiny trigger sphere that follows the audio listener.
inline constexpr std::string_view kListenerFollowerName = "_ListenerFollower";
/// Between the parts of an ambient follower's name: object, group, number.
inline constexpr std::string_view kFollowerNameSeparator = "_";
// Already starts with an underscore, so no separator is put between the instance id and this
// suffix.
inline constexpr std::string_view kFollowerNameSuffix = "_Follower";
// The object's name goes between this and the ending, which names the setting that adds the
// missing Rigidbody.
inline constexpr std::string_view kAmbientNoBodyBefore = "The ambient sound on '";
inline constexpr std::string_view kAmbientNoBodyAfter =
    "' cannot start: the listener follower has no Rigidbody (switch listenerFollowerRigidbody on).";
// Not a failure: the sound still plays, from the object's position and not from a collider point.
inline constexpr std::string_view kNoClosestColliderBefore = "The ambient sound on '";
inline constexpr std::string_view kNoClosestColliderAfter =
    "' has no collider to find the closest point on; it sounds from the object's position.";
// Follower first, then group; the cause given is that the clips are still loading.
inline constexpr std::string_view kFollowerGaveUpBefore = "The ambient follower '";
inline constexpr std::string_view kFollowerGaveUpMiddle = "' does not play the sound group '";
inline constexpr std::string_view kFollowerGaveUpAfter = "': its clips are still loading.";
}  // namespace audio::text

// Run-time sound groups.
namespace audio::text {
/// Cut from the names of copied voice objects.
inline constexpr std::string_view kCloneMarker = "(Clone)";
// Comes before any question of templates or names; kNoGroupTemplate covers a manager that is ready
// but has nothing to copy.
inline constexpr std::string_view kCreateGroupNotReady =
    "Cannot create a sound group: the sound manager is not ready yet.";
inline constexpr std::string_view kNoGroupTemplate =
    "Cannot create a sound group: the sound manager has no group template.";
// The four pairs from here follow one rule: an item whose name is taken is not created a second
// time, and the earlier one stays.
inline constexpr std::string_view kGroupExistsBefore = "A sound group named '";
inline constexpr std::string_view kGroupExistsAfter = "' already exists; it is not created again.";
inline constexpr std::string_view kBusExistsBefore = "A bus named '";
inline constexpr std::string_view kBusExistsAfter = "' already exists; it is not created again.";
inline constexpr std::string_view kEventExistsBefore = "A custom event named '";
inline constexpr std::string_view kEventExistsAfter = "' already exists; it is not created again.";
inline constexpr std::string_view kPlaylistExistsBefore = "A playlist named '";
inline constexpr std::string_view kPlaylistExistsAfter = "' already exists; it is not created again.";
// The name is that of the creator's object. It reports a repeated run, not a single item that
// exists.
inline constexpr std::string_view kAlreadyCreatedBefore = "The sound group creator on '";
inline constexpr std::string_view kAlreadyCreatedAfter = "' has created its items already.";
// Bus first, then creator object: The bus 'Sfx' that the sound group creator on 'Level' expects
// does not exist.
inline constexpr std::string_view kMissingBusBefore = "The bus '";
inline constexpr std::string_view kMissingBusMiddle = "' that the sound group creator on '";
inline constexpr std::string_view kMissingBusAfter = "' expects does not exist.";
// Like kNoGroupBefore, but for a voice definition that has to sit under a RuntimeSoundGroup.
inline constexpr std::string_view kNoRuntimeGroupBefore = "The voice definition '";
inline constexpr std::string_view kNoRuntimeGroupAfter = "' is not under a RuntimeSoundGroup.";
}  // namespace audio::text
