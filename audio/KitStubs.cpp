// The stubbed operations of SoundPrefs, AmbientFollowerHelper and
// ClosestPointFollower: each calls its forward hook when set, else gives its empty result.
#include <utility>

#include "audio/AmbientFollowerHelper.h"
#include "audio/ClosestPointFollower.h"
#include "audio/ForwardCalls.h"
#include "audio/SoundPrefs.h"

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
