// SoundDirector's voice-level operations: the group stop and fade-out the play path uses, the
// per-transform operations, the queries chain continuation reads and the voice-updater passes.
#include <algorithm>
#include <string>

#include "audio/AudioConstants.h"
#include "audio/AudioHelpers.h"
#include "audio/SoundDirector.h"
#include "audio/SoundGroup.h"
#include "audio/SoundVariation.h"
#include "audio/SoundVariationUpdater.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"

namespace audio {

namespace {

// The function of the same name in SoundDirectorVariations.cpp sits in an unnamed namespace and
// cannot be seen from here, so this file has its own.
std::string Enclose(std::string_view before, std::string_view name, std::string_view after) {
    std::string text(before);
    text.append(name).append(after);
    return text;
}

// Both conditions count: a voice can still remember the transform that triggered it after its
// sound has ended.
bool PlayingFor(const SoundVariation& voice, const eng::Ref<eng::Transform>& t) {
    return voice.IsPlaying() && voice.WasTriggeredBy(t);
}

}  // namespace

// Group commands of the play path.

void SoundDirector::StopGroupVoices(GroupInfo& info) {
    const SoundGroup* group = info.group.Get();
    // Only groups with variationMode 1 pass true as the first argument of Stop. A record whose
    // SoundGroup is gone is stopped as an ordinary one.
    const bool chain = group != nullptr && group->variationMode == 1;
    // By index: a stop may start follow-up sounds, though never in a way that changes this list.
    for (std::size_t i = 0; i < info.voices.size(); ++i) {
        SoundVariation* voice = info.voices[i].voice.Get();
        // During a bulk stop, a voice that was started by the stop itself is spared; otherwise a
        // follow-up sound would be cut off as soon as the walk came to its record.
        if (voice == nullptr || WasStartedDuringBulkStop(*voice)) continue;
        voice->Stop(chain, false);
    }
}

// Without a director the call does nothing and stays silent; a director that does not know the
// group gives a warning. The stopping itself is left to StopGroupVoices.
void SoundDirector::StopSoundGroup(std::string_view groupName) {
    SoundDirector* director = InstanceNoLog().Get();
    if (director == nullptr) return;
    GroupInfo* info = director->_groups.Find(groupName);
    if (info == nullptr) {
        eng::Debug::LogWarning(
            Enclose(text::kStopUnknownGroupBefore, groupName, text::kUnknownGroupOfTransformAfter));
        return;
    }
    StopGroupVoices(*info);
}

void SoundDirector::FadeOutSoundGroup(std::string_view groupName, float fadeTime) {
    SoundDirector* director = InstanceNoLog().Get();
    if (director == nullptr) return;
    GroupInfo* info = director->_groups.Find(groupName);
    if (info == nullptr) {
        eng::Debug::LogWarning(
            Enclose(text::kFadeUnknownGroupBefore, groupName, text::kUnknownGroupOfTransformAfter));
        return;
    }
    // Each voice gets the same fade time, and BeginFadeOut is called whether or not the voice is
    // playing. The walk is by index, as in StopGroupVoices.
    for (std::size_t i = 0; i < info->voices.size(); ++i) {
        if (SoundVariation* voice = info->voices[i].voice.Get()) voice->BeginFadeOut(fadeTime);
    }
}

// Zero can mean an empty queue, a group without a queue or no director; the caller cannot tell
// these apart.
int SoundDirector::GetRandomQueueCount(std::string_view groupName) {
    const SoundDirector* director = InstanceNoLog().Get();
    if (director == nullptr) return 0;
    const std::vector<int>* queue = director->_randomQueues.Find(groupName);
    return queue != nullptr ? static_cast<int>(queue->size()) : 0;
}

// Here -1 stands for an unknown group or a missing director, so that 0 can mean a known group
// without voices.
int SoundDirector::GetGroupVoiceCount(std::string_view groupName) {
    const SoundDirector* director = InstanceNoLog().Get();
    if (director == nullptr) return -1;
    const GroupInfo* info = director->_groups.Find(groupName);
    return info != nullptr ? static_cast<int>(info->voices.size()) : -1;
}

// The pointer leads into the group's own record, not to a copy: changes made through it are
// changes to the group, and it must not be kept beyond the group's removal. Null means an unknown
// group or no director, and logError affects only the first case.
std::vector<VoiceInfo>* SoundDirector::GetGroupVoices(std::string_view groupName, bool logError) {
    SoundDirector* director = InstanceNoLog().Get();
    if (director == nullptr) return nullptr;
    GroupInfo* info = director->_groups.Find(groupName);
    if (info == nullptr) {
        if (logError)
            eng::Debug::LogError(Enclose(text::kUnknownGroupBefore, groupName, text::kUnknownGroupAfter));
        return nullptr;
    }
    return &info->voices;
}

// Per-transform operations.

bool SoundDirector::WasStartedDuringBulkStop(const SoundVariation& voice) {
    const SoundDirector* director = InstanceNoLog().Get();
    // Outside a bulk stop the answer is false whatever the list still holds, so entries left from
    // the last bulk stop do not shield voices from an ordinary stop.
    if (director == nullptr || !director->_isBulkStopping) return false;
    const auto& started = director->_voicesStartedDuringStop;
    // Voices are compared by address, so two voices with the same name are not confused.
    return std::any_of(started.begin(), started.end(),
                       [&](const eng::Ref<SoundVariation>& v) { return v.Get() == &voice; });
}

// Taking the condition as an argument lets a caller forward its decision without a branch of its
// own. A voice that no longer exists is passed over.
void SoundDirector::ContinueChainIf(bool flag, eng::Ref<SoundVariation> voice, std::optional<float> pitch,
                                    eng::Ref<eng::Transform> t, bool attach, float volumePercentage) {
    if (!flag) return;
    if (SoundVariation* v = voice.Get()) v->ContinueChain(pitch, t, attach, volumePercentage);
}

void SoundDirector::ApplyToVariationsOfTransform(const eng::Ref<eng::Transform>& t,
                                                 std::vector<VoiceInfo>& voices, TransformAction action) {
    // A missing transform names no sound: without this every 2D voice (no transform) would match.
    if (t == nullptr) return;
    // The group is looked up once, at the first voice that matches, and reused for the rest. This
    // relies on all records in the list belonging to one group, and it saves the lookup for the
    // many groups in which the transform has no voice.
    const SoundGroup* group = nullptr;
    bool groupLooked = false;
    for (std::size_t i = 0; i < voices.size(); ++i) {
        SoundVariation* voice = voices[i].voice.Get();
        if (voice == nullptr || !voice->WasTriggeredBy(t)) continue;
        if (!groupLooked) {
            group = FindGroup(voice->GroupName(), false).Get();
            groupLooked = true;
        }
        switch (action) {
            case TransformAction::Stop:
                // This break leaves the switch, not the loop, so the voices after a spared one are
                // still handled.
                if (WasStartedDuringBulkStop(*voice)) break;
                voice->Stop(group != nullptr && group->variationMode == 1, false);
                break;
            case TransformAction::Pause:
                voice->Pause();
                break;
            case TransformAction::Resume:
                // Play is called only on a source that is paused. Without the check, resuming
                // would also start the transform's voices that had already finished.
                if (eng::AudioSource* source = voices[i].source.Get(); AudioHelpers::IsSourcePaused(source)) {
                    source->Play();
                }
                break;
        }
    }
}

namespace {

// The group's voice records for a per-transform command; an unknown group warns (switchable).
std::vector<VoiceInfo>* TransformGroupVoices(std::string_view groupName) {
    std::vector<VoiceInfo>* voices = SoundDirector::GetGroupVoices(groupName, false);
    // GetGroupVoices returns null for a missing director too. The extra check keeps the warning
    // for the case where a director exists and does not know the group.
    if (voices == nullptr && SoundDirector::InstanceExists()) {
        SoundDirector::LogWarning(Enclose(text::kUnknownGroupBefore, groupName, text::kUnknownGroupAfter));
    }
    return voices;
}

}  // namespace

// This does not count as a bulk stop: the flag is left as it is, so follow-up sounds are spared
// only if a bulk stop is already running around this call.
void SoundDirector::StopSoundGroupOfTransform(eng::Ref<eng::Transform> t, std::string_view groupName) {
    if (std::vector<VoiceInfo>* voices = TransformGroupVoices(groupName)) {
        ApplyToVariationsOfTransform(t, *voices, TransformAction::Stop);
    }
}

void SoundDirector::PauseSoundGroupOfTransform(eng::Ref<eng::Transform> t, std::string_view groupName) {
    if (std::vector<VoiceInfo>* voices = TransformGroupVoices(groupName)) {
        ApplyToVariationsOfTransform(t, *voices, TransformAction::Pause);
    }
}

void SoundDirector::ResumeSoundGroupOfTransform(eng::Ref<eng::Transform> t, std::string_view groupName) {
    if (std::vector<VoiceInfo>* voices = TransformGroupVoices(groupName)) {
        ApplyToVariationsOfTransform(t, *voices, TransformAction::Resume);
    }
}

// Stops the transform's voices group by group. A stop in an early group may start a follow-up in a
// later one, and the flag together with the list of started voices keeps the same walk from
// silencing it.
void SoundDirector::StopAllSoundsOfTransform(eng::Ref<eng::Transform> t) {
    SoundDirector* director = InstanceNoLog().Get();
    if (director == nullptr) return;
    // The list must be emptied before the walk. A voice left in it from the previous bulk stop
    // would be taken for a new follow-up and would go on playing.
    director->_voicesStartedDuringStop.clear();
    director->_isBulkStopping = true;
    for (auto& [name, info] : director->_groups)
        ApplyToVariationsOfTransform(t, info.voices, TransformAction::Stop);
    // The flag has to be lowered again, or later single-group stops would keep sparing the voices
    // in the list.
    director->_isBulkStopping = false;
}

// No bulk flag is needed here, since the list of started voices is consulted only for the Stop
// action.
void SoundDirector::PauseAllSoundsOfTransform(eng::Ref<eng::Transform> t) {
    SoundDirector* director = InstanceNoLog().Get();
    if (director == nullptr) return;
    for (auto& [name, info] : director->_groups)
        ApplyToVariationsOfTransform(t, info.voices, TransformAction::Pause);
}

void SoundDirector::ResumeAllSoundsOfTransform(eng::Ref<eng::Transform> t) {
    SoundDirector* director = InstanceNoLog().Get();
    if (director == nullptr) return;
    for (auto& [name, info] : director->_groups) {
        ApplyToVariationsOfTransform(t, info.voices, TransformAction::Resume);
    }
}

namespace {

// Applies the action to the transform's voices of every group routed to the bus.
void ApplyOnBus(NameMap<GroupInfo>& groups, const eng::Ref<eng::Transform>& t, int busIndex,
                SoundDirector::TransformAction action) {
    for (auto& [name, info] : groups) {
        const SoundGroup* group = info.group.Get();
        // The bus index is kept on the SoundGroup, so a record whose group is gone cannot be
        // assigned to a bus and is skipped.
        if (group == nullptr || group->busIndex != busIndex) continue;
        SoundDirector::ApplyToVariationsOfTransform(t, info.voices, action);
    }
}

}  // namespace

// Works like StopAllSoundsOfTransform, with the same clearing, raising and lowering of the flag,
// but walks only the groups on one bus.
void SoundDirector::StopBusOfTransform(eng::Ref<eng::Transform> t, std::string_view busName) {
    SoundDirector* director = InstanceNoLog().Get();
    if (director == nullptr) return;
    const int busIndex = GetBusIndex(busName, true);
    // An unknown bus ends the call before the list is cleared and the flag raised, so bulk-stop
    // state is untouched.
    if (busIndex < 0) return;
    director->_voicesStartedDuringStop.clear();
    director->_isBulkStopping = true;
    ApplyOnBus(director->_groups, t, busIndex, TransformAction::Stop);
    director->_isBulkStopping = false;
}

void SoundDirector::PauseBusOfTransform(eng::Ref<eng::Transform> t, std::string_view busName) {
    SoundDirector* director = InstanceNoLog().Get();
    if (director == nullptr) return;
    const int busIndex = GetBusIndex(busName, true);
    if (busIndex >= 0) ApplyOnBus(director->_groups, t, busIndex, TransformAction::Pause);
}

void SoundDirector::ResumeBusOfTransform(eng::Ref<eng::Transform> t, std::string_view busName) {
    SoundDirector* director = InstanceNoLog().Get();
    if (director == nullptr) return;
    const int busIndex = GetBusIndex(busName, true);
    if (busIndex >= 0) ApplyOnBus(director->_groups, t, busIndex, TransformAction::Resume);
}

void SoundDirector::FadeOutSoundGroupOfTransform(eng::Ref<eng::Transform> t, std::string_view groupName,
                                                 float fadeTime) {
    std::vector<VoiceInfo>* voices = TransformGroupVoices(groupName);
    // The group is looked up before the transform is tested, so an unknown group still warns when
    // the transform is null. The null test is needed here because this method does not go through
    // ApplyToVariationsOfTransform, which has its own.
    if (voices == nullptr || t == nullptr) return;
    for (std::size_t i = 0; i < voices->size(); ++i) {
        SoundVariation* voice = (*voices)[i].voice.Get();
        if (voice != nullptr && voice->WasTriggeredBy(t)) voice->BeginFadeOut(fadeTime);
    }
}

// Searches every group and returns copies of the voice references, so the result can be walked
// while voices are being stopped. The null test keeps voices without a transform from matching.
std::vector<eng::Ref<SoundVariation>> SoundDirector::GetAllPlayingVariationsOfTransform(
    eng::Ref<eng::Transform> t) {
    std::vector<eng::Ref<SoundVariation>> found;
    // Room for 32 entries is set aside up front, so the vector does not have to grow until a 33rd
    // voice is found.
    found.reserve(32);
    const SoundDirector* director = InstanceNoLog().Get();
    if (director == nullptr || t == nullptr) return found;
    for (const auto& [name, info] : director->_groups) {
        for (const VoiceInfo& record : info.voices) {
            const SoundVariation* voice = record.voice.Get();
            if (voice != nullptr && PlayingFor(*voice, t)) found.push_back(record.voice);
        }
    }
    return found;
}

// Answers false for an unknown group, after a warning, and for a null transform. The search ends
// at the first voice that fits.
bool SoundDirector::IsTransformPlayingGroup(std::string_view groupName, eng::Ref<eng::Transform> t) {
    const std::vector<VoiceInfo>* voices = TransformGroupVoices(groupName);
    if (voices == nullptr || t == nullptr) return false;
    return std::any_of(voices->begin(), voices->end(), [&](const VoiceInfo& record) {
        const SoundVariation* voice = record.voice.Get();
        return voice != nullptr && PlayingFor(*voice, t);
    });
}

std::vector<eng::Ref<SoundVariation>> SoundDirector::GetAllPlayingVariations() {
    std::vector<eng::Ref<SoundVariation>> found;
    const SoundDirector* director = InstanceNoLog().Get();
    if (director == nullptr) return found;
    for (const auto& [name, info] : director->_groups) {
        for (const VoiceInfo& record : info.voices) {
            const SoundVariation* voice = record.voice.Get();
            if (voice != nullptr && voice->IsPlaying()) found.push_back(record.voice);
        }
    }
    return found;
}

// Goes by the bus of each group, so a voice counts through its group's routing. An unknown bus and
// a bus with nothing playing both give an empty list.
std::vector<eng::Ref<SoundVariation>> SoundDirector::GetPlayingVariationsOfBus(std::string_view busName) {
    std::vector<eng::Ref<SoundVariation>> found;
    const SoundDirector* director = InstanceNoLog().Get();
    if (director == nullptr) return found;
    const int busIndex = GetBusIndex(busName, false);
    if (busIndex < 0) return found;
    for (const auto& [name, info] : director->_groups) {
        const SoundGroup* group = info.group.Get();
        if (group == nullptr || group->busIndex != busIndex) continue;
        for (const VoiceInfo& record : info.voices) {
            const SoundVariation* voice = record.voice.Get();
            if (voice != nullptr && voice->IsPlaying()) found.push_back(record.voice);
        }
    }
    return found;
}

std::vector<eng::Ref<SoundVariation>> SoundDirector::GetVariationsOfTransforms(
    const std::vector<eng::Ref<eng::Transform>>& transforms) {
    std::vector<eng::Ref<SoundVariation>> found;
    const SoundDirector* director = InstanceNoLog().Get();
    if (director == nullptr) return found;
    for (const auto& [name, info] : director->_groups) {
        for (const VoiceInfo& record : info.voices) {
            const SoundVariation* voice = record.voice.Get();
            // Unlike the queries above, this one does not ask whether the voice is playing, so
            // voices that have finished can be in the result.
            if (voice != nullptr && voice->IsTriggeredByAny(transforms)) found.push_back(record.voice);
        }
    }
    return found;
}

// Voice updaters.

void SoundDirector::RegisterUpdater(eng::Ref<SoundVariationUpdater> updater) {
    SoundDirector* director = InstanceNoLog().Get();
    if (director == nullptr) return;
    auto& list = director->_voiceUpdaters;
    // An updater is entered once however often it registers; a second entry would make it run
    // twice in the same pass. New ones go to the end, so they run in order of registration.
    if (std::find(list.begin(), list.end(), updater) == list.end()) list.push_back(updater);
}

// Takes a plain reference and compares addresses, so an updater can pass itself without holding a
// Ref. If it is not in the list, nothing happens.
void SoundDirector::UnregisterUpdater(const SoundVariationUpdater& updater) {
    SoundDirector* director = InstanceNoLog().Get();
    if (director == nullptr) return;
    std::erase_if(director->_voiceUpdaters,
                  [&](const eng::Ref<SoundVariationUpdater>& u) { return u.Get() == &updater; });
}

// Runs each enabled updater once and drops the missing or disabled ones from the list afterwards.
// With A, B and C registered, B disabled and A registering D during its step, this pass runs A and
// C, and the list ends as A, C, D; D has its first step in the next pass.
void SoundDirector::RunVoiceUpdaters() {
    _updaterScratch.clear();
    // A step may stop voices, which enables, disables or unregisters updaters: walk a snapshot.
    _updaterSnapshot.assign(_voiceUpdaters.begin(), _voiceUpdaters.end());
    for (const eng::Ref<SoundVariationUpdater>& ref : _updaterSnapshot) {
        SoundVariationUpdater* updater = ref.Get();
        // The state is read just before the step, not when the snapshot was taken, so an updater
        // disabled by an earlier step of the same pass is no longer run.
        if (updater != nullptr && updater->enabled()) {
            updater->ManagerUpdate();
        } else {
            _updaterScratch.push_back(ref);
        }
    }
    // The entry is searched for again because a step may have unregistered it already. Only the
    // dropped entries are erased, so updaters added during the pass stay in the list.
    for (const eng::Ref<SoundVariationUpdater>& ref : _updaterScratch) {
        const auto found = std::find(_voiceUpdaters.begin(), _voiceUpdaters.end(), ref);
        if (found != _voiceUpdaters.end()) _voiceUpdaters.erase(found);
    }
    // Clearing lets go of the references but keeps the vector's storage, so the next pass can
    // usually fill it without allocating.
    _updaterSnapshot.clear();
}

// updaterMode 0 drives the updaters from LateUpdate, so a voice played in any Update is scheduled in the
// same frame; 1 drives them from FixedUpdate.
void SoundDirector::LateUpdate() {
    // The two modes exclude each other, so the updaters are not driven from both callbacks. With a
    // value other than 0 or 1 neither callback runs them.
    if (updaterMode == 0) RunVoiceUpdaters();
}

void SoundDirector::FixedUpdate() {
    if (updaterMode == 1) RunVoiceUpdaters();
}

// Occlusion queue.

void SoundDirector::QueueOcclusionCheck(eng::Ref<SoundVariationUpdater> updater) {
    SoundDirector* director = InstanceNoLog().Get();
    if (director == nullptr || updater == nullptr) return;
    auto& queue = director->_occlusionQueue;
    // An updater that is still waiting is not queued again, so one voice asking every frame takes
    // up a single place. Once it has been dequeued it may queue again.
    if (queue.any([&](const eng::Ref<SoundVariationUpdater>& u) { return u == updater; })) return;
    queue.push(updater);
}

// Also false when there is no director, so a loop that dequeues while this is true ends in that
// case too.
bool SoundDirector::HasQueuedOcclusionChecks() {
    const SoundDirector* director = InstanceNoLog().Get();
    return director != nullptr && !director->_occlusionQueue.empty();
}

// Hands out one updater per call and takes it off the queue. The empty test comes before pop, and
// an empty reference tells the caller that nothing is waiting.
eng::Ref<SoundVariationUpdater> SoundDirector::DequeueOcclusionCheck() {
    SoundDirector* director = InstanceNoLog().Get();
    if (director == nullptr || director->_occlusionQueue.empty()) return {};
    return director->_occlusionQueue.pop();
}

}  // namespace audio
