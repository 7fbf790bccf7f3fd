/*
 * Loads audio clips from resources or the web and hands each one to the sources registered under
 * its name. Sources register first; a load or download then finds the clip, sets it on the
 * registered sources and remembers it by name, so a later request can finish at once. Releasing
 * reverses this by clearing the sources and dropping the clip. Songs take a separate route: their
 * clips are recorded per playlist player and unloaded when that player's last record of the clip
 * goes. The tables, the list of requested addresses and the cached language folder live in one
 * shared state.
 */
#include "audio/AudioResourceLoader.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "audio/AudioConstants.h"
#include "audio/AudioHelpers.h"
#include "audio/PlaylistPlayer.h"
#include "audio/SoundDirector.h"
#include "audio/SoundVariation.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"
#include "engine/core/runtime/Comparers.h"
#include "engine/core/runtime/OrderedMap.h"
#include "engine/net/Uri.h"
#include "engine/net/WebRequest.h"
#include "engine/resources/Resources.h"

namespace audio {

namespace {

// Keys ignore case, so two spellings of a path that differ just in case share one entry.
template <class V>
using Table = eng::OrderedMap<std::string, V, eng::OrdinalIgnoreCase>;

struct LoaderState {
    // Holds resource paths and download addresses alike. The lists can contain null entries, so
    // each loop over them checks for null.
    Table<std::vector<eng::Ref<eng::AudioSource>>> sourcesByClipName;
    // A name enters only after its clip has been handed to a registered list, so presence here
    // means the load completed.
    Table<eng::Ref<eng::AudioClip>> loadedClipsByName;
    // Keyed by player name, not clip name. A clip appears once for each time it was added, which
    // makes the list a use count.
    Table<std::vector<eng::Ref<eng::AudioClip>>> songClipUsersByName;
    // Addresses that DownloadInternetFile has accepted. They stay listed after the request ends,
    // and ReleaseResourceClip acts only on addresses found here.
    std::vector<std::string> pendingAddresses;
    // Empty means not worked out yet; SupportedLanguageFolder fills it on first use.
    std::string languageFolder;
};

LoaderState& State() {
    static eng::StaticState<LoaderState> state;
    return state.get();
}

std::string Enclose(std::string_view before, std::string_view name, std::string_view after) {
    std::string text(before);
    text.append(name).append(after);
    return text;
}

std::string Join(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (const std::string_view part : parts) text.append(part);
    return text;
}

// Compares the exact text, case included, unlike the table lookups.
bool IsPending(std::string_view address) {
    const auto& pending = State().pendingAddresses;
    return std::any_of(pending.begin(), pending.end(), [&](const std::string& a) { return a == address; });
}

// The source must not be null, as it is dereferenced at once; the returned voice can be null.
eng::Ref<SoundVariation> VoiceOf(const eng::AudioSource& source) {
    return source.gameObject()->GetComponent<SoundVariation>();
}

// Gives an empty name for a null voice, so a warning can still be put together.
std::string GroupNameOf(const eng::Ref<SoundVariation>& voice) {
    return voice != nullptr ? voice->GroupName() : std::string();
}

// Works out the language once and then returns the cached name, so a changed language setting
// shows only after ResetLanguageFolder. With nothing cached and no sound manager it throws.
std::string SupportedLanguageFolder() {
    std::string& folder = State().languageFolder;
    if (!folder.empty()) return folder;
    const SoundDirector* director = SoundDirector::InstanceNoLog().Get();
    if (director == nullptr) throw eng::NullReferenceError("The language folder needs the sound manager.");
    // The system language stands unless the mode picks another: 2 takes the saved preference, 1
    // the manager's specific language.
    eng::SystemLanguage language = eng::Application::systemLanguage();
    if (director->languageMode == 2) {
        language = SoundDirector::LanguagePreference();
    } else if (director->languageMode == 1) {
        language = director->specificLanguage;
    }
    const auto& supported = director->supportedLanguages;
    // A language outside the supported list is replaced by the default: with English and French
    // supported and English as default, German yields the English folder.
    const bool known = std::find(supported.begin(), supported.end(), language) != supported.end();
    folder = std::string(eng::SystemLanguageName(known ? language : director->defaultLanguage));
    return folder;
}

// Gives the clip to every registered source; false when nobody is registered.
bool HandOut(std::string_view name, const eng::Ref<eng::AudioClip>& clip, bool markLoaded, bool warnPreload) {
    std::vector<eng::Ref<eng::AudioSource>>* sources = State().sourcesByClipName.Find(name);
    // A list holding only null entries still counts as registered, so the call then returns true
    // without setting a clip.
    if (sources == nullptr || sources->empty()) return false;
    if (warnPreload && !clip->preloadAudioData()) {
        // The first source serves just to name a group in the warning, which is logged once
        // however many sources share the clip.
        const eng::AudioSource* first = sources->front().Get();
        SoundDirector::LogWarning(Join({text::kClipNoPreloadBefore, name, text::kClipNoPreloadMiddle,
                                        first != nullptr ? GroupNameOf(VoiceOf(*first)) : std::string(),
                                        text::kClipNoPreloadAfter}));
    }
    for (const eng::Ref<eng::AudioSource>& source : *sources) {
        if (source == nullptr) continue;
        source->SetClip(clip);
        // Only downloads ask for this; resource loads leave the voice's load status as it was.
        if (markLoaded) {
            if (const eng::Ref<SoundVariation> voice = VoiceOf(*source)) {
                voice->internetLoadStatus = InternetFileLoadStatus::Loaded;
            }
        }
    }
    return true;
}

// Adds a source under a name and lets it catch up if the clip has already been handed out. The
// load functions return early for a loaded name without touching the sources, so a late source
// depends on this step to get its clip.
void Register(std::string_view name, eng::Ref<eng::AudioSource> source) {
    auto& table = State().sourcesByClipName;
    std::vector<eng::Ref<eng::AudioSource>>* sources = table.Find(name);
    if (sources == nullptr) {
        table.Set(std::string(name), {source});
        return;
    }
    // Null entries and sources still waiting for a clip are passed over; the first one that has a
    // clip supplies it.
    const auto withClip = std::find_if(sources->begin(), sources->end(),
                                       [](const auto& s) { return s != nullptr && s->clip() != nullptr; });
    if (withClip != sources->end() && source != nullptr) {
        source->SetClip((*withClip)->clip());
        if (const eng::Ref<SoundVariation> voice = VoiceOf(*source)) {
            voice->internetLoadStatus = InternetFileLoadStatus::Loaded;
        }
    }
    // Duplicates are not filtered: a source registered twice is listed twice, and
    // RemoveSourceForResourceClip takes out both entries at once.
    sources->push_back(source);
}

// Shared ending for the failures of a bad address, a request error and undecodable bytes: it logs
// a warning first, then runs the callback if there is one.
void DownloadFailed(std::string_view address, const eng::Ref<SoundVariation>& voice,
                    const std::function<void()>& onFailed) {
    const std::string group = GroupNameOf(voice);
    // An empty address gets its own message, since there is nothing to quote.
    if (address.empty()) {
        SoundDirector::LogWarning(
            Enclose(text::kDownloadNoAddressBefore, group, text::kDownloadNoAddressAfter));
    } else {
        SoundDirector::LogWarning(Join({text::kDownloadFailedBefore, address, text::kDownloadFailedMiddle,
                                        group, text::kDownloadFailedAfter}));
    }
    if (onFailed) onFailed();
}

}  // namespace

// Registrations.

void AudioResourceLoader::AddResourceSource(std::string_view resourcePath,
                                            eng::Ref<eng::AudioSource> source) {
    Register(resourcePath, source);
}

// Uses the same table as AddResourceSource, which lets HandOut serve loads and downloads in the
// same way.
void AudioResourceLoader::AddAddressSource(std::string_view address, eng::Ref<eng::AudioSource> source) {
    Register(address, source);
}

void AudioResourceLoader::RemoveSourceForResourceClip(std::string_view clipName,
                                                      eng::Ref<eng::AudioSource> source) {
    auto& table = State().sourcesByClipName;
    std::vector<eng::Ref<eng::AudioSource>>* sources = table.Find(clipName);
    if (sources == nullptr) {
        SoundDirector::LogError(Enclose(text::kNoRegistrationBefore, clipName, text::kNoRegistrationAfter));
        return;
    }
    std::erase(*sources, source);
    // The empty list is dropped so that a name without sources has no entry. A later removal under
    // that name then logs the error above.
    if (sources->empty()) table.Remove(clipName);
}

// Forgets the names only: sources keep the clips they hold and nothing is unloaded.
// UnloadResourceClip finds no entry afterwards and does nothing. Requested addresses, song records
// and the language folder stay.
void AudioResourceLoader::ClearCaches() {
    State().sourcesByClipName.Clear();
    State().loadedClipsByName.Clear();
}

// Language folders.

std::string AudioResourceLoader::GetLocalizedPath(std::string_view resourcePath) {
    // Throws when no folder is cached and there is no sound manager to ask.
    std::string path = SupportedLanguageFolder();
    path.append(text::kLanguageSeparator).append(resourcePath);
    return path;
}

std::string AudioResourceLoader::GetLocalizedPathForLanguage(eng::SystemLanguage language,
                                                             bool useLocalization,
                                                             std::string_view resourcePath) {
    if (!useLocalization) return std::string(resourcePath);
    // The language argument counts only when there is no manager; otherwise the manager's settings
    // decide through the cached folder.
    std::string path = SoundDirector::Instance() == nullptr ? std::string(eng::SystemLanguageName(language))
                                                            : SupportedLanguageFolder();
    path.append(text::kLanguageSeparator).append(resourcePath);
    return path;
}

// Needed after a change to the language mode, preference or supported list, because paths are
// otherwise built from the old folder.
void AudioResourceLoader::ResetLanguageFolder() { State().languageFolder.clear(); }

// Resource clips.

bool AudioResourceLoader::LoadResourceClip(std::string_view resourcePath, eng::Ref<eng::AudioSource> source) {
    (void)source;  // every registered source of the name receives the clip
    // Sources that joined after the load received the clip in Register, so there is nothing left
    // to hand out.
    if (State().loadedClipsByName.Contains(resourcePath)) return true;
    const eng::Ref<eng::AudioClip> clip = eng::RefTryCast<eng::AudioClip>(eng::Resources::Load(resourcePath));
    if (clip == nullptr) {
        SoundDirector::LogError(
            Enclose(text::kResourceClipMissingBefore, resourcePath, text::kResourceClipMissingAfter));
        return false;
    }
    // Handing out comes before the name is stored. If nobody is registered, the name stays
    // unstored and a later call loads again instead of reporting success.
    if (!HandOut(resourcePath, clip, false, true)) {
        SoundDirector::LogError(Enclose(text::kClipNoSourcesBefore, resourcePath, text::kClipNoSourcesAfter));
        return false;
    }
    State().loadedClipsByName.Set(std::string(resourcePath), clip);
    return true;
}

// The path and callbacks are taken by value because the routine resumes after its caller has moved
// on. A run that reaches its end calls one of the two callbacks, if set; one stopped while waiting
// calls neither.
eng::Routine AudioResourceLoader::LoadResourceClipAsync(std::string resourcePath,
                                                        eng::Ref<SoundVariation> voice,
                                                        std::function<void()> onLoaded,
                                                        std::function<void()> onFailed) {
    (void)voice;
    // An already loaded clip reports success without waiting for a frame.
    if (State().loadedClipsByName.Contains(resourcePath)) {
        if (onLoaded) onLoaded();
        co_return;
    }
    const std::shared_ptr<eng::ResourceRequest> request = eng::Resources::LoadAsync(resourcePath);
    while (!request->isDone()) co_yield eng::WaitForEndOfFrame{};
    // An asset of another type fails the cast and is handled like a missing one.
    const eng::Ref<eng::AudioClip> clip = eng::RefTryCast<eng::AudioClip>(request->asset());
    if (clip == nullptr) {
        SoundDirector::LogError(
            Enclose(text::kResourceClipMissingBefore, resourcePath, text::kResourceClipMissingAfter));
        if (onFailed) onFailed();
        co_return;
    }
    if (!HandOut(resourcePath, clip, false, true)) {
        SoundDirector::LogError(Enclose(text::kClipNoSourcesBefore, resourcePath, text::kClipNoSourcesAfter));
        if (onFailed) onFailed();
        co_return;
    }
    // Checked again because another routine for the same path may have stored its clip while this
    // one waited; the first entry is kept.
    if (!State().loadedClipsByName.Contains(resourcePath)) State().loadedClipsByName.Set(resourcePath, clip);
    if (onLoaded) onLoaded();
}

// Drops a loaded resource clip unless one of its voices is still playing. A name that was not
// loaded is ignored, and a loaded clip with no registered sources is unloaded straight away.
void AudioResourceLoader::UnloadResourceClip(std::string_view resourcePath) {
    LoaderState& state = State();
    const eng::Ref<eng::AudioClip>* loaded = state.loadedClipsByName.Find(resourcePath);
    if (loaded == nullptr) return;
    std::vector<eng::Ref<eng::AudioSource>>* sources = state.sourcesByClipName.Find(resourcePath);
    if (sources != nullptr) {
        // This pass only looks. Clearing in the same loop could strip some sources before a later
        // one turned out to be playing, leaving the clip half released.
        for (const eng::Ref<eng::AudioSource>& source : *sources) {
            if (source == nullptr) continue;
            const eng::Ref<SoundVariation> voice = VoiceOf(*source);
            if (voice != nullptr && voice->IsPlaying()) return;
        }
        // The sources let go of the clip before it is unloaded but remain registered, so a later
        // load reaches them again.
        for (const eng::Ref<eng::AudioSource>& source : *sources) {
            if (source != nullptr) source->SetClip({});
        }
    }
    // Copied before the removal, because the pointer refers to the table entry that is about to
    // go.
    const eng::Ref<eng::AudioClip> clip = *loaded;
    state.loadedClipsByName.Remove(resourcePath);
    eng::Resources::UnloadAsset(clip);
}

// Downloads.

eng::Routine AudioResourceLoader::DownloadInternetFile(std::string address, eng::Ref<SoundVariation> voice,
                                                       std::function<void()> onLoaded,
                                                       std::function<void()> onFailed) {
    LoaderState& state = State();
    // A finished download is answered from the table without a new request.
    if (state.loadedClipsByName.Contains(address)) {
        if (onLoaded) onLoaded();
        co_return;
    }
    // An address already listed ends the routine with neither callback run.
    if (IsPending(address)) co_return;
    // Listed before the first wait, so a second routine started meanwhile sees the address and
    // does not request it again.
    state.pendingAddresses.push_back(address);

    // Anything but an absolute http or https address fails before a request is made; the address's
    // last segment only ever names the clip.
    eng::Uri uri;
    if (!eng::Uri::TryCreate(address, uri)) {
        DownloadFailed(address, voice, onFailed);
        co_return;
    }
    const std::string clipName = uri.LastSegmentWithoutExtension();
    eng::Ref<eng::AudioClip> clip;
    {
        // Owned by the routine: stopping it disposes the request.
        const std::shared_ptr<eng::WebRequest> request = eng::WebRequest::Get(address);
        co_yield request->SendWebRequest();
        if (!request->error().empty()) {
            DownloadFailed(address, voice, onFailed);
            co_return;
        }
        // The bounded decoder: bytes that do not decode give no clip.
        clip = request->GetAudioClip();
    }
    // Downloaded bytes are outside input: bytes that do not decode are a failed download.
    if (clip == nullptr) {
        DownloadFailed(address, voice, onFailed);
        co_return;
    }
    clip->SetName(clipName);
    // Marks the voices as loaded and skips the preload warning that resource clips get. With no
    // registered source the clip is not stored and the download counts as failed.
    if (!HandOut(address, clip, true, false)) {
        SoundDirector::LogError(Enclose(text::kClipNoSourcesBefore, address, text::kClipNoSourcesAfter));
        if (onFailed) onFailed();
        co_return;
    }
    // The tables may have changed during the wait, so the name is looked up anew; an existing
    // entry is kept.
    if (!State().loadedClipsByName.Contains(address)) State().loadedClipsByName.Set(address, clip);
    if (onLoaded) onLoaded();
}

// Undoes a download: takes the address off the list, destroys the clip, clears the sources and
// forgets the name. It does not ask whether a voice is playing, so the caller chooses the moment.
// An address that was never requested is left untouched.
void AudioResourceLoader::ReleaseResourceClip(std::string_view address) {
    LoaderState& state = State();
    const auto pending = std::find(state.pendingAddresses.begin(), state.pendingAddresses.end(), address);
    if (pending == state.pendingAddresses.end()) return;
    // Once off the list, the address can be requested again by DownloadInternetFile.
    state.pendingAddresses.erase(pending);
    if (std::vector<eng::Ref<eng::AudioSource>>* sources = state.sourcesByClipName.Find(address)) {
        for (const eng::Ref<eng::AudioSource>& source : *sources) {
            if (source == nullptr) continue;
            // A downloaded clip was created at run time and is no resource asset, so it is
            // destroyed rather than passed to UnloadAsset.
            if (const eng::Ref<eng::AudioClip> clip = source->clip()) eng::Object::Destroy(clip);
            source->SetClip({});
        }
        // The registrations go as well. Sources must be added again before a new download of this
        // address, or HandOut finds nobody.
        state.sourcesByClipName.Remove(address);
    }
    state.loadedClipsByName.Remove(address);
}

// Songs.

eng::Ref<eng::AudioClip> AudioResourceLoader::LoadSongClipNow(std::string_view playerName,
                                                              std::string_view resourcePath,
                                                              std::string_view playlistName) {
    // Songs skip the source table: the caller gets the clip back, or a null reference when it is
    // missing or not an audio clip.
    const eng::Ref<eng::AudioClip> clip = eng::RefTryCast<eng::AudioClip>(eng::Resources::Load(resourcePath));
    if (clip == nullptr) {
        SoundDirector::LogWarning(Join({text::kSongMissingBefore, resourcePath, text::kSongMissingMiddle,
                                        playlistName, text::kSongMissingAfter}));
        return {};
    }
    // Only a warning; the song is still recorded and returned.
    if (!clip->preloadAudioData()) {
        SoundDirector::LogWarning(Join({text::kSongNoPreloadBefore, resourcePath, text::kSongNoPreloadMiddle,
                                        playlistName, text::kSongNoPreloadAfter}));
    }
    // Records the use so that RemoveSongClipUser can later tell when to unload the clip.
    AddSongClipUser(playerName, clip);
    return clip;
}

// Does the work of LoadSongClipNow over several frames, then starts the song on the player instead
// of returning the clip. A missing song ends with a warning and no call to the player.
eng::Routine AudioResourceLoader::LoadSongClipAsync(std::string resourcePath, std::string playlistName,
                                                    eng::Ref<PlaylistPlayer> player, SongChangeMode mode) {
    const std::shared_ptr<eng::ResourceRequest> request = eng::Resources::LoadAsync(resourcePath);
    while (!request->isDone()) co_yield eng::WaitForEndOfFrame{};
    const eng::Ref<eng::AudioClip> clip = eng::RefTryCast<eng::AudioClip>(request->asset());
    if (clip == nullptr) {
        SoundDirector::LogWarning(Join({text::kSongMissingBefore, resourcePath, text::kSongMissingMiddle,
                                        playlistName, text::kSongMissingAfter}));
        co_return;
    }
    if (!clip->preloadAudioData()) {
        SoundDirector::LogWarning(Join({text::kSongNoPreloadBefore, resourcePath, text::kSongNoPreloadMiddle,
                                        playlistName, text::kSongNoPreloadAfter}));
    }
    // Resolved only after the wait, since the player may have gone in the meantime; in that case
    // the clip is neither recorded nor played.
    PlaylistPlayer* target = player.Get();
    if (target == nullptr) co_return;
    AddSongClipUser(target->PlayerName(), clip);
    target->PlaySong(clip, mode);
}

// The same clip may be added repeatedly; each addition needs its own removal.
void AudioResourceLoader::AddSongClipUser(std::string_view playerName, eng::Ref<eng::AudioClip> clip) {
    auto& table = State().songClipUsersByName;
    if (std::vector<eng::Ref<eng::AudioClip>>* clips = table.Find(playerName)) {
        clips->push_back(clip);
        return;
    }
    std::vector<eng::Ref<eng::AudioClip>> clips;
    clips.reserve(5);
    clips.push_back(clip);
    table.Set(std::string(playerName), std::move(clips));
}

void AudioResourceLoader::RemoveSongClipUser(std::string_view playerName, eng::Ref<eng::AudioClip> clip) {
    if (clip == nullptr) return;
    std::vector<eng::Ref<eng::AudioClip>>* clips = State().songClipUsersByName.Find(playerName);
    if (clips == nullptr) return;
    const auto found = std::find(clips->begin(), clips->end(), clip);
    if (found == clips->end()) return;
    // Takes out one record only. For a clip added twice, the first removal leaves one and keeps
    // the clip loaded; the second finds none left and unloads it.
    clips->erase(found);
    if (std::find(clips->begin(), clips->end(), clip) == clips->end()) eng::Resources::UnloadAsset(clip);
}

}  // namespace audio
