#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace eng {
class AudioSource;
}

namespace eng {
class AudioClip;
}

namespace audio {

class PlaylistPlayer;
class SoundVariation;
enum class SongChangeMode : int;

/// Loads voices' clips from the resources, language folders or addresses. A stub until the package
/// "Audio clip loading, run-time voice changes, playlist player": registrations are dropped.
class AudioResourceLoader {
public:
    /// Registers a source whose clip is loaded from the resources under `resourcePath`.
    static void AddResourceSource(std::string_view resourcePath, eng::Ref<eng::AudioSource> source);
    /// Takes the source out of the users registered under `clipName`.
    static void RemoveSourceForResourceClip(std::string_view clipName, eng::Ref<eng::AudioSource> source);
    /// Registers a source whose clip is downloaded from `address`.
    static void AddAddressSource(std::string_view address, eng::Ref<eng::AudioSource> source);
    /// The resource path inside the current language's folder (unchanged for now).
    static std::string GetLocalizedPath(std::string_view resourcePath);
    /// Forgets every cached clip and registration.
    static void ClearCaches();
    /// Releases the clip downloaded from `address` when no voice uses it any more.
    static void ReleaseResourceClip(std::string_view address);

    /// Loads the clip at `resourcePath` into the source now; false (the loader logs the path) when it
    /// is missing.
    static bool LoadResourceClip(std::string_view resourcePath, eng::Ref<eng::AudioSource> source);
    /// A routine run on the voice that loads the clip at `resourcePath` into its source and then calls
    /// `onLoaded`, or `onFailed` when the clip is missing.
    static eng::Routine LoadResourceClipAsync(std::string resourcePath, eng::Ref<SoundVariation> voice,
                                              std::function<void()> onLoaded, std::function<void()> onFailed);
    /// A routine run on the voice that downloads its clip from `address` (a name taken from it is only
    /// a key) and then calls `onLoaded` or `onFailed`.
    static eng::Routine DownloadInternetFile(std::string address, eng::Ref<SoundVariation> voice,
                                             std::function<void()> onLoaded, std::function<void()> onFailed);
    /// The song clip at `resourcePath` loaded now (shared between players); null after an error.
    static eng::Ref<eng::AudioClip> LoadSongClipNow(std::string_view playerName,
                                                    std::string_view resourcePath,
                                                    std::string_view playlistName);
    /// A routine run on the player that loads the song clip and hands it to PlaySong(clip, mode).
    static eng::Routine LoadSongClipAsync(std::string resourcePath, std::string playlistName,
                                          eng::Ref<PlaylistPlayer> player, SongChangeMode mode);
    /// Records the player as a user of the song clip.
    static void AddSongClipUser(std::string_view playerName, eng::Ref<eng::AudioClip> clip);
    /// Removes the player from the song clip's users; the last one gone unloads the clip.
    static void RemoveSongClipUser(std::string_view playerName, eng::Ref<eng::AudioClip> clip);
    /// Releases the resource clip loaded from that path.
    static void UnloadResourceClip(std::string_view resourcePath);
};

}  // namespace audio
