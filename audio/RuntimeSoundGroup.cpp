/*
 * Turns a scene's definition objects into live items of the manager and later removes what it
 * added. Enabling and starting both lead to CreateItems once the manager is ready, and disabling
 * leads to RemoveItems. Creation collects the definitions from the child hierarchy, then adds
 * buses before groups because a group finds its bus by position in the bus list, then duck
 * settings, categories, events and playlists. Accepted buses, groups, events and playlists are
 * remembered for removal, while `_isCreated` decides whether another creation may run.
 */
#include "audio/RuntimeSoundGroup.h"

#include <algorithm>
#include <string>

#include "audio/AudioConstants.h"
#include "audio/SoundDirector.h"
#include "audio/SoundPrefs.h"
#include "engine/audio/AudioEffectFilters.h"
#include "engine/audio/AudioLowPassFilter.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace audio {

namespace {

template <class F>
bool Active(const eng::GameObject& go) {
    const eng::Ref<F> filter = go.GetComponent<F>();
    return filter != nullptr && filter->enabled();
}

template <class F>
void DestroyFilter(eng::GameObject& go) {
    if (const eng::Ref<F> filter = go.GetComponent<F>()) eng::Object::DestroyImmediate(filter);
}

}  // namespace

// The voice description.

eng::Ref<eng::AudioSource> RuntimeGroupVariation::Source() const { return GetComponent<eng::AudioSource>(); }

eng::Ref<RuntimeSoundGroup> RuntimeGroupVariation::ParentGroup() const {
    const eng::Ref<eng::Transform> parent = transform()->parent();
    eng::Ref<RuntimeSoundGroup> group =
        parent != nullptr ? parent->GetComponent<RuntimeSoundGroup>() : nullptr;
    // An object without a parent ends here too, because the lookup above then yields null.
    if (group == nullptr) {
        eng::Debug::LogError(std::string(text::kNoRuntimeGroupBefore) + gameObject()->name() +
                             std::string(text::kNoRuntimeGroupAfter));
    }
    return group;
}

bool RuntimeGroupVariation::HasActiveFilter() const {
    const eng::GameObject& go = *gameObject();
    return Active<eng::AudioLowPassFilter>(go) || Active<eng::AudioHighPassFilter>(go) ||
           Active<eng::AudioEchoFilter>(go) || Active<eng::AudioDistortionFilter>(go) ||
           Active<eng::AudioReverbFilter>(go) || Active<eng::AudioChorusFilter>(go);
}

// The creator.

void RuntimeSoundGroupCreator::Awake() {
    _isCreated = false;
    if (const eng::Ref<eng::AudioSource> stray = GetComponent<eng::AudioSource>()) Destroy(stray);
}

void RuntimeSoundGroupCreator::OnEnable() { CreateIfReady(); }

// A second chance for a manager that was not ready at enable time; when OnEnable already created
// the items, `_isCreated` makes this call do nothing.
void RuntimeSoundGroupCreator::Start() { CreateIfReady(); }

void RuntimeSoundGroupCreator::CreateIfReady() {
    if (!SoundDirector::InstanceExists() || !createOnEnable) return;
    // Testing `_isCreated` here keeps a repeated enable from reaching the already-created warning
    // in CreateItems.
    if (SoundDirector::IsReady() && !_isCreated) CreateItems();
}

void RuntimeSoundGroupCreator::OnDisable() {
    if (SoundDirector::IsQuitting() || eng::Application::isQuitting() || !removeOnDisable) return;
    if (SoundDirector::InstanceExists()) RemoveItems();
}

void RuntimeSoundGroupCreator::CollectGroupDefinitions() {
    _groupsToCreate.clear();
    const eng::Ref<eng::Transform> own = transform();
    for (int i = 0; i < own->childCount(); ++i) {
        const eng::Ref<eng::Transform> child = own->GetChild(i);
        const eng::Ref<RuntimeSoundGroup> group = child->GetComponent<RuntimeSoundGroup>();
        if (group == nullptr) continue;
        // Emptied first so that collecting again does not list the same voices twice; a definition
        // whose children carry no RuntimeGroupVariation ends with an empty list.
        group->variations.clear();
        for (int j = 0; j < child->childCount(); ++j) {
            if (const eng::Ref<RuntimeGroupVariation> v =
                    child->GetChild(j)->GetComponent<RuntimeGroupVariation>())
                group->variations.push_back(v);
        }
        _groupsToCreate.push_back(group);
    }
}

void RuntimeSoundGroupCreator::CreateItems() {
    if (_isCreated) {
        eng::Debug::LogWarning(std::string(text::kAlreadyCreatedBefore) + gameObject()->name() +
                               std::string(text::kAlreadyCreatedAfter));
        return;
    }
    SoundDirector* director = SoundDirector::InstanceNoLog().Get();
    // Leaving before anything is added keeps `_isCreated` false, so a later call can still create
    // the items.
    if (director == nullptr) return;
    CollectGroupDefinitions();
    _addedBuses.clear();
    _addedEvents.clear();
    _addedPlaylists.clear();

    for (const SoundBus& entry : busesToCreate) {
        // An existing entry adds no bus, but it still takes a place in `busesToCreate`, which
        // matters because group definitions pick their bus by position.
        if (entry.isExisting) {
            if (SoundDirector::FindBus(entry.name) == nullptr) {
                SoundDirector::LogWarning(std::string(text::kMissingBusBefore) + entry.name +
                                          std::string(text::kMissingBusMiddle) + gameObject()->name() +
                                          std::string(text::kMissingBusAfter));
            }
            continue;
        }
        // Only a bus this creator added takes the entry's settings; the manager's own keeps its own.
        if (!SoundDirector::CreateBus(entry.name, errorOnDuplicates, true)) continue;
        _addedBuses.push_back(entry.name);
        SoundBus* bus = SoundDirector::FindBus(entry.name);
        // A saved volume wins over the entry's. Without one, the live and base volumes are both
        // set, so they start equal.
        if (!SoundPrefs::LoadBusVolume(entry.name)) {
            bus->volume = entry.volume;
            bus->SetBaseVolume(entry.volume);
        }
        bus->voiceLimit = entry.voiceLimit;
        bus->stopOldest = entry.stopOldest;
        bus->forceTo2D = entry.forceTo2D;
        bus->mixerGroup = entry.mixerGroup;
        bus->occlusionOn = entry.occlusionOn;
    }

    for (const eng::Ref<RuntimeSoundGroup>& definition : _groupsToCreate) {
        // With the offset of 3, a `busIndex` of 4 gives position 1, the second entry. The default
        // of -1 gives -4, which fails the range test and leaves the name empty, meaning no bus; an
        // index past the list ends the same way.
        const int position = definition->busIndex - kBusIndexOffset;
        definition->busName = position >= 0 && position < static_cast<int>(busesToCreate.size())
                                  ? busesToCreate[static_cast<std::size_t>(position)].name
                                  : std::string();
        const eng::Ref<eng::Transform> created =
            SoundDirector::CreateSoundGroup(*definition, errorOnDuplicates);
        // Later creations from these definitions carry no filters.
        for (const eng::Ref<RuntimeGroupVariation>& v : definition->variations) {
            if (v == nullptr) continue;
            eng::GameObject& go = *v->gameObject();
            DestroyFilter<eng::AudioLowPassFilter>(go);
            DestroyFilter<eng::AudioHighPassFilter>(go);
            DestroyFilter<eng::AudioEchoFilter>(go);
            DestroyFilter<eng::AudioDistortionFilter>(go);
            DestroyFilter<eng::AudioReverbFilter>(go);
            DestroyFilter<eng::AudioChorusFilter>(go);
        }
        // A refused group, such as a duplicate name, yields null and is left out, so RemoveItems
        // does not delete the manager's own group.
        if (created != nullptr) _createdGroups.push_back(created);
    }

    for (const GroupDuckSetting& duck : duckSettingsToCreate) {
        if (duck.groupName == text::kNoSelectionName) continue;
        SoundDirector::AddDuckSetting(duck.groupName, duck.riseStartFraction, duck.duckCutDecibels,
                                      duck.unduckSeconds, true);
    }
    for (const CustomEventCategory& category : categoriesToCreate) {
        // The result is not recorded; removal recognises these categories by their temporary flag
        // and name.
        SoundDirector::CreateCustomEventCategory(category.categoryName, true);
    }
    for (const CustomEventDefinition& event : customEventsToCreate) {
        if (SoundDirector::CreateCustomEvent(event.eventName, event.receiveMode, event.distanceThreshold,
                                             event.receiverFilter, event.filterCount, event.categoryName,
                                             true, errorOnDuplicates)) {
            _addedEvents.push_back(event.eventName);
        }
    }
    for (Playlist& playlist : playlistsToCreate) {
        // CreatePlaylist has no parameter for this, so the flag is set on the entry itself before
        // it is handed over.
        playlist.isTemporary = true;
        if (SoundDirector::CreatePlaylist(playlist, errorOnDuplicates))
            _addedPlaylists.push_back(playlist.playlistName);
    }

    // Solo state depends on the full set of groups, so a solo already active also silences groups
    // just added.
    SoundDirector::RefreshSoloState();
    _isCreated = true;
    if (fireCustomEventAfterCreation) SoundDirector::QueueCustomEvent(customEventAfterCreation, transform());
}

void RuntimeSoundGroupCreator::RemoveItems() {
    for (const std::string& bus : _addedBuses) SoundDirector::DeleteBusByName(bus);
    _addedBuses.clear();
    for (const eng::Ref<eng::Transform>& group : _createdGroups) {
        if (group == nullptr) continue;
        // Copied because DeleteSoundGroup destroys the object that owns the name, and the name is
        // needed for both calls.
        const std::string name = group->gameObject()->name();
        SoundDirector::RemoveDuckSetting(name);
        SoundDirector::DeleteSoundGroup(name);
    }
    _createdGroups.clear();
    for (const std::string& event : _addedEvents) SoundDirector::DeleteCustomEvent(event);
    _addedEvents.clear();
    if (SoundDirector* director = SoundDirector::InstanceNoLog().Get()) {
        for (const CustomEventCategory& entry : categoriesToCreate) {
            // The name alone would also match a permanent category of the manager; the temporary
            // flag spares that one.
            std::erase_if(director->customEventCategories, [&](const CustomEventCategory& c) {
                return c.isTemporary && c.categoryName == entry.categoryName;
            });
        }
    }
    for (const std::string& playlist : _addedPlaylists) SoundDirector::DeletePlaylist(playlist);
    _addedPlaylists.clear();
    // With CreateOnce the flag stays set, so enabling the object again creates nothing.
    if (reuseMode == CreatorReuseMode::CreateAfterEachRemoval) _isCreated = false;
    SoundDirector::RefreshSoloState();
}

}  // namespace audio
