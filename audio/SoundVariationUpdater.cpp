/*
 * Drives one voice from play request to end through a small state machine. PlayWhenReady sets
 * PendingSchedule, PlayScheduledVariation books the clip on the DSP clock and sets Playing,
 * WatchPlaying looks for the end and HandleEndReached acts on it one step later. OnEnable and
 * ResetForPlay clear the per-play fields that these steps rely on, so both have to come before a
 * play is scheduled. ContinueChain can be reached from the scheduled end, the detected end or a
 * fade-out, and a flag lets only the first of them through. Methods that end a task finish with
 * DisableIfIdle, which switches the updater off once nothing needs it.
 */
#include "audio/SoundVariationUpdater.h"

#include <utility>

#include "audio/AudioHelpers.h"
#include "audio/SoundDirector.h"
#include "audio/SoundGroup.h"
#include "audio/SoundVariation.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSettings.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"

namespace audio {

// One static cache serves all updaters. Its frame number starts at -1, so the first call always
// fetches; later calls in the same frame return the stored references, even if the manager changed
// in between.
SoundVariationUpdater::FrameCache& SoundVariationUpdater::RefreshFrameCache() {
    static eng::StaticState<FrameCache> cache;
    FrameCache& c = cache.get();
    const int frame = eng::Time::frameCount();
    if (c.frame < frame) {
        c.frame = frame;
        c.director = SoundDirector::InstanceNoLog();
        c.listener = SoundDirector::ListenerTransform();
    }
    return c;
}

eng::Ref<SoundVariation> SoundVariationUpdater::Voice() const {
    // A failed lookup is not remembered: the field stays null and the next call searches again, so
    // callers have to test the result.
    if (_voice == nullptr) _voice = GetComponent<SoundVariation>();
    return _voice;
}

eng::AudioSource* SoundVariationUpdater::SourceOf() {
    SoundVariation* voice = Voice().Get();
    return voice != nullptr ? voice->Source().Get() : nullptr;
}

SoundGroup* SoundVariationUpdater::GroupOf() {
    const SoundVariation* voice = Voice().Get();
    return voice != nullptr ? voice->ParentGroup().Get() : nullptr;
}

// Enabling, disabling, reset and pause.

void SoundVariationUpdater::OnEnable() {
    isInitialized = false;
    fadeOutPending = false;
    fadeInDone = false;
    chainStartedByFade = false;
    chainContinued = false;
    framesPlayed = 0;
    clipStartTime.reset();
    clipEndTime.reset();
    ClearOcclusionState();
    SoundDirector::RegisterUpdater(eng::Ref<SoundVariationUpdater>(this));
}

void SoundVariationUpdater::OnDisable() {
    // During shutdown the updater leaves the manager alone and skips its own cleanup as well.
    if (SoundDirector::IsQuitting() || eng::Application::isQuitting()) return;
    framesPlayed = 0;
    ClearOcclusionState();
    SoundDirector::UnregisterUpdater(*this);
}

// Dropping the flag lets QueueForOcclusion queue this voice again, and stopping the glide keeps an
// old cutoff target from running on into the next play or ray result.
void SoundVariationUpdater::ClearOcclusionState() {
    occlusionQueued = false;
    if (const SoundVariation* voice = Voice().Get()) SoundDirector::StopCutoffGlide(*voice);
}

void SoundVariationUpdater::ResetForPlay() {
    // No sample position lies below -1, so the first CountLoops of a play cannot mistake its
    // reading for a wrap.
    lastTimeSamples = -1;
    loopCount = 0;
    isPaused = false;
    pausedDspTime = -1.0;
    scheduledEndDspTime.reset();
    clipStartTime.reset();
    clipEndTime.reset();
    chainStartedBeforeEnd = false;
    childSoundsScheduled = false;
    isInitialized = true;
}

void SoundVariationUpdater::MarkPaused() {
    isPaused = true;
    pausedDspTime = eng::AudioSettings::dspTime();
}

void SoundVariationUpdater::Unpause() {
    isPaused = false;
    if (!scheduledEndDspTime.has_value()) return;
    // An end set for 20.0, paused at 12.0 and resumed at 15.0, becomes 15 - 12 + 20 = 23.0. This
    // needs a MarkPaused before it, since the difference is taken from pausedDspTime.
    scheduledEndDspTime = eng::AudioSettings::dspTime() - pausedDspTime + *scheduledEndDspTime;
    if (eng::AudioSource* source = SourceOf()) source->SetScheduledEndTime(*scheduledEndDspTime);
}

void SoundVariationUpdater::DisableIfIdle() {
    const SoundVariation* voice = Voice().Get();
    if (isFollowing) return;
    if (voice != nullptr && (voice->detectEndMode == DetectEndMode::DetectEnd ||
                             voice->currentFadeMode != VariationFadeMode::None || voice->isPitchGliding)) {
        return;
    }
    SetEnabled(false);
}

void SoundVariationUpdater::StopWaitingForEnd() {
    playState = UpdaterPlayState::Idle;
    // The detection mode has to be cleared before DisableIfIdle, which would otherwise see
    // DetectEnd and keep the updater enabled.
    if (SoundVariation* voice = Voice().Get()) voice->detectEndMode = DetectEndMode::None;
    DisableIfIdle();
}

// Scheduling.

void SoundVariationUpdater::PlayWhenReady() {
    // The state is set first: if the immediate attempt below finds no clip, it returns without
    // touching the state and ManagerUpdate tries again.
    playState = UpdaterPlayState::PendingSchedule;
    if (SoundDirector::IsWarming()) PlayScheduledVariation();
}

float SoundVariationUpdater::ClipEndTime() {
    // With a custom end of 75 percent, an 8 s clip ends at 6 s. Without a clip the length counts
    // as 0, and that result is cached too until OnEnable or ResetForPlay clears it.
    if (!clipEndTime.has_value()) {
        SoundVariation* voice = Voice().Get();
        const eng::AudioSource* source = SourceOf();
        const eng::AudioClip* clip = source != nullptr ? source->clip().Get() : nullptr;
        const float length = clip != nullptr ? clip->length() : 0.0f;
        clipEndTime =
            voice != nullptr && voice->useCustomStartEnd ? voice->customEndPercent * 0.01f * length : length;
    }
    return *clipEndTime;
}

float SoundVariationUpdater::ClipStartTime() {
    // The random start is drawn once and kept, because PlayScheduledVariation uses it both to
    // position the source and to work out the end. Two separate draws would give a window that
    // doesn't match the position.
    if (!clipStartTime.has_value()) {
        SoundVariation* voice = Voice().Get();
        const eng::AudioSource* source = SourceOf();
        const eng::AudioClip* clip = source != nullptr ? source->clip().Get() : nullptr;
        const float length = clip != nullptr ? clip->length() : 0.0f;
        clipStartTime = voice != nullptr && voice->useCustomStartEnd
                            ? eng::Random::Range(voice->customStartMinPercent, voice->customStartMaxPercent) *
                                  0.01f * length
                            : 0.0f;
    }
    return *clipStartTime;
}

void SoundVariationUpdater::PlayScheduledVariation() {
    SoundVariation* voice = Voice().Get();
    eng::AudioSource* source = SourceOf();
    if (voice == nullptr || source == nullptr || source->clip() == nullptr) return;
    const VariationPlayRecord& record = voice->PlayRecord();

    const double start = record.scheduledStartDspTime.value_or(eng::AudioSettings::dspTime());
    float silence = 0.0f;
    if (voice->useIntroSilence && voice->introSilenceMax > 0.0f) {
        silence = eng::Random::Range(voice->introSilenceMin, voice->introSilenceMax);
    }
    // Silence and delay add up: a start at 100.0 with 0.5 s of silence and 1.5 s of delay plays at
    // 102.0.
    const float wait = silence + record.delaySeconds;
    const double startTime = wait > 0.0f ? start + static_cast<double>(wait) : start;
    source->PlayScheduled(startTime);
    AudioHelpers::AddClipUser(source->clip().Get(), voice->gameObject());

    if (voice->useCustomStartEnd) {
        source->SetTime(ClipStartTime());
        // The window is measured in clip seconds and converted by the pitch before it is added to
        // the DSP start. Only this branch sets a scheduled end, so WatchPlaying's early hand-over
        // applies to custom windows alone.
        const double end = startTime + static_cast<double>(AudioHelpers::DivideByPitch(
                                           ClipEndTime() - ClipStartTime(), source->pitch()));
        scheduledEndDspTime = end;
        source->SetScheduledEndTime(end);
    }

    voice->SetLastPlayTime(eng::Time::unscaledTime());
    SoundDirector::DuckMusicForGroup(record.groupName, voice->Source());

    isReversed = voice->InitialPitch() < 0.0f;
    // The seed lies outside the playable range on the side that cannot trigger: -1 for forward
    // play, and for reversed play 1 s past the end, such as 11 for a 10 s clip.
    lastClipTime = isReversed ? ClipEndTime() + 1.0f : -1.0f;
    playState = UpdaterPlayState::Playing;
}

// The per-frame step.

void SoundVariationUpdater::ManagerUpdate() {
    RefreshFrameCache();
    ++framesPlayed;

    CountLoops();
    ApplyTargetGone();
    StepFades();
    FollowAndRefreshPriority();
    QueueForOcclusion();
    StepPitchGlide();

    // The state is examined last and once per step, so an end noticed by WatchPlaying is handled
    // on the next step.
    switch (playState) {
        case UpdaterPlayState::EndReached:
            HandleEndReached();
            break;
        case UpdaterPlayState::PendingSchedule:
            PlayScheduledVariation();
            break;
        case UpdaterPlayState::Playing:
            WatchPlaying();
            break;
        case UpdaterPlayState::Idle:
            break;
    }
}

void SoundVariationUpdater::WatchPlaying() {
    // The DSP clock runs on during a pause, so a scheduled end that Unpause has not moved yet
    // could look due here.
    if (isPaused) return;
    SoundVariation* voice = Voice().Get();
    const eng::AudioSource* source = SourceOf();
    if (voice == nullptr || source == nullptr) return;

    // Looks 0.1 s ahead: an end at 50.0 is acted on from 49.9, leaving time to schedule what
    // follows exactly on it. The condition stays true on later steps, hence the two flags.
    if (scheduledEndDspTime.has_value() &&
        *scheduledEndDspTime <= eng::AudioSettings::dspTime() + static_cast<double>(0.1f)) {
        if (voice->PlayRecord().isChainLoop && !chainStartedBeforeEnd) {
            chainStartedBeforeEnd = true;
            ContinueChain();
        }
        const SoundGroup* group = GroupOf();
        if (!childSoundsScheduled && group != nullptr && !group->linkedGroupsOnEnd.empty()) {
            childSoundsScheduled = true;
            voice->PlayChildSounds(scheduledEndDspTime);
        }
    }

    // A non-looping clip's position returns to 0 at its end and a loop wraps: the time runs backwards
    // (forwards when the voice plays reversed).
    const float time = source->time();
    // The comparison is strict, so a position that stands still, as before a delayed start, is not
    // an end. Going from 7.9 to 0.0 is one in forward play.
    const bool ended = isReversed ? time > lastClipTime : time < lastClipTime;
    lastClipTime = time;
    if (ended) playState = UpdaterPlayState::EndReached;
}

void SoundVariationUpdater::HandleEndReached() {
    SoundVariation* voice = Voice().Get();
    const eng::AudioSource* source = SourceOf();
    if (voice == nullptr) return;
    const bool chain = voice->PlayRecord().isPlaying && voice->PlayRecord().isChainLoop;
    // A looping source outside a chain plays on. The state then stays EndReached, and further
    // wraps are left to CountLoops.
    if (chain || source == nullptr || !source->loop()) voice->Stop(false, false);
    if (chain) {
        // Must precede ContinueChain: the next link may reuse this voice, and going Idle
        // afterwards would cancel the play just started.
        StopWaitingForEnd();
        ContinueChain();
    }
}

void SoundVariationUpdater::ContinueChain() {
    if (chainContinued) return;
    chainContinued = true;
    SoundVariation* voice = Voice().Get();
    SoundGroup* group = GroupOf();
    if (voice == nullptr || group == nullptr) return;
    // Copies: the next link may be this voice, whose record the play rewrites.
    const std::string groupName = group->GroupName();
    const VariationPlayRecord record = voice->PlayRecord();
    // Handing over the old end as the next start closes the gap: called at 49.9, it asks for a
    // start at 50.0. It is empty without a custom window.
    const std::optional<double> scheduledStart = scheduledEndDspTime;

    if (SoundDirector::GetRandomQueueCount(groupName) == SoundDirector::GetGroupVoiceCount(groupName)) {
        group->RaiseChainLoopFinished();
    }
    // In mode 1 a limit of 3 ends the chain once three loops are done; other modes go on without
    // this test.
    if (group->chainLoopMode == 1 && group->ChainLoopsDone() >= group->chainLoopLimit) return;

    float delay = record.delaySeconds;
    // If either bound is positive, each link draws a new delay; otherwise the delay of the
    // previous play carries over.
    if (group->chainDelayMin > 0.0f || group->chainDelayMax > 0.0f) {
        delay = eng::Random::Range(group->chainDelayMin, group->chainDelayMax);
    }
    if (record.attachToSource) {
        SoundDirector::PlaySoundFollowingTransform(groupName, record.sourceTransform, record.volumePercentage,
                                                   record.pitch, delay, {}, scheduledStart, true);
    } else if (record.sourceTransform == nullptr) {
        SoundDirector::PlaySound(groupName, record.volumePercentage, record.pitch, delay, {}, scheduledStart,
                                 true);
    } else {
        SoundDirector::PlaySoundAtTransform(groupName, record.sourceTransform, record.volumePercentage,
                                            record.pitch, delay, {}, scheduledStart, true);
    }
}

}  // namespace audio
