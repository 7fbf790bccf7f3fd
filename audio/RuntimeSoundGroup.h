#pragma once

#include <string>
#include <vector>

#include "audio/DirectorSettings.h"
#include "audio/SoundBus.h"
#include "audio/SoundVariation.h"
#include "audio/SoundloomScriptOrder.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace eng {
class AudioSource;
class Transform;
}  // namespace eng

namespace audio {

class RuntimeSoundGroup;

/// The description of a voice of a run-time group: a grandchild of a RuntimeSoundGroupCreator with an
/// AudioSource (and optionally audio filters). Its settings are the voice's, copied at creation;
/// `weight` voices are made from it.
class RuntimeGroupVariation : public eng::MonoBehaviour {
    ENG_COMPONENT(RuntimeGroupVariation, eng::MonoBehaviour)
public:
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
    int weight = 1;
    AudioOrigin audioOrigin = AudioOrigin::Clip;
    std::string resourceFileName;
    std::string internetFileUrl;
    /// Copied into the voice's `copySettingsSwitch`.
    bool copySettingsSwitch = true;
    /// Not copied.
    bool secondSettingsSwitch = true;
    bool useFades = false;
    float fadeInTime = 0.0f;
    float fadeOutTime = 0.0f;
    bool useRandomLoops = false;
    int minLoops = 1;
    int maxLoops = 5;
    bool useIntroSilence = false;
    float introSilenceMin = 0.0f;
    float introSilenceMax = 0.0f;
    bool useCustomStartEnd = false;
    float customStartMinPercent = 0.0f;
    float customStartMaxPercent = 100.0f;
    float customEndPercent = 100.0f;
    ENG_FIELDS(probabilityToPlay, useLocalization, useRandomPitch, randomPitchMode, randomPitchMin,
               randomPitchMax, useRandomVolume, randomVolumeMode, randomVolumeMin, randomVolumeMax, weight,
               audioOrigin, resourceFileName, internetFileUrl, copySettingsSwitch, secondSettingsSwitch,
               useFades, fadeInTime, fadeOutTime, useRandomLoops, minLoops, maxLoops, useIntroSilence,
               introSilenceMin, introSilenceMax, useCustomStartEnd, customStartMinPercent,
               customStartMaxPercent, customEndPercent)

    eng::Ref<eng::AudioSource> Source() const;
    /// The parent's RuntimeSoundGroup; none logs an error naming this object.
    eng::Ref<RuntimeSoundGroup> ParentGroup() const;
    /// Whether any of the six audio filters is on the object and enabled.
    bool HasActiveFilter() const;
};

/// The description of a run-time group: a child of a RuntimeSoundGroupCreator, named as the group.
/// Its settings are the group's, copied at creation.
class RuntimeSoundGroup : public eng::MonoBehaviour {
    ENG_COMPONENT(RuntimeSoundGroup, eng::MonoBehaviour)
public:
    bool alwaysHighestPriority = false;
    float volume = 1.0f;
    int retriggerPercentage = 50;
    int variationOrder = 0;
    bool avoidRepeat = true;
    bool resetAfterInactivity = false;
    float inactivitySeconds = 5.0f;
    int variationMode = 0;
    float chainDelayMin = 0.0f;
    float chainDelayMax = 0.0f;
    int chainLoopMode = 0;
    int chainLoopLimit = 0;
    bool fadeInsteadOfStop = false;
    float modeTwoFadeTime = 0.5f;
    bool loadResourceClipsAsync = true;
    bool logSounds = false;
    bool fireCustomEvent = false;
    std::string customEventName;
    /// Position in the creator's bus list + RuntimeSoundGroupCreator::kBusIndexOffset; lower: no bus.
    int busIndex = -1;
    int spatialMode = 1;
    float customSpatialBlend = 1.0f;
    /// Filled by the creator from `busIndex` before creation.
    std::string busName;
    int retriggerLimitMode = 0;
    int retriggerFrames = 1;
    float retriggerSeconds = 0.1f;
    bool limitVoices = false;
    int voiceLimit = 1;
    int targetGoneBehaviour = 2;
    float targetGoneFadeTime = 0.3f;
    bool occlusionOn = false;
    bool overrideRayOffset = false;
    float rayOffset = 0.0f;
    bool overrideCutoffs = false;
    float occludedCutoff = 0.0f;
    float unoccludedCutoff = 22000.0f;
    /// An editor switch of the group's settings; not read at run time.
    bool furtherSwitch = false;
    std::vector<std::string> linkedGroupsOnPlay;
    std::vector<std::string> linkedGroupsOnEnd;
    int linkedOnPlayMode = 0;
    int linkedOnEndMode = 0;
    /// Rebuilt from the grandchildren before each creation.
    std::vector<eng::Ref<RuntimeGroupVariation>> variations;
    ENG_FIELDS(alwaysHighestPriority, volume, retriggerPercentage, variationOrder, avoidRepeat,
               resetAfterInactivity, inactivitySeconds, variationMode, chainDelayMin, chainDelayMax,
               chainLoopMode, chainLoopLimit, fadeInsteadOfStop, modeTwoFadeTime, loadResourceClipsAsync,
               logSounds, fireCustomEvent, customEventName, busIndex, spatialMode, customSpatialBlend,
               busName, retriggerLimitMode, retriggerFrames, retriggerSeconds, limitVoices, voiceLimit,
               targetGoneBehaviour, targetGoneFadeTime, occlusionOn, overrideRayOffset, rayOffset,
               overrideCutoffs, occludedCutoff, unoccludedCutoff, furtherSwitch, linkedGroupsOnPlay,
               linkedGroupsOnEnd, linkedOnPlayMode, linkedOnEndMode, variations)
};

enum class CreatorReuseMode : int { CreateOnce = 0, CreateAfterEachRemoval = 1 };

/// Brings a scene's groups, buses, duck settings, custom events, categories and playlists into the
/// running manager while enabled, and takes away what it added when disabled. Items of the same name
/// the manager already has are skipped and never removed.
class RuntimeSoundGroupCreator : public eng::MonoBehaviour {
    ENG_COMPONENT(RuntimeSoundGroupCreator, eng::MonoBehaviour,
                  eng::ExecOrder(SoundloomScriptOrder::kRuntimeCreator))
public:
    /// A group's `busIndex` at or above this is a position in `busesToCreate` plus this.
    static constexpr int kBusIndexOffset = 3;
    static constexpr int BusIndexOffset() { return kBusIndexOffset; }

    bool errorOnDuplicates = false;
    bool createOnEnable = true;
    bool removeOnDisable = true;
    CreatorReuseMode reuseMode = CreatorReuseMode::CreateOnce;
    std::vector<CustomEventDefinition> customEventsToCreate;
    std::vector<CustomEventCategory> categoriesToCreate{CustomEventCategory{}};
    std::vector<GroupDuckSetting> duckSettingsToCreate;
    std::vector<SoundBus> busesToCreate;
    std::vector<Playlist> playlistsToCreate;
    bool fireCustomEventAfterCreation = false;
    std::string customEventAfterCreation;
    ENG_FIELDS(errorOnDuplicates, createOnEnable, removeOnDisable, reuseMode, customEventsToCreate,
               categoriesToCreate, duckSettingsToCreate, busesToCreate, playlistsToCreate,
               fireCustomEventAfterCreation, customEventAfterCreation)

    bool IsCreated() const { return _isCreated; }
    const std::vector<eng::Ref<RuntimeSoundGroup>>& GroupsToCreate() const { return _groupsToCreate; }
    const std::vector<eng::Ref<eng::Transform>>& CreatedGroups() const { return _createdGroups; }

    /// Rebuilds `GroupsToCreate` and each definition's `variations` from the children.
    void CollectGroupDefinitions();
    void CreateItems();
    void RemoveItems();

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    void CreateIfReady();

    bool _isCreated = false;
    std::vector<eng::Ref<eng::Transform>> _createdGroups;
    std::vector<eng::Ref<RuntimeSoundGroup>> _groupsToCreate;
    // What CreateItems added, so RemoveItems takes away nothing the manager had.
    std::vector<std::string> _addedBuses;
    std::vector<std::string> _addedEvents;
    std::vector<std::string> _addedPlaylists;
};

}  // namespace audio
