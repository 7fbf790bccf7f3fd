/*
 * Lets callers start from a transform and reach the matching SoundDirector operation. Each
 * function makes a single director call and returns its result unchanged, so the rules for
 * playing, stopping and matching sounds stay in the director. No state is kept between calls. What
 * a maintainer has to watch is the argument order, which differs between the two classes for some
 * operations, and the ownership of the strings in the waiting forms.
 */
#include "audio/SoundTransformExtensions.h"

#include <utility>

#include "audio/SoundDirector.h"

namespace audio {

using T = eng::Ref<eng::Transform>;

// The director takes the transform first here, as it does in the pause, stop and resume calls.
void SoundTransformExtensions::FadeOutSoundGroupOfTransform(T t, std::string_view groupName, float fadeTime) {
    SoundDirector::FadeOutSoundGroupOfTransform(t, groupName, fadeTime);
}

std::vector<eng::Ref<SoundVariation>> SoundTransformExtensions::GetAllPlayingVariationsOfTransform(T t) {
    return SoundDirector::GetAllPlayingVariationsOfTransform(t);
}

// The director's play calls take the group name before the transform, so the first two arguments
// change places. The rest keep their order.
std::optional<PlaySoundOutcome> SoundTransformExtensions::PlaySoundAtTransform(
    T t, std::string_view groupName, float volumePercentage, std::optional<float> pitch, float delay,
    std::string_view variationName) {
    return SoundDirector::PlaySoundAtTransform(groupName, t, volumePercentage, pitch, delay, variationName);
}

// Swaps the first two arguments like PlaySoundAtTransform, but hands back the director's bool
// instead of an optional outcome.
bool SoundTransformExtensions::PlaySoundAtTransformAndCheck(T t, std::string_view groupName,
                                                            float volumePercentage,
                                                            std::optional<float> pitch, float delay,
                                                            std::string_view variationName) {
    return SoundDirector::PlaySoundAtTransformAndCheck(groupName, t, volumePercentage, pitch, delay,
                                                       variationName);
}

// Takes the same arguments as PlaySoundAtTransform, so only the director function called makes the
// difference between the two.
std::optional<PlaySoundOutcome> SoundTransformExtensions::PlaySoundFollowingTransform(
    T t, std::string_view groupName, float volumePercentage, std::optional<float> pitch, float delay,
    std::string_view variationName) {
    return SoundDirector::PlaySoundFollowingTransform(groupName, t, volumePercentage, pitch, delay,
                                                      variationName);
}

bool SoundTransformExtensions::PlaySoundFollowingTransformAndCheck(T t, std::string_view groupName,
                                                                   float volumePercentage,
                                                                   std::optional<float> pitch, float delay,
                                                                   std::string_view variationName) {
    return SoundDirector::PlaySoundFollowingTransformAndCheck(groupName, t, volumePercentage, pitch, delay,
                                                              variationName);
}

// An ordinary function, not a coroutine: the director is called at once and the Routine it returns
// is passed to the caller. The names and the callback are owned parameters, handed on with
// std::move to spare another copy.
eng::Routine SoundTransformExtensions::PlaySoundAtTransformAndWait(T t, std::string groupName,
                                                                   float volumePercentage,
                                                                   std::optional<float> pitch, float delay,
                                                                   std::string variationName,
                                                                   std::function<void()> onDone) {
    // The std::nullopt stands in the place of the scheduled time, between the variation name and
    // the callback. It has to be written out so that onDone lands in the right parameter.
    return SoundDirector::PlaySoundAtTransformAndWait(std::move(groupName), t, volumePercentage, pitch, delay,
                                                      std::move(variationName), std::nullopt,
                                                      std::move(onDone));
}

// Moves its strings and callback on and leaves the scheduled time empty, just as
// PlaySoundAtTransformAndWait does.
eng::Routine SoundTransformExtensions::PlaySoundFollowingTransformAndWait(
    T t, std::string groupName, float volumePercentage, std::optional<float> pitch, float delay,
    std::string variationName, std::function<void()> onDone) {
    return SoundDirector::PlaySoundFollowingTransformAndWait(std::move(groupName), t, volumePercentage, pitch,
                                                             delay, std::move(variationName), std::nullopt,
                                                             std::move(onDone));
}

// These three name neither a bus nor a group; the transform is the only filter passed to the
// director.
void SoundTransformExtensions::PauseAllSoundsOfTransform(T t) { SoundDirector::PauseAllSoundsOfTransform(t); }
void SoundTransformExtensions::StopAllSoundsOfTransform(T t) { SoundDirector::StopAllSoundsOfTransform(t); }
void SoundTransformExtensions::ResumeAllSoundsOfTransform(T t) {
    SoundDirector::ResumeAllSoundsOfTransform(t);
}

// The bus is passed by name, not by the busIndex a SoundGroup holds, and the director does the
// lookup.
void SoundTransformExtensions::PauseBusOfTransform(T t, std::string_view busName) {
    SoundDirector::PauseBusOfTransform(t, busName);
}
void SoundTransformExtensions::StopBusOfTransform(T t, std::string_view busName) {
    SoundDirector::StopBusOfTransform(t, busName);
}
void SoundTransformExtensions::ResumeBusOfTransform(T t, std::string_view busName) {
    SoundDirector::ResumeBusOfTransform(t, busName);
}

// The group forms differ from the bus forms above only in the name they pass, a group's instead of
// a bus's.
void SoundTransformExtensions::PauseSoundGroupOfTransform(T t, std::string_view groupName) {
    SoundDirector::PauseSoundGroupOfTransform(t, groupName);
}
void SoundTransformExtensions::StopSoundGroupOfTransform(T t, std::string_view groupName) {
    SoundDirector::StopSoundGroupOfTransform(t, groupName);
}
void SoundTransformExtensions::ResumeSoundGroupOfTransform(T t, std::string_view groupName) {
    SoundDirector::ResumeSoundGroupOfTransform(t, groupName);
}

// This query takes the group name first in the director, unlike the pause, stop and resume calls.
bool SoundTransformExtensions::IsTransformPlayingGroup(T t, std::string_view groupName) {
    return SoundDirector::IsTransformPlayingGroup(groupName, t);
}

}  // namespace audio
