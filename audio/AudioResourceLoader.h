#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Application.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace eng {
class AudioClip;
class AudioSource;
}  // namespace eng

namespace audio {

class PlaylistPlayer;
class SoundVariation;
enum class SongChangeMode : int;

/// Loads voices' and songs' clips from the resources, language folders or addresses, sharing one clip
/// among every source registered under a name (names compare ignoring case) and unloading it when asked
/// while none of them plays. Its messages go through the manager's switchable log.
class AudioResourceLoader {
public:
    /// Registers a source under a resource clip name; a clip already loaded for it is given at once.
    static void AddResourceSource(std::string_view resourcePath, eng::Ref<eng::AudioSource> source);
    /// Registers a source whose clip is downloaded from `address`.
    static void AddAddressSource(std::string_view address, eng::Ref<eng::AudioSource> source);
    /// Takes the source out of the users registered under `clipName` (an unknown name: an error).
    static void RemoveSourceForResourceClip(std::string_view clipName, eng::Ref<eng::AudioSource> source);
    /// The resource path inside the current language's folder.
    static std::string GetLocalizedPath(std::string_view resourcePath);
    /// The same, with `language`'s folder when there is no manager.
    static std::string GetLocalizedPathForLanguage(eng::SystemLanguage language, bool useLocalization,
                                                   std::string_view resourcePath);
    /// The next localised path chooses its folder again.
    static void ResetLanguageFolder();
    /// Forgets every loaded clip and registration (song users, pending addresses and the language
    /// folder stay).
    static void ClearCaches();
    /// Forgets a downloaded address: destroys the clip its sources hold and the registration.
    static void ReleaseResourceClip(std::string_view address);

    /// Loads the clip at `resourcePath` onto every source registered for it; false (after an error)
    /// when it is missing or nobody is registered.
    static bool LoadResourceClip(std::string_view resourcePath, eng::Ref<eng::AudioSource> source);
    /// A routine run on the voice that loads the clip at `resourcePath` asynchronously and then calls
    /// exactly one of `onLoaded` and `onFailed`.
    static eng::Routine LoadResourceClipAsync(std::string resourcePath, eng::Ref<SoundVariation> voice,
                                              std::function<void()> onLoaded, std::function<void()> onFailed);
    /// A routine run on the voice that downloads its clip from `address`. An address already pending
    /// ends at once calling neither action.
    static eng::Routine DownloadInternetFile(std::string address, eng::Ref<SoundVariation> voice,
                                             std::function<void()> onLoaded, std::function<void()> onFailed);
    /// Unloads the resource clip unless one of its registered voices plays; registrations stay.
    static void UnloadResourceClip(std::string_view resourcePath);

    /// The song clip at `resourcePath` loaded now and recorded for the player; null after a warning.
    static eng::Ref<eng::AudioClip> LoadSongClipNow(std::string_view playerName,
                                                    std::string_view resourcePath,
                                                    std::string_view playlistName);
    /// A routine run on the player that loads the song clip and hands it to PlaySong(clip, mode); a
    /// missing clip is only logged.
    static eng::Routine LoadSongClipAsync(std::string resourcePath, std::string playlistName,
                                          eng::Ref<PlaylistPlayer> player, SongChangeMode mode);
    /// Records the player as a user of the song clip (once per call).
    static void AddSongClipUser(std::string_view playerName, eng::Ref<eng::AudioClip> clip);
    /// Removes one use; the clip is unloaded once the player no longer uses it.
    static void RemoveSongClipUser(std::string_view playerName, eng::Ref<eng::AudioClip> clip);
};

}  // namespace audio
