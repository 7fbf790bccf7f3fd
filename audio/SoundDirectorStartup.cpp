// SoundDirector's start-up: duplicate removal, the registries built from the child hierarchy, the
// silent warm-up and the forward calls that follow it.
#include <string>
#include <utility>
#include <vector>

#include "audio/AmbientFollowerHelper.h"
#include "audio/AudioConstants.h"
#include "audio/AudioResourceLoader.h"
#include "audio/EventSounds.h"
#include "audio/PlaylistPlayer.h"
#include "audio/SoundDirector.h"
#include "audio/SoundGroup.h"
#include "audio/SoundPrefs.h"
#include "audio/SoundVariation.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/scene/Instantiate.h"

namespace audio {

namespace {

std::string Enclose(std::string_view before, std::string_view name, std::string_view after) {
    std::string text(before);
    text.append(name).append(after);
    return text;
}

// Compares without regard to case, so "Music" and "music" count as the same name. An empty list
// gives false.
bool ContainsIgnoringCase(const std::vector<std::string>& names, std::string_view name) {
    for (const std::string& n : names) {
        if (eng::OrdinalIgnoreCase::Equals(n, name)) return true;
    }
    return false;
}

// Registers a voice's source with the clip loader under its resource name or address.
void RegisterWithLoader(const SoundVariation& voice, const eng::Ref<eng::AudioSource>& source,
                        bool localize) {
    // Only voices whose clip comes through the loader are registered. A voice with a direct clip
    // already has it on its source.
    switch (voice.audioOrigin) {
        case AudioOrigin::ResourceFile:
            if (localize && voice.useLocalization) {
                AudioResourceLoader::AddResourceSource(
                    AudioResourceLoader::GetLocalizedPath(voice.resourceFileName), source);
            } else {
                AudioResourceLoader::AddResourceSource(voice.resourceFileName, source);
            }
            break;
        case AudioOrigin::InternetFile:
            AudioResourceLoader::AddAddressSource(voice.internetFileUrl, source);
            break;
        case AudioOrigin::Clip:
            break;
    }
}

}  // namespace

// The instance whose Awake is running is the one that gives way when another exists. One message
// at most is logged, and only if some manager has both the persistence and the logging flag set. A
// true result tells Awake to go no further, since Destroy does not end the running method.
bool SoundDirector::RemovedAsDuplicate() {
    const std::vector<eng::Ref<SoundDirector>> managers = eng::Object::FindObjectsOfType<SoundDirector>();
    if (managers.size() < 2) return false;
    Destroy(gameObject());
    for (const eng::Ref<SoundDirector>& manager : managers) {
        if (manager->persistAcrossScenes && manager->logDestroyedDuplicates) {
            eng::Debug::Log(
                Enclose(text::kDuplicateRemovedBefore, gameObject()->name(), text::kDuplicateRemovedAfter));
            break;
        }
    }
    return true;
}

void SoundDirector::Awake() {
    if (RemovedAsDuplicate()) return;
    // The only manager left: the registration steps below reach it through the accessor.
    RememberInstance();

    // Stays false until the registries below are filled, so the director does not count as ready
    // while they are half built.
    _isReady = false;
    _listsChanged = false;

    // An audio source sitting on the listener's own object is removed; without a listener there is
    // nothing to do.
    if (const eng::Ref<eng::Transform> listener = ListenerTransform(); listener != nullptr) {
        if (const eng::Ref<eng::AudioSource> stray =
                listener->gameObject()->GetComponent<eng::AudioSource>()) {
            Destroy(stray);
        }
    }
    AmbientFollowerHelper::RemoveFollowerChildren();

    // Everything is emptied before it is refilled, so the duplicate checks in the registration
    // steps react only to names met in this pass.
    _groups.Clear();
    _playlistPlayers.Clear();
    _audioSources.clear();
    _soloedGroups.clear();
    AudioResourceLoader::ClearCaches();

    RegisterPlaylistPlayers();

    _randomQueues.Clear();
    _allIndices.Clear();
    _remainingIndices.Clear();
    _usedIndices.Clear();
    _timerScratch.clear();
    // Makes room for one entry per child, groups being children of the director, so that filling
    // the list need not reallocate.
    _timerScratch.reserve(static_cast<std::size_t>(transform()->childCount()));
    _inactivityTimers.Clear();
    _occlusionQueue.clear();
    _followerQueue.clear();
    _followerScratch.clear();
    _queuedCustomEvents.clear();
    _cutoffGlides.clear();
    _busFades.clear();
    _busPitchGlides.clear();
    _groupFades.clear();
    _groupPitchGlides.clear();
    // The setting counts steps of 0.1 starting from one step: 0 gives 0.1 and 4 gives 0.5, so the
    // interval cannot reach zero for settings of 0 and up.
    _priorityRefreshInterval = static_cast<float>(priorityRefreshSetting + 1) * 0.1f;

    std::vector<eng::Ref<SoundVariation>> allVoices;
    std::vector<std::string> mutedNames;
    std::string firstGroupName;
    // Fills the group registry and hands back what later steps need: the voices whose updaters get
    // switched off, the groups to mute and the group for the warm-up.
    RegisterGroups(allVoices, mutedNames, firstGroupName);

    for (SoundBus& bus : buses) {
        // The base is taken from the configured volume first, so that it does not pick up a saved
        // volume applied right after.
        bus.SetBaseVolume(bus.volume);
        if (const std::optional<float> saved = SoundPrefs::LoadBusVolume(bus.name)) {
            ApplyBusVolume(bus.name, *saved);
        }
    }

    _duckByGroup.Clear();
    for (const GroupDuckSetting& duck : duckGroups) {
        // The first setting for a group wins. Later ones are reported and left out of the
        // registry, though they stay in duckGroups.
        if (_duckByGroup.Contains(duck.groupName)) {
            eng::Debug::LogWarning(
                Enclose(text::kDuplicateDuckBefore, duck.groupName, text::kDuplicateDuckAfter));
            continue;
        }
        _duckByGroup.Add(duck.groupName, duck);
    }

    // Set before the warm-up, because that goes through the ordinary play and event calls.
    // _isWarming marks the stretch from here to the end of the muting below.
    _isReady = true;
    _isWarming = true;

    // Plays one group and stops it straight away. The name is empty when no child carries a group,
    // and the checks on the result cover a sound that did not play or got no voice.
    if (!firstGroupName.empty()) {
        const std::optional<PlaySoundOutcome> outcome =
            PlaySoundFollowingTransform(firstGroupName, CachedTransform(), 0.0f);
        if (outcome && outcome->played && outcome->voice != nullptr) outcome->voice->Stop();
    }

    FireCustomEvent(text::kStartupEventName, CachedTransform());

    // Must follow the start-up event above. The counter restarts at 0 and -1 lies before it, so no
    // event looks as if it had already fired in the current frame.
    for (CustomEventDefinition& definition : customEvents) definition.lastFiredFrame = -1;
    _frameCounter = 0;

    const std::vector<eng::Ref<EventSounds>> eventSounds = eng::Object::FindObjectsOfType<EventSounds>();
    // One component is enough to run the event path once, so just the first one found is used.
    if (!eventSounds.empty()) {
        EventSounds& first = *eventSounds.front();
        first.RunEventActions(first.particleCollisionSound, EventSoundKind::CustomEvent);
    }

    // Muting was put off until the warm-up sound and event were done, and it needs the groups to
    // be registered, as it finds them by name.
    for (const std::string& name : mutedNames) MuteSoundGroup(name, false);

    _isWarming = false;

    // Comes after the warm-up, which may have set updaters going. The list also holds cloned
    // voices and those of groups left out of the registry as duplicates.
    for (const eng::Ref<SoundVariation>& voice : allVoices) {
        if (SoundVariation* v = voice.Get()) v->DisableUpdater();
    }

    AmbientFollowerHelper::InitListenerFollower();
    // Saved settings come last, when groups, buses and playlist players are all registered.
    SoundPrefs::ApplySavedSettings();
}

// Enters the players under their object names. On a repeated name the first player is kept, and
// the later one is reported and neither registered nor made to persist. The director itself
// persists under the same flag, even when there are no players.
void SoundDirector::RegisterPlaylistPlayers() {
    PlaylistPlayer::ResetAllPlayers();
    for (const eng::Ref<PlaylistPlayer>& player : PlaylistPlayer::AllPlayers()) {
        const std::string& name = player->gameObject()->name();
        if (_playlistPlayers.Contains(name)) {
            eng::Debug::LogError(Enclose(text::kDuplicatePlayerBefore, name, text::kDuplicatePlayerAfter));
            continue;
        }
        _playlistPlayers.Add(name, player);
        if (persistAcrossScenes) DontDestroyOnLoad(player->gameObject());
    }
    if (persistAcrossScenes) DontDestroyOnLoad(gameObject());
}

// Goes through the director's children, turning each group into a record of its voices. Weights
// are expanded into clones, and the record is registered unless its name is already taken.
void SoundDirector::RegisterGroups(std::vector<eng::Ref<SoundVariation>>& allVoices,
                                   std::vector<std::string>& mutedNames, std::string& firstGroupName) {
    const eng::Ref<eng::Transform> self = transform();
    for (int c = 0; c < self->childCount(); ++c) {
        const eng::Ref<eng::Transform> child = self->GetChild(c);
        const std::string name = child->gameObject()->name();
        const eng::Ref<SoundGroup> group = child->gameObject()->GetComponent<SoundGroup>();
        if (group == nullptr) {
            // One reserved child name may lack a group component without being reported. Either
            // way the child is skipped.
            if (name != text::kReservedChildName) {
                eng::Debug::LogError(Enclose(text::kNotAGroupBefore, name, text::kNotAGroupAfter));
            }
            continue;
        }

        GroupInfo info;
        info.group = group;
        std::vector<eng::Ref<eng::GameObject>> clones;
        for (int v = 0; v < child->childCount(); ++v) {
            const eng::Ref<eng::GameObject> voiceObject = child->GetChild(v)->gameObject();
            const eng::Ref<SoundVariation> voice = voiceObject->GetComponent<SoundVariation>();
            const eng::Ref<eng::AudioSource> source = voiceObject->GetComponent<eng::AudioSource>();
            // A voice object lacking either raises the null-reference error here.
            const int weight = voice->weight;
            // A weight of zero or less keeps a voice out of the group, the loader and the updater
            // list, though its object stays in the hierarchy.
            if (weight <= 0) continue;
            info.voices.emplace_back(source, source->volume(), voice);
            allVoices.push_back(voice);
            RegisterWithLoader(*voice, source, true);
            // The original counts as the first copy, hence the start at 1. A weight of 3 adds two
            // clones, making three records in all.
            for (int copy = 1; copy < weight; ++copy) {
                const eng::Ref<eng::GameObject> clone =
                    eng::Instantiate(voiceObject, child->position(), eng::Quaternion::identity());
                // Restores the plain name, since an instantiated copy gets a marker added to it.
                clone->SetName(voiceObject->name());
                const eng::Ref<SoundVariation> cloneVoice = clone->GetComponent<SoundVariation>();
                const eng::Ref<eng::AudioSource> cloneSource = clone->GetComponent<eng::AudioSource>();
                // The clone carries the original's weight along. It now stands for a single entry,
                // so the weight is set to 1.
                cloneVoice->weight = 1;
                info.voices.emplace_back(cloneSource, cloneSource->volume(), cloneVoice);
                allVoices.push_back(cloneVoice);
                RegisterWithLoader(*cloneVoice, cloneSource, false);
                clones.push_back(clone);
            }
        }
        // The clones join the group only after the loop over its children. Attached earlier, they
        // would raise childCount and be visited as voices themselves.
        for (const eng::Ref<eng::GameObject>& clone : clones) clone->transform()->SetParent(child);

        // Taken before the mute and duplicate checks, so the warm-up has a name as soon as one
        // child is a group.
        if (firstGroupName.empty()) firstGroupName = name;

        if (group->isSoloed) _soloedGroups.push_back(group);
        if (group->isMuted) {
            // Two muted groups of one name: the second is dropped without a message.
            if (ContainsIgnoringCase(mutedNames, name)) continue;
            mutedNames.push_back(name);
        }

        if (_groups.Contains(name)) {
            eng::Debug::LogError(Enclose(text::kDuplicateGroupBefore, name, text::kDuplicateGroupAfter));
            continue;
        }

        // The configured volume becomes the base before a saved one replaces the current volume.
        group->SetBaseVolume(group->volume);
        if (const std::optional<float> saved = SoundPrefs::LoadGroupVolume(name)) group->volume = *saved;

        // Read before the record is moved into the registry, because info.voices can no longer be
        // relied on afterwards.
        const int count = static_cast<int>(info.voices.size());
        RegisterGroup(name, std::move(info));
        BuildChoiceQueues(name, count, group->variationOrder == 0);
    }
}

// Sets up the index lists from which a group's next voice is chosen. They start out holding 0 to
// count - 1 in the same order, except the used list, which starts empty. With a count of 0 all are
// empty. Existing lists under the name are replaced.
void SoundDirector::BuildChoiceQueues(std::string_view name, int count, bool random) {
    std::vector<int> queue(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) queue[static_cast<std::size_t>(i)] = i;
    if (random) {
        // Shuffles in place by swapping position i with one drawn from i onwards, so each index
        // stays in the queue exactly once. With {0, 1, 2, 3} and a first draw of 2 the queue
        // becomes {2, 1, 0, 3}, and position 0 is then settled.
        for (int i = 0; i < count; ++i) {
            std::swap(queue[static_cast<std::size_t>(i)],
                      queue[static_cast<std::size_t>(eng::Random::Range(i, count))]);
        }
    }
    const std::string key(name);
    _allIndices.Set(key, queue);
    std::vector<int> remaining;
    remaining.reserve(static_cast<std::size_t>(count));
    remaining = queue;
    _remainingIndices.Set(key, std::move(remaining));
    _usedIndices.Set(key, {});
    // Stored last because it moves the queue away, while the lists above needed copies of it.
    _randomQueues.Set(key, std::move(queue));
}

}  // namespace audio
