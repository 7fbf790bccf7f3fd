#pragma once

#include <memory>
#include <string_view>

#include "engine/core/Ref.h"

namespace eng {
class Transform;
}

namespace combat {

/// The sound calls of weapons. They go to the sound director unless a backend is installed (tests
/// install a recording one); an empty group name reaches neither. The backend is per-run state,
/// removed by the static-state reset.
class WeaponSounds {
public:
    class Backend {
    public:
        virtual ~Backend() = default;
        /// Plays the group once at the transform's position, volume 1.
        virtual void PlaySoundAtTransform(std::string_view groupName, eng::Ref<eng::Transform> at) = 0;
        /// Plays the group following the transform, volume 1.
        virtual void PlaySoundFollowingTransform(std::string_view groupName,
                                                 eng::Ref<eng::Transform> follow) = 0;
        /// Stops the group's voices that the transform started or that follow it, and no others.
        virtual void StopSoundGroupOfTransform(eng::Ref<eng::Transform> of, std::string_view groupName) = 0;
    };

    /// Replaces the backend; null goes back to the sound director.
    static void SetBackend(std::shared_ptr<Backend> backend);

    static void PlaySoundAtTransform(std::string_view groupName, eng::Ref<eng::Transform> at);
    static void PlaySoundFollowingTransform(std::string_view groupName, eng::Ref<eng::Transform> follow);
    static void StopSoundGroupOfTransform(eng::Ref<eng::Transform> of, std::string_view groupName);
};

}  // namespace combat
