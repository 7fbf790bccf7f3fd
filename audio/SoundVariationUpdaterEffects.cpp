// The voice updater's per-frame effects: loop counting, the target-gone rule, fades, following and
// priority, pitch glides, and occlusion through a ray towards the listener.
#include <utility>

#include "audio/AudioHelpers.h"
#include "audio/AudioPrioritizer.h"
#include "audio/OcclusionQuery3D.h"
#include "audio/SoundDirector.h"
#include "audio/SoundGroup.h"
#include "audio/SoundVariation.h"
#include "audio/SoundVariationUpdater.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioLowPassFilter.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Numeric.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/ScopedQuerySettings2D.h"
#include "engine/physics3d/Physics.h"

namespace audio {

namespace {

// Whole frames in `seconds` of unscaled frames; the fixed frame time stands in for a frame time of 0.
int FramesIn(float seconds) {
    // At 0.02 s per frame, half a second is about 25 frames. The count is fixed when a fade or
    // glide starts, so slower frames later on stretch it. A result of 0 makes the stepping code
    // finish on its first step.
    float frame = AudioHelpers::UnscaledDeltaTime();
    if (frame <= 0.0f) frame = AudioHelpers::FixedDeltaTime();
    if (frame <= 0.0f) return 0;
    return eng::FloatToInt(seconds / frame);
}

}  // namespace

// Loops and the target.

void SoundVariationUpdater::CountLoops() {
    SoundVariation* voice = Voice().Get();
    const eng::AudioSource* source = SourceOf();
    if (voice == nullptr || source == nullptr || !source->loop()) return;
    const int samples = source->timeSamples();
    // A position lower than the last one means the clip wrapped, for example 300 after 44000.
    if (samples < lastTimeSamples) {
        ++loopCount;
        // The loop that reaches the chosen count stops the voice and does not raise SoundLooped.
        if (voice->useRandomLoops && loopCount >= voice->ChosenLoopCount()) {
            voice->Stop(false, false);
        } else if (voice->SoundLooped != nullptr) {
            voice->SoundLooped.Invoke(loopCount);
        }
    }
    // Read again rather than reusing the earlier value, since Stop or a SoundLooped listener may
    // have moved the position.
    lastTimeSamples = source->timeSamples();
}

void SoundVariationUpdater::ApplyTargetGone() {
    if (!isFollowing) return;
    SoundVariation* voice = Voice().Get();
    const SoundGroup* group = GroupOf();
    if (voice == nullptr || group == nullptr || group->targetGoneBehaviour == 0) return;
    const eng::GameObject* target = followTargetObject.Get();
    // A target that is merely inactive in the hierarchy counts as gone, just like a destroyed one.
    if (target != nullptr && target->activeInHierarchy()) return;
    if (group->targetGoneBehaviour == 2) {
        voice->BeginFadeOut(group->targetGoneFadeTime);
    } else if (group->targetGoneBehaviour == 1) {
        voice->Stop(false, false);
    }
    // Clearing isFollowing makes the rule fire once. It comes last because it ends in
    // DisableIfIdle, so a fade set on the voice by then keeps the updater running.
    StopFollowing();
}

// Fades.

void SoundVariationUpdater::StartAutomaticFades() {
    SoundVariation* voice = Voice().Get();
    eng::AudioSource* source = SourceOf();
    if (voice == nullptr) return;
    voice->currentFadeMode = VariationFadeMode::FadeInOut;
    // With a clip end of 10 s and a fade-out of 2 s, the fade begins at clip position 8.
    fadeOutStartTime = ClipEndTime() - voice->fadeOutTime;
    if (voice->fadeInTime > 0.0f) {
        if (source != nullptr) source->SetVolume(0.0f);
        // These automatic steps are volume per second of clip time, unlike the per-frame steps of
        // the other two fades: a maximum of 0.8 over 2 s gives 0.4.
        fadeInStep = voice->fadeMaxVolume / voice->fadeInTime;
    } else {
        fadeInStep = 0.0f;
    }
    if (voice->fadeOutTime > 0.0f) {
        // A looping source has no end to fade towards, so no fade-out is prepared for it.
        fadeOutPending = source != nullptr && !source->loop();
        if (fadeOutPending) fadeOutStep = voice->fadeMaxVolume / voice->fadeOutTime;
    } else {
        fadeOutPending = false;
        fadeOutStep = 0.0f;
    }
}

namespace {

// The fade time cut to what is left of a non-looping clip.
float ShortenToClipEnd(const eng::AudioSource& source, float clipEnd, float fadeTime) {
    // At position 9 of a clip that ends at 10, a 3 s fade is cut to 1 s, so that it can complete
    // before the sound runs out. Past the end the result is negative, which the callers' tests for
    // a positive frame count absorb.
    if (!source.loop() && source.clip() != nullptr && clipEnd < source.time() + fadeTime) {
        return clipEnd - source.time();
    }
    return fadeTime;
}

}  // namespace

void SoundVariationUpdater::BeginFadeOut(float fadeTime) {
    SoundVariation* voice = Voice().Get();
    const eng::AudioSource* source = SourceOf();
    if (voice == nullptr) return;
    voice->currentFadeMode = VariationFadeMode::FadeOutEarly;
    if (source == nullptr) return;
    fadeOutEarlyFrames = FramesIn(ShortenToClipEnd(*source, ClipEndTime(), fadeTime));
    fadeOutEarlyStartVolume = source->volume();
    // The step is negative: a volume of 0.6 over 30 frames gives -0.02 per frame. With no frames
    // it stays 0, which avoids the division, and StepFades stops the voice on its next step.
    fadeOutEarlyStep =
        fadeOutEarlyFrames > 0 ? -fadeOutEarlyStartVolume / static_cast<float>(fadeOutEarlyFrames) : 0.0f;
    fadeOutEarlyIndex = 0;
}

void SoundVariationUpdater::StartVolumeFade(float targetVolume, float fadeTime) {
    SoundVariation* voice = Voice().Get();
    const eng::AudioSource* source = SourceOf();
    if (voice == nullptr) return;
    voice->currentFadeMode = VariationFadeMode::GradualFade;
    if (source == nullptr) return;
    gradualFadeFrames = FramesIn(ShortenToClipEnd(*source, ClipEndTime(), fadeTime));
    gradualFadeStartVolume = source->volume();
    gradualFadeTarget = targetVolume;
    // Works in both directions: from 0.2 to 0.8 over 30 frames is +0.02 per frame. With no frames,
    // the target is set on the first step.
    gradualFadeStep = gradualFadeFrames > 0
                          ? (targetVolume - gradualFadeStartVolume) / static_cast<float>(gradualFadeFrames)
                          : 0.0f;
    gradualFadeIndex = 0;
}

void SoundVariationUpdater::StopFading() {
    // Leaves the volume where it is. The mode has to be None before DisableIfIdle runs, or the
    // finished fade would keep the updater enabled.
    if (SoundVariation* voice = Voice().Get()) voice->currentFadeMode = VariationFadeMode::None;
    DisableIfIdle();
}

void SoundVariationUpdater::StepFades() {
    SoundVariation* voice = Voice().Get();
    eng::AudioSource* source = SourceOf();
    // A source that isn't playing holds its fade: no index advances, and the fade resumes from the
    // same point.
    if (voice == nullptr || source == nullptr || voice->currentFadeMode == VariationFadeMode::None ||
        !source->isPlaying()) {
        return;
    }
    switch (voice->currentFadeMode) {
        case VariationFadeMode::FadeInOut: {
            // This mode follows the clip position instead of counting frames, so it keeps pace
            // with the sound when the frame rate changes.
            const float t = source->time();
            if (voice->fadeInTime > 0.0f && t < voice->fadeInTime) {
                source->SetVolume(t * fadeInStep);
            } else if (t >= voice->fadeInTime && !fadeInDone) {
                source->SetVolume(voice->fadeMaxVolume);
                fadeInDone = true;
                if (!fadeOutPending) StopFading();
            } else if (fadeOutPending && t >= fadeOutStartTime) {
                // The chain moves on when the fade-out starts, not when it ends. Without a
                // scheduled end or a delay, the next link therefore overlaps the fading one.
                if (voice->PlayRecord().isChainLoop && !chainStartedByFade) {
                    ContinueChain();
                    chainStartedByFade = true;
                }
                // Volume follows the time left: 1 s before the end, with a step of 0.4, it is 0.4,
                // and it reaches 0 at the clip end.
                source->SetVolume((ClipEndTime() - t) * fadeOutStep);
            }
            break;
        }
        case VariationFadeMode::FadeOutEarly:
            ++fadeOutEarlyIndex;
            if (fadeOutEarlyIndex >= fadeOutEarlyFrames) {
                // The mode is cleared before Stop, so that nothing Stop triggers finds this fade
                // still running.
                voice->currentFadeMode = VariationFadeMode::None;
                voice->Stop(false, false);
                break;
            }
            source->SetVolume(fadeOutEarlyStep * static_cast<float>(fadeOutEarlyIndex) +
                              fadeOutEarlyStartVolume);
            break;
        case VariationFadeMode::GradualFade:
            ++gradualFadeIndex;
            if (gradualFadeIndex < gradualFadeFrames) {
                // Computed from the start volume and the index rather than added to the current
                // volume, so rounding doesn't build up and volume changes made elsewhere are
                // overwritten.
                source->SetVolume(gradualFadeStep * static_cast<float>(gradualFadeIndex) +
                                  gradualFadeStartVolume);
            } else {
                // The last step sets the target itself, so the fade ends on the exact value.
                source->SetVolume(gradualFadeTarget);
                StopFading();
            }
            break;
        case VariationFadeMode::None:
            break;
    }
}

// Pitch glide.

void SoundVariationUpdater::StartPitchGlide(std::function<void()> onDone, float targetPitch,
                                            float glideTime) {
    SoundVariation* voice = Voice().Get();
    const eng::AudioSource* source = SourceOf();
    if (voice != nullptr) voice->isPitchGliding = true;
    glideFrames = FramesIn(glideTime);
    glideStartPitch = source != nullptr ? source->pitch() : 1.0f;
    glideTarget = targetPitch;
    // Going from pitch 1 to 2 over 50 frames gives 0.02 per frame.
    glideStep = glideFrames > 0 ? (targetPitch - glideStartPitch) / static_cast<float>(glideFrames) : 0.0f;
    glideIndex = 0;
    // A glide started over an unfinished one replaces its callback, and the earlier callback is
    // not invoked.
    glideCallback = std::move(onDone);
}

void SoundVariationUpdater::StopPitchGlide() {
    // Also runs the callback when a glide is cut short before its target. The flag is cleared
    // first because the callback may start another glide; that sets the flag again, and the
    // closing DisableIfIdle then leaves the updater enabled.
    if (SoundVariation* voice = Voice().Get()) voice->isPitchGliding = false;
    if (glideCallback) {
        // Invoked once and dropped.
        const std::function<void()> callback = std::move(glideCallback);
        // Emptied before the call: clearing it afterwards would wipe a callback that a newly
        // started glide has just stored.
        glideCallback = nullptr;
        callback();
    }
    DisableIfIdle();
}

void SoundVariationUpdater::StepPitchGlide() {
    const SoundVariation* voice = Voice().Get();
    eng::AudioSource* source = SourceOf();
    if (voice == nullptr || source == nullptr || !voice->isPitchGliding || !source->isPlaying()) return;
    ++glideIndex;
    // With 50 frames, steps 1 to 49 interpolate and the 50th sets the target and ends the glide.
    if (glideIndex < glideFrames) {
        source->SetPitch(glideStep * static_cast<float>(glideIndex) + glideStartPitch);
        return;
    }
    source->SetPitch(glideTarget);
    StopPitchGlide();
}

// Following and priority.

void SoundVariationUpdater::StartFollowing(bool follow, eng::Ref<eng::Transform> target,
                                           bool playedTimeRule) {
    isFollowing = follow;
    // A null target leaves the previous target in place, while the follow flag and the priority
    // rule are still updated.
    if (target != nullptr) {
        followTarget = target;
        followTargetObject = target->gameObject();
    }
    usePlayedTimePriority = playedTimeRule;
    RefreshFrameCache();
    if (!isFollowing || followTarget == nullptr) return;
    // Moves the voice at once, so the sound doesn't start at its old position and jump on the next
    // step.
    if (SoundVariation* voice = Voice().Get()) voice->transform()->SetPosition(followTarget->position());
}

void SoundVariationUpdater::StopFollowing() {
    followTarget = {};
    followTargetObject = {};
    isFollowing = false;
    usePlayedTimePriority = false;
    DisableIfIdle();
}

void SoundVariationUpdater::FollowAndRefreshPriority() {
    SoundVariation* voice = Voice().Get();
    if (voice == nullptr) return;
    if (isFollowing) {
        if (const eng::Transform* target = followTarget.Get())
            voice->transform()->SetPosition(target->position());
    }
    const SoundDirector* director = RefreshFrameCache().director.Get();
    // Following above happens regardless; only the priority depends on the manager's switch, the
    // group's exemption and the refresh interval.
    if (director == nullptr || !director->useVoicePriorities) return;
    const SoundGroup* group = GroupOf();
    if (group != nullptr && group->alwaysHighestPriority) return;
    if (eng::Time::realtimeSinceStartup() - lastPriorityRefresh <= director->PriorityRefreshInterval())
        return;
    AudioPrioritizer::SetPriorityByDistance(*voice, usePlayedTimePriority);
    lastPriorityRefresh = eng::Time::unscaledTime();
}

// Occlusion.

void SoundVariationUpdater::SetCutoff(float hz) {
    const SoundVariation* voice = Voice().Get();
    // Does nothing on a voice without a filter. UpdateOcclusion adds one only when a voice within
    // range is about to be tested.
    if (eng::AudioLowPassFilter* filter = voice != nullptr ? voice->LowPassFilter().Get() : nullptr) {
        filter->SetCutoffFrequency(hz);
    }
}

float SoundVariationUpdater::OccludedCutoff() const { return AudioHelpers::GetOccludedCutoff(*this); }
float SoundVariationUpdater::UnoccludedCutoff() const { return AudioHelpers::GetUnoccludedCutoff(*this); }

void SoundVariationUpdater::QueueForOcclusion() {
    const SoundVariation* voice = Voice().Get();
    if (voice == nullptr) return;
    if (!voice->OcclusionEnabled()) {
        // Repeated on each step while occlusion is off, so a cutoff left from when it was on
        // doesn't stay.
        SetCutoff(eng::AudioLowPassFilter::kClearCutoff);
        return;
    }
    // A voice waits in the queue once at most. A running glide also holds it back, because
    // UpdateOcclusion starts by stopping the glide, and a ray on each frame would keep it from
    // finishing.
    if (RefreshFrameCache().listener == nullptr || occlusionQueued || SoundDirector::HasCutoffGlide(*voice)) {
        return;
    }
    SoundDirector::QueueOcclusionCheck(eng::Ref<SoundVariationUpdater>(this));
    occlusionQueued = true;
}

int SoundVariationUpdater::UpdateOcclusion() {
    // Done before any early return, so each outcome leaves the voice free to be queued again.
    ClearOcclusionState();
    SoundVariation* voice = Voice().Get();
    const eng::AudioSource* source = SourceOf();
    const FrameCache& cache = RefreshFrameCache();
    const SoundDirector* director = cache.director.Get();
    const eng::Transform* listener = cache.listener.Get();
    if (voice == nullptr || source == nullptr || director == nullptr || listener == nullptr) return 0;

    const eng::Vector3 listenerPosition = listener->position();
    eng::Vector3 origin = voice->transform()->position();
    const SoundGroup* group = GroupOf();
    const float offset = voice->OcclusionEnabled() && group != nullptr && group->overrideRayOffset
                             ? group->rayOffset
                             : director->rayOriginOffset;
    // Moves the start of the ray towards the listener: with the listener 10 units away and an
    // offset of 1, the ray is 9 long. The range test and the hit distance below use this shifted
    // origin.
    if (offset > 0.0f) origin = eng::Vector3::MoveTowards(origin, listenerPosition, offset);
    const eng::Vector3 direction = listenerPosition - origin;
    const float distance = direction.magnitude();
    // Beyond the source's range no ray is cast, and the 0 keeps this voice from using up the
    // frame's ray budget.
    if (source->maxDistance() < distance) {
        SetCutoff(eng::AudioLowPassFilter::kClearCutoff);
        return 0;
    }
    if (voice->LowPassFilter() == nullptr) {
        voice->SetLowPassFilter(voice->gameObject()->AddComponent<eng::AudioLowPassFilter>());
    }

    bool hit = false;
    eng::Vector3 hitPoint;
    float hitDistance = 0.0f;
    // Modes other than 0 and 1 cast nothing. They fall through as a miss, which opens the filter
    // and still returns 1.
    if (director->raycastMode == 1) {
        // The switches are global: the character controller's rays depend on them.
        const eng::ScopedQuerySettings2D restore;
        eng::Physics2D::SetQueriesStartInColliders(director->queriesStartInColliders);
        eng::Physics2D::SetQueriesHitTriggers(director->queriesHitTriggers);
        const eng::Vector2 from(origin);
        const eng::Vector2 towards(direction);
        const eng::RaycastHit2D result =
            director->useOcclusionLayerMask
                ? eng::Physics2D::Raycast(from, towards, distance, director->occlusionLayerMask)
                : eng::Physics2D::Raycast(from, towards, distance);
        if (result.transform() != nullptr) {
            hit = true;
            // The 2D query has no depth, so the hit point used for the debug line is placed at z
            // 0.
            hitPoint = eng::Vector3(result.point.x, result.point.y, 0.0f);
            hitDistance = result.distance;
        }
    } else if (director->raycastMode == 0) {
        const eng::ScopedQuerySettings3D restore;
        OcclusionQuery3D::SetQueriesHitTriggers(director->queriesHitTriggers);
        const int mask = director->useOcclusionLayerMask ? director->occlusionLayerMask
                                                         : eng::Physics2D::DefaultRaycastLayers;
        hit = OcclusionQuery3D::Raycast(origin, direction, distance, mask, hitPoint, hitDistance);
    }

    if (director->drawOcclusionRays) {
        eng::Debug::DrawLine(origin, hit ? hitPoint : listenerPosition,
                             hit ? eng::Color::red() : eng::Color::green(), 0.1f);
    }
    if (!hit) {
        SetCutoff(eng::AudioLowPassFilter::kClearCutoff);
        return 1;
    }
    const float occluded = OccludedCutoff();
    // The nearer the obstacle is to the source, the stronger the muffling. With cutoffs of 1000
    // and 21000 and a hit at 5 of 20 units, the result is 1000 + 20000 * 0.25 = 6000.
    const float cutoff = occluded + (UnoccludedCutoff() - occluded) * (hitDistance / source->maxDistance());
    // Only a hit glides, and only with a fade time above 0.1 s; a miss opens the filter
    // immediately.
    if (director->cutoffFadeTime > 0.1f) {
        SoundDirector::GlideVariationCutoff(Voice(), director->cutoffFadeTime, cutoff);
    } else {
        SetCutoff(cutoff);
    }
    return 1;
}

void SoundVariationUpdater::RunOcclusionPass() {
    const SoundDirector* director = SoundDirector::InstanceNoLog().Get();
    if (director == nullptr || !director->occlusionOn) return;
    int rays = 0;
    while (rays < director->maxOcclusionRaysPerFrame && SoundDirector::HasQueuedOcclusionChecks()) {
        SoundVariationUpdater* updater = SoundDirector::DequeueOcclusionCheck().Get();
        // Updaters destroyed or disabled while waiting are dropped without using the budget.
        // OnDisable has already cleared their queued flag, so they can queue again once enabled.
        if (updater == nullptr || !updater->enabled()) continue;
        // Adds 0 or 1, so out-of-range voices let the pass reach further down the queue. The loop
        // still ends, because UpdateOcclusion doesn't put the updater back; that happens in a
        // later ManagerUpdate.
        rays += updater->UpdateOcclusion();
    }
}

}  // namespace audio
