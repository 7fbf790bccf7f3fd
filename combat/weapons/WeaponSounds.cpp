/*
 * Routes the three weapon sound calls to one of two receivers, picked afresh on each call. A call
 * with an empty group name ends at once; otherwise the shared backend pointer is read, and a null
 * pointer sends the call on to the sound director. SetBackend writes that same pointer, so a
 * change takes effect from the next call on.
 */
#include "combat/weapons/WeaponSounds.h"

#include <optional>
#include <utility>

#include "audio/SoundDirector.h"
#include "engine/core/StaticState.h"

namespace combat {

namespace {

// Returns a reference to the one slot, so SetBackend can assign through it.
std::shared_ptr<WeaponSounds::Backend>& Installed() {
    static eng::StaticState<std::shared_ptr<WeaponSounds::Backend>> backend;
    return *backend;
}

}  // namespace

void WeaponSounds::SetBackend(std::shared_ptr<Backend> backend) { Installed() = std::move(backend); }

// Every sound setting of a weapon defaults to empty: nothing to play, stop or report then.
void WeaponSounds::PlaySoundAtTransform(std::string_view groupName, eng::Ref<eng::Transform> at) {
    if (groupName.empty()) return;
    if (const auto& backend = Installed()) {
        backend->PlaySoundAtTransform(groupName, at);
        return;
    }
    audio::SoundDirector::PlaySoundAtTransform(groupName, at, 1.0f, std::nullopt, 0.0f, {});
}

void WeaponSounds::PlaySoundFollowingTransform(std::string_view groupName, eng::Ref<eng::Transform> follow) {
    if (groupName.empty()) return;
    if (const auto& backend = Installed()) {
        backend->PlaySoundFollowingTransform(groupName, follow);
        return;
    }
    audio::SoundDirector::PlaySoundFollowingTransform(groupName, follow, 1.0f, std::nullopt, 0.0f, {});
}

void WeaponSounds::StopSoundGroupOfTransform(eng::Ref<eng::Transform> of, std::string_view groupName) {
    if (groupName.empty()) return;
    // The stop goes to the receiver installed now, even if another one played the sound.
    if (const auto& backend = Installed()) {
        backend->StopSoundGroupOfTransform(of, groupName);
        return;
    }
    audio::SoundDirector::StopSoundGroupOfTransform(of, groupName);
}

}  // namespace combat
