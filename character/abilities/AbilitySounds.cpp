#include "character/abilities/AbilitySounds.h"

#include <utility>

#include "audio/SoundDirector.h"
#include "engine/core/StaticState.h"

namespace character {

namespace {

std::shared_ptr<AbilitySounds::Backend>& Installed() {
    static eng::StaticState<std::shared_ptr<AbilitySounds::Backend>> backend;
    return *backend;
}

}  // namespace

void AbilitySounds::SetBackend(std::shared_ptr<Backend> backend) { Installed() = std::move(backend); }

std::optional<audio::PlaySoundOutcome> AbilitySounds::PlaySoundAtTransform(std::string_view groupName,
                                                                           eng::Ref<eng::Transform> at) {
    // Abilities without a sound leave the group name empty: nothing to play and nothing to report.
    if (groupName.empty()) return std::nullopt;
    if (const auto& backend = Installed()) return backend->PlaySoundAtTransform(groupName, at);
    return audio::SoundDirector::PlaySoundAtTransform(groupName, at, 1.0f, std::nullopt, 0.0f, {});
}

void AbilitySounds::StopSoundGroupOfTransform(eng::Ref<eng::Transform> of, std::string_view groupName) {
    if (const auto& backend = Installed()) {
        backend->StopSoundGroupOfTransform(of, groupName);
        return;
    }
    // The sound director has no per-transform stop yet; stopping the whole group would silence other
    // characters' voices, so nothing is stopped until it has one.
    static_cast<void>(of);
    static_cast<void>(groupName);
}

}  // namespace character
