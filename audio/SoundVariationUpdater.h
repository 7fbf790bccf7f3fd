#pragma once

#include <functional>
#include <optional>

#include "audio/SoundloomScriptOrder.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace eng {
class AudioSource;
class GameObject;
class Transform;
}  // namespace eng

namespace audio {

class SoundDirector;
class SoundGroup;
class SoundVariation;

enum class UpdaterPlayState : int { Idle = 0, PendingSchedule = 1, Playing = 2, EndReached = 3 };

/// The per-frame companion of one voice, on the same object. It is enabled only while the voice needs
/// per-frame work and registers with the manager, whose updater pass (LateUpdate or FixedUpdate, by the
/// manager's `updaterMode`) calls ManagerUpdate. It schedules the clip on the DSP clock (intro silence,
/// delay, a custom start and end window), notices the end of the clip and stops the voice there, and
/// continues looped chains and follow-up sounds without a gap.
///
/// Each step also counts loops, applies the target-gone rule, runs the fades, follows the target,
/// refreshes the priority, queues the voice for an occlusion ray and advances a pitch glide, in that
/// order.
class SoundVariationUpdater : public eng::MonoBehaviour {
    // After the voice it drives.
    ENG_COMPONENT(SoundVariationUpdater, eng::MonoBehaviour,
                  eng::ExecOrder(SoundloomScriptOrder::kVariationUpdater))
public:
    // Run-time state (plain, in the order the effects package reads it).
    eng::Ref<eng::Transform> followTarget;
    eng::Ref<eng::GameObject> followTargetObject;
    bool isFollowing = false;
    float lastPriorityRefresh = -10.0f;
    bool usePlayedTimePriority = false;
    UpdaterPlayState playState = UpdaterPlayState::Idle;
    /// The per-play reset ran since the updater was last enabled.
    bool isInitialized = false;
    float fadeOutStartTime = -5.0f;
    bool fadeOutPending = false;
    bool fadeInDone = false;
    float fadeInStep = 0.0f;
    float fadeOutStep = 0.0f;
    int fadeOutEarlyFrames = 0;
    float fadeOutEarlyStep = 0.0f;
    int fadeOutEarlyIndex = 0;
    float fadeOutEarlyStartVolume = 0.0f;
    float gradualFadeStep = 0.0f;
    int gradualFadeIndex = 0;
    float gradualFadeStartVolume = 0.0f;
    int gradualFadeFrames = 0;
    float gradualFadeTarget = 0.0f;
    bool chainStartedByFade = false;
    /// Source time seen by the previous step (end detection).
    float lastClipTime = -1.0f;
    bool isReversed = false;
    int glideFrames = 0;
    float glideStep = 0.0f;
    int glideIndex = 0;
    float glideTarget = 0.0f;
    float glideStartPitch = 0.0f;
    std::function<void()> glideCallback;
    bool chainContinued = false;
    bool occlusionQueued = false;
    /// Steps run since the updater was enabled.
    int framesPlayed = 0;
    std::optional<float> clipStartTime;
    std::optional<float> clipEndTime;
    std::optional<double> scheduledEndDspTime;
    bool chainStartedBeforeEnd = false;
    bool childSoundsScheduled = false;
    int lastTimeSamples = -1;
    int loopCount = 0;
    bool isPaused = false;
    double pausedDspTime = -1.0;

    /// The per-frame step, called by the manager's updater pass.
    void ManagerUpdate();
    /// The per-play reset (once per enable, run by the voice).
    void ResetForPlay();
    /// During the manager's warm-up schedules the clip now; otherwise on the next step.
    void PlayWhenReady();
    /// Schedules the clip on the DSP clock; nothing (retried next step) while the source has no clip.
    void PlayScheduledVariation();
    /// Stops watching for the end: play state Idle, the voice's end detection off.
    void StopWaitingForEnd();
    /// Asks the manager for the chain's next link, once per play.
    void ContinueChain();
    /// Marks the voice paused at the current DSP time.
    void MarkPaused();
    /// Ends the pause; a scheduled end moves later by the time spent paused.
    void Unpause();
    /// Disables the updater unless it follows, watches the end, fades or glides.
    void DisableIfIdle();

    /// Clip window of this enable (computed once per enable).
    float ClipStartTime();
    float ClipEndTime();

    // Effects.
    void StartFollowing(bool follow, eng::Ref<eng::Transform> target, bool playedTimeRule);
    void StopFollowing();
    void StartAutomaticFades();
    void BeginFadeOut(float fadeTime);
    void StartVolumeFade(float targetVolume, float fadeTime);
    void StopFading();
    void StartPitchGlide(std::function<void()> onDone, float targetPitch, float glideTime);
    void StopPitchGlide();

    /// Casts the occlusion ray towards the listener and sets the voice's low-pass cutoff: 1 when a ray
    /// was cast (or attempted), 0 when the listener is out of the voice's range.
    int UpdateOcclusion();
    float OccludedCutoff() const;
    float UnoccludedCutoff() const;
    /// The manager's occlusion pass: up to `maxOcclusionRaysPerFrame` rays for the queued updaters, in
    /// queue order. The listener follower runs it once per frame.
    static void RunOcclusionPass();

    eng::Ref<SoundVariation> Voice() const;

    /// The manager and listener transform of this frame, fetched once per frame for every updater.
    struct FrameCache {
        int frame = -1;
        eng::Ref<SoundDirector> director;
        eng::Ref<eng::Transform> listener;
    };
    static FrameCache& RefreshFrameCache();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void HandleEndReached();
    void WatchPlaying();
    void ClearOcclusionState();
    void CountLoops();
    void ApplyTargetGone();
    void StepFades();
    void FollowAndRefreshPriority();
    void QueueForOcclusion();
    void StepPitchGlide();
    void SetCutoff(float hz);
    eng::AudioSource* SourceOf();
    SoundGroup* GroupOf();

    mutable eng::Ref<SoundVariation> _voice;
};

}  // namespace audio
