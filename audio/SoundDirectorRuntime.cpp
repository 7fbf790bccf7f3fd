// Run-time sound groups, buses, duck settings, categories, custom events and playlists.
#include <algorithm>
#include <string>
#include <vector>

#include "audio/AudioConstants.h"
#include "audio/AudioResourceLoader.h"
#include "audio/PlaylistPlayer.h"
#include "audio/RuntimeSoundGroup.h"
#include "audio/SoundDirector.h"
#include "audio/SoundGroup.h"
#include "audio/SoundPrefs.h"
#include "audio/SoundVariation.h"
#include "audio/SoundVariationUpdater.h"
#include "engine/audio/AudioEffectFilters.h"
#include "engine/audio/AudioLowPassFilter.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/runtime/NumberText.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/Instantiate.h"

namespace audio {

namespace {

// Joins the three pieces as they are, adding no space or quote, so the two halves of a message
// must bring their own around the name.
std::string Enclose(std::string_view before, std::string_view name, std::string_view after) {
    std::string out(before);
    out.append(name).append(after);
    return out;
}

// Cuts spaces, tabs and line breaks from both ends but leaves inner ones. For " Hit " first is 1
// and last is 3, so three characters from position 1 give "Hit". A name made only of such
// characters comes back empty.
std::string Trimmed(std::string_view name) {
    const auto first = name.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = name.find_last_not_of(" \t\r\n");
    return std::string(name.substr(first, last - first + 1));
}

// Removes a filter that is present but switched off; an enabled one stays, and an object without
// one is left as it is. The removal is immediate so that the filter is gone before the group
// object is activated.
template <class F>
void DropIfDisabled(eng::GameObject& go) {
    if (const eng::Ref<F> filter = go.GetComponent<F>(); filter != nullptr && !filter->enabled()) {
        eng::Object::DestroyImmediate(filter);
    }
}

// A voice made from one copy of a description, under the (inactive) group object.
void MakeVoice(const RuntimeGroupVariation& definition, const eng::Ref<eng::Transform>& group) {
    // One call makes one voice; CreateSoundGroup repeats it for the variation's weight. The copy
    // brings along the definition's components, which the steps below strip or complete.
    const eng::Ref<eng::GameObject> object = eng::Instantiate(definition.gameObject(), group, false);
    object->transform()->SetPosition(group->position());
    object->transform()->SetRotation(eng::Quaternion::identity());
    // The layer comes from the group object, so the group's own layer has to be set before its
    // voices are made.
    object->SetLayer(group->gameObject()->layer());
    if (const eng::Ref<RuntimeGroupVariation> copied = object->GetComponent<RuntimeGroupVariation>()) {
        // The copied description has done its job, since the values below are read from the
        // original definition. It is removed at once so that it never wakes as part of the voice.
        eng::Object::DestroyImmediate(copied);
    }
    const eng::Ref<SoundVariation> voice = object->AddComponent<SoundVariation>();
    // The copied object may already carry an updater, and a second one is not added.
    if (object->GetComponent<SoundVariationUpdater>() == nullptr)
        object->AddComponent<SoundVariationUpdater>();
    std::string name = object->name();
    // Drops the marker that instantiating puts in a copy's name, along with whatever follows it,
    // so copies of one variation share its plain name. A name without the marker is kept whole.
    if (const auto marker = name.find(text::kCloneMarker); marker != std::string::npos) name.resize(marker);

    const eng::Ref<eng::AudioSource> source = object->GetComponent<eng::AudioSource>();
    // Internet and resource voices get no clip here: their source is registered with the loader
    // under an address or path. Other origins take the clip straight from the definition's source.
    switch (definition.audioOrigin) {
        case AudioOrigin::InternetFile:
            AudioResourceLoader::AddAddressSource(definition.internetFileUrl, source);
            voice->internetFileUrl = definition.internetFileUrl;
            break;
        case AudioOrigin::ResourceFile:
            // With localization on, the loader knows the source by its localized path, while the
            // voice keeps the plain name and the flag. DeleteSoundGroup rebuilds the same path
            // from those two when it takes the source out of the loader.
            AudioResourceLoader::AddResourceSource(
                definition.useLocalization
                    ? AudioResourceLoader::GetLocalizedPath(definition.resourceFileName)
                    : definition.resourceFileName,
                source);
            voice->resourceFileName = definition.resourceFileName;
            voice->useLocalization = definition.useLocalization;
            break;
        default:
            if (source != nullptr && definition.Source() != nullptr)
                source->SetClip(definition.Source()->clip());
            break;
    }
    voice->audioOrigin = definition.audioOrigin;
    // Records the pitch the source has at creation, as copied from the definition.
    if (source != nullptr) voice->initialPitch = source->pitch();
    object->SetName(name);
    voice->copySettingsSwitch = definition.copySettingsSwitch;
    voice->probabilityToPlay = definition.probabilityToPlay;
    voice->useRandomPitch = definition.useRandomPitch;
    voice->randomPitchMode = definition.randomPitchMode;
    voice->randomPitchMin = definition.randomPitchMin;
    voice->randomPitchMax = definition.randomPitchMax;
    voice->useRandomVolume = definition.useRandomVolume;
    voice->randomVolumeMode = definition.randomVolumeMode;
    voice->randomVolumeMin = definition.randomVolumeMin;
    voice->randomVolumeMax = definition.randomVolumeMax;
    voice->useRandomLoops = definition.useRandomLoops;
    voice->minLoops = definition.minLoops;
    voice->maxLoops = definition.maxLoops;
    voice->useFades = definition.useFades;
    voice->fadeInTime = definition.fadeInTime;
    voice->fadeOutTime = definition.fadeOutTime;
    voice->useIntroSilence = definition.useIntroSilence;
    voice->introSilenceMin = definition.introSilenceMin;
    voice->introSilenceMax = definition.introSilenceMax;
    voice->useCustomStartEnd = definition.useCustomStartEnd;
    voice->customStartMinPercent = definition.customStartMinPercent;
    voice->customStartMaxPercent = definition.customStartMaxPercent;
    voice->customEndPercent = definition.customEndPercent;

    eng::GameObject& go = *object;
    // Done last and still on the inactive object, so the finished voice wakes with only those of
    // these six filter kinds that the definition had enabled.
    DropIfDisabled<eng::AudioLowPassFilter>(go);
    DropIfDisabled<eng::AudioHighPassFilter>(go);
    DropIfDisabled<eng::AudioEchoFilter>(go);
    DropIfDisabled<eng::AudioDistortionFilter>(go);
    DropIfDisabled<eng::AudioReverbFilter>(go);
    DropIfDisabled<eng::AudioChorusFilter>(go);
}

// Copies the settings that pass over unchanged. Volume, retrigger percentage and bus are left to
// CreateSoundGroup, because the volume may be replaced by a saved one and the bus has to be looked
// up by name. A setting added to both types needs a line here, or a new group keeps whatever the
// template holds.
void CopyGroupSettings(const RuntimeSoundGroup& d, SoundGroup& g) {
    g.alwaysHighestPriority = d.alwaysHighestPriority;
    g.variationOrder = d.variationOrder;
    g.avoidRepeat = d.avoidRepeat;
    g.resetAfterInactivity = d.resetAfterInactivity;
    g.inactivitySeconds = d.inactivitySeconds;
    g.variationMode = d.variationMode;
    g.chainDelayMin = d.chainDelayMin;
    g.chainDelayMax = d.chainDelayMax;
    g.chainLoopMode = d.chainLoopMode;
    g.chainLoopLimit = d.chainLoopLimit;
    g.fadeInsteadOfStop = d.fadeInsteadOfStop;
    g.modeTwoFadeTime = d.modeTwoFadeTime;
    g.loadResourceClipsAsync = d.loadResourceClipsAsync;
    g.logSounds = d.logSounds;
    g.fireCustomEvent = d.fireCustomEvent;
    g.customEventName = d.customEventName;
    g.spatialMode = d.spatialMode;
    g.customSpatialBlend = d.customSpatialBlend;
    g.retriggerLimitMode = d.retriggerLimitMode;
    g.retriggerFrames = d.retriggerFrames;
    g.retriggerSeconds = d.retriggerSeconds;
    g.limitVoices = d.limitVoices;
    g.voiceLimit = d.voiceLimit;
    g.targetGoneBehaviour = d.targetGoneBehaviour;
    g.targetGoneFadeTime = d.targetGoneFadeTime;
    g.occlusionOn = d.occlusionOn;
    g.overrideRayOffset = d.overrideRayOffset;
    g.rayOffset = d.rayOffset;
    g.overrideCutoffs = d.overrideCutoffs;
    g.occludedCutoff = d.occludedCutoff;
    g.unoccludedCutoff = d.unoccludedCutoff;
    g.linkedGroupsOnPlay = d.linkedGroupsOnPlay;
    g.linkedGroupsOnEnd = d.linkedGroupsOnEnd;
    g.linkedOnPlayMode = d.linkedOnPlayMode;
    g.linkedOnEndMode = d.linkedOnEndMode;
}

}  // namespace

// Groups.

eng::Ref<eng::Transform> SoundDirector::CreateSoundGroup(RuntimeSoundGroup& definition,
                                                         bool errorOnDuplicate) {
    // Builds the group from the template, adds voices for the definition's variations, activates
    // the object, then enters it in the registries and applies bus and mute. An empty reference
    // means that nothing was created.
    SoundDirector* director = InstanceNoLog().Get();
    if (director == nullptr) return {};
    // The request is refused rather than queued, so a caller that comes too early has to ask
    // again.
    if (!IsReady()) {
        eng::Debug::LogError(text::kCreateGroupNotReady);
        return {};
    }
    const std::string& definitionName = definition.gameObject()->name();
    const std::string groupName = Trimmed(definitionName);
    const eng::Ref<eng::Transform> managerTransform = director->transform();
    // Both spellings are tried because the group will carry the trimmed name. A definition called
    // " Steps " is refused if a child is named " Steps " or "Steps". Without errorOnDuplicate the
    // refusal is silent.
    if (managerTransform->Find(definitionName) != nullptr || managerTransform->Find(groupName) != nullptr) {
        if (errorOnDuplicate) {
            eng::Debug::LogError(Enclose(text::kGroupExistsBefore, groupName, text::kGroupExistsAfter));
        }
        return {};
    }
    if (director->groupTemplate == nullptr) {
        eng::Debug::LogError(text::kNoGroupTemplate);
        return {};
    }

    // Built inactive, so the group and its voices wake once complete, under their final names.
    eng::GameObject& groupTemplate = *director->groupTemplate;
    // The copy takes over the template's active state, so the template is switched off for the
    // instantiation and put back right after. It ends up as it was found, whether that was on or
    // off.
    const bool templateActive = groupTemplate.activeSelf();
    groupTemplate.SetActive(false);
    const eng::Ref<eng::GameObject> object =
        eng::Instantiate(director->groupTemplate, managerTransform->position(), eng::Quaternion::identity());
    groupTemplate.SetActive(templateActive);
    object->SetName(groupName);
    object->transform()->SetParent(managerTransform);
    // Set before the voices are made, because MakeVoice passes the group's layer on to them.
    object->SetLayer(director->gameObject()->layer());
    const eng::Ref<eng::Transform> groupTransform = object->transform();

    for (const eng::Ref<RuntimeGroupVariation>& variation : definition.variations) {
        // Empty slots in the definition's list are passed over.
        if (variation == nullptr) continue;
        // The weight is turned into separate voices: a weight of 3 makes three equal ones, which
        // gives the variation three entries in the choice queue. Zero or less makes none.
        for (int copy = 0; copy < variation->weight; ++copy) MakeVoice(*variation, groupTransform);
    }

    eng::Ref<SoundGroup> group = object->GetComponent<SoundGroup>();
    // The template may already carry the group component; one is added only if it does not.
    if (group == nullptr) group = object->AddComponent<SoundGroup>();
    group->retriggerPercentage = definition.retriggerPercentage;
    // The base volume is always the definition's. The current volume prefers the value saved for
    // this trimmed name and falls back to the definition's when nothing was saved.
    group->SetBaseVolume(definition.volume);
    group->volume = SoundPrefs::LoadGroupVolume(groupName).value_or(definition.volume);
    CopyGroupSettings(definition, *group);
    object->SetActive(true);

    GroupInfo info;
    info.group = group;
    int count = 0;
    // Walks the group's children rather than the voices just made, so voice objects that were
    // already part of the template are registered as well.
    for (int i = 0; i < groupTransform->childCount(); ++i) {
        const eng::Ref<eng::GameObject> child = groupTransform->GetChild(i)->gameObject();
        ++count;
        const eng::Ref<eng::AudioSource> source = child->GetComponent<eng::AudioSource>();
        if (source == nullptr) continue;
        const eng::Ref<SoundVariation> voice = child->GetComponent<SoundVariation>();
        // The source's volume is noted as it stands here, before the bus assignment and mute below
        // can affect the group.
        info.voices.emplace_back(source, source->volume(), voice);
        if (voice != nullptr) voice->DisableUpdater();
    }
    // The record is moved away here, so the code below works through group and not through info.
    RegisterGroup(groupName, std::move(info));
    // A variationOrder of 0 asks for a shuffled queue; other values keep the order of the
    // children.
    director->BuildChoiceQueues(groupName, count, group->variationOrder == 0);
    director->MarkChanged();

    // The bus has to be assigned before the mute test, since Bus() is asked for it there. With an
    // empty bus name the group's busIndex is left alone.
    if (!definition.busName.empty()) group->busIndex = GetBusIndex(definition.busName, true);
    const SoundBus* bus = group->Bus();
    // Every new group obeys the global mute, with or without a bus.
    if ((bus != nullptr && bus->isMuted) || director->groupsMuted) MuteSoundGroup(groupName, false);
    return groupTransform;
}

// Undoes what creation set up: stops the sound, clears the entries kept under the group's name,
// takes the voices out of the loader and lastly destroys the object. An unknown group leaves
// everything unchanged.
void SoundDirector::DeleteSoundGroup(std::string_view groupName) {
    SoundDirector* director = InstanceNoLog().Get();
    if (director == nullptr) return;
    const eng::Ref<SoundGroup> group = FindGroup(groupName, true);
    if (group == nullptr) return;
    // An own copy of the name serves the steps below, so they do not depend on the caller's view,
    // which may point into data that they remove.
    const std::string name(groupName);
    // Stopping works by name, so it comes while the group is still registered.
    StopSoundGroup(name);
    director->_duckByGroup.Remove(name);
    director->_randomQueues.Remove(name);
    director->_allIndices.Remove(name);
    director->_remainingIndices.Remove(name);
    director->_usedIndices.Remove(name);
    UnregisterGroup(name);
    director->_inactivityTimers.Remove(name);
    const eng::Ref<eng::Transform> groupTransform = group->transform();
    for (int i = 0; i < groupTransform->childCount(); ++i) {
        const eng::Ref<eng::GameObject> child = groupTransform->GetChild(i)->gameObject();
        const eng::Ref<SoundVariation> voice = child->GetComponent<SoundVariation>();
        if (voice == nullptr) continue;
        const eng::Ref<eng::AudioSource> source = child->GetComponent<eng::AudioSource>();
        // Only the two loader origins have something to undo. The key must match the one used at
        // registration, hence the localized path is worked out again from the voice's plain name
        // and flag.
        if (voice->audioOrigin == AudioOrigin::InternetFile) {
            AudioResourceLoader::RemoveSourceForResourceClip(voice->internetFileUrl, source);
        } else if (voice->audioOrigin == AudioOrigin::ResourceFile) {
            AudioResourceLoader::RemoveSourceForResourceClip(
                voice->useLocalization ? AudioResourceLoader::GetLocalizedPath(voice->resourceFileName)
                                       : voice->resourceFileName,
                source);
        }
    }
    // Detached before it is destroyed, so that CreateSoundGroup's search among the director's
    // children no longer finds the name, even if the object itself lingers until Destroy takes
    // effect.
    groupTransform->SetParent(eng::Ref<eng::Transform>());
    Destroy(group->gameObject());
    director->MarkChanged();
}

// Buses.

bool SoundDirector::CreateBus(std::string_view busName, bool errorOnDuplicate, bool isTemporary) {
    SoundDirector* director = InstanceNoLog().Get();
    if (director == nullptr) return false;
    // Names must be unique, because buses are looked up by name. The log entry is optional, but
    // the result is false either way.
    if (FindBus(busName) != nullptr) {
        if (errorOnDuplicate) LogError(Enclose(text::kBusExistsBefore, busName, text::kBusExistsAfter));
        return false;
    }
    SoundBus bus;
    bus.name = std::string(busName);
    bus.isTemporary = isTemporary;
    const std::optional<float> saved = SoundPrefs::LoadBusVolume(busName);
    // Appending leaves the indices of existing buses unchanged. Bus indices start at 2, so with
    // three buses (2, 3 and 4) the new one becomes 5.
    director->buses.push_back(std::move(bus));
    // The saved volume goes to the entry in the list, because the local bus has been moved from.
    // Without a saved value the bus keeps its default volume.
    if (saved) SetBusVolume(director->buses.back(), *saved);
    return true;
}

void SoundDirector::DeleteBusByName(std::string_view busName) {
    if (InstanceNoLog() == nullptr) return;
    const int index = GetBusIndex(busName, false);
    // A lookup result of 0 or less ends the call quietly, whereas DeleteBusByIndex throws for an
    // index that has no bus.
    if (index <= 0) return;
    DeleteBusByIndex(index);
}

void SoundDirector::DeleteBusByIndex(int busIndex) {
    SoundDirector* director = InstanceNoLog().Get();
    if (director == nullptr) return;
    // The first bus has index 2, so lower values are rejected before the lookup. Those and an
    // index without a bus both end in the exception, before anything has changed.
    SoundBus* bus = busIndex >= 2 ? director->GetBusByIndex(busIndex) : nullptr;
    if (bus == nullptr) {
        throw eng::IndexOutOfRangeError("Bus index " + eng::FormatInt(busIndex) + " is outside the " +
                                        eng::FormatInt(static_cast<int>(director->buses.size())) + " buses.");
    }
    const bool playing = eng::Application::isPlaying();
    // Solo or mute is lifted while the bus still exists, since both calls find it by name. A
    // soloed bus is only unsoloed; the mute branch is for one that is not soloed.
    if (playing) {
        const std::string name = bus->name;
        if (bus->isSoloed) {
            UnsoloBus(name, false);
        } else if (bus->isMuted) {
            UnmuteBus(name, false);
        }
    }
    // Index 2 is position 0 in the list, so deleting index 4 erases position 2. The bus pointer
    // must not be used after this.
    director->buses.erase(director->buses.begin() + (busIndex - 2));
    // Groups refer to buses by index, so each registered group has to be brought into line with
    // the shortened list.
    for (auto& [name, info] : director->_groups) {
        SoundGroup* group = info.group.Get();
        if (group == nullptr || group->busIndex == -1) continue;
        if (group->busIndex == busIndex) {
            // -1 stands for no bus. It is set before the voices are handled, so they no longer
            // count as belonging to the deleted one.
            group->busIndex = -1;
            for (const VoiceInfo& record : info.voices) {
                // An empty reference takes the source off the mixer group it was routed to; this
                // happens only during play.
                if (playing && record.source != nullptr) record.source->SetOutputAudioMixerGroup({});
                if (SoundVariation* voice = record.voice.Get()) voice->ApplySpatialBlend();
            }
            // The null pointer stands for the missing bus, so the group's volume is worked out
            // again without one.
            RecalculateGroupVolume(info, nullptr);
        } else if (group->busIndex > busIndex) {
            // Later buses moved down one place. After index 3 is deleted, a group on 5 now belongs
            // to 4, while a group on 2 is not touched.
            --group->busIndex;
        }
    }
}

// Duck settings.

void SoundDirector::AddDuckSetting(std::string_view groupName, float riseStartFraction, float duckCutDecibels,
                                   float unduckSeconds, bool isTemporary) {
    SoundDirector* director = InstanceNoLog().Get();
    // The first setting for a group stays in force; a second request is dropped without a message
    // and does not update it.
    if (director == nullptr || director->_duckByGroup.Contains(groupName)) return;
    GroupDuckSetting duck;
    duck.groupName = std::string(groupName);
    duck.riseStartFraction = riseStartFraction;
    duck.duckCutDecibels = duckCutDecibels;
    duck.unduckSeconds = unduckSeconds;
    duck.isTemporary = isTemporary;
    // The setting lives in two places: the registry used for lookup by name, and the list from
    // which Awake rebuilds that registry. The registry comes first because the next line moves
    // duck away.
    director->_duckByGroup.Add(duck.groupName, duck);
    director->duckGroups.push_back(std::move(duck));
}

void SoundDirector::RemoveDuckSetting(std::string_view groupName) {
    SoundDirector* director = InstanceNoLog().Get();
    if (director == nullptr || !director->_duckByGroup.Contains(groupName)) return;
    // The name is taken from the stored setting, not from the caller, and copied, because it is
    // still needed to match the list entry exactly.
    const GroupDuckSetting* listed = director->_duckByGroup.Find(groupName);
    const std::string name = listed->groupName;
    auto& list = director->duckGroups;
    if (const auto found = std::find_if(list.begin(), list.end(),
                                        [&](const GroupDuckSetting& d) { return d.groupName == name; });
        found != list.end()) {
        list.erase(found);
    }
    director->_duckByGroup.Remove(groupName);
}

// Categories, custom events and playlists.

CustomEventCategory* SoundDirector::CreateCustomEventCategory(std::string_view categoryName,
                                                              bool isTemporary) {
    SoundDirector* director = InstanceNoLog().Get();
    if (director == nullptr || IsQuitting()) return nullptr;
    auto& categories = director->customEventCategories;
    // Refused on an exact, case-sensitive match. The null result is also what a missing director
    // or one that is quitting gives, so it does not tell the caller which applied.
    if (std::any_of(categories.begin(), categories.end(),
                    [&](const CustomEventCategory& c) { return c.categoryName == categoryName; })) {
        return nullptr;
    }
    CustomEventCategory& category = categories.emplace_back();
    category.categoryName = std::string(categoryName);
    category.editName = std::string(categoryName);
    category.isTemporary = isTemporary;
    // Points at the entry inside the director's list, which stays its owner. Adding or removing
    // categories can move the entries, so the pointer is not one to keep.
    return &category;
}

bool SoundDirector::CreateCustomEvent(std::string_view eventName, CustomEventReceiveMode receiveMode,
                                      float distanceThreshold, CustomEventReceiverFilter receiverFilter,
                                      int filterCount, std::string_view categoryName, bool isTemporary,
                                      bool errorOnDuplicate) {
    SoundDirector* director = InstanceNoLog().Get();
    if (director == nullptr || IsQuitting()) return false;
    auto& events = director->customEvents;
    // Event names are compared exactly, so "Hit" and "hit" can exist side by side.
    if (std::any_of(events.begin(), events.end(),
                    [&](const CustomEventDefinition& e) { return e.eventName == eventName; })) {
        if (errorOnDuplicate) {
            eng::Debug::LogError(Enclose(text::kEventExistsBefore, eventName, text::kEventExistsAfter));
        }
        return false;
    }
    CustomEventDefinition definition{std::string(eventName)};
    definition.receiveMode = receiveMode;
    definition.distanceThreshold = distanceThreshold;
    definition.receiverFilter = receiverFilter;
    definition.filterCount = filterCount;
    definition.isTemporary = isTemporary;
    // A given category name is used as it is, without a check against the list. An empty one falls
    // back to the first category, and if there are none the definition keeps its default.
    if (!categoryName.empty()) {
        definition.categoryName = std::string(categoryName);
    } else if (!director->customEventCategories.empty()) {
        definition.categoryName = director->customEventCategories.front().categoryName;
    }
    events.push_back(std::move(definition));
    return true;
}

void SoundDirector::DeleteCustomEvent(std::string_view eventName) {
    SoundDirector* director = InstanceNoLog().Get();
    if (director == nullptr || IsQuitting()) return;
    // Erases by exact name; an unknown name leaves the list as it was.
    std::erase_if(director->customEvents,
                  [&](const CustomEventDefinition& e) { return e.eventName == eventName; });
}

bool SoundDirector::CreatePlaylist(const Playlist& playlist, bool errorOnDuplicate) {
    SoundDirector* director = InstanceNoLog().Get();
    if (director == nullptr) return false;
    if (FindPlaylist(playlist.playlistName, false) != nullptr) {
        if (errorOnDuplicate) {
            eng::Debug::LogError(
                Enclose(text::kPlaylistExistsBefore, playlist.playlistName, text::kPlaylistExistsAfter));
        }
        return false;
    }
    // The director stores its own copy, so replacing fields of the caller's playlist afterwards
    // does not change the stored entry.
    director->playlists.push_back(playlist);
    return true;
}

void SoundDirector::DeletePlaylist(std::string_view playlistName) {
    SoundDirector* director = InstanceNoLog().Get();
    if (director == nullptr) return;
    const Playlist* playlist = FindPlaylist(playlistName, true);
    if (playlist == nullptr) return;
    for (const eng::Ref<PlaylistPlayer>& player : PlaylistPlayer::AllPlayers()) {
        if (PlaylistPlayer* p = player.Get(); p != nullptr && p->CurrentPlaylistName() == playlistName) {
            // The player is stopped before the erase below, so it is not left playing a playlist
            // that has just gone from the list.
            p->Stop();
            break;
        }
    }
    auto& list = director->playlists;
    const auto found =
        std::find_if(list.begin(), list.end(), [&](const Playlist& p) { return &p == playlist; });
    if (found != list.end()) list.erase(found);
}

}  // namespace audio
