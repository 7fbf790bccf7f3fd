// SoundDirector's run-time changes of a group's voices: adding and removing voices, changing their
// clips, volumes and pitches, and the voice queries, keeping the choice lists in step.
#include <algorithm>
#include <string>
#include <vector>

#include "audio/AudioConstants.h"
#include "audio/AudioHelpers.h"
#include "audio/AudioResourceLoader.h"
#include "audio/SoundDirector.h"
#include "audio/SoundGroup.h"
#include "audio/SoundVariation.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Instantiate.h"

namespace audio {

namespace {

// The text is built by appending because std::string has no operator+ that takes a string_view in
// C++20.
std::string Enclose(std::string_view before, std::string_view name, std::string_view after) {
    std::string text(before);
    text.append(name).append(after);
    return text;
}

// The ready manager, or null after the operation's error.
SoundDirector* ReadyOrError(std::string_view notReadyText) {
    // Each caller passes its own text, so the error belongs to the operation that was refused. A
    // null result tells the caller to return before it changes anything.
    if (!SoundDirector::IsReady()) {
        eng::Debug::LogError(notReadyText);
        return nullptr;
    }
    return SoundDirector::InstanceNoLog().Get();
}

// The group's record, or null after the unknown-group warning.
GroupInfo* GroupOrWarning(SoundDirector& director, std::string_view groupName) {
    GroupInfo* info = director.FindGroupInfo(groupName);
    if (info == nullptr) {
        eng::Debug::LogWarning(
            Enclose(text::kVoiceGroupUnknownBefore, groupName, text::kVoiceGroupUnknownAfter));
    }
    return info;
}

// A record whose voice is gone matches no name, not even an empty one. The name is read from the
// voice's game object and compared exactly, so renaming that object changes which records match.
bool NameIs(const VoiceInfo& record, std::string_view name) {
    const SoundVariation* voice = record.voice.Get();
    return voice != nullptr && voice->gameObject()->name() == name;
}

// Applies `change` to every voice record of the group, or to those named `variationName`; logs that no
// voice matched a name.
template <class Change>
void ChangeMatchingVoices(GroupInfo& info, std::string_view groupName, bool allVariations,
                          std::string_view variationName, Change change) {
    // Names need not be unique within a group, so the loop runs to the end and changes every
    // record that fits instead of stopping at the first.
    bool matched = false;
    for (VoiceInfo& record : info.voices) {
        if (!allVariations && !NameIs(record, variationName)) continue;
        change(record);
        matched = true;
    }
    // With allVariations set nothing is logged, even for a group without voices, because no name
    // was asked for.
    if (!allVariations && !matched) {
        SoundDirector::LogSoundEvent(
            Enclose(text::kNoVoiceMatchedBefore, groupName, text::kNoVoiceMatchedAfter));
    }
}

// Takes index `removed` out of the list and closes the gap: larger indices go down by one.
void RemoveIndex(std::vector<int>* list, int removed) {
    // A group may lack one of the choice lists; there is nothing to renumber then.
    if (list == nullptr) return;
    // The erase must come before the renumbering. With {3, 0, 2, 1} and removed 1, the erase
    // leaves {3, 0, 2} and the loop makes it {2, 0, 1}, in the same order of play. Lowering first
    // would turn the 2 into a 1, which the erase would then take out as well.
    std::erase(*list, removed);
    for (int& index : *list) {
        if (index > removed) --index;
    }
}

// The length errors share their opening and middle and differ in the ending that gives the reason,
// so the caller passes just that.
std::string LengthMessage(std::string_view voiceName, std::string_view groupName, std::string_view after) {
    std::string message(text::kLengthVoiceBefore);
    message.append(voiceName).append(text::kLengthMissingMiddle).append(groupName).append(after);
    return message;
}

}  // namespace

// Builds a voice from voiceTemplate, places it under the group, then enters it in the source
// registry, the group's records, the group's own voice list and the choice lists. A missing group,
// template or component ends the call before any of these has been touched.
void SoundDirector::AddVariationToGroup(std::string_view groupName, eng::Ref<eng::AudioClip> clip,
                                        std::string_view variationName, float volume, float pitch) {
    SoundDirector* director = ReadyOrError(text::kAddVoiceNotReady);
    if (director == nullptr) return;
    GroupInfo* info = GroupOrWarning(*director, groupName);
    if (info == nullptr || info->group == nullptr) return;
    if (director->voiceTemplate == nullptr) {
        eng::Debug::LogError(text::kNoVoiceTemplate);
        return;
    }
    // A name already in use brings a warning and nothing more: the voice is still added. Calls
    // that go by name then reach both voices, for example RemoveVariationsFromGroup, which takes
    // out every match.
    if (std::any_of(info->voices.begin(), info->voices.end(),
                    [&](const VoiceInfo& r) { return NameIs(r, variationName); })) {
        LogWarning(Enclose(text::kVoiceExistsBefore, variationName, text::kVoiceExistsAfter));
    }

    const eng::Ref<eng::Transform> groupTransform = info->group->transform();
    const eng::Ref<eng::GameObject> object =
        eng::Instantiate(director->voiceTemplate, groupTransform->position(), eng::Quaternion::identity());
    object->SetName(std::string(variationName));
    object->transform()->SetParent(groupTransform);

    const eng::Ref<eng::AudioSource> source = object->GetComponent<eng::AudioSource>();
    const eng::Ref<SoundVariation> voice = object->GetComponent<SoundVariation>();
    // By now the new object is in the scene and parented to the group, so it has to be destroyed
    // here; otherwise a half-made child would stay under the group with no record pointing to it.
    if (source == nullptr || voice == nullptr) {
        eng::Object::DestroyImmediate(object);
        eng::Debug::LogError(text::kNoVoiceTemplate);
        return;
    }
    source->SetClip(clip);
    source->SetPitch(pitch);
    AddAudioSourcesToRegistry({source});
    voice->DisableUpdater();

    info->voices.emplace_back(source, volume, voice);
    std::vector<eng::Ref<SoundVariation>>& named = info->group->voices;
    // The group's own list gets the voice only when it already has entries and none carries this
    // name. GetVariationLength searches that list and takes the first match, so a second entry of
    // the same name would not be reached there.
    if (!named.empty() && std::none_of(named.begin(), named.end(), [&](const auto& v) {
            return v != nullptr && v->gameObject()->name() == variationName;
        })) {
        named.push_back(voice);
    }
    // The record was appended, so its index is the last one: in a group that had three voices at 0
    // to 2, the new one is 3. Indices already in the choice lists keep their meaning.
    const int index = static_cast<int>(info->voices.size()) - 1;
    std::vector<int>* queue = director->_randomQueues.Find(groupName);
    // Without a queue for the group the other choice lists are left alone too.
    if (queue == nullptr) return;
    queue->push_back(index);
    // The queue, the full list and the remaining list receive the index, so the new voice can be
    // picked. The used list does not, since this voice has not been chosen yet.
    if (std::vector<int>* all = director->_allIndices.Find(groupName)) all->push_back(index);
    if (std::vector<int>* remaining = director->_remainingIndices.Find(groupName))
        remaining->push_back(index);
}

// Removes every voice of that name, duplicates included. Each one is stopped, taken out of the
// resource loader, the choice lists, the records, the group's list and the source registry, and
// its object is destroyed last.
void SoundDirector::RemoveVariationsFromGroup(std::string_view groupName, std::string_view variationName) {
    SoundDirector* director = ReadyOrError(text::kRemoveVoiceNotReady);
    if (director == nullptr) return;
    GroupInfo* info = GroupOrWarning(*director, groupName);
    if (info == nullptr) return;

    // The matches are gathered first because the loop below erases from info->voices, which would
    // invalidate an iteration over that vector.
    std::vector<eng::Ref<SoundVariation>> matches;
    for (const VoiceInfo& record : info->voices) {
        if (NameIs(record, variationName)) matches.push_back(record.voice);
    }
    if (matches.empty()) {
        std::string message(text::kNoVoiceToRemoveBefore);
        message.append(groupName).append(text::kNoVoiceToRemoveMiddle).append(variationName);
        message.append(text::kNoVoiceToRemoveAfter);
        LogWarning(message);
        return;
    }

    for (const eng::Ref<SoundVariation>& match : matches) {
        SoundVariation* voice = match.Get();
        if (voice == nullptr) continue;
        voice->Stop();
        voice->DisableUpdater();
        const eng::Ref<eng::AudioSource> source = voice->Source();
        // The loader is told only about voices whose clip came from a resource file. It is given
        // the clip's name, or an empty one when the source or its clip is missing.
        if (voice->audioOrigin == AudioOrigin::ResourceFile) {
            const eng::AudioClip* clip = source != nullptr ? source->clip().Get() : nullptr;
            AudioResourceLoader::RemoveSourceForResourceClip(clip != nullptr ? clip->name() : std::string(),
                                                             source);
        }
        // The position is looked up afresh for each match, because earlier erases move later
        // records down. Matches at 1 and 3 are erased at 1 and then at 2, and the choice lists are
        // renumbered with the same numbers.
        const auto found = std::find_if(info->voices.begin(), info->voices.end(),
                                        [&](const VoiceInfo& r) { return r.voice.Get() == voice; });
        if (found != info->voices.end()) {
            const int position = static_cast<int>(found - info->voices.begin());
            // Every list, the used one included: a stale index would come back at the next refill.
            RemoveIndex(director->_randomQueues.Find(groupName), position);
            RemoveIndex(director->_allIndices.Find(groupName), position);
            RemoveIndex(director->_remainingIndices.Find(groupName), position);
            RemoveIndex(director->_usedIndices.Find(groupName), position);
            info->voices.erase(found);
        }
        if (SoundGroup* group = info->group.Get()) std::erase(group->voices, match);
        StopCutoffGlide(*voice);
        RemoveAudioSourcesFromRegistry({source});
        // Destruction has to be the last step: the steps above still use the voice and its source.
        eng::Object::Destroy(voice->gameObject());
    }
}

// Swaps the clip on the source of every voice, or of those with the given name. Unlike the volume
// and pitch changes, it does not log when no voice has that name.
void SoundDirector::ChangeVariationClip(std::string_view groupName, bool allVariations,
                                        std::string_view variationName, eng::Ref<eng::AudioClip> clip) {
    SoundDirector* director = ReadyOrError(text::kChangeClipNotReady);
    if (director == nullptr) return;
    GroupInfo* info = GroupOrWarning(*director, groupName);
    if (info == nullptr) return;
    for (std::size_t i = 0; i < info->voices.size(); ++i) {
        VoiceInfo& record = info->voices[i];
        if (!allVariations && !NameIs(record, variationName)) continue;
        // A voice that is playing is stopped before its source gets the new clip, so the swap does
        // not happen under a running sound. The voice is not started again here.
        if (SoundVariation* voice = record.voice.Get(); voice != nullptr && voice->IsPlaying()) voice->Stop();
        if (eng::AudioSource* source = record.source.Get()) source->SetClip(clip);
    }
}

// Loads the clip once and hands it to ChangeVariationClip for all matching voices. Readiness is
// checked before the load, so nothing is loaded in vain when the manager is not ready; an unknown
// group is noticed only after the load, by ChangeVariationClip.
void SoundDirector::ChangeVariationClipFromResources(std::string_view groupName, bool allVariations,
                                                     std::string_view variationName,
                                                     std::string_view resourcePath) {
    if (ReadyOrError(text::kChangeClipNotReady) == nullptr) return;
    const eng::Ref<eng::AudioClip> clip = eng::Resources::Load<eng::AudioClip>(resourcePath);
    if (clip == nullptr) {
        eng::Debug::LogWarning(
            Enclose(text::kNoResourceClipBefore, resourcePath, text::kNoResourceClipAfter));
        // Returning here leaves the voices with their present clips; going on would put an empty
        // clip on their sources.
        return;
    }
    ChangeVariationClip(groupName, allVariations, variationName, clip);
}

void SoundDirector::ChangeVariationVolume(std::string_view groupName, bool allVariations,
                                          std::string_view variationName, float volume) {
    SoundDirector* director = ReadyOrError(text::kChangeVolumeNotReady);
    if (director == nullptr) return;
    GroupInfo* info = GroupOrWarning(*director, groupName);
    if (info == nullptr) return;
    ChangeMatchingVoices(*info, groupName, allVariations, variationName, [volume](VoiceInfo& record) {
        // Both volumes in the record are set together, so an effective value left from before does
        // not outlive the change. The AudioSource itself is not touched here.
        record.baseVolume = volume;
        record.effectiveBase = volume;
    });
}

void SoundDirector::ChangeVariationPitch(std::string_view groupName, bool allVariations,
                                         std::string_view variationName, float pitch) {
    SoundDirector* director = ReadyOrError(text::kChangePitchNotReady);
    if (director == nullptr) return;
    GroupInfo* info = GroupOrWarning(*director, groupName);
    if (info == nullptr) return;
    ChangeMatchingVoices(*info, groupName, allVariations, variationName, [pitch](VoiceInfo& record) {
        // The pitch is written to the voice as its initial pitch and to the source as the current
        // one. The two are checked separately, so a record that has lost one of them still has the
        // other updated.
        if (SoundVariation* voice = record.voice.Get()) voice->initialPitch = pitch;
        if (eng::AudioSource* source = record.source.Get()) source->SetPitch(pitch);
    });
}

// Returns the length of the voice's clip adjusted for the source's pitch, or -1 for every failure,
// so callers must test for a negative result before using it as a time. The voice is looked up in
// the group's own list, not in the records.
float SoundDirector::GetVariationLength(std::string_view groupName, std::string_view variationName) {
    if (ReadyOrError(text::kLengthNotReady) == nullptr) return -1.0f;
    const eng::Ref<SoundGroup> group = FindGroup(groupName);
    if (group == nullptr) return -1.0f;
    const auto found = std::find_if(group->voices.begin(), group->voices.end(), [&](const auto& v) {
        return v != nullptr && v->gameObject()->name() == variationName;
    });
    if (found == group->voices.end()) {
        LogError(LengthMessage(variationName, groupName, text::kLengthMissingAfter));
        return -1.0f;
    }
    SoundVariation& voice = **found;
    // Only a voice that holds its clip directly can be measured; for the other origins the clip
    // may not be loaded yet.
    if (voice.audioOrigin != AudioOrigin::Clip) {
        LogError(LengthMessage(variationName, groupName, text::kLengthLoadedAfter));
        return -1.0f;
    }
    const eng::Ref<eng::AudioSource> source = voice.Source();
    const eng::AudioClip* clip = source != nullptr ? source->clip().Get() : nullptr;
    if (clip == nullptr) {
        LogError(LengthMessage(variationName, groupName, text::kLengthNoClipAfter));
        return -1.0f;
    }
    // AdjustForPitch is reached only with a pitch above zero, because a clip at zero pitch would
    // not advance and has no finite playing time.
    if (source->pitch() <= 0.0f) {
        LogError(LengthMessage(variationName, groupName, text::kLengthNoPitchAfter));
        return -1.0f;
    }
    return AudioHelpers::AdjustForPitch(*source, clip->length());
}

// Peeks at the voice the queue would give next and returns its source. The queue is only read, so
// asking twice without a play in between gives the same answer. Each failure gives an empty
// reference.
eng::Ref<eng::AudioSource> SoundDirector::GetNextSequentialVariation(std::string_view groupName) {
    SoundDirector* director = ReadyOrError(text::kNextVoiceNotReady);
    if (director == nullptr || IsQuitting()) return {};
    GroupInfo* info = director->FindGroupInfo(groupName);
    if (info == nullptr || info->group == nullptr) return {};
    // Order 0 is refused: for a random group the front of the queue is not a sequence the caller
    // could rely on.
    if (info->group->variationOrder == 0) {
        eng::Debug::LogWarning(Enclose(text::kNextVoiceRandomBefore, groupName, text::kNextVoiceRandomAfter));
        return {};
    }
    const std::vector<int>* queue = director->_randomQueues.Find(groupName);
    if (queue == nullptr || queue->empty()) {
        eng::Debug::Log(Enclose(text::kNextVoiceNoQueueBefore, groupName, text::kNextVoiceNoQueueAfter));
        return {};
    }
    const int front = queue->front();
    // The index is checked against the records before use. With four voices 0 to 3 pass, while a
    // negative index or 4 gives an empty reference instead of a read outside the vector.
    if (front < 0 || front >= static_cast<int>(info->voices.size())) return {};
    return info->voices[static_cast<std::size_t>(front)].source;
}

// An unknown group gets no message from this method itself. Records without a voice are skipped
// and the rest work out their spatial blend again.
void SoundDirector::ReapplyGroupSpatialSettings(std::string_view groupName) {
    SoundDirector* director = ReadyOrError(text::kSpatialNotReady);
    if (director == nullptr || FindGroup(groupName) == nullptr) return;
    GroupInfo* info = director->FindGroupInfo(groupName);
    if (info == nullptr) return;
    for (VoiceInfo& record : info->voices) {
        if (SoundVariation* voice = record.voice.Get()) voice->ApplySpatialBlend();
    }
}

void SoundDirector::RouteGroupToMixerGroup(std::string_view groupName,
                                           eng::Ref<eng::AudioMixerGroup> mixerGroup) {
    SoundDirector* director = ReadyOrError(text::kRouteGroupNotReady);
    // Routing is changed only while the application is playing; at other times the call has no
    // effect.
    if (director == nullptr || !eng::Application::isPlaying()) return;
    GroupInfo* info = director->FindGroupInfo(groupName);
    if (info == nullptr) return;
    for (VoiceInfo& record : info->voices) {
        if (eng::AudioSource* source = record.source.Get()) source->SetOutputAudioMixerGroup(mixerGroup);
    }
}

void SoundDirector::UnregisterGroup(std::string_view groupName) {
    SoundDirector* director = ReadyOrError(text::kUnregisterNotReady);
    if (director == nullptr) return;
    const eng::Ref<SoundGroup> group = FindGroup(groupName);
    if (group == nullptr) return;
    // The sources are copied out while the record still exists, because removing the group from
    // _groups takes its voice records along. With the two steps swapped, there would be nothing
    // left to tell the registry.
    std::vector<eng::Ref<eng::AudioSource>> sources;
    if (const GroupInfo* info = director->FindGroupInfo(groupName)) {
        for (const VoiceInfo& record : info->voices) sources.push_back(record.source);
    }
    RemoveAudioSourcesFromRegistry(sources);
    director->_groups.Remove(groupName);
}

}  // namespace audio
