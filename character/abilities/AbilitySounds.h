#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "audio/PlaySoundOutcome.h"
#include "engine/core/Ref.h"

namespace eng {
class Transform;
}

namespace character {

/// The sound calls of the ability base. They go to the sound director unless a backend is installed
/// (tests install a recording one). The backend is per-run state, removed by the static-state reset.
class AbilitySounds {
public:
    class Backend {
    public:
        virtual ~Backend() = default;
        /// Plays the group at the transform's position (volume 1, no pitch, delay or variation).
        virtual std::optional<audio::PlaySoundOutcome> PlaySoundAtTransform(std::string_view groupName,
                                                                            eng::Ref<eng::Transform> at) = 0;
        /// Stops the voices of the group that the transform started or that follow it, and no others.
        virtual void StopSoundGroupOfTransform(eng::Ref<eng::Transform> of, std::string_view groupName) = 0;
    };

    /// Replaces the backend; null goes back to the sound director.
    static void SetBackend(std::shared_ptr<Backend> backend);

    static std::optional<audio::PlaySoundOutcome> PlaySoundAtTransform(std::string_view groupName,
                                                                       eng::Ref<eng::Transform> at);
    static void StopSoundGroupOfTransform(eng::Ref<eng::Transform> of, std::string_view groupName);
};

}  // namespace character
