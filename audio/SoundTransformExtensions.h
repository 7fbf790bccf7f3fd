/*
 * Declares a set of static functions that put the transform first, so code holding a transform can
 * play and control its sounds without an object of this class. The play functions come in pairs,
 * at the transform or following it, and in three result styles: an optional outcome, a bool, or a
 * Routine with a callback. The remaining functions act on sounds by transform, optionally narrowed
 * to a bus or group name.
 */
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audio/PlaySoundOutcome.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace eng {
// A forward declaration is enough because only references to the type are named here; code that
// uses a transform's members needs its full header.
class Transform;
}

namespace audio {

class SoundVariation;

/// Transform-first forms of SoundDirector's per-transform operations; each forwards and does nothing
/// else. The play forms pass no scheduled time and never a chain link or the no-loop flag.
class SoundTransformExtensions {
public:
    // The fade time has no default, so each caller must choose one.
    static void FadeOutSoundGroupOfTransform(eng::Ref<eng::Transform> t, std::string_view groupName,
                                             float fadeTime);
    // The list is returned by value, so changing it does not alter any list the director keeps.
    static std::vector<eng::Ref<SoundVariation>> GetAllPlayingVariationsOfTransform(
        eng::Ref<eng::Transform> t);
    // The outcome may be absent, so test it before reading it. An unset pitch is different from a
    // pitch of 0: it means that no pitch is requested.
    static std::optional<PlaySoundOutcome> PlaySoundAtTransform(
        eng::Ref<eng::Transform> t, std::string_view groupName, float volumePercentage = 1.0f,
        std::optional<float> pitch = std::nullopt, float delay = 0.0f, std::string_view variationName = {});
    // For callers that need only a yes or no and no PlaySoundOutcome.
    static bool PlaySoundAtTransformAndCheck(eng::Ref<eng::Transform> t, std::string_view groupName,
                                             float volumePercentage = 1.0f,
                                             std::optional<float> pitch = std::nullopt, float delay = 0.0f,
                                             std::string_view variationName = {});
    // The defaults equal those of PlaySoundAtTransform, so a call can switch between the two
    // without changing its arguments. Keep them in step.
    static std::optional<PlaySoundOutcome> PlaySoundFollowingTransform(
        eng::Ref<eng::Transform> t, std::string_view groupName, float volumePercentage = 1.0f,
        std::optional<float> pitch = std::nullopt, float delay = 0.0f, std::string_view variationName = {});
    static bool PlaySoundFollowingTransformAndCheck(eng::Ref<eng::Transform> t, std::string_view groupName,
                                                    float volumePercentage = 1.0f,
                                                    std::optional<float> pitch = std::nullopt,
                                                    float delay = 0.0f, std::string_view variationName = {});
    // Takes std::string where the immediate forms take views, so the function owns its text and
    // can move it on. The callback is optional and defaults to an empty function.
    static eng::Routine PlaySoundAtTransformAndWait(eng::Ref<eng::Transform> t, std::string groupName,
                                                    float volumePercentage = 1.0f,
                                                    std::optional<float> pitch = std::nullopt,
                                                    float delay = 0.0f, std::string variationName = {},
                                                    std::function<void()> onDone = {});
    static eng::Routine PlaySoundFollowingTransformAndWait(eng::Ref<eng::Transform> t, std::string groupName,
                                                           float volumePercentage = 1.0f,
                                                           std::optional<float> pitch = std::nullopt,
                                                           float delay = 0.0f, std::string variationName = {},
                                                           std::function<void()> onDone = {});
    // Pause and resume are separate from stop: each has its own director call, and none of them
    // reports whether a sound was affected.
    static void PauseAllSoundsOfTransform(eng::Ref<eng::Transform> t);
    static void StopAllSoundsOfTransform(eng::Ref<eng::Transform> t);
    static void ResumeAllSoundsOfTransform(eng::Ref<eng::Transform> t);
    static void PauseBusOfTransform(eng::Ref<eng::Transform> t, std::string_view busName);
    static void StopBusOfTransform(eng::Ref<eng::Transform> t, std::string_view busName);
    static void ResumeBusOfTransform(eng::Ref<eng::Transform> t, std::string_view busName);
    static void PauseSoundGroupOfTransform(eng::Ref<eng::Transform> t, std::string_view groupName);
    static void StopSoundGroupOfTransform(eng::Ref<eng::Transform> t, std::string_view groupName);
    static void ResumeSoundGroupOfTransform(eng::Ref<eng::Transform> t, std::string_view groupName);
    static bool IsTransformPlayingGroup(eng::Ref<eng::Transform> t, std::string_view groupName);
};

}  // namespace audio
