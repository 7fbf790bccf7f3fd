// The stubbed operations of SoundPrefs, AudioResourceLoader, AmbientFollowerHelper and
// ClosestPointFollower: each calls its forward hook when set, else gives its empty result.
#include <utility>

#include "audio/AmbientFollowerHelper.h"
#include "audio/AudioResourceLoader.h"
#include "audio/ClosestPointFollower.h"
#include "audio/ForwardCalls.h"
#include "audio/PlaylistPlayer.h"
#include "audio/SoundPrefs.h"
#include "engine/audio/AudioClip.h"

namespace audio {

// Filled by the package "Playlist control, sound preferences and custom events".
std::optional<float> SoundPrefs::LoadGroupVolume(std::string_view groupName) {
    const auto& hook = ForwardCalls::Get().loadGroupVolume;
    return hook ? hook(groupName) : std::nullopt;
}

std::optional<float> SoundPrefs::LoadBusVolume(std::string_view busName) {
    const auto& hook = ForwardCalls::Get().loadBusVolume;
    return hook ? hook(busName) : std::nullopt;
}

void SoundPrefs::ApplySavedSettings() {
    if (const auto& hook = ForwardCalls::Get().applySavedSettings) hook();
}

// Filled by the package "Audio clip loading, run-time voice changes, playlist player".
void AudioResourceLoader::AddResourceSource(std::string_view resourcePath,
                                            eng::Ref<eng::AudioSource> source) {
    if (const auto& hook = ForwardCalls::Get().addResourceSource) hook(resourcePath, source);
}

void AudioResourceLoader::RemoveSourceForResourceClip(std::string_view, eng::Ref<eng::AudioSource>) {}

void AudioResourceLoader::AddAddressSource(std::string_view address, eng::Ref<eng::AudioSource> source) {
    if (const auto& hook = ForwardCalls::Get().addAddressSource) hook(address, source);
}

std::string AudioResourceLoader::GetLocalizedPath(std::string_view resourcePath) {
    const auto& hook = ForwardCalls::Get().localizedPath;
    return hook ? hook(resourcePath) : std::string(resourcePath);
}

void AudioResourceLoader::ClearCaches() {
    if (const auto& hook = ForwardCalls::Get().clearCaches) hook();
}

void AudioResourceLoader::ReleaseResourceClip(std::string_view address) {
    if (const auto& hook = ForwardCalls::Get().releaseResourceClip) hook(address);
}

bool AudioResourceLoader::LoadResourceClip(std::string_view resourcePath, eng::Ref<eng::AudioSource> source) {
    const auto& hook = ForwardCalls::Get().loadResourceClip;
    return hook && hook(resourcePath, source);
}

// Without a loader the routine ends at once and neither callback runs: the voice stays loading.
eng::Routine AudioResourceLoader::LoadResourceClipAsync(std::string resourcePath,
                                                        eng::Ref<SoundVariation> voice,
                                                        std::function<void()> onLoaded,
                                                        std::function<void()> onFailed) {
    if (const auto& hook = ForwardCalls::Get().loadResourceClipAsync) {
        hook(resourcePath, voice, std::move(onLoaded), std::move(onFailed));
    }
    co_return;
}

eng::Routine AudioResourceLoader::DownloadInternetFile(std::string address, eng::Ref<SoundVariation> voice,
                                                       std::function<void()> onLoaded,
                                                       std::function<void()> onFailed) {
    if (const auto& hook = ForwardCalls::Get().downloadInternetFile) {
        hook(address, voice, std::move(onLoaded), std::move(onFailed));
    }
    co_return;
}

eng::Ref<eng::AudioClip> AudioResourceLoader::LoadSongClipNow(std::string_view, std::string_view,
                                                              std::string_view) {
    return {};
}

eng::Routine AudioResourceLoader::LoadSongClipAsync(std::string, std::string, eng::Ref<PlaylistPlayer>,
                                                    SongChangeMode) {
    co_return;
}

void AudioResourceLoader::AddSongClipUser(std::string_view, eng::Ref<eng::AudioClip>) {}

void AudioResourceLoader::RemoveSongClipUser(std::string_view, eng::Ref<eng::AudioClip>) {}

void AudioResourceLoader::UnloadResourceClip(std::string_view resourcePath) {
    if (const auto& hook = ForwardCalls::Get().unloadResourceClip) hook(resourcePath);
}

// Filled by the package "Ambient sounds and run-time sound groups".
void AmbientFollowerHelper::InitListenerFollower() {
    if (const auto& hook = ForwardCalls::Get().initListenerFollower) hook();
}

bool AmbientFollowerHelper::ListenerFollowerExists() {
    const auto& hook = ForwardCalls::Get().listenerFollowerExists;
    return hook && hook();
}

int ClosestPointFollower::UpdatePosition() {
    const auto& hook = ForwardCalls::Get().followerUpdatePosition;
    return hook ? hook(*this) : 0;
}

void AmbientFollowerHelper::RemoveFollowerChildren() {
    if (const auto& hook = ForwardCalls::Get().removeFollowerChildren) hook();
}

}  // namespace audio
