/*
 * Supplies stateless helpers for clocks, playback position, clip data, pitch, loudness and
 * occlusion cutoffs. The pitch functions treat a pitch of 0 or below as 1, so the time conversions
 * never divide by zero. Clip users are passed to hooks held by ForwardCalls, and an unset hook
 * turns the call into a no-op. The cutoff functions build on each other: the group or manager
 * setting is chosen first, then the range, then the blended value for an occlusion ratio.
 */
#include "audio/AudioHelpers.h"

#include <cmath>

#include "audio/ForwardCalls.h"
#include "audio/SoundDirector.h"
#include "audio/SoundGroup.h"
#include "audio/SoundVariation.h"
#include "audio/SoundVariationUpdater.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"

namespace audio {

namespace {

const SoundGroup* GroupOf(const SoundVariationUpdater& updater) {
    const SoundVariation* voice = updater.GetComponent<SoundVariation>().Get();
    return voice != nullptr ? voice->ParentGroup().Get() : nullptr;
}

// The group whose cutoffs apply to the updater's voice, or null for the manager's.
const SoundGroup* CutoffGroup(const SoundVariationUpdater& updater) {
    const SoundVariation* voice = updater.GetComponent<SoundVariation>().Get();
    // A voice with occlusion off falls back to the manager's cutoffs even when its group overrides
    // them.
    if (voice == nullptr || !voice->OcclusionEnabled()) return nullptr;
    const SoundGroup* group = GroupOf(updater);
    return group != nullptr && group->overrideCutoffs ? group : nullptr;
}

}  // namespace

float AudioHelpers::FixedDeltaTime() { return eng::Time::fixedDeltaTime(); }
float AudioHelpers::UnscaledDeltaTime() { return eng::Time::unscaledDeltaTime(); }
float AudioHelpers::UnscaledTime() { return eng::Time::unscaledTime(); }
int AudioHelpers::FrameCount() { return eng::Time::frameCount(); }

// The result is a percentage, not a fraction: 3 seconds into a 12 second clip gives 25. Callers
// that need 0 to 1 multiply by 0.01.
float AudioHelpers::PlayedPercent(const eng::AudioSource* source) {
    if (source == nullptr) return 0.0f;
    const eng::AudioClip* clip = source->clip().Get();
    const float time = source->time();
    if (clip == nullptr || time == 0.0f) return 0.0f;
    return time / clip->length() * 100.0f;
}

// A source that is stopped at time 0 does not count as paused, because its played percent is 0.
bool AudioHelpers::IsSourcePaused(const eng::AudioSource* source) {
    return source != nullptr && !source->isPlaying() && PlayedPercent(source) > 0.0f;
}

bool AudioHelpers::IsNonStreamingClip(const eng::AudioClip* clip) {
    return clip != nullptr && clip->loadType() != eng::AudioClipLoadType::Streaming;
}

bool AudioHelpers::ClipPreloadsData(const eng::AudioClip* clip) {
    return clip != nullptr && clip->preloadAudioData();
}

// The registry behind these two is filled by the audio periphery package.
void AudioHelpers::AddClipUser(const eng::AudioClip* clip, eng::Ref<eng::Object> user) {
    // RemoveClipUserAndUnload makes the same test, so a clip skipped here is skipped there too and
    // the two calls stay paired.
    if (clip == nullptr || clip->preloadAudioData()) return;
    if (const auto& hook = ForwardCalls::Get().addClipUser) hook(*clip, user);
}

void AudioHelpers::RemoveClipUserAndUnload(eng::AudioClip* clip, eng::Ref<eng::Object> user) {
    if (clip == nullptr || clip->preloadAudioData()) return;
    const auto& hook = ForwardCalls::Get().removeClipUser;
    // Without the registry no user is known to be gone, so nothing is unloaded.
    if (hook && hook(*clip, user)) clip->UnloadAudioData();
}

float AudioHelpers::EffectivePitch(const eng::AudioSource& source) {
    const float pitch = source.pitch();
    return pitch <= 0.0f ? 1.0f : pitch;
}

// Turns clip seconds into playing time: 6 seconds of audio at pitch 2 last 3 seconds.
// MultiplyByPitch is the inverse.
float AudioHelpers::AdjustForPitch(const eng::AudioSource& source, float seconds) {
    return seconds / EffectivePitch(source);
}

float AudioHelpers::DivideByPitch(float seconds, float pitch) {
    return seconds / (pitch <= 0.0f ? 1.0f : pitch);
}

float AudioHelpers::MultiplyByPitch(const eng::AudioSource& source, float seconds) {
    return EffectivePitch(source) * seconds;
}

float AudioHelpers::PitchToSemitones(float pitch) {
    const float logRatio = std::log(kSemitoneRatio);
    // Ratios below 1 are inverted and the result negated: 0.5 becomes 2, which is about 12
    // semitones, so the answer is about -12.
    if (pitch > 0.0f && pitch < 1.0f) return -(std::log(1.0f / pitch) / logRatio);
    return std::log(pitch) / logRatio;
}

float AudioHelpers::SemitonesToPitch(float semitones) {
    // Mirrors PitchToSemitones: -12 gives 1 / 2, about 0.5, and 0 gives exactly 1.
    if (semitones < 0.0f) return 1.0f / std::pow(kSemitoneRatio, std::fabs(semitones));
    return std::pow(kSemitoneRatio, semitones);
}

// 1 maps to 0 dB and 0.1 to -20 dB; 0 gives minus infinity, which DecibelsToLinear turns back into
// 0.
float AudioHelpers::LinearToDecibels(float linear) { return 20.0f * std::log10(linear); }
float AudioHelpers::DecibelsToLinear(float decibels) { return std::pow(10.0f, decibels / 20.0f); }

float AudioHelpers::GetOccludedCutoff(const SoundVariationUpdater& updater) {
    if (const SoundGroup* group = CutoffGroup(updater)) return group->occludedCutoff;
    return SoundDirector::Instance()->occludedCutoff;
}

float AudioHelpers::GetUnoccludedCutoff(const SoundVariationUpdater& updater) {
    if (const SoundGroup* group = CutoffGroup(updater)) return group->unoccludedCutoff;
    return SoundDirector::Instance()->unoccludedCutoff;
}

float AudioHelpers::OcclusionCutoffRange(const SoundVariationUpdater& updater) {
    return GetUnoccludedCutoff(updater) - GetOccludedCutoff(updater);
}

// The ratio runs from occluded at 0 to unoccluded at 1 and is not clamped. With cutoffs of 500 and
// 5000, a ratio of 0.5 gives 500 + 4500 * 0.5 = 2750.
float AudioHelpers::CutoffForOcclusion(const SoundVariationUpdater& updater, float ratio) {
    return GetOccludedCutoff(updater) + OcclusionCutoffRange(updater) * ratio;
}

}  // namespace audio
