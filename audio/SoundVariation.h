#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audio/SoundloomScriptOrder.h"
#include "audio/VariationPlayRecord.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/runtime/Delegate.h"

namespace eng {
class AudioChorusFilter;
class AudioDistortionFilter;
class AudioEchoFilter;
class AudioHighPassFilter;
class AudioLowPassFilter;
class AudioReverbFilter;
class AudioSource;
class GameObject;
class Transform;
}  // namespace eng

namespace audio {

class SoundGroup;
class SoundVariationUpdater;

/// Where a voice's clip comes from.
enum class AudioOrigin : int { Clip = 0, ResourceFile = 1, InternetFile = 2 };
enum class InternetFileLoadStatus : int { NotLoaded = 0, Loaded = 1, Failed = 2 };
/// How a random value combines with the initial one; other values leave the initial one unchanged.
enum class RandomValueMode : int { AddToInitial = 0, ReplaceInitial = 1 };
/// The fade the updater runs for a voice.
enum class VariationFadeMode : int { None = 0, FadeInOut = 1, FadeOutEarly = 2, GradualFade = 3 };
/// Whether the updater still watches for the end of the clip.
enum class DetectEndMode : int { None = 0, DetectEnd = 1 };

/// What SoundVariation::Play did with a request.
enum class VoicePlayResult : int {
    /// Nothing will sound: an address not downloaded (or failed), or a resource that failed to load.
    Refused = 0,
    /// The clip is scheduled for the next updater pass (or at once during the manager's warm-up).
    Started = 1,
    /// As Started, with a delay or a scheduled start time.
    Scheduled = 2,
    /// An asynchronous resource load runs; the voice plays when it arrives.
    Loading = 3,
};

/// One voice of a sound group: a child object of the group with an AudioSource and a
/// SoundVariationUpdater. The manager's play decision picks a voice and calls Play; the voice decides
/// its pitch and clip, registers as active with its group and bus and hands scheduling to its updater.
/// Stop resets the source, releases the clip, plays the group's follow-up sounds and raises
/// SoundFinished.
///
/// Play cycle: Idle (record not playing) → Loading (asynchronous resource load) → Pending (updater
/// enabled, clip not scheduled yet) → Playing (scheduled or sounding) ⇄ Paused; Stop returns to Idle from
/// every state and marks it with SoundFinished. A refused play (address not downloaded, resource load
/// failed) leaves or returns the voice Idle; a failed synchronous load stops it, raising SoundFinished.
class SoundVariation : public eng::MonoBehaviour {
    // After the manager and the groups, before the updater.
    ENG_COMPONENT(SoundVariation, eng::MonoBehaviour, eng::ExecOrder(SoundloomScriptOrder::kVariation))
public:
    /// How many voices this object stands for: the manager makes weight - 1 copies at start-up. A voice
    /// of weight 0 is never free for a play.
    int weight = 1;
    /// Percent chance that a play picked for this voice really plays.
    int probabilityToPlay = 100;
    bool useLocalization = false;
    bool useRandomPitch = false;
    RandomValueMode randomPitchMode = RandomValueMode::AddToInitial;
    float randomPitchMin = 0.0f;
    float randomPitchMax = 0.0f;
    bool useRandomVolume = false;
    RandomValueMode randomVolumeMode = RandomValueMode::AddToInitial;
    float randomVolumeMin = 0.0f;
    float randomVolumeMax = 0.0f;
    AudioOrigin audioOrigin = AudioOrigin::Clip;
    std::string resourceFileName;
    std::string internetFileUrl;
    InternetFileLoadStatus internetLoadStatus = InternetFileLoadStatus::NotLoaded;
    /// The source's pitch when the voice woke; exactly 0 is re-read from the source on use.
    float initialPitch = 0.0f;
    float initialVolume = 0.0f;
    /// Copied by run-time group creation only.
    bool copySettingsSwitch = true;
    bool secondSettingsSwitch = true;
    bool useFades = false;
    /// Seconds of clip time.
    float fadeInTime = 0.0f;
    float fadeOutTime = 0.0f;
    bool useRandomLoops = false;
    int minLoops = 1;
    int maxLoops = 5;
    bool useCustomStartEnd = false;
    /// Percent of the clip length.
    float customStartMinPercent = 0.0f;
    float customStartMaxPercent = 100.0f;
    float customEndPercent = 100.0f;
    bool useIntroSilence = false;
    /// Seconds.
    float introSilenceMin = 0.0f;
    float introSilenceMax = 0.0f;
    ENG_FIELDS(weight, probabilityToPlay, useLocalization, useRandomPitch, randomPitchMode, randomPitchMin,
               randomPitchMax, useRandomVolume, randomVolumeMode, randomVolumeMin, randomVolumeMax,
               audioOrigin, resourceFileName, internetFileUrl, internetLoadStatus, initialPitch,
               initialVolume, copySettingsSwitch, secondSettingsSwitch, useFades, fadeInTime, fadeOutTime,
               useRandomLoops, minLoops, maxLoops, useCustomStartEnd, customStartMinPercent,
               customStartMaxPercent, customEndPercent, useIntroSilence, introSilenceMin, introSilenceMax)

    // Run-time state.
    /// The volume the automatic fade-in reaches.
    float fadeMaxVolume = 0.0f;
    VariationFadeMode currentFadeMode = VariationFadeMode::None;
    bool isPitchGliding = false;
    DetectEndMode detectEndMode = DetectEndMode::None;
    /// The final volume of the last play request.
    float maxVolume = 1.0f;
    /// The voice was attached to its source transform by its last play and is followed by the updater.
    bool attachToSource = false;

    /// Raised when the voice stops, at most once per frame.
    eng::Delegate<> SoundFinished;
    /// Raised by the updater each time a looping clip wraps, with the loop count.
    eng::Delegate<int> SoundLooped;

    // Playing.
    /// Starts a play picked by the manager, which has positioned the voice and set its volume.
    /// `finalVolume` is the source volume, `volumeBeforePercentage` that volume without the caller's
    /// percentage. The pitch is applied and kept in the record.
    VoicePlayResult Play(std::optional<float> pitch, std::string_view groupName,
                         eng::Ref<eng::Transform> sourceTransform, bool attach,
                         std::optional<double> scheduledStart, float finalVolume, float volumePercentage,
                         float volumeBeforePercentage, float delay, bool isChainLoop, bool noLoop);
    /// Keeps a looped chain going through this voice without sounding it.
    void ContinueChain(std::optional<float> pitch, eng::Ref<eng::Transform> sourceTransform, bool attach,
                       float volume);
    /// `stopEndDetectionFirst` ends a chain continuation too (group stops of a looped chain);
    /// `skipFollowUpSounds` is the stop before a replay.
    void Stop(bool stopEndDetectionFirst = false, bool skipFollowUpSounds = false);
    /// Pauses; a voice whose clip should not stay loaded while paused is stopped instead.
    void Pause();
    /// While playing (and not quitting): the updater fades the voice to silence, then stops it.
    void BeginFadeOut(float fadeTime);
    /// BeginFadeOut over `fadeOutTime`, when the voice uses fades.
    void FadeOutNow();
    /// Fades to a volume in 0..1; 0.1 s or less acts at once (stopping the voice at 0).
    void FadeToVolume(float targetVolume, float fadeTime);
    /// Changes the pitch by `pitchChange` (kept in -3..3) over `glideTime`; calls `onDone` at the end.
    void GlidePitch(std::function<void()> onDone, float pitchChange, float glideTime);
    /// While playing: the source volume becomes the record's base volume × percentage.
    void SetVolumePercentage(float percentage);
    /// While playing: seeks the source.
    void SetTime(float seconds);
    /// Plays the group's sounds linked on end, once per play (none while quitting or warming, or when
    /// the updater has not run a frame since it was enabled).
    void PlayChildSounds(std::optional<double> scheduledStart = std::nullopt);

    // Questions the manager asks.
    bool IsPlaying() const { return _record.isPlaying; }
    /// Free for a new play: idle at time 0, or played at least the group's retrigger percentage.
    bool IsAvailable();
    /// Started by or following `t` (a destroyed transform equals null).
    bool WasTriggeredBy(const eng::Ref<eng::Transform>& t) const;
    bool IsTriggeredByAny(const std::vector<eng::Ref<eng::Transform>>& transforms) const;
    void SetFollowTransform(eng::Ref<eng::Transform> t) { _followTransform = t; }
    void SetTriggerTransform(eng::Ref<eng::Transform> t) { _triggerTransform = t; }
    eng::Ref<eng::Transform> FollowTransform() const { return _followTransform; }
    eng::Ref<eng::Transform> TriggerTransform() const { return _triggerTransform; }
    float InitialPitch();
    bool InitialLoop();
    int InstanceId();
    const std::string& GroupName();
    /// The manager's occlusion is on, the voice is not 2D, and occlusion is selected for all voices or
    /// for this voice's group or bus.
    bool OcclusionEnabled() const;
    bool Is2D();
    bool HasActiveFilter();

    // Configuration the manager re-applies.
    /// Routes the source to the group's bus mixer group (none without a bus).
    void ApplyMixerGroup();
    /// The group's spatial blend (unless it keeps the voice's own), 2D on a bus forced to 2D.
    void ApplySpatialBlend();
    /// With voice priorities on: 16 for an always-highest group, else 128.
    void ApplyPriorityPreset();

    void ClearEventHandlers();
    /// Switches the updater off (nothing without one).
    void DisableUpdater();

    // Cached parts.
    eng::Ref<eng::AudioSource> Source();
    /// The group this voice sits under (its parent's SoundGroup), or null.
    eng::Ref<SoundGroup> ParentGroup() const;
    /// The updater on this voice's object, or null.
    eng::Ref<SoundVariationUpdater> Updater() const;
    eng::Ref<eng::AudioLowPassFilter> LowPassFilter() const { return _lowPassFilter; }
    void SetLowPassFilter(eng::Ref<eng::AudioLowPassFilter> filter) { _lowPassFilter = filter; }

    // Plain state.
    VariationPlayRecord& PlayRecord() { return _record; }
    const VariationPlayRecord& PlayRecord() const { return _record; }
    float BaseVolume() const { return _record.baseVolume; }
    void SetBaseVolume(float value) { _record.baseVolume = value; }
    /// Unscaled time at which the clip was last scheduled.
    float LastPlayTime() const { return _lastPlayTime; }
    void SetLastPlayTime(float value) { _lastPlayTime = value; }
    int ChosenLoopCount() const { return _chosenLoopCount; }
    bool ChildSoundsPlayed() const { return _childSoundsPlayed; }
    /// The resource path after localisation, computed on first use.
    const std::string& ResourcePath();
    /// Forgets the cached resource path (a language change computes it again).
    void ResetResourcePath() { _cachedResourcePath.clear(); }

protected:
    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;

private:
    void PlayNow();
    /// Enables the updater, resetting it for the play when it was not reset since it was enabled; with
    /// `withPlayback` it schedules the clip.
    void EnableUpdater(bool withPlayback);
    bool LoadsResourcesAsync() const;
    void ReleaseClip();
    /// The owner group, with an error naming the voice when there is none.
    SoundGroup* GroupOrError();

    VariationPlayRecord _record;
    std::optional<bool> _initialLoop;
    int _instanceId = -1;
    int _chosenLoopCount = 0;
    int _lastFinishedFrame = -1;
    std::string _cachedGroupName;
    eng::Ref<eng::Transform> _followTransform;
    eng::Ref<eng::Transform> _triggerTransform;
    std::string _cachedResourcePath;
    bool _childSoundsPlayed = false;
    float _lastPlayTime = 0.0f;

    mutable eng::Ref<eng::AudioSource> _source;
    mutable eng::Ref<SoundVariationUpdater> _updater;
    mutable eng::Ref<SoundGroup> _group;
    eng::Ref<eng::AudioLowPassFilter> _lowPassFilter;
};

}  // namespace audio
