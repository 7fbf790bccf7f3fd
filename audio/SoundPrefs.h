#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace audio {

/// The player's sound settings in the player preferences: master volume, all groups muted, music
/// master volume, music muted, and per-bus and per-group volumes. A setting never stored reads as
/// absent, never as 0. Saving applies the value to the running manager (when one exists) at once;
/// the manager applies the saved values when it starts. Storing an absent value deletes the entry.
///
/// Bus and group volumes are kept under a fixed prefix and the name; the names saved while a manager
/// ran are also listed (each followed by the separator, the list starting with it).
class SoundPrefs {
public:
    static std::optional<float> LoadMasterVolume();
    static void SaveMasterVolume(std::optional<float> volume);
    static std::optional<bool> LoadGroupsMuted();
    static void SaveGroupsMuted(std::optional<bool> muted);
    static std::optional<float> LoadMusicMasterVolume();
    static void SaveMusicMasterVolume(std::optional<float> volume);
    static std::optional<bool> LoadMusicMuted();
    static void SaveMusicMuted(std::optional<bool> muted);

    /// The saved volume of the bus, if any.
    static std::optional<float> LoadBusVolume(std::string_view busName);
    /// Stores the volume; with a manager, applies it to a known bus and lists the name once.
    static void SaveBusVolume(std::string_view busName, float volume);
    /// The saved volume of the group, if any.
    static std::optional<float> LoadGroupVolume(std::string_view groupName);
    /// Stores the volume; with a manager, applies it to a known group and lists the name once.
    static void SaveGroupVolume(std::string_view groupName, float volume);

    /// The list of bus names with a saved volume; reading a list never stored stores the empty list.
    static std::string SavedBusNames();
    static void SetSavedBusNames(std::string_view names);
    static std::string SavedGroupNames();
    static void SetSavedGroupNames(std::string_view names);

    /// Applies the saved master volume, groups mute, music master volume and music mute to the
    /// manager, in that order, each only when stored.
    static void ApplySavedSettings();
};

}  // namespace audio
