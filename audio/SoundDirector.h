#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "audio/AudioConstants.h"
#include "audio/CustomEventReceiver.h"
#include "audio/DirectorRecords.h"
#include "audio/DirectorSettings.h"
#include "audio/GroupInfo.h"
#include "audio/PlaySoundOutcome.h"
#include "audio/SoundBus.h"
#include "audio/SoundPlayRequest.h"
#include "audio/SoundloomScriptOrder.h"
#include "engine/core/Application.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/runtime/Comparers.h"
#include "engine/core/runtime/Delegate.h"
#include "engine/core/runtime/OrderedMap.h"

namespace eng {
class AudioClip;
class AudioMixerGroup;
class AudioSource;
class GameObject;
class Transform;
}  // namespace eng

namespace audio {

class ClosestPointFollower;
class PlaylistPlayer;
class RuntimeSoundGroup;

/// One receiver chosen for a custom event, as the closest and random filters sort them.
struct CustomEventCandidate {
    float DistanceSquared = 0.0f;
    ICustomEventReceiver* Receiver = nullptr;
    /// The registered transform (for receivers found in the hierarchy, the component's own).
    eng::Ref<eng::Transform> ReceiverTransform;
    int RandomNumber = 0;
    /// The candidate's place before sorting: ties keep it.
    int Order = 0;
    /// Alive while the receiver is.
    eng::Ref<eng::Object> ReceiverObject;
};
class SoundGroup;
class SoundVariation;
class SoundVariationUpdater;

/// Name-keyed registry of the manager: names compare ordinally ignoring letter case, and lookups take a
/// string_view without building a key.
template <class V>
using NameMap = eng::OrderedMap<std::string, V, eng::OrdinalIgnoreCase>;

/// The audio kit's central manager. It sits on a scene object whose children are the sound groups
/// (SoundGroup) and whose grandchildren are their voices (SoundVariation). Its Awake turns that
/// hierarchy into registries, plays the first group once silently and then serves every other part
/// of the kit and the game through static operations.
///
/// One manager at a time: a manager that wakes while another exists removes its own object in Awake,
/// so a manager kept from the previous scene wins over the next scene's. Two managers placed in one
/// scene therefore remove each other (each finds the other); a scene holds one.
///
/// The accessor never creates a manager: without one, Instance() logs an error (while playing) and
/// returns null, and the play, stop and query operations do nothing.
class SoundDirector : public eng::MonoBehaviour {
    // The kit's earliest value: the manager must be ready before any other kit component's OnEnable
    // or Start.
    ENG_COMPONENT(SoundDirector, eng::MonoBehaviour, eng::ExecOrder(SoundloomScriptOrder::kDirector))
public:
    // Settings.
    bool groupsMuted = false;
    bool musicMuted = false;
    /// 0 the device language, 1 `specificLanguage`, 2 the stored language preference.
    int languageMode = 0;
    eng::SystemLanguage specificLanguage = eng::SystemLanguage::English;
    eng::SystemLanguage defaultLanguage = eng::SystemLanguage::English;
    std::vector<eng::SystemLanguage> supportedLanguages{eng::SystemLanguage::English};
    bool keepPausedResourceClips = false;
    bool loadResourceClipsAsync = true;
    bool persistAcrossScenes = false;
    bool logDestroyedDuplicates = false;
    eng::Ref<eng::GameObject> groupTemplate;
    eng::Ref<eng::GameObject> voiceTemplate;
    std::vector<SoundBus> buses;
    bool drawGizmoIcons = true;
    int musicSpatialBlendRule = 0;
    float musicSpatialBlend = 0.0f;
    /// 0 all voices 2D, 1 all 3D, 2 `fixedSpatialBlend` for all, other values per group.
    int spatialBlendRule = 1;
    float fixedSpatialBlend = 1.0f;
    std::vector<Playlist> playlists{Playlist{}};
    float masterVolume = 1.0f;
    bool useSpatializer = false;
    bool spatializePostEffects = false;
    bool useRealtimeWaits = false;
    bool scheduleSongsGapless = false;
    bool useVoicePriorities = false;
    int priorityRefreshSetting = 1;
    bool occlusionOn = false;
    float occludedCutoff = 0.0f;
    float unoccludedCutoff = 22000.0f;
    float cutoffFadeTime = 0.0f;
    /// 1 per group or bus, else every voice.
    int occlusionSelection = 0;
    int maxOcclusionRaysPerFrame = 4;
    float rayOriginOffset = 0.0f;
    bool useOcclusionLayerMask = false;
    int occlusionLayerMask = 0;
    bool drawOcclusionRays = true;
    int raycastMode = 0;
    bool queriesStartInColliders = true;
    bool queriesHitTriggers = true;
    bool listenerFollowerRigidbody = true;
    int updaterMode = 0;
    bool stopGroupAtZeroFade = false;
    bool stopBusAtZeroFade = false;
    bool stopMusicAtZeroFade = false;
    float stolenVoiceFadeTime = 0.3f;
    bool usePlayedTimePriorityForAll = false;
    bool logOutOfVoices = true;
    bool logAllSounds = false;
    bool logCustomEvents = false;
    /// Silences the switchable warnings, errors and the sound log.
    bool disableLogging = false;
    bool duckingOn = true;
    std::vector<GroupDuckSetting> duckGroups;
    float songCrossfadeSeconds = 1.0f;
    float musicMasterVolume = 1.0f;
    std::vector<CustomEventDefinition> customEvents;
    std::vector<CustomEventCategory> customEventCategories{CustomEventCategory{}};
    ENG_FIELDS(groupsMuted, musicMuted, languageMode, specificLanguage, defaultLanguage, supportedLanguages,
               keepPausedResourceClips, loadResourceClipsAsync, persistAcrossScenes, logDestroyedDuplicates,
               groupTemplate, voiceTemplate, buses, drawGizmoIcons, musicSpatialBlendRule, musicSpatialBlend,
               spatialBlendRule, fixedSpatialBlend, playlists, masterVolume, useSpatializer,
               spatializePostEffects, useRealtimeWaits, scheduleSongsGapless, useVoicePriorities,
               priorityRefreshSetting, occlusionOn, occludedCutoff, unoccludedCutoff, cutoffFadeTime,
               occlusionSelection, maxOcclusionRaysPerFrame, rayOriginOffset, useOcclusionLayerMask,
               occlusionLayerMask, drawOcclusionRays, raycastMode, queriesStartInColliders,
               queriesHitTriggers, listenerFollowerRigidbody, updaterMode, stopGroupAtZeroFade,
               stopBusAtZeroFade, stopMusicAtZeroFade, stolenVoiceFadeTime, usePlayedTimePriorityForAll,
               logOutOfVoices, logAllSounds, logCustomEvents, disableLogging, duckingOn, duckGroups,
               songCrossfadeSeconds, musicMasterVolume, customEvents, customEventCategories)

    SoundDirector();

    // Instance and state.
    /// The manager: the cached one, else the first found (then cached). None: an error while playing
    /// (on every call) and null. Never creates one.
    static eng::Ref<SoundDirector> Instance();
    /// Instance() without the error.
    static eng::Ref<SoundDirector> InstanceNoLog();
    static bool InstanceExists() { return InstanceNoLog() != nullptr; }
    /// Start-up has finished on a live manager.
    static bool IsReady();
    /// The start-up warm-up play is running.
    static bool IsWarming();
    static bool IsQuitting();
    static void SetIsQuitting(bool quitting);
    /// The transform of the last listener active in the hierarchy (cached while it stays active).
    static eng::Ref<eng::Transform> ListenerTransform();
    /// The two placeholder texts, which never name a real group.
    static std::vector<std::string> ReservedNames();
    /// The stored language; a missing or empty preference stores Unknown first. Text that is not a
    /// language's name counts as Unknown.
    static eng::SystemLanguage LanguagePreference();

    eng::Ref<eng::Transform> CachedTransform() const;
    std::vector<SoundBus>& Buses() { return buses; }
    /// Null below 2, else the bus at index - 2; past the end raises IndexOutOfRangeError. The pointer
    /// is valid until the bus list changes.
    SoundBus* GetBusByIndex(int index);
    bool UseRealtimeWaits() const { return useRealtimeWaits; }
    bool DuckingOn() const { return duckingOn; }
    void MarkChanged() { _listsChanged = true; }
    bool ListsChanged() const { return _listsChanged; }
    int FrameCounter() const { return _frameCounter; }

    // Logging.
    /// Warning and error unless the manager's `disableLogging` is set.
    static void LogWarning(std::string_view text);
    static void LogError(std::string_view text);
    /// An information line: prefix, the game time, separator, text; silenced by `disableLogging`.
    static void LogSoundEvent(std::string_view text);
    /// Whether this group's play decisions are logged.
    static bool ShouldLogGroup(const SoundGroup& group);
    static bool LogOutOfVoices();

    // Groups and buses.
    /// The registered group. Unknown: an error when asked, null. A destroyed group object is replaced
    /// by a same-named child of the manager; an empty voice list is filled from the group's children.
    static eng::Ref<SoundGroup> FindGroup(std::string_view name, bool logWhenMissing = true);
    static bool GroupExists(std::string_view name);
    /// The group's volume; 0 (after FindGroup's error) for an unknown group.
    static float GetGroupVolume(std::string_view name);
    /// List index + 2 of the first bus of that name; -1 (with a switchable warning when asked) if none.
    static int GetBusIndex(std::string_view name, bool warn = true);
    /// The first bus of that name, or null.
    static SoundBus* FindBus(std::string_view name);
    /// The bus volume of the group; 1 without a bus (an index below 2 or past the end).
    static float GetBusVolumeFactor(const SoundGroup& group);
    /// Stores the group volume and rescales the group's voices; nothing while quitting or for an
    /// unknown group.
    static void ApplyGroupVolume(std::string_view name, float volume);
    /// Stores the bus volume and recomputes every group's playing voices; an unknown bus logs an error.
    static void ApplyBusVolume(std::string_view name, float volume);
    static void SetBusVolume(SoundBus& bus, float volume);
    /// The one volume rule: bus factor × group volume × effective base × master × volume percentage.
    static float VoiceVolume(const SoundGroup& group, const VoiceInfo& voice);

    /// The manager's record of a registered group, or null.
    GroupInfo* FindGroupInfo(std::string_view name);
    const NameMap<GroupInfo>& Groups() const { return _groups; }
    const NameMap<std::vector<int>>& RandomQueues() const { return _randomQueues; }
    const NameMap<std::vector<int>>& AllIndices() const { return _allIndices; }
    const NameMap<std::vector<int>>& RemainingIndices() const { return _remainingIndices; }
    const NameMap<std::vector<int>>& UsedIndices() const { return _usedIndices; }
    const NameMap<eng::Ref<PlaylistPlayer>>& PlaylistPlayers() const { return _playlistPlayers; }
    const NameMap<GroupDuckSetting>& DuckByGroup() const { return _duckByGroup; }
    const std::vector<eng::Ref<SoundGroup>>& SoloedGroups() const { return _soloedGroups; }

    // Registry of the kit's audio sources.
    static void RegisterGroup(std::string_view name, GroupInfo info);
    /// Adds each source not yet present; raises the sources-changed event when any was added.
    static void AddAudioSourcesToRegistry(const std::vector<eng::Ref<eng::AudioSource>>& sources);
    /// Removes each listed source present; nothing while quitting or without a manager.
    static void RemoveAudioSourcesFromRegistry(const std::vector<eng::Ref<eng::AudioSource>>& sources);
    const std::vector<eng::Ref<eng::AudioSource>>& AudioSourceRegistry() const { return _audioSources; }
    /// Raised whenever the audio-source registry changes.
    static eng::Delegate<>& SourcesChanged();

    // Playing a sound. Every operation does nothing (null or false) without a manager and refuses with
    // an error naming the group, always logged, while the manager is not ready.
    static std::optional<PlaySoundOutcome> PlaySound(std::string_view groupName,
                                                     float volumePercentage = 1.0f,
                                                     std::optional<float> pitch = std::nullopt,
                                                     float delay = 0.0f, std::string_view variationName = {},
                                                     std::optional<double> scheduledTime = std::nullopt,
                                                     bool isChainLoop = false, bool noLoop = false);
    static bool PlaySoundAndCheck(std::string_view groupName, float volumePercentage = 1.0f,
                                  std::optional<float> pitch = std::nullopt, float delay = 0.0f,
                                  std::string_view variationName = {},
                                  std::optional<double> scheduledTime = std::nullopt);
    static std::optional<PlaySoundOutcome> PlaySound3DAtPosition(
        std::string_view groupName, const eng::Vector3& position, float volumePercentage = 1.0f,
        std::optional<float> pitch = std::nullopt, float delay = 0.0f, std::string_view variationName = {},
        std::optional<double> scheduledTime = std::nullopt);
    static bool PlaySound3DAtPositionAndCheck(std::string_view groupName, const eng::Vector3& position,
                                              float volumePercentage = 1.0f,
                                              std::optional<float> pitch = std::nullopt, float delay = 0.0f,
                                              std::string_view variationName = {},
                                              std::optional<double> scheduledTime = std::nullopt);
    /// Plays at the transform's position at play time.
    static std::optional<PlaySoundOutcome> PlaySoundAtTransform(
        std::string_view groupName, eng::Ref<eng::Transform> at, float volumePercentage = 1.0f,
        std::optional<float> pitch = std::nullopt, float delay = 0.0f, std::string_view variationName = {},
        std::optional<double> scheduledTime = std::nullopt, bool isChainLoop = false, bool noLoop = false);
    static bool PlaySoundAtTransformAndCheck(std::string_view groupName, eng::Ref<eng::Transform> at,
                                             float volumePercentage = 1.0f,
                                             std::optional<float> pitch = std::nullopt, float delay = 0.0f,
                                             std::string_view variationName = {},
                                             std::optional<double> scheduledTime = std::nullopt);
    /// Plays attached to the transform: the voice follows it while it plays.
    static std::optional<PlaySoundOutcome> PlaySoundFollowingTransform(
        std::string_view groupName, eng::Ref<eng::Transform> follow, float volumePercentage = 1.0f,
        std::optional<float> pitch = std::nullopt, float delay = 0.0f, std::string_view variationName = {},
        std::optional<double> scheduledTime = std::nullopt, bool isChainLoop = false, bool noLoop = false);
    static bool PlaySoundFollowingTransformAndCheck(std::string_view groupName,
                                                    eng::Ref<eng::Transform> follow,
                                                    float volumePercentage = 1.0f,
                                                    std::optional<float> pitch = std::nullopt,
                                                    float delay = 0.0f, std::string_view variationName = {},
                                                    std::optional<double> scheduledTime = std::nullopt);
    /// Routines that play (no loop) and end once the voice has finished, then call `onDone` (when set).
    /// They end at once, calling nothing, when nothing played.
    static eng::Routine PlaySoundAndWait(std::string groupName, float volumePercentage = 1.0f,
                                         std::optional<float> pitch = std::nullopt, float delay = 0.0f,
                                         std::string variationName = {}, std::function<void()> onDone = {});
    static eng::Routine PlaySoundAtTransformAndWait(std::string groupName, eng::Ref<eng::Transform> at,
                                                    float volumePercentage = 1.0f,
                                                    std::optional<float> pitch = std::nullopt,
                                                    float delay = 0.0f, std::string variationName = {},
                                                    std::optional<double> scheduledTime = std::nullopt,
                                                    std::function<void()> onDone = {});
    static eng::Routine PlaySoundFollowingTransformAndWait(
        std::string groupName, eng::Ref<eng::Transform> follow, float volumePercentage = 1.0f,
        std::optional<float> pitch = std::nullopt, float delay = 0.0f, std::string variationName = {},
        std::optional<double> scheduledTime = std::nullopt, std::function<void()> onDone = {});
    /// The outcome exists and played or was scheduled.
    static bool IsOutcomeSuccess(const std::optional<PlaySoundOutcome>& outcome);

    /// The play decision behind every play operation (no readiness error of its own).
    static std::optional<PlaySoundOutcome> PlaySoundCore(const SoundPlayRequest& request);
    /// Plays one voice record; whether the voice played (into `outcome` when the request wants one).
    static bool PlayVariation(GroupInfo& info, VoiceInfo& record, const SoundPlayRequest& request,
                              std::optional<PlaySoundOutcome>& outcome);
    /// At a full bus that steals: the playing voice of the bus that started earliest fades out over
    /// `stolenVoiceFadeTime` (a voice already fading out early is stopped at once).
    static void StealVoiceOnBus(std::string_view busName);
    /// Starts a new cycle of the group's random queue from the voices used (and not yet used).
    static void RefillGroupQueue(std::string_view groupName);
    /// The queue bookkeeping after a play.
    static void UpdateChoiceState(std::string_view groupName, GroupInfo& info, bool namedVoice,
                                  std::optional<int> chosenPosition);
    /// Remembers the play's unscaled time and frame on the group.
    static void RecordPlay(GroupInfo& info);

    // Per-transform operations: a voice belongs to a transform when it was started at it or follows it.
    static void StopSoundGroupOfTransform(eng::Ref<eng::Transform> t, std::string_view groupName);
    static void PauseSoundGroupOfTransform(eng::Ref<eng::Transform> t, std::string_view groupName);
    static void ResumeSoundGroupOfTransform(eng::Ref<eng::Transform> t, std::string_view groupName);
    static void StopAllSoundsOfTransform(eng::Ref<eng::Transform> t);
    static void PauseAllSoundsOfTransform(eng::Ref<eng::Transform> t);
    static void ResumeAllSoundsOfTransform(eng::Ref<eng::Transform> t);
    static void StopBusOfTransform(eng::Ref<eng::Transform> t, std::string_view busName);
    static void PauseBusOfTransform(eng::Ref<eng::Transform> t, std::string_view busName);
    static void ResumeBusOfTransform(eng::Ref<eng::Transform> t, std::string_view busName);
    static void FadeOutSoundGroupOfTransform(eng::Ref<eng::Transform> t, std::string_view groupName,
                                             float fadeTime);
    static std::vector<eng::Ref<SoundVariation>> GetAllPlayingVariationsOfTransform(
        eng::Ref<eng::Transform> t);
    static bool IsTransformPlayingGroup(std::string_view groupName, eng::Ref<eng::Transform> t);
    static std::vector<eng::Ref<SoundVariation>> GetAllPlayingVariations();
    static std::vector<eng::Ref<SoundVariation>> GetPlayingVariationsOfBus(std::string_view busName);
    static std::vector<eng::Ref<SoundVariation>> GetVariationsOfTransforms(
        const std::vector<eng::Ref<eng::Transform>>& transforms);
    /// While a bulk stop runs: the voice was started during it (stops skip it).
    static bool WasStartedDuringBulkStop(const SoundVariation& voice);
    static void ContinueChainIf(bool flag, eng::Ref<SoundVariation> voice, std::optional<float> pitch,
                                eng::Ref<eng::Transform> t, bool attach, float volumePercentage);
    enum class TransformAction : int { Stop = 1, Pause = 2, Resume = 3 };
    static void ApplyToVariationsOfTransform(const eng::Ref<eng::Transform>& t,
                                             std::vector<VoiceInfo>& voices, TransformAction action);

    // Group commands the play path uses.
    /// Stops every voice of the group (a chain stop in looped-chain mode); an unknown name warns, always.
    static void StopSoundGroup(std::string_view groupName);
    /// Every voice of the group starts fading out (idle ones ignore it); an unknown name warns, always.
    static void FadeOutSoundGroup(std::string_view groupName, float fadeTime);
    /// Voices left in the group's random queue; 0 for a group without one.
    static int GetRandomQueueCount(std::string_view groupName);
    /// Voice records of the group; -1 for an unknown group.
    static int GetGroupVoiceCount(std::string_view groupName);
    /// The group's voice records, or null (with an error, always logged, when asked).
    static std::vector<VoiceInfo>* GetGroupVoices(std::string_view groupName, bool logError);

    // Voice updaters.
    static void RegisterUpdater(eng::Ref<SoundVariationUpdater> updater);
    static void UnregisterUpdater(const SoundVariationUpdater& updater);
    const std::vector<eng::Ref<SoundVariationUpdater>>& VoiceUpdaters() const { return _voiceUpdaters; }
    /// Seconds between two priority refreshes of a voice: (`priorityRefreshSetting` + 1) × 0.1.
    float PriorityRefreshInterval() const { return _priorityRefreshInterval; }

    // Occlusion: a first-in-first-out queue of updaters waiting for a ray, each at most once.
    static void QueueOcclusionCheck(eng::Ref<SoundVariationUpdater> updater);
    static bool HasQueuedOcclusionChecks();
    /// The oldest queued updater (null without a manager or when the queue is empty).
    static eng::Ref<SoundVariationUpdater> DequeueOcclusionCheck();

    // Per-frame passes.
    /// Moves the voice's low-pass cutoff to the target over `seconds` (real time); a voice that already
    /// glides is refused with a warning.
    static void GlideVariationCutoff(eng::Ref<SoundVariation> voice, float seconds, float targetCutoff);
    static bool HasCutoffGlide(const SoundVariation& voice);
    /// Ends the voice's first low-pass cutoff glide (none: nothing).
    static void StopCutoffGlide(const SoundVariation& voice);
    /// (Re)starts the group's inactivity timer.
    static void StartInactivityTimer(std::string_view groupName, float seconds);
    /// Ducks every playlist player for a voice of the group that starts playing `source`'s clip.
    static void DuckMusicForGroup(std::string_view groupName, eng::Ref<eng::AudioSource> source);
    /// Queues a defined custom event for the next frame (an undefined one logs an error, except during
    /// the warm-up).
    static void QueueCustomEvent(std::string_view eventName, eng::Ref<eng::Transform> origin);
    /// Puts the follower at the end of the follower queue unless it is in it.
    static void RegisterFollower(eng::Ref<ClosestPointFollower> follower);
    const std::vector<LowpassFadeInfo>& CutoffGlides() const { return _cutoffGlides; }
    const std::vector<GroupVolumeFade>& GroupFades() const { return _groupFades; }
    const std::vector<BusVolumeFade>& BusFades() const { return _busFades; }
    const std::vector<GroupPitchGlide>& GroupPitchGlides() const { return _groupPitchGlides; }
    const std::vector<BusPitchGlide>& BusPitchGlides() const { return _busPitchGlides; }
    const NameMap<InactivityTimer>& InactivityTimers() const { return _inactivityTimers; }

    // Group, bus and voice commands. Each does nothing without a manager.
    static void PauseGroupVoices(std::string_view groupName);
    /// Restarts the group's paused sources only; a scheduled end moves later by the time paused.
    static void ResumeGroupVoices(std::string_view groupName);
    static void FadeOutAllSoundsOfTransform(eng::Ref<eng::Transform> t, float fadeTime);
    /// Fades the group volume to `targetVolume` (0..1) over `fadeTime` unscaled seconds; 0.1 s or less
    /// acts at once. A new fade of the group replaces a running one, whose callback never runs.
    static void FadeGroupVolume(std::string_view groupName, float targetVolume, float fadeTime,
                                std::function<void()> onDone = {}, bool stopAfterFade = false,
                                bool restoreVolumeAfterFade = false);
    /// Glides the pitch of the group's playing voices by `pitchChange` (-3..3).
    static void GlideGroupPitch(std::string_view groupName, float pitchChange, float glideTime,
                                std::function<void()> onDone = {});
    static void MuteSoundGroup(std::string_view groupName, bool refreshSolo = true);
    static void UnmuteSoundGroup(std::string_view groupName, bool refreshSolo = true);
    static void SoloSoundGroup(std::string_view groupName, bool refreshSolo = true);
    static void UnsoloSoundGroup(std::string_view groupName, bool refreshSolo = true);
    /// Stores the group's mute flag and mutes or unmutes its voices' sources.
    static void SetGroupMuteState(SoundGroup& group, std::string_view groupName, bool muted);
    /// Silences every group neither soloed nor muted while any group is soloed; else unsilences every
    /// unmuted group. Only source mutes change.
    static void RefreshSoloState();
    /// Routes the group to the bus (an empty name: no bus).
    static void AssignGroupToBus(std::string_view groupName, std::string_view busName);
    static void PauseBusGroups(std::string_view busName);
    static void ResumeBusGroups(std::string_view busName);
    static void StopBusGroups(std::string_view busName);
    static void ChangeBusPitch(std::string_view busName, float pitch);
    static void RouteBusToMixerGroup(std::string_view busName, eng::Ref<eng::AudioMixerGroup> mixerGroup);
    static void FadeBusVolume(std::string_view busName, float targetVolume, float fadeTime,
                              std::function<void()> onDone = {}, bool stopAfterFade = false,
                              bool restoreVolumeAfterFade = false);
    static void GlideBusPitch(std::string_view busName, float pitchChange, float glideTime,
                              std::function<void()> onDone = {});
    static void MuteBus(std::string_view busName);
    static void UnmuteBus(std::string_view busName, bool refreshSolo = true);
    static void ToggleBusMute(std::string_view busName);
    static void SoloBus(std::string_view busName);
    static void UnsoloBus(std::string_view busName, bool refreshSolo = true);
    static void PauseAllGroups();
    static void ResumeAllGroups();
    static void StopAllGroups();
    static void MuteEverything();
    static void UnmuteEverything();
    static void PauseEverything();
    static void ResumeEverything();
    static void StopEverything();
    static float MasterVolume();
    static void SetMasterVolume(float volume);
    static float MusicMasterVolume();
    static void SetMusicMasterVolume(float volume);
    static bool GroupsMuted();
    static void SetGroupsMuted(bool muted);
    static bool MusicMuted();
    /// The group has an active voice (false for an unknown group and while quitting, silently).
    static bool IsGroupSounding(std::string_view groupName);
    /// Registered group names in table order; empty outside play mode.
    static std::vector<std::string> GroupNames();
    /// Bus names in list order; empty outside play mode.
    static std::vector<std::string> BusNames();
    /// The group's record, or null (nothing logged).
    static GroupInfo* GetGroupInfo(std::string_view groupName);
    /// Rescales the group's playing voices: bus × group × effective base × master × percentage. A
    /// `changingBus` of the group's bus name gives its volume in place of the stored one.
    static void RecalculateGroupVolume(GroupInfo& group, SoundBus* changingBus);

    // Playlists.
    /// The first playlist of that name; none for the no-selection name, or (with an error when asked)
    /// when no playlist has it. The pointer is valid until the playlist list changes.
    static Playlist* FindPlaylist(std::string_view name, bool logError = true);
    /// The switchable warning that a player has no playlist for the operation.
    static void LogPlaylistNotAssigned(std::string_view playerName, std::string_view operation);

    // Changing a group's voices at run time. Each refuses with an error, always logged, until the
    // manager is ready, and warns (always) for an unknown group.
    /// Adds a voice made from `voiceTemplate` under the group; its index joins the end of the queues.
    static void AddVariationToGroup(std::string_view groupName, eng::Ref<eng::AudioClip> clip,
                                    std::string_view variationName, float volume = 1.0f, float pitch = 1.0f);
    /// Removes every voice of that name, renumbering the group's choice lists.
    static void RemoveVariationsFromGroup(std::string_view groupName, std::string_view variationName);
    /// Sets the clip of every voice (or of the named ones), stopping a playing voice first.
    static void ChangeVariationClip(std::string_view groupName, bool allVariations,
                                    std::string_view variationName, eng::Ref<eng::AudioClip> clip);
    static void ChangeVariationClipFromResources(std::string_view groupName, bool allVariations,
                                                 std::string_view variationName,
                                                 std::string_view resourcePath);
    /// Sets the base volume; takes effect at the voices' next play.
    static void ChangeVariationVolume(std::string_view groupName, bool allVariations,
                                      std::string_view variationName, float volume);
    /// Sets `initialPitch` and the source pitch.
    static void ChangeVariationPitch(std::string_view groupName, bool allVariations,
                                     std::string_view variationName, float pitch);
    /// Clip length over the source pitch in seconds; -1 (with an error) when it cannot be told.
    static float GetVariationLength(std::string_view groupName, std::string_view variationName);
    /// The source of the voice a top-to-bottom group plays next, or null.
    static eng::Ref<eng::AudioSource> GetNextSequentialVariation(std::string_view groupName);
    static void ReapplyGroupSpatialSettings(std::string_view groupName);
    static void RouteGroupToMixerGroup(std::string_view groupName, eng::Ref<eng::AudioMixerGroup> mixerGroup);
    /// Takes the group's sources out of the registry and forgets the group.
    static void UnregisterGroup(std::string_view groupName);

    // Playlist control. A one-player command addresses the player whose object has that name (an
    // unknown name logs an error), or, given OnlyPlaylistPlayerName (its default), the scene's only
    // player (none or several: an error naming the operation). An all-players command does nothing
    // without players. The player operation then reports its own failures.
    static constexpr std::string_view OnlyPlaylistPlayerName = text::kOnlyPlaylistPlayerName;
    /// The manager's playlists, or null without a manager.
    static std::vector<Playlist>* Playlists();
    /// Appends an enabled song of that clip, loop, pitch and volume; an unknown playlist logs an error.
    static void AddSongToPlaylist(std::string_view playlistName, eng::Ref<eng::AudioClip> clip,
                                  bool loop = false, float pitch = 1.0f, float volume = 1.0f);
    /// Sets the pitch of the songs whose alias or song name is `songName` (every song for an empty
    /// name); it takes effect when a song next starts.
    static void ChangeSongPitch(std::string_view playlistName, std::string_view songName, float pitch);
    /// The first player, or null with an error.
    static eng::Ref<PlaylistPlayer> OnlyPlaylistPlayer();
    /// True for exactly one player; else an error naming the operation and false.
    static bool RequireSinglePlaylistPlayer(const std::vector<eng::Ref<PlaylistPlayer>>& players,
                                            std::string_view operationText);
    /// Stores the music mute and mutes or unmutes every player.
    static void SetMusicMuted(bool muted);
    /// Begins the playlist on the only player: restarts it when it is loaded there, else switches to
    /// it and plays its first song.
    static void BeginPlaylist(std::string_view playlistName);
    static void BeginPlaylistOnPlayer(std::string_view playerName, std::string_view playlistName);
    static void SwitchPlaylistOnPlayer(std::string_view playerName, std::string_view playlistName,
                                       bool playFirstSong = true);
    static void RestartAllPlaylistPlayers();
    static void RestartPlaylistPlayer(std::string_view playerName = OnlyPlaylistPlayerName);
    /// The next song in list order.
    static void AdvanceAllPlaylistPlayers();
    static void AdvancePlaylistPlayer(std::string_view playerName = OnlyPlaylistPlayerName);
    static void PlayRandomSongOnAllPlayers();
    static void PlayRandomSongOnPlayer(std::string_view playerName = OnlyPlaylistPlayerName);
    /// The player's PlaySongByName; false when no player was resolved.
    static bool PlaySongOnPlayer(std::string_view playerName, std::string_view songName);
    static void QueueSongOnPlayer(std::string_view playerName, std::string_view songName);
    static void UnloopSongOnAllPlayers();
    static void UnloopSongOnPlayer(std::string_view playerName = OnlyPlaylistPlayerName);
    static void EndAllPlayersAfterSong();
    static void EndPlayerAfterSong(std::string_view playerName = OnlyPlaylistPlayerName);
    /// Fades the players' volume to `targetVolume` (0..1; else an error and no fade) over `seconds`.
    static void FadeAllPlaylistPlayers(float targetVolume, float seconds);
    static void FadePlaylistPlayer(std::string_view playerName, float targetVolume, float seconds);
    static void FadePlaylistPlayer(float targetVolume, float seconds) {
        FadePlaylistPlayer(OnlyPlaylistPlayerName, targetVolume, seconds);
    }
    /// Muting or unmuting every player also sets or clears the manager's music mute.
    static void MuteAllPlaylistPlayers();
    static void MutePlaylistPlayer(std::string_view playerName = OnlyPlaylistPlayerName);
    static void UnmuteAllPlaylistPlayers();
    static void UnmutePlaylistPlayer(std::string_view playerName = OnlyPlaylistPlayerName);
    static void ToggleMuteAllPlaylistPlayers();
    static void ToggleMutePlaylistPlayer(std::string_view playerName = OnlyPlaylistPlayerName);
    static void PauseAllPlaylistPlayers();
    static void PausePlaylistPlayer(std::string_view playerName = OnlyPlaylistPlayerName);
    static void ResumeAllPlaylistPlayers();
    static void ResumePlaylistPlayer(std::string_view playerName = OnlyPlaylistPlayerName);
    static void StopAllPlaylistPlayers();
    static void StopPlaylistPlayer(std::string_view playerName = OnlyPlaylistPlayerName);

    // Custom events: named signals fired from a transform and delivered at once to the registered
    // receivers that subscribe to the name (see ICustomEventReceiver), chosen by the definition's
    // receive mode and cut down by its filter. An event is delivered at most once per frame.
    /// Delivers the event. An empty or no-selection name does nothing; a missing origin or an
    /// undefined name (outside the warm-up) logs an error; a second firing in one frame is dropped,
    /// with a warning when `logDuplicate` is set.
    static void FireCustomEvent(std::string_view eventName, eng::Ref<eng::Transform> origin,
                                bool logDuplicate = true);
    /// Whether the manager defines the event (true while the application quits).
    static bool HasCustomEvent(std::string_view eventName);
    /// The first definition of that name, or null. Valid until the definition list changes.
    static CustomEventDefinition* FindCustomEvent(std::string_view eventName);
    /// Lists the receiver, with the transform the distance tests measure, under every name of its
    /// GetAllEvents that it subscribes to (once per name).
    static void RegisterEventReceiver(ICustomEventReceiver& receiver, eng::Ref<eng::Transform> transform);
    /// Takes the receiver out of the entries of the defined events it subscribes to (of every entry
    /// while the application quits). Entries are emptied, never removed.
    static void UnregisterEventReceiver(ICustomEventReceiver& receiver);
    /// The registered transforms of the name's receivers that still subscribe to it, in registry order.
    static std::vector<eng::Ref<eng::Transform>> GetReceiverTransforms(std::string_view eventName);
    /// Receiver components at and below (or at and above) the origin, in the engine's order, that
    /// subscribe to the name; those on the origin itself only when `includeOrigin`.
    static std::vector<eng::Ref<ICustomEventReceiver>> GetChildReceivers(
        const eng::Ref<eng::Transform>& origin, std::string_view eventName, bool includeOrigin);
    static std::vector<eng::Ref<ICustomEventReceiver>> GetParentReceivers(
        const eng::Ref<eng::Transform>& origin, std::string_view eventName, bool includeOrigin);
    /// Removes the receivers that are components on the origin's object, at most 20 of them.
    static void RemoveReceiversOnOrigin(std::vector<eng::Ref<ICustomEventReceiver>>& receivers,
                                        const eng::Ref<eng::Transform>& origin);
    /// Ascending by squared distance, ties in registry order.
    static bool CompareReceiverDistance(const CustomEventCandidate& a, const CustomEventCandidate& b);
    /// Ascending by random number, ties in registry order.
    static bool CompareReceiverRandom(const CustomEventCandidate& a, const CustomEventCandidate& b);

    // Run-time sound groups: items a scene loaded after the manager brings and takes away again.
    /// A new group made from the manager's `groupTemplate` and the definition's voices; its
    /// transform, or null: no manager, not ready (an error), or a child of that name exists (an error
    /// when `errorOnDuplicate`).
    static eng::Ref<eng::Transform> CreateSoundGroup(RuntimeSoundGroup& definition, bool errorOnDuplicate);
    /// Stops, unregisters and destroys the group; an unknown group logs the unknown-group error.
    static void DeleteSoundGroup(std::string_view groupName);
    /// True when a bus was added (a saved volume applied); a bus of that name exists: false, with a
    /// switchable error when `errorOnDuplicate`.
    static bool CreateBus(std::string_view busName, bool errorOnDuplicate = false, bool isTemporary = false);
    /// Deletes the bus when it exists.
    static void DeleteBusByName(std::string_view busName);
    /// Deletes the bus at list position index - 2 (IndexOutOfRangeError outside the list): its groups
    /// get no bus, groups on later buses move down one index.
    static void DeleteBusByIndex(int busIndex);
    /// Adds a duck setting unless the group has one.
    static void AddDuckSetting(std::string_view groupName, float riseStartFraction, float duckCutDecibels,
                               float unduckSeconds, bool isTemporary = false);
    static void RemoveDuckSetting(std::string_view groupName);
    /// The new category, or null when one of that name exists. Valid until the category list changes.
    static CustomEventCategory* CreateCustomEventCategory(std::string_view categoryName,
                                                          bool isTemporary = false);
    /// True when the event was added; an existing name is skipped (an error when `errorOnDuplicate`).
    /// An empty category name takes the first category's.
    static bool CreateCustomEvent(std::string_view eventName, CustomEventReceiveMode receiveMode,
                                  float distanceThreshold, CustomEventReceiverFilter receiverFilter,
                                  int filterCount, std::string_view categoryName, bool isTemporary = false,
                                  bool errorOnDuplicate = false);
    /// Removes every custom event of that name.
    static void DeleteCustomEvent(std::string_view eventName);
    /// True when the playlist was appended; an existing name is skipped (an error when
    /// `errorOnDuplicate`).
    static bool CreatePlaylist(const Playlist& playlist, bool errorOnDuplicate = false);
    /// Stops the first player playing it and removes the playlist; an unknown one logs an error.
    static void DeletePlaylist(std::string_view playlistName);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;
    void LateUpdate() override;
    void FixedUpdate() override;

private:
    /// Runs every live, enabled voice updater's step and drops the others.
    void RunVoiceUpdaters();
    void RunCutoffGlides();
    void RunBusFades();
    void RunBusPitchGlides();
    void RunGroupFades();
    void RunGroupPitchGlides();
    void RunInactivityTimers();
    void RunQueuedCustomEvents();
    void RunFollowers();
    /// Stops the groups (every group when `busIndex` is 0) in table order as one bulk stop.
    void BulkStop(int busIndex);
    static std::optional<PlaySoundOutcome> PlayPublic(SoundPlayRequest& request);
    static eng::Routine WaitForVoice(std::string groupName, std::optional<PlaySoundOutcome> outcome,
                                     std::function<void()> onDone);
    /// Plays the group's linked-on-play groups.
    static void PlayLinkedGroups(const SoundGroup& group, const SoundPlayRequest& request);
    /// The stop commands' walk: stops each voice of the group not started during a bulk stop.
    static void StopGroupVoices(GroupInfo& info);

    bool RemovedAsDuplicate();
    void RememberInstance();
    void RegisterPlaylistPlayers();
    void RegisterGroups(std::vector<eng::Ref<SoundVariation>>& allVoices,
                        std::vector<std::string>& mutedNames, std::string& firstGroupName);
    void BuildChoiceQueues(std::string_view name, int count, bool random);
    void RemoveSources(const std::vector<eng::Ref<eng::AudioSource>>& sources);

    NameMap<GroupDuckSetting> _duckByGroup;
    int _frameCounter = 0;
    NameMap<GroupInfo> _groups;
    NameMap<std::vector<int>> _randomQueues;
    NameMap<std::vector<int>> _allIndices;
    NameMap<std::vector<int>> _remainingIndices;
    NameMap<std::vector<int>> _usedIndices;
    std::vector<eng::Ref<SoundGroup>> _soloedGroups;
    std::vector<eng::Ref<eng::AudioSource>> _audioSources;
    NameMap<eng::Ref<PlaylistPlayer>> _playlistPlayers;
    std::vector<std::string> _timerScratch;
    bool _listsChanged = false;
    mutable eng::Ref<eng::Transform> _cachedTransform;
    bool _isReady = false;
    bool _isWarming = false;

    std::vector<eng::Ref<SoundVariationUpdater>> _voiceUpdaters;
    std::vector<eng::Ref<SoundVariationUpdater>> _updaterSnapshot;
    std::vector<eng::Ref<SoundVariationUpdater>> _updaterScratch;
    std::vector<eng::Ref<SoundVariation>> _voicesStartedDuringStop;
    bool _isBulkStopping = false;
    float _priorityRefreshInterval = 0.2f;

    std::vector<LowpassFadeInfo> _cutoffGlides;
    std::vector<BusVolumeFade> _busFades;
    std::vector<BusPitchGlide> _busPitchGlides;
    std::vector<GroupVolumeFade> _groupFades;
    std::vector<GroupPitchGlide> _groupPitchGlides;
    NameMap<InactivityTimer> _inactivityTimers;
    RingQueue<QueuedCustomEvent> _queuedCustomEvents{32};
    RingQueue<eng::Ref<ClosestPointFollower>> _followerQueue{32};
    std::vector<eng::Ref<ClosestPointFollower>> _followerScratch;
    RingQueue<eng::Ref<SoundVariationUpdater>> _occlusionQueue{32};
};

}  // namespace audio
