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
/// Custom event fired once by the manager at the end of its start-up.
inline constexpr std::string_view kStartupEventName = "SoundloomStarted";

inline constexpr std::string_view kNoManager =
    "There is no SoundDirector in the scene: add one before playing sounds.";
inline constexpr std::string_view kDuplicateRemovedBefore = "A second SoundDirector on '";
inline constexpr std::string_view kDuplicateRemovedAfter = "' found one already running and removed itself.";
inline constexpr std::string_view kNotAGroupBefore = "The child '";
inline constexpr std::string_view kNotAGroupAfter =
    "' of the SoundDirector has no SoundGroup and is ignored.";
inline constexpr std::string_view kDuplicateGroupBefore = "A second sound group named '";
inline constexpr std::string_view kDuplicateGroupAfter = "' exists; only the first is used.";
inline constexpr std::string_view kDuplicatePlayerBefore = "A second playlist player named '";
inline constexpr std::string_view kDuplicatePlayerAfter = "' exists; only the first is used.";
inline constexpr std::string_view kDuplicateDuckBefore = "The group '";
inline constexpr std::string_view kDuplicateDuckAfter =
    "' is listed twice for ducking; the first entry is used.";
inline constexpr std::string_view kNoPlaylistPlayer =
    "The first playlist has a song but the scene has no playlist player to play it.";
inline constexpr std::string_view kUnknownGroupBefore = "There is no sound group named '";
inline constexpr std::string_view kUnknownGroupAfter = "'.";
inline constexpr std::string_view kUnknownBusBefore = "There is no bus named '";
inline constexpr std::string_view kUnknownBusAfter = "'.";
inline constexpr std::string_view kMissingUpdaterBefore = "A voice of the sound group '";
inline constexpr std::string_view kMissingUpdaterAfter = "' has no SoundVariationUpdater.";
inline constexpr std::string_view kSoundLogPrefix = "Soundloom (";
inline constexpr std::string_view kSoundLogSeparator = "): ";

}  // namespace audio::text
