/*
 * Ties an ambient sound's follower to the enabled time of its component. Enabling readies the
 * listener follower first and then creates this object's own follower; disabling stops the group
 * on this transform and drops the handle. A placeholder group name makes both do nothing.
 */
#include "audio/AmbientSound.h"

#include <algorithm>
#include <string>
#include <vector>

#include "audio/AmbientFollowerHelper.h"
#include "audio/SoundDirector.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace audio {

namespace {

// Compares the whole name, case included, with the manager's reserved names.
bool IsPlaceholder(std::string_view name) {
    const std::vector<std::string> reserved = SoundDirector::ReservedNames();
    return std::find(reserved.begin(), reserved.end(), name) != reserved.end();
}

}  // namespace

std::string AmbientSound::FollowerName() const {
    // Object 'Lamp', group 'Hum' and id 42 give 'Lamp_Hum_42_Follower'. The views are turned into
    // strings because operator+ does not join the two types.
    return gameObject()->name() + std::string(text::kFollowerNameSeparator) + soundGroupName +
           std::string(text::kFollowerNameSeparator) + std::to_string(GetInstanceID()) +
           std::string(text::kFollowerNameSuffix);
}

void AmbientSound::OnEnable() {
    if (IsPlaceholder(soundGroupName)) return;
    if (!AmbientFollowerHelper::InitListenerFollower()) return;
    if (!AmbientFollowerHelper::ListenerFollowerHasBody()) {
        SoundDirector::LogWarning(std::string(text::kAmbientNoBodyBefore) + gameObject()->name() +
                                  std::string(text::kAmbientNoBodyAfter));
    }
    runtimeFollower =
        AmbientFollowerHelper::CreateFollower(transform(), FollowerName(), soundGroupName, followCaller,
                                              useClosestColliderPosition, useTopCollider, useChildColliders);
}

void AmbientSound::OnDisable() {
    // Quitting is tested first, so no manager lookup happens during shutdown.
    if (SoundDirector::IsQuitting() || IsPlaceholder(soundGroupName) || !SoundDirector::InstanceExists())
        return;
    // A run-time group may leave with its scene first: then nothing of it plays any more.
    if (SoundDirector::GroupExists(soundGroupName))
        SoundDirector::StopSoundGroupOfTransform(transform(), soundGroupName);
    runtimeFollower = {};
}

}  // namespace audio
