#pragma once

#include <optional>
#include <string_view>

namespace audio {

/// Saved volume and mute settings in the player preferences. A stub until the package "Playlist
/// control, sound preferences and custom events": no saved value exists and nothing is applied.
class SoundPrefs {
public:
    /// The saved volume of the group, if any.
    static std::optional<float> LoadGroupVolume(std::string_view groupName);
    /// The saved volume of the bus, if any.
    static std::optional<float> LoadBusVolume(std::string_view busName);
    /// Applies every saved volume and mute setting.
    static void ApplySavedSettings();
};

}  // namespace audio
