/*
 * Turns play requests into settings on one voice's AudioSource and brings the voice back to idle
 * afterwards. Play fills _record and picks pitch and loop count, then calls PlayNow, either
 * directly or from the callback of an asynchronous clip load. PlayNow sets volume and looping and
 * hands scheduling, automatic fades and following to the updater. Stop is the shared way back to
 * idle, also for OnDisable, failed loads and pauses that must not keep a clip loaded.
 * _record.isPlaying ties these paths together: fades, seeks and volume changes by percentage are
 * ignored while it is false. Source, group and updater are looked up on first use and cached.
 */
#include "audio/SoundVariation.h"

#include <algorithm>
#include <utility>

#include "audio/AudioConstants.h"
#include "audio/AudioHelpers.h"
#include "audio/AudioPrioritizer.h"
#include "audio/AudioResourceLoader.h"
#include "audio/GroupInfo.h"
#include "audio/SoundBus.h"
#include "audio/SoundDirector.h"
#include "audio/SoundGroup.h"
#include "audio/SoundVariationUpdater.h"
#include "audio/SpatializerCheck.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioEffectFilters.h"
#include "engine/audio/AudioLowPassFilter.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/runtime/NumberText.h"
#include "engine/math/Random.h"
#include "engine/math/Vector3.h"

namespace audio {

namespace {

// Either flag is enough: the manager may already be shutting down before the application reports
// it, or the other way round.
bool Quitting() { return SoundDirector::IsQuitting() || eng::Application::isQuitting(); }

std::string Enclose(std::string_view before, std::string_view name, std::string_view after) {
    std::string text(before);
    text.append(name).append(after);
    return text;
}

// A filter that is present but disabled counts as inactive, the same as one that is missing.
template <class Filter>
bool FilterActive(const SoundVariation& voice) {
    const Filter* filter = voice.GetComponent<Filter>().Get();
    return filter != nullptr && filter->enabled();
}

}  // namespace

// Cached parts.

eng::Ref<eng::AudioSource> SoundVariation::Source() {
    if (_source == nullptr) _source = GetComponent<eng::AudioSource>();
    return _source;
}

// The result is cached until OnTransformParentChanged clears it. A failed lookup leaves null
// behind, so the next call searches again and finds a parent or group that arrived later.
eng::Ref<SoundGroup> SoundVariation::ParentGroup() const {
    if (_group != nullptr) return _group;
    const eng::Ref<eng::Transform> parent = transform()->parent();
    _group = parent != nullptr ? parent->gameObject()->GetComponent<SoundGroup>() : eng::Ref<SoundGroup>();
    return _group;
}

eng::Ref<SoundVariationUpdater> SoundVariation::Updater() const {
    if (_updater == nullptr) _updater = GetComponent<SoundVariationUpdater>();
    return _updater;
}

// For callers that cannot go on without a group. Code that tolerates a missing one calls
// ParentGroup directly and stays silent.
SoundGroup* SoundVariation::GroupOrError() {
    SoundGroup* group = ParentGroup().Get();
    if (group == nullptr) eng::Debug::LogError(Enclose(text::kNoGroupBefore, name(), text::kNoGroupAfter));
    return group;
}

void SoundVariation::DisableUpdater() {
    if (SoundVariationUpdater* updater = Updater().Get()) updater->SetEnabled(false);
}

// An empty cache means "not computed yet". Loading and unloading both go through this path, so a
// clip is released under the same key it was loaded with as long as the cache is not reset in
// between.
const std::string& SoundVariation::ResourcePath() {
    if (_cachedResourcePath.empty()) {
        _cachedResourcePath =
            useLocalization ? AudioResourceLoader::GetLocalizedPath(resourceFileName) : resourceFileName;
    }
    return _cachedResourcePath;
}

// Engine messages.

void SoundVariation::Awake() {
    eng::AudioSource* source = Source().Get();
    if (source == nullptr) return;
    // These values must be taken before a play changes the source: Stop and Play restore the pitch
    // from here, and PlayNow restores the loop flag.
    initialPitch = source->pitch();
    initialVolume = source->volume();
    _initialLoop = source->loop();
    // The setting is only reported, not switched off. The message names the parent as well,
    // because voices in different groups can share a name.
    if (source->playOnAwake()) {
        const eng::Ref<eng::Transform> parent = transform()->parent();
        std::string message(text::kPlayOnAwakeBefore);
        message.append(parent != nullptr ? parent->gameObject()->name() : std::string())
            .append(text::kPlayOnAwakeMiddle)
            .append(name())
            .append(text::kPlayOnAwakeAfter);
        eng::Debug::LogWarning(message);
    }
}

void SoundVariation::Start() {
    SoundGroup* group = ParentGroup().Get();
    if (group == nullptr) {
        eng::Debug::LogError(Enclose(text::kNoGroupBefore, name(), text::kNoGroupAfter));
        return;
    }
    SoundDirector* director = SoundDirector::InstanceNoLog().Get();
    if (director != nullptr) gameObject()->SetLayer(director->gameObject()->layer());

    if (audioOrigin == AudioOrigin::InternetFile && internetLoadStatus == InternetFileLoadStatus::NotLoaded) {
        // The callbacks run later, when the voice may have been destroyed. They hold a Ref rather
        // than a raw this, and test it before touching the voice.
        const eng::Ref<SoundVariation> self(this);
        StartCoroutine(AudioResourceLoader::DownloadInternetFile(
            internetFileUrl, self,
            [self] {
                SoundVariation* voice = self.Get();
                if (voice == nullptr) return;
                const SoundGroup* owner = voice->ParentGroup().Get();
                if (owner != nullptr && owner->LoggingEnabled()) {
                    SoundDirector::LogWarning(
                        Enclose(text::kDownloadedBefore, voice->internetFileUrl, text::kDownloadedAfter));
                }
                // This status is what lets Play accept the voice; until it is set, plays outside
                // warm-up are refused.
                voice->internetLoadStatus = InternetFileLoadStatus::Loaded;
            },
            [self] {
                if (SoundVariation* voice = self.Get())
                    voice->internetLoadStatus = InternetFileLoadStatus::Failed;
            }));
    }
    // The download above needs no manager, but the settings below read theirs from it, so without
    // one the source keeps its own.
    if (director == nullptr) return;

    ApplyMixerGroup();
    // Must come before the OcclusionEnabled test below, which reads the source's spatial blend and
    // rejects a 2D voice.
    ApplySpatialBlend();
    ApplyPriorityPreset();

    SoundVariationUpdater::RefreshFrameCache();
    if (OcclusionEnabled()) {
        // An existing filter is reused, so that its component is not added to the object a second
        // time.
        eng::Ref<eng::AudioLowPassFilter> filter = GetComponent<eng::AudioLowPassFilter>();
        if (filter == nullptr) filter = gameObject()->AddComponent<eng::AudioLowPassFilter>();
        if (const SoundVariationUpdater* updater = Updater().Get()) {
            filter->SetCutoffFrequency(AudioHelpers::GetUnoccludedCutoff(*updater));
        }
        _lowPassFilter = filter;
    }
    SpatializerCheck::ApplyToSource(*this);
}

// A disabled voice must not stay marked as playing or registered with its group. During shutdown
// the reset is skipped, since Stop reaches into other objects that may already be gone.
void SoundVariation::OnDisable() {
    if (Quitting()) return;
    Stop(false, false);
}

// Both caches depend on the parent. Without this the voice would go on registering with, and
// reporting the name of, the group it has left.
void SoundVariation::OnTransformParentChanged() {
    _group = {};
    _cachedGroupName.clear();
}

// Configuration.

void SoundVariation::ApplyMixerGroup() {
    eng::AudioSource* source = Source().Get();
    const SoundGroup* group = ParentGroup().Get();
    if (source == nullptr || group == nullptr) return;
    const SoundBus* bus = group->Bus();
    // Null is assigned on purpose when there is no bus; otherwise the source would keep the
    // routing of a bus that its group no longer uses.
    source->SetOutputAudioMixerGroup(bus != nullptr ? bus->mixerGroup : eng::Ref<eng::AudioMixerGroup>());
}

void SoundVariation::ApplySpatialBlend() {
    const SoundDirector* director = SoundDirector::InstanceNoLog().Get();
    eng::AudioSource* source = Source().Get();
    const SoundGroup* group = ParentGroup().Get();
    if (director == nullptr || source == nullptr || group == nullptr) return;
    const float blend = group->SpatialBlend();
    // A blend of exactly -99 means the group sets none, and the source keeps the value it has.
    // Other values are written as they are.
    if (blend != -99.0f) source->SetSpatialBlend(blend);
    if (director->spatialBlendRule == 0) return;
    const SoundBus* bus = group->Bus();
    // Runs last so that it wins over the group's blend: with a group blend of 1 on a bus forced to
    // 2D, the source ends at 0. A spatialBlendRule of 0 returns before this point.
    if (bus != nullptr && bus->forceTo2D) source->SetSpatialBlend(0.0f);
}

void SoundVariation::ApplyPriorityPreset() {
    const SoundDirector* director = SoundDirector::InstanceNoLog().Get();
    if (director == nullptr || !director->useVoicePriorities) return;
    const SoundGroup* group = ParentGroup().Get();
    if (group != nullptr && group->alwaysHighestPriority) {
        AudioPrioritizer::SetHighPriority(*this);
    } else {
        AudioPrioritizer::SetNormalPriority(*this);
    }
}

// Playing.

bool SoundVariation::LoadsResourcesAsync() const {
    const SoundDirector* director = SoundDirector::InstanceNoLog().Get();
    const SoundGroup* group = ParentGroup().Get();
    return (director != nullptr && director->loadResourceClipsAsync) ||
           (group != nullptr && group->loadResourceClipsAsync);
}

// PlayNow can call this twice in one play, first for fades and then for playback. The
// isInitialized test is there so that the second call does not reset the updater again and lose
// the fades just started.
void SoundVariation::EnableUpdater(bool withPlayback) {
    SoundVariationUpdater* updater = Updater().Get();
    if (updater == nullptr) return;
    updater->SetEnabled(true);
    if (!updater->isInitialized) updater->ResetForPlay();
    if (withPlayback) updater->PlayWhenReady();
}

// Checks the request, records it, sets up the source and starts or loads the clip. The early
// refusals come before _record is written, so they leave the previous play's data and state as
// they were.
VoicePlayResult SoundVariation::Play(std::optional<float> pitch, std::string_view groupName,
                                     eng::Ref<eng::Transform> sourceTransform, bool attach,
                                     std::optional<double> scheduledStart, float finalVolume,
                                     float volumePercentage, float volumeBeforePercentage, float delay,
                                     bool isChainLoop, bool noLoop) {
    SoundGroup* group = GroupOrError();
    eng::AudioSource* source = Source().Get();
    if (group == nullptr || source == nullptr) return VoicePlayResult::Refused;

    // Warm-up plays skip this check. Outside warm-up a file still downloading and one that failed
    // are both refused, with different log texts.
    if (!SoundDirector::IsWarming() && audioOrigin == AudioOrigin::InternetFile &&
        internetLoadStatus != InternetFileLoadStatus::Loaded) {
        if (group->LoggingEnabled()) {
            SoundDirector::LogWarning(Enclose(text::kAddressNotLoadedBefore, name(),
                                              internetLoadStatus == InternetFileLoadStatus::Failed
                                                  ? text::kAddressFailedAfter
                                                  : text::kAddressNotLoadedAfter));
        }
        return VoicePlayResult::Refused;
    }

    // Drops subscribers of the previous play. Code that wants events from this play in such a
    // group has to subscribe after Play has been called.
    if (group->clearVoiceHandlers) ClearEventHandlers();
    _childSoundsPlayed = false;

    _record.groupName.assign(groupName);
    _record.volumePercentage = volumePercentage;
    _record.pitch = pitch;
    _record.scheduledStartDspTime = scheduledStart;
    _record.sourceTransform = sourceTransform;
    _record.attachToSource = attach;
    _record.delaySeconds = delay;
    // A group with variationMode 1 turns each of its plays into a chain loop, whatever the caller
    // passed. PlayNow then switches the source's own looping off.
    _record.isChainLoop = isChainLoop || group->variationMode == 1;
    _record.forceNoLoop = noLoop;
    _record.baseVolume = volumeBeforePercentage;
    _record.isPlaying = true;

    ApplyPriorityPreset();
    const bool async = LoadsResourcesAsync();
    // Cancels a load still running for an earlier request. Its callback would otherwise start or
    // stop the voice in the middle of the new play.
    if (async) StopAllCoroutines();

    // The caller's pitch wins over the random one, and the random one over the initial one. The
    // source is set in all three cases, so no pitch is left over from an earlier play.
    if (pitch.has_value()) {
        source->SetPitch(*pitch);
    } else if (useRandomPitch) {
        const float r = eng::Random::Range(randomPitchMin, randomPitchMax);
        // With AddToInitial, an initial pitch of 1.0 and a range of -0.1 to 0.1, a draw of 0.05
        // gives 1.05. With ReplaceInitial the draw itself is the pitch.
        source->SetPitch(randomPitchMode != RandomValueMode::AddToInitial ? r : r + InitialPitch());
    } else {
        source->SetPitch(InitialPitch());
    }
    ApplySpatialBlend();

    currentFadeMode = VariationFadeMode::None;
    isPitchGliding = false;
    detectEndMode = DetectEndMode::DetectEnd;
    maxVolume = finalVolume;
    // The integer range leaves out its upper bound, hence the + 1: for 2 to 4 loops the call is
    // Range(2, 5) and yields 2, 3 or 4. Equal bounds need no draw.
    _chosenLoopCount = minLoops == maxLoops ? minLoops : eng::Random::Range(minLoops, maxLoops + 1);

    if (audioOrigin == AudioOrigin::ResourceFile) {
        if (async) {
            const eng::Ref<SoundVariation> self(this);
            StartCoroutine(AudioResourceLoader::LoadResourceClipAsync(
                ResourcePath(), self,
                [self] {
                    // The source is first started here, once the clip has arrived. The rest of the
                    // request is read from _record and maxVolume, which Play filled before
                    // starting the load.
                    if (SoundVariation* voice = self.Get()) voice->PlayNow();
                },
                [self] {
                    if (SoundVariation* voice = self.Get()) voice->Stop(false, false);
                }));
            // The voice already counts as playing while the load runs, so IsPlaying is true
            // although nothing sounds yet.
            return VoicePlayResult::Loading;
        }
        if (!AudioResourceLoader::LoadResourceClip(ResourcePath(), Source())) {
            // Nothing will sound: the voice returns to idle instead of staying marked as playing.
            Stop(false, false);
            return VoicePlayResult::Refused;
        }
    }
    PlayNow();
    // A stop that happened during PlayNow has cleared the flag, and the caller must not be told
    // that the voice started.
    if (!_record.isPlaying) return VoicePlayResult::Refused;
    return delay > 0.0f || scheduledStart.has_value() ? VoicePlayResult::Scheduled : VoicePlayResult::Started;
}

// Second half of a play, run once the clip is available. It works from _record and the settings
// Play stored, because an asynchronous load may have put frames between the two.
void SoundVariation::PlayNow() {
    eng::AudioSource* source = Source().Get();
    SoundGroup* group = ParentGroup().Get();
    if (source == nullptr || group == nullptr) return;
    SoundVariationUpdater* updater = Updater().Get();

    // A source that is silent but not at time 0 was paused, as Stop rewinds to 0. Such a voice
    // resumes at its current volume instead of fading in from silence again.
    const bool pausedPartWay = !source->isPlaying() && source->time() > 0.0f;
    if (!pausedPartWay && useFades) {
        bool fades = false;
        if (fadeInTime > 0.0f) {
            fadeMaxVolume = maxVolume;
            // The fade-in starts from silence and climbs to fadeMaxVolume. With only a fade-out
            // set, the volume is left alone and just the level to fade from is remembered.
            source->SetVolume(0.0f);
            fades = true;
        } else if (fadeOutTime > 0.0f) {
            fadeMaxVolume = maxVolume;
            fades = true;
        }
        if (fades && updater != nullptr) {
            // Enabling comes first because it may reset the updater for the new play; done
            // afterwards, the reset would hit fades already started.
            EnableUpdater(false);
            updater->StartAutomaticFades();
        }
    }

    // Restored on each play, since an earlier chain, no-loop or custom-range play may have left
    // the flag off.
    source->SetLoop(InitialLoop());
    if (_record.isPlaying && (_record.isChainLoop || _record.forceNoLoop || useCustomStartEnd)) {
        source->SetLoop(false);
    }
    if (!_record.isPlaying) return;

    // Registered under the same id that Stop uses to remove the voice from the group.
    group->AddActiveVoice(InstanceId());
    EnableUpdater(true);

    attachToSource = false;
    const SoundDirector* director = SoundDirector::InstanceNoLog().Get();
    const bool playedTimeRule = director != nullptr && director->useVoicePriorities &&
                                (director->usePlayedTimePriorityForAll || group->playedTimePriority);
    // The updater is needed here for two reasons: to move the voice with its source, or to re-rank
    // it by played time. The second applies to unattached voices too, which then start following
    // with attachToSource false.
    if (!_record.attachToSource && !playedTimeRule) return;
    attachToSource = _record.attachToSource;
    if (updater != nullptr) updater->StartFollowing(attachToSource, _followTransform, playedTimeRule);
}

// Fills the record as Play would, but neither touches the source nor schedules a clip. The volume
// serves as both percentage and base volume, and an old delay or scheduled start is cleared so
// that it cannot carry over into the chain.
void SoundVariation::ContinueChain(std::optional<float> pitch, eng::Ref<eng::Transform> sourceTransform,
                                   bool attach, float volume) {
    EnableUpdater(false);
    _record.groupName = GroupName();
    _record.pitch = pitch;
    _record.sourceTransform = sourceTransform;
    _record.attachToSource = attach;
    _record.scheduledStartDspTime.reset();
    _record.isChainLoop = true;
    _record.volumePercentage = volume;
    _record.baseVolume = volume;
    _record.delaySeconds = 0.0f;
    _record.forceNoLoop = false;
    _record.isPlaying = true;
    if (SoundVariationUpdater* updater = Updater().Get()) {
        updater->ContinueChain();
        updater->StopWaitingForEnd();
    }
}

// Does not ask whether the voice is playing, so it also tidies up after a failed load or a voice
// that never sounded. The updater's end detection is stopped on both paths; the first argument
// only decides whether that happens before the follow-up sounds or after the source has stopped.
void SoundVariation::Stop(bool stopEndDetectionFirst, bool skipFollowUpSounds) {
    SoundVariationUpdater* updater = Updater().Get();
    if (stopEndDetectionFirst && updater != nullptr) updater->StopWaitingForEnd();
    // Has to run before the reset below: a follow-up without a source transform plays at this
    // object's position, which is set back to the parent's origin further down.
    if (!skipFollowUpSounds) PlayChildSounds();

    _followTransform = {};
    _triggerTransform = {};

    eng::AudioSource* source = Source().Get();
    if (source != nullptr) source->SetPitch(InitialPitch());
    SoundGroup* group = ParentGroup().Get();
    if (group != nullptr) group->RemoveActiveVoice(InstanceId());
    if (source != nullptr) {
        source->Stop();
        // Rewinding is part of becoming idle. IsAvailable wants time 0 from a voice that is not
        // playing, and PlayNow would take a later time for a pause.
        source->SetTime(0.0f);
    }

    if (updater != nullptr) {
        updater->StopFollowing();
        updater->StopFading();
        updater->StopPitchGlide();
        if (!stopEndDetectionFirst) updater->StopWaitingForEnd();
    }
    _record.isPlaying = false;

    if (SoundFinished != nullptr) {
        const int previous = _lastFinishedFrame;
        // The frame is stored before Invoke, so a nested Stop from a handler finds the current
        // frame already recorded and does not raise the event again.
        _lastFinishedFrame = eng::Time::frameCount();
        // At most once per frame, also when a handler stops the voice again.
        if (previous != _lastFinishedFrame) SoundFinished.Invoke();
        // Only after the event has been raised, so that the handlers being dropped still hear
        // about this stop.
        if (group != nullptr && group->clearVoiceHandlers) ClearEventHandlers();
    }

    transform()->SetLocalPosition(eng::Vector3::zero());
    ReleaseClip();
}

// A resource clip is released by its path, and then this object is removed as a user of whatever
// clip the source still holds.
void SoundVariation::ReleaseClip() {
    if (audioOrigin == AudioOrigin::ResourceFile) AudioResourceLoader::UnloadResourceClip(ResourcePath());
    eng::AudioSource* source = Source().Get();
    if (source == nullptr) return;
    AudioHelpers::RemoveClipUserAndUnload(source->clip().Get(), gameObject());
}

void SoundVariation::Pause() {
    eng::AudioSource* source = Source().Get();
    if (source == nullptr) return;
    const SoundDirector* director = SoundDirector::InstanceNoLog().Get();
    // Without a manager the clip is kept and the voice simply pauses.
    const bool keepLoaded = director == nullptr || director->keepPausedResourceClips;
    // Affects resource files and direct clips whose data is not preloaded. A downloaded file is
    // paused in either case.
    if (!keepLoaded &&
        ((audioOrigin == AudioOrigin::Clip && !AudioHelpers::ClipPreloadsData(source->clip().Get())) ||
         audioOrigin == AudioOrigin::ResourceFile)) {
        Stop(false, false);
        return;
    }
    // _record.isPlaying stays true through a pause, so the voice is still treated as in use.
    source->Pause();
    SoundVariationUpdater* updater = Updater().Get();
    if (updater != nullptr && updater->enabled()) updater->MarkPaused();
    currentFadeMode = VariationFadeMode::None;
    isPitchGliding = false;
}

// A silent voice is ignored. The updater may be off at this point, and is switched on first
// because it is what carries the fade out over the coming frames.
void SoundVariation::BeginFadeOut(float fadeTime) {
    if (Quitting() || !_record.isPlaying) return;
    SoundVariationUpdater* updater = Updater().Get();
    if (updater == nullptr) return;
    if (!updater->enabled()) EnableUpdater(false);
    updater->BeginFadeOut(fadeTime);
}

void SoundVariation::FadeOutNow() {
    if (useFades) BeginFadeOut(fadeOutTime);
}

void SoundVariation::FadeToVolume(float targetVolume, float fadeTime) {
    // Out-of-range targets are rejected, not clamped: 1.5 logs an error and leaves the volume
    // unchanged.
    if (targetVolume < 0.0f || targetVolume > 1.0f) {
        eng::Debug::LogError(
            Enclose(text::kFadeTargetBefore, eng::FormatFloat(targetVolume), text::kFadeTargetAfter));
        return;
    }
    eng::AudioSource* source = Source().Get();
    if (source == nullptr || !AudioHelpers::IsNonStreamingClip(source->clip().Get())) {
        const SoundGroup* group = ParentGroup().Get();
        if (group != nullptr && group->LoggingEnabled()) {
            SoundDirector::LogWarning(Enclose(text::kNoFadeClipBefore, name(), text::kNoFadeClipAfter));
        }
        return;
    }
    // Up to 0.1 seconds the volume jumps. A jump to 0 stops the voice, so it becomes free instead
    // of playing on unheard.
    if (fadeTime <= 0.1f) {
        source->SetVolume(targetVolume);
        if (source->volume() <= 0.0f) Stop(false, false);
        return;
    }
    SoundVariationUpdater* updater = Updater().Get();
    if (updater == nullptr) return;
    if (!updater->enabled()) EnableUpdater(false);
    updater->StartVolumeFade(targetVolume, fadeTime);
}

void SoundVariation::GlidePitch(std::function<void()> onDone, float pitchChange, float glideTime) {
    // No change means the glide is already finished, so the callback runs at once, before this
    // call returns.
    if (pitchChange == 0.0f) {
        if (onDone) onDone();
        return;
    }
    eng::AudioSource* source = Source().Get();
    if (source == nullptr || !AudioHelpers::IsNonStreamingClip(source->clip().Get())) {
        const SoundGroup* group = ParentGroup().Get();
        if (group != nullptr && group->LoggingEnabled()) {
            SoundDirector::LogWarning(Enclose(text::kNoFadeClipBefore, name(), text::kNoGlideClipAfter));
        }
        return;
    }
    // The glide is relative to the current pitch, not the initial one. From 2.5, a change of 1.0
    // would give 3.5 and is held at 3.0.
    const float target = std::clamp(source->pitch() + pitchChange, -3.0f, 3.0f);
    if (glideTime > 0.1f) {
        SoundVariationUpdater* updater = Updater().Get();
        if (updater == nullptr) return;
        if (!updater->enabled()) EnableUpdater(false);
        updater->StartPitchGlide(std::move(onDone), target, glideTime);
        return;
    }
    if (source->pitch() != target) source->SetPitch(target);
    if (onDone) onDone();
}

void SoundVariation::SetVolumePercentage(float percentage) {
    if (!_record.isPlaying) return;
    if (eng::AudioSource* source = Source().Get()) source->SetVolume(_record.baseVolume * percentage);
    _record.volumePercentage = percentage;
    // The manager keeps its own entry per voice with a copy of the percentage, which has to change
    // along with the record.
    std::vector<VoiceInfo>* voices = SoundDirector::GetGroupVoices(GroupName(), true);
    if (voices == nullptr) return;
    for (VoiceInfo& info : *voices) {
        if (info.voice.Get() == this) {
            info.volumePercentage = percentage;
            break;
        }
    }
}

void SoundVariation::SetTime(float seconds) {
    if (!_record.isPlaying) return;
    if (eng::AudioSource* source = Source().Get()) source->SetTime(seconds);
}

void SoundVariation::PlayChildSounds(std::optional<double> scheduledStart) {
    if (Quitting() || SoundDirector::IsWarming()) return;
    const SoundGroup* group = ParentGroup().Get();
    if (group == nullptr || group->linkedGroupsOnEnd.empty() || _childSoundsPlayed) return;
    // Set before anything is played, so a stop reached again through a follow-up cannot start them
    // twice. Play clears it for the next round.
    _childSoundsPlayed = true;
    const SoundVariationUpdater* updater = Updater().Get();
    // A voice stopped before its updater has counted a frame starts no follow-ups.
    if (updater == nullptr || updater->framesPlayed == 0) return;

    // Copies: a follow-up play may pick this very voice and rewrite its record.
    const std::vector<std::string> names = group->linkedGroupsOnEnd;
    const float volume = _record.volumePercentage;
    const std::optional<float> pitch = _record.pitch;
    const eng::Ref<eng::Transform> at = _record.sourceTransform;
    const bool attach = _record.attachToSource;
    const eng::Vector3 position = transform()->position();
    // Three ways to place a follow-up: following the source transform if this voice was attached,
    // at that transform if it was not, and at the voice's own position when the transform is
    // missing or destroyed.
    const auto playOne = [&](const std::string& groupName) {
        if (attach && at != nullptr) {
            SoundDirector::PlaySoundFollowingTransform(groupName, at, volume, pitch, 0.0f, {},
                                                       scheduledStart);
        } else if (at != nullptr) {
            SoundDirector::PlaySoundAtTransform(groupName, at, volume, pitch, 0.0f, {}, scheduledStart);
        } else {
            SoundDirector::PlaySound3DAtPosition(groupName, position, volume, pitch, 0.0f, {},
                                                 scheduledStart);
        }
    };
    // Mode 1 plays one linked group drawn at random, mode 0 plays them all, and other values play
    // none. The list was checked for being empty above, so the draw has at least one index to
    // choose from.
    if (group->linkedOnEndMode == 1) {
        playOne(names[static_cast<std::size_t>(eng::Random::Range(0, static_cast<int>(names.size())))]);
    } else if (group->linkedOnEndMode == 0) {
        for (const std::string& groupName : names) playOne(groupName);
    }
}

// Questions.

bool SoundVariation::IsAvailable() {
    if (weight == 0) return false;
    const eng::AudioSource* source = Source().Get();
    // Both conditions matter: a voice not marked as playing whose source stands part way through a
    // clip is not idle, and goes on to the percentage test.
    if (!_record.isPlaying && (source == nullptr || source->time() == 0.0f)) return true;
    const SoundGroup* group = GroupOrError();
    if (group == nullptr) return false;
    // Lets a sounding voice be taken over early: with a retrigger percentage of 50 it is refused
    // at 40 percent played and free at 60.
    return AudioHelpers::PlayedPercent(source) >= static_cast<float>(group->retriggerPercentage);
}

bool SoundVariation::WasTriggeredBy(const eng::Ref<eng::Transform>& t) const {
    // Engine equality: a destroyed transform equals null.
    if (t == nullptr) return _followTransform == nullptr || _triggerTransform == nullptr;
    return _followTransform == t || _triggerTransform == t;
}

// Unlike WasTriggeredBy, an empty slot never matches here, even when the list itself contains null
// entries.
bool SoundVariation::IsTriggeredByAny(const std::vector<eng::Ref<eng::Transform>>& transforms) const {
    const auto contains = [&](const eng::Ref<eng::Transform>& t) {
        return t != nullptr && std::find(transforms.begin(), transforms.end(), t) != transforms.end();
    };
    return contains(_followTransform) || contains(_triggerTransform);
}

// Exactly 0 doubles as "not read yet", which also covers a call made before Awake.
float SoundVariation::InitialPitch() {
    if (initialPitch == 0.0f) {
        if (const eng::AudioSource* source = Source().Get()) initialPitch = source->pitch();
    }
    return initialPitch;
}

// An optional rather than a plain bool, because false is a valid stored value and must not cause
// another read from a source whose loop flag a play has changed.
bool SoundVariation::InitialLoop() {
    if (!_initialLoop.has_value()) {
        const eng::AudioSource* source = Source().Get();
        _initialLoop = source != nullptr && source->loop();
    }
    return *_initialLoop;
}

int SoundVariation::InstanceId() {
    if (_instanceId == -1) _instanceId = GetInstanceID();
    return _instanceId;
}

// With no group this logs an error and returns an empty string. Nothing is cached then, so the
// next call looks again.
const std::string& SoundVariation::GroupName() {
    if (_cachedGroupName.empty()) {
        if (const SoundGroup* group = GroupOrError()) _cachedGroupName = group->GroupName();
    }
    return _cachedGroupName;
}

// Tests run from general to specific. A selection other than 1 covers all voices that are not 2D;
// with 1, the group's own switch is enough, and the bus is asked only when that is off.
bool SoundVariation::OcclusionEnabled() const {
    const SoundDirector* director = SoundDirector::InstanceNoLog().Get();
    if (director == nullptr || !director->occlusionOn) return false;
    const eng::AudioSource* source = GetComponent<eng::AudioSource>().Get();
    if (source == nullptr || source->spatialBlend() <= 0.0f) return false;
    if (director->occlusionSelection != 1) return true;
    const SoundGroup* group = ParentGroup().Get();
    if (group == nullptr) return false;
    if (group->occlusionOn) return true;
    const SoundBus* bus = group->Bus();
    return bus != nullptr && bus->occlusionOn;
}

bool SoundVariation::Is2D() {
    const eng::AudioSource* source = Source().Get();
    return source != nullptr && source->spatialBlend() <= 0.0f;
}

bool SoundVariation::HasActiveFilter() {
    return FilterActive<eng::AudioLowPassFilter>(*this) || FilterActive<eng::AudioHighPassFilter>(*this) ||
           FilterActive<eng::AudioEchoFilter>(*this) || FilterActive<eng::AudioDistortionFilter>(*this) ||
           FilterActive<eng::AudioReverbFilter>(*this) || FilterActive<eng::AudioChorusFilter>(*this);
}

void SoundVariation::ClearEventHandlers() {
    SoundFinished.Clear();
    SoundLooped.Clear();
}

}  // namespace audio
