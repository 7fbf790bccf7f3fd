// SoundDirector's play decision: readiness, retrigger, voice and bus limits, the choice of a voice, its
// position and volume, and what a play triggers (linked groups, a custom event).
#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "audio/AudioConstants.h"
#include "audio/AudioHelpers.h"
#include "audio/AudioPrioritizer.h"
#include "audio/SoundBus.h"
#include "audio/SoundDirector.h"
#include "audio/SoundGroup.h"
#include "audio/SoundPlayed.h"
#include "audio/SoundVariation.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/runtime/Containers.h"
#include "engine/core/runtime/NumberText.h"
#include "engine/math/Random.h"

namespace audio {

namespace {

// One sound-log line from its parts; callers build it only when logging is on.
template <class... Parts>
void SoundLog(const Parts&... parts) {
    // The comma fold appends the parts strictly left to right, so the text reads in the order the
    // caller gives. Each part must be something std::string can append, which is why callers turn
    // numbers into text with eng::FormatInt first.
    std::string line;
    (line.append(parts), ...);
    SoundDirector::LogSoundEvent(line);
}

// Removes only the first match and keeps the order of the rest. A value that is not in the list is
// no error, so PlaySoundCore can call it without checking that the index is still there.
void RemoveFirst(std::vector<int>& list, int value) {
    const auto found = std::find(list.begin(), list.end(), value);
    if (found != list.end()) list.erase(found);
}

bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Falls back from the voice to the audio source, so a record can still be matched by name after
// its voice component is gone. With neither left the name is empty.
const std::string& RecordName(const VoiceInfo& record) {
    // The function returns a reference, so the empty fallback needs static storage to outlive the
    // call.
    static const std::string none;
    if (const SoundVariation* voice = record.voice.Get()) return voice->gameObject()->name();
    if (const eng::AudioSource* source = record.source.Get()) return source->gameObject()->name();
    return none;
}

// The record's voice, fetched again from its source object when the voice was destroyed; null when both
// are gone (or while quitting).
SoundVariation* LiveVoice(VoiceInfo& record) {
    if (SoundVariation* voice = record.voice.Get()) return voice;
    if (SoundDirector::IsQuitting()) return nullptr;
    const eng::AudioSource* source = record.source.Get();
    if (source == nullptr) return nullptr;
    // The fetched voice is stored back in the record, so later calls take the first branch and
    // PlayVariation can dereference record.voice directly.
    record.voice = source->gameObject()->GetComponent<SoundVariation>();
    return record.voice.Get();
}

// Fills the fields shared by the public play calls; position, attach and the loop flags keep their
// SoundPlayRequest defaults until the caller sets them. volumePercentage is a factor and not a 0
// to 100 figure: PlayVariation multiplies by it, so 0.5 halves the volume.
SoundPlayRequest MakeRequest(std::string_view groupName, float volumePercentage, std::optional<float> pitch,
                             float delay, std::string_view variationName, std::optional<double> scheduledTime,
                             eng::Ref<eng::Transform> sourceTransform = {}) {
    SoundPlayRequest request;
    request.groupName = groupName;
    request.volumePercentage = volumePercentage;
    request.pitch = pitch;
    request.delay = delay;
    request.variationName = variationName;
    request.scheduledTime = scheduledTime;
    request.sourceTransform = sourceTransform;
    return request;
}

}  // namespace

// Public operations.

bool SoundDirector::IsOutcomeSuccess(const std::optional<PlaySoundOutcome>& outcome) {
    // An empty outcome means the play was refused. A delayed play has played false and scheduled
    // true, and still counts as a success.
    return outcome.has_value() && (outcome->played || outcome->scheduled);
}

// Gate for the public calls: a manager that exists but is not ready is reported as an error naming
// the group, while a missing manager gives an empty result without a message. PlaySoundCore
// repeats both checks silently because linked plays enter it directly.
std::optional<PlaySoundOutcome> SoundDirector::PlayPublic(SoundPlayRequest& request) {
    const SoundDirector* director = InstanceNoLog().Get();
    if (director == nullptr) return std::nullopt;
    if (!director->_isReady) {
        std::string message(text::kNotReadyBefore);
        message.append(request.groupName).append(text::kNotReadyAfter);
        eng::Debug::LogError(message);
        return std::nullopt;
    }
    return PlaySoundCore(request);
}

std::optional<PlaySoundOutcome> SoundDirector::PlaySound(std::string_view groupName, float volumePercentage,
                                                         std::optional<float> pitch, float delay,
                                                         std::string_view variationName,
                                                         std::optional<double> scheduledTime,
                                                         bool isChainLoop, bool noLoop) {
    SoundPlayRequest request =
        MakeRequest(groupName, volumePercentage, pitch, delay, variationName, scheduledTime);
    request.isChainLoop = isChainLoop;
    request.noLoop = noLoop;
    return PlayPublic(request);
}

bool SoundDirector::PlaySoundAndCheck(std::string_view groupName, float volumePercentage,
                                      std::optional<float> pitch, float delay, std::string_view variationName,
                                      std::optional<double> scheduledTime) {
    SoundPlayRequest request =
        MakeRequest(groupName, volumePercentage, pitch, delay, variationName, scheduledTime);
    // No voice handle is needed for a yes or no answer, so PlaySoundCore returns a plain played
    // outcome on success. IsOutcomeSuccess then gives true for a delayed play as well.
    request.wantOutcome = false;
    return IsOutcomeSuccess(PlayPublic(request));
}

std::optional<PlaySoundOutcome> SoundDirector::PlaySound3DAtPosition(std::string_view groupName,
                                                                     const eng::Vector3& position,
                                                                     float volumePercentage,
                                                                     std::optional<float> pitch, float delay,
                                                                     std::string_view variationName,
                                                                     std::optional<double> scheduledTime) {
    SoundPlayRequest request =
        MakeRequest(groupName, volumePercentage, pitch, delay, variationName, scheduledTime);
    request.position = position;
    // The flag is what makes PlayVariation use the position; the vector alone could not tell a
    // play at the origin from a play without a position.
    request.usePosition = true;
    return PlayPublic(request);
}

bool SoundDirector::PlaySound3DAtPositionAndCheck(std::string_view groupName, const eng::Vector3& position,
                                                  float volumePercentage, std::optional<float> pitch,
                                                  float delay, std::string_view variationName,
                                                  std::optional<double> scheduledTime) {
    SoundPlayRequest request =
        MakeRequest(groupName, volumePercentage, pitch, delay, variationName, scheduledTime);
    request.position = position;
    request.usePosition = true;
    request.wantOutcome = false;
    return IsOutcomeSuccess(PlayPublic(request));
}

// Without the attach flag the voice is moved to where the transform is at the moment of the play
// and does not move with it afterwards.
std::optional<PlaySoundOutcome> SoundDirector::PlaySoundAtTransform(
    std::string_view groupName, eng::Ref<eng::Transform> at, float volumePercentage,
    std::optional<float> pitch, float delay, std::string_view variationName,
    std::optional<double> scheduledTime, bool isChainLoop, bool noLoop) {
    SoundPlayRequest request =
        MakeRequest(groupName, volumePercentage, pitch, delay, variationName, scheduledTime, at);
    request.isChainLoop = isChainLoop;
    request.noLoop = noLoop;
    return PlayPublic(request);
}

bool SoundDirector::PlaySoundAtTransformAndCheck(std::string_view groupName, eng::Ref<eng::Transform> at,
                                                 float volumePercentage, std::optional<float> pitch,
                                                 float delay, std::string_view variationName,
                                                 std::optional<double> scheduledTime) {
    SoundPlayRequest request =
        MakeRequest(groupName, volumePercentage, pitch, delay, variationName, scheduledTime, at);
    request.wantOutcome = false;
    return IsOutcomeSuccess(PlayPublic(request));
}

std::optional<PlaySoundOutcome> SoundDirector::PlaySoundFollowingTransform(
    std::string_view groupName, eng::Ref<eng::Transform> follow, float volumePercentage,
    std::optional<float> pitch, float delay, std::string_view variationName,
    std::optional<double> scheduledTime, bool isChainLoop, bool noLoop) {
    SoundPlayRequest request =
        MakeRequest(groupName, volumePercentage, pitch, delay, variationName, scheduledTime, follow);
    // Makes PlayVariation hand the transform to the voice as its follow target instead of copying
    // its position once.
    request.attach = true;
    request.isChainLoop = isChainLoop;
    request.noLoop = noLoop;
    return PlayPublic(request);
}

bool SoundDirector::PlaySoundFollowingTransformAndCheck(std::string_view groupName,
                                                        eng::Ref<eng::Transform> follow,
                                                        float volumePercentage, std::optional<float> pitch,
                                                        float delay, std::string_view variationName,
                                                        std::optional<double> scheduledTime) {
    SoundPlayRequest request =
        MakeRequest(groupName, volumePercentage, pitch, delay, variationName, scheduledTime, follow);
    request.attach = true;
    request.wantOutcome = false;
    return IsOutcomeSuccess(PlayPublic(request));
}

// Play and wait.

eng::Routine SoundDirector::WaitForVoice(std::string groupName, std::optional<PlaySoundOutcome> outcome,
                                         std::function<void()> onDone) {
    (void)groupName;
    if (!outcome.has_value() || outcome->voice == nullptr) co_return;
    // The flag is shared between the routine and the event handler, so it stays valid for
    // whichever of the two lives longer.
    const std::shared_ptr<bool> done = std::make_shared<bool>(false);
    outcome->voice->SoundFinished.Add([done] { *done = true; });
    while (!*done) co_yield eng::WaitForEndOfFrame{};
    if (onDone) onDone();
}

namespace {

// Whether a play-and-wait may play: a manager exists and is ready (else an error naming the group).
bool CanPlayAndWait(std::string_view groupName) {
    if (!SoundDirector::InstanceExists()) return false;
    if (SoundDirector::IsReady()) return true;
    std::string message(text::kPlayWaitNotReady);
    message.append(groupName);
    eng::Debug::LogError(message);
    return false;
}

}  // namespace

// Strings are owned copies here, unlike the views of the plain play calls, because the coroutine
// body can run after the caller's text is gone. The last argument passed to PlaySound sets noLoop,
// since the wait ends only when the voice reports that it finished.
eng::Routine SoundDirector::PlaySoundAndWait(std::string groupName, float volumePercentage,
                                             std::optional<float> pitch, float delay,
                                             std::string variationName, std::function<void()> onDone) {
    if (!CanPlayAndWait(groupName)) co_return;
    std::optional<PlaySoundOutcome> outcome =
        PlaySound(groupName, volumePercentage, pitch, delay, variationName, std::nullopt, false, true);
    // The outcome and the callback are moved into the nested wait, so neither may be used after
    // this point.
    co_yield WaitForVoice(groupName, std::move(outcome), std::move(onDone));
}

eng::Routine SoundDirector::PlaySoundAtTransformAndWait(std::string groupName, eng::Ref<eng::Transform> at,
                                                        float volumePercentage, std::optional<float> pitch,
                                                        float delay, std::string variationName,
                                                        std::optional<double> scheduledTime,
                                                        std::function<void()> onDone) {
    if (!CanPlayAndWait(groupName)) co_return;
    std::optional<PlaySoundOutcome> outcome = PlaySoundAtTransform(
        groupName, at, volumePercentage, pitch, delay, variationName, scheduledTime, false, true);
    co_yield WaitForVoice(groupName, std::move(outcome), std::move(onDone));
}

eng::Routine SoundDirector::PlaySoundFollowingTransformAndWait(
    std::string groupName, eng::Ref<eng::Transform> follow, float volumePercentage,
    std::optional<float> pitch, float delay, std::string variationName, std::optional<double> scheduledTime,
    std::function<void()> onDone) {
    if (!CanPlayAndWait(groupName)) co_return;
    std::optional<PlaySoundOutcome> outcome = PlaySoundFollowingTransform(
        groupName, follow, volumePercentage, pitch, delay, variationName, scheduledTime, false, true);
    co_yield WaitForVoice(groupName, std::move(outcome), std::move(onDone));
}

// The decision.

void SoundDirector::RecordPlay(GroupInfo& info) {
    info.lastPlayTime = eng::Time::unscaledTime();
    info.lastPlayFrame = AudioHelpers::FrameCount();
}

// Runs the checks from cheap to costly, picks a voice, and lets PlayVariation start it, trying
// other voices when that one refuses. An empty result means nothing was started. Besides
// PlayPublic, PlayLinkedGroups calls this too, so it must cope with any group name, including an
// empty one.
std::optional<PlaySoundOutcome> SoundDirector::PlaySoundCore(const SoundPlayRequest& request) {
    SoundDirector* director = InstanceNoLog().Get();
    if (director == nullptr || !director->_isReady) return std::nullopt;
    const std::string_view name = request.groupName;
    if (name.empty() || name == text::kNoSelectionName) return std::nullopt;

    GroupInfo* info = director->_groups.Find(name);
    if (info == nullptr) {
        std::string message(text::kPlayUnknownGroupBefore);
        message.append(name).append(text::kPlayUnknownGroupAfter);
        if (const eng::Transform* source = request.sourceTransform.Get()) {
            message.append(text::kPlayUnknownGroupSource)
                .append(source->gameObject()->name())
                .append(text::kQuoteEnd);
        }
        LogWarning(message);
        return std::nullopt;
    }
    // A group reference that is gone, or a group without voices, gets one more lookup before the
    // play gives up. The group is read from the record again afterwards.
    if (info->group == nullptr || info->group->voices.empty()) FindGroup(name, false);
    SoundGroup* group = info->group.Get();
    if (group == nullptr) return std::nullopt;
    const std::string& groupName = group->GroupName();

    // Asked once and reused for every message below. The mute and solo tests that follow only
    // write to the log: a muted or unsoloed group still goes through the whole decision.
    const bool log = ShouldLogGroup(*group);
    if (log) {
        if (director->groupsMuted) {
            SoundLog(text::kLogMixerMuted, groupName);
        } else if (group->isMuted) {
            SoundLog(text::kLogGroupMuted, groupName);
        }
        if (!director->_soloedGroups.empty() &&
            std::find(director->_soloedGroups.begin(), director->_soloedGroups.end(), info->group) ==
                director->_soloedGroups.end()) {
            SoundLog(text::kLogNotSoloed, groupName);
        }
    }
    info->playedWhileWarming = director->_isWarming;

    // Only groups in mode 0 have a retrigger limit. By frames, with retriggerFrames 5 and a last
    // play at frame 100, a play at frame 104 is refused (4 is less than 5) and one at frame 105
    // passes. By seconds, with 0.5 and a last play at 10.0, times before 10.5 are refused.
    if (group->variationMode == 0) {
        bool refused = false;
        if (group->retriggerLimitMode == 1) {
            refused = AudioHelpers::FrameCount() - info->lastPlayFrame < group->retriggerFrames;
        } else if (group->retriggerLimitMode == 2) {
            // The last play's unscaled frame time against the real time now.
            refused = group->retriggerSeconds > 0.0f &&
                      info->lastPlayTime + group->retriggerSeconds > eng::Time::realtimeSinceStartup();
        }
        if (refused) {
            if (log) SoundLog(text::kLogRetrigger, groupName);
            return std::nullopt;
        }
    }
    // Recorded before the voice and bus limits are checked, so a play refused further down still
    // opens a new retrigger window. A play refused by the retrigger check itself does not, or
    // steady requests would keep the group silent for good.
    RecordPlay(*info);

    if (info->voices.empty()) {
        if (log) SoundLog(text::kLogNoVoices, groupName);
        return std::nullopt;
    }
    const bool logOut = log || director->logOutOfVoices;
    // Counts sources that are playing now and stops as soon as the limit is reached. With
    // voiceLimit 3 the third playing source refuses the request, so a fourth voice never starts by
    // this path.
    if (group->variationMode == 0 && group->limitVoices) {
        int playing = 0;
        for (const VoiceInfo& record : info->voices) {
            const eng::AudioSource* source = record.source.Get();
            if (source == nullptr || !source->isPlaying()) continue;
            if (++playing >= group->voiceLimit) {
                if (logOut) SoundLog(text::kLogOutOfVoices, groupName);
                return std::nullopt;
            }
        }
    }
    // A full bus either refuses the play or, with stopOldest, gives up its oldest voice. The limit
    // is not checked again after the steal: the stolen voice fades out while the new one starts.
    if (const SoundBus* bus = group->Bus(); bus != nullptr && bus->IsVoiceLimitReached()) {
        if (!bus->stopOldest) {
            if (logOut) SoundLog(text::kLogOutOfVoices, groupName);
            return std::nullopt;
        }
        StealVoiceOnBus(bus->name);
    }

    const bool named = !request.variationName.empty();
    // Set only when the index came from the front of the random queue. It stays empty for a single
    // or a named voice, which tells UpdateChoiceState to leave the queue alone.
    std::optional<int> chosenPosition;
    int chosenIndex = 0;
    // A group with one voice uses index 0 without consulting the queue, and a requested variation
    // name is not compared either.
    if (info->voices.size() == 1) {
        if (log) SoundLog(text::kLogSingleVoice, groupName);
    } else if (named) {
        // Several records may share one name, so the search goes on past busy ones to the first
        // available voice. matched separates a name that does not exist from one whose voices are
        // all busy, which get different messages.
        bool matched = false;
        int found = -1;
        for (std::size_t i = 0; i < info->voices.size(); ++i) {
            VoiceInfo& record = info->voices[i];
            if (RecordName(record) != request.variationName) continue;
            matched = true;
            SoundVariation* voice = LiveVoice(record);
            if (voice != nullptr && voice->IsAvailable()) {
                found = static_cast<int>(i);
                break;
            }
        }
        if (!matched) {
            if (log)
                SoundLog(text::kLogNoNamedVoiceBefore, request.variationName, text::kLogNoNamedVoiceAfter,
                         groupName);
            return std::nullopt;
        }
        if (found < 0) {
            if (logOut) SoundLog(text::kLogNamedVoiceBusy, groupName);
            return std::nullopt;
        }
        chosenIndex = found;
        if (log) SoundLog(text::kLogNamedVoice, groupName);
    } else {
        std::vector<int>* queue = director->_randomQueues.Find(name);
        if (queue == nullptr || queue->empty()) {
            std::string message(text::kNoQueueBefore);
            message.append(groupName).append(text::kNoQueueAfter);
            eng::Debug::Log(message);
            return std::nullopt;
        }
        // The front index is only read here. UpdateChoiceState removes it once the play went
        // through, so a play that fails keeps the same voice next in turn.
        chosenIndex = queue->front();
        chosenPosition = 0;
        // The warm-up leaves the whole choice state as start-up built it.
        std::vector<int>* remaining = director->_isWarming ? nullptr : director->_remainingIndices.Find(name);
        // The remaining list holds the voices still worth trying in the retry loop, so the one
        // about to be tried is taken out.
        if (remaining != nullptr) RemoveFirst(*remaining, chosenIndex);
        if (log) SoundLog(text::kLogQueueIndex, eng::FormatInt(chosenIndex), text::kLogOfGroup, groupName);
    }

    VoiceInfo* record = &eng::At(info->voices, chosenIndex);
    SoundVariation* voice = LiveVoice(*record);
    if (voice == nullptr) return std::nullopt;

    const eng::AudioSource* chosenSource = record->source.Get();
    const bool noClip =
        voice->audioOrigin == AudioOrigin::Clip && chosenSource != nullptr && chosenSource->clip() == nullptr;
    // Range(0, 100) gives 0 to 99, so a probability of 30 plays on 0 to 29 and fails on 30 to 99.
    // At 100, or when the clip is missing, no random number is drawn.
    const bool chanceFailed =
        !noClip && voice->probabilityToPlay < 100 && eng::Random::Range(0, 100) >= voice->probabilityToPlay;
    // A skipped voice still uses up its turn, so the next play moves on to another one instead of
    // meeting the same missing clip again. In a chain, ContinueChain is called so that one skipped
    // link does not end the chain.
    if (noClip || chanceFailed) {
        if (log)
            SoundLog(noClip ? text::kLogNoClip : text::kLogChanceFailed, voice->gameObject()->name(),
                     text::kLogOfGroup, groupName);
        // The warm-up leaves the choice state alone here too.
        if (!director->_isWarming) UpdateChoiceState(name, *info, named, chosenPosition);
        if (request.isChainLoop || group->variationMode == 1) {
            voice->ContinueChain(request.pitch, request.sourceTransform, request.attach,
                                 request.volumePercentage);
        }
        return std::nullopt;
    }

    // Mode 2 silences what the group is already playing before the new voice starts. This must
    // come before PlayVariation, or the new voice would be stopped along with the old ones.
    if (group->variationMode == 2) {
        if (group->fadeInsteadOfStop) {
            FadeOutSoundGroup(name, group->modeTwoFadeTime);
        } else {
            StopGroupVoices(*info);
        }
    }

    std::optional<PlaySoundOutcome> outcome;
    bool played = PlayVariation(*info, *record, request, outcome);
    bool refilled = false;
    // Tries the other voices of the group until one starts. Each pass takes one index out of the
    // remaining list and the list is refilled at most once, so the loop ends even when every voice
    // refuses. A named request or a one-voice group has no alternative and stops at once.
    while (!played) {
        if (named) {
            if (log) SoundLog(text::kLogNamedRetryStops, groupName);
            break;
        }
        if (info->voices.size() == 1) break;
        std::vector<int>* remaining = director->_remainingIndices.Find(name);
        if (remaining == nullptr) break;
        if (remaining->empty()) {
            if (refilled) break;
            refilled = true;
            RefillGroupQueue(name);
            if (const std::vector<int>* queue = director->_randomQueues.Find(name)) *remaining = *queue;
            if (remaining->empty()) break;
        }
        const int next = remaining->front();
        remaining->erase(remaining->begin());
        record = &eng::At(info->voices, next);
        if (LiveVoice(*record) == nullptr) break;
        if (log) SoundLog(text::kLogRetryVoice, eng::FormatInt(next), text::kLogOfGroup, groupName);
        played = PlayVariation(*info, *record, request, outcome);
    }
    if (!played) {
        if (logOut) SoundLog(text::kLogOutOfVoices, groupName);
        return std::nullopt;
    }

    // The warm-up must not use up turns in the queue or tell listeners that a sound played.
    if (!director->_isWarming) {
        UpdateChoiceState(name, *info, named, chosenPosition);
        SoundPlayed().Invoke(groupName);
    }
    // A linked play does not trigger its own links, so two groups that link to each other cannot
    // recurse without end.
    if (!request.isLinkedPlay && !director->_isWarming) PlayLinkedGroups(*group, request);
    if (group->fireCustomEvent) FireCustomEvent(group->customEventName, director->CachedTransform());
    // PlayVariation filled the outcome only if it was wanted; other callers get a result that says
    // played but carries no voice.
    if (request.wantOutcome) return outcome;
    return PlaySoundOutcome{true, false, {}};
}

// The links inherit volume, pitch, delay, position and source from the triggering request. The
// variation name is cleared because it names a voice of the first group, and the chain and loop
// flags because they belong to that play alone. Results are ignored, so one refused link does not
// hold back the next.
void SoundDirector::PlayLinkedGroups(const SoundGroup& group, const SoundPlayRequest& request) {
    const std::vector<std::string>& names = group.linkedGroupsOnPlay;
    if (names.empty()) return;
    SoundPlayRequest linked = request;
    linked.variationName = {};
    linked.wantOutcome = false;
    linked.isChainLoop = false;
    linked.noLoop = false;
    linked.isLinkedPlay = true;
    // Mode 1 plays one link at random: with three names the index is 0, 1 or 2, as the upper bound
    // is excluded. Mode 0 plays them all in list order, and any other value plays none.
    if (group.linkedOnPlayMode == 1) {
        linked.groupName = eng::At(names, eng::Random::Range(0, static_cast<int>(names.size())));
        PlaySoundCore(linked);
    } else if (group.linkedOnPlayMode == 0) {
        for (const std::string& name : names) {
            linked.groupName = name;
            PlaySoundCore(linked);
        }
    }
}

// Places, levels and starts one voice. False means this voice could not be used and the caller may
// try another; the outcome is then left untouched. info.group and record.voice must be alive,
// which PlaySoundCore checks through its group test and LiveVoice.
bool SoundDirector::PlayVariation(GroupInfo& info, VoiceInfo& record, const SoundPlayRequest& request,
                                  std::optional<PlaySoundOutcome>& outcome) {
    SoundDirector& director = *InstanceNoLog();
    SoundGroup& group = *info.group;
    SoundVariation& voice = *record.voice;
    eng::AudioSource* source = record.source.Get();
    if (source == nullptr) return false;
    // A voice that is still sounding may be restarted once it has played enough. With
    // retriggerPercentage 50, one at 40 percent is refused and one at 50 percent is reused.
    if (group.variationMode == 0 && source->isPlaying() &&
        AudioHelpers::PlayedPercent(source) < static_cast<float>(group.retriggerPercentage)) {
        return false;
    }

    // A voice is reused between plays, so its last sound and its old follow target are cleared
    // before new ones are set.
    voice.Stop(false, true);
    voice.SetFollowTransform({});

    const bool playedTimeRule =
        director.useVoicePriorities && (director.usePlayedTimePriorityForAll || group.playedTimePriority);
    const eng::Ref<eng::Transform> voiceTransform = voice.transform();
    bool rankByDistance = director.useVoicePriorities;
    // An explicit position wins over a transform. With neither, the voice sits at its parent's
    // origin and gets high priority, so it is not ranked by distance.
    if (request.usePosition) {
        voiceTransform->SetPosition(request.position);
    } else if (request.sourceTransform == nullptr) {
        if (director.useVoicePriorities) AudioPrioritizer::SetHighPriority(voice);
        voiceTransform->SetLocalPosition(eng::Vector3::zero());
        rankByDistance = false;
    } else if (!request.attach) {
        voiceTransform->SetPosition(request.sourceTransform->position());
        voice.SetTriggerTransform(request.sourceTransform);
    } else {
        voice.SetFollowTransform(request.sourceTransform);
    }
    // Ranked only after the voice has been placed or given its target, since the ranking must not
    // work from where the last play left it.
    if (rankByDistance) AudioPrioritizer::SetPriorityByDistance(voice, playedTimeRule);

    float base = record.baseVolume;
    float randomPart = 0.0f;
    if (voice.useRandomVolume) {
        randomPart = eng::Random::Range(voice.randomVolumeMin, voice.randomVolumeMax);
        // With a base of 0.8 and a draw of -0.1, AddToInitial gives 0.7; with a draw of 0.5,
        // ReplaceInitial gives 0.5 and drops the base.
        if (voice.randomVolumeMode == RandomValueMode::ReplaceInitial) {
            base = randomPart;
        } else if (voice.randomVolumeMode == RandomValueMode::AddToInitial) {
            base += randomPart;
        }
    }
    // The factors multiply, so a zero in any of them silences the voice. Bus 0.5, group 1.0, base
    // 0.8 and master 0.5 give 0.2, and a request of 0.5 brings that to 0.1. The value before the
    // request's share is kept apart because voice.Play takes both.
    const float volumeBeforePercentage =
        GetBusVolumeFactor(group) * group.volume * base * director.masterVolume;
    const float finalVolume = volumeBeforePercentage * request.volumePercentage;
    source->SetVolume(finalVolume);
    record.RecordPlay(request.volumePercentage, randomPart, voice.useRandomVolume, voice.randomVolumeMode);

    if (!voice.gameObject()->activeInHierarchy()) return false;

    // A new chain resets the loop counter and stops the voices of the one still running; a
    // continuing link must do neither. The follow target set above is saved and put back, so it
    // holds whatever the group stop does to this voice.
    if (group.variationMode == 1) {
        const eng::Ref<eng::Transform> follow = voice.FollowTransform();
        if (!request.isChainLoop) {
            group.SetChainLoopsDone(0);
            if (group.ActiveVoiceCount() > 0) StopGroupVoices(info);
        }
        voice.SetFollowTransform(follow);
    }

    const VoicePlayResult result =
        voice.Play(request.pitch, request.groupName, request.sourceTransform, request.attach,
                   request.scheduledTime, finalVolume, request.volumePercentage, volumeBeforePercentage,
                   request.delay, request.isChainLoop, request.noLoop);
    // The outcome is made only once the voice has really started, been scheduled or begun loading.
    if (result == VoicePlayResult::Refused) return false;
    if (request.wantOutcome) {
        // Only the delay decides this: 0.5 seconds reports scheduled, 0 reports played.
        const bool scheduled = request.delay > 0.0f;
        outcome = PlaySoundOutcome{!scheduled, scheduled, record.voice};
    }
    if (director._isBulkStopping) director._voicesStartedDuringStop.push_back(record.voice);
    return true;
}

// Makes room by fading out the voice on this bus that started longest ago, looking through all
// groups routed to it. An unknown bus name or a bus with nothing playing changes nothing.
void SoundDirector::StealVoiceOnBus(std::string_view busName) {
    SoundDirector* director = InstanceNoLog().Get();
    if (director == nullptr) return;
    const int busIndex = GetBusIndex(busName, true);
    if (busIndex < 0) return;
    eng::Ref<SoundVariation> oldest;
    float oldestTime = 0.0f;
    for (auto& [name, info] : director->_groups) {
        const SoundGroup* group = info.group.Get();
        if (group == nullptr || group->busIndex != busIndex || group->ActiveVoiceCount() == 0) continue;
        for (std::size_t i = 0; i < info.voices.size(); ++i) {
            SoundVariation* voice = info.voices[i].voice.Get();
            if (voice == nullptr || !voice->IsPlaying()) continue;
            // A voice already in its early fade-out is on its way out, so it is cut off now and is
            // not a candidate for the steal.
            if (voice->currentFadeMode == VariationFadeMode::FadeOutEarly) {
                voice->Stop(false, false);
                continue;
            }
            // With start times 12.0, 9.5 and 11.0 the voice from 9.5 is kept. On equal times the
            // first one found stays.
            if (oldest == nullptr || voice->LastPlayTime() < oldestTime) {
                oldest = info.voices[i].voice;
                oldestTime = voice->LastPlayTime();
            }
        }
    }
    if (SoundVariation* voice = oldest.Get()) voice->BeginFadeOut(director->stolenVoiceFadeTime);
}

// Builds a new round from every voice index of the group: the used list collects them, is put in
// order, and is then copied to the queue and the remaining list. If any of the lists is missing,
// nothing is changed.
void SoundDirector::RefillGroupQueue(std::string_view groupName) {
    SoundDirector* director = InstanceNoLog().Get();
    if (director == nullptr) return;
    std::vector<int>* queue = director->_randomQueues.Find(groupName);
    std::vector<int>* used = director->_usedIndices.Find(groupName);
    const std::vector<int>* all = director->_allIndices.Find(groupName);
    std::vector<int>* remaining = director->_remainingIndices.Find(groupName);
    const GroupInfo* info = director->_groups.Find(groupName);
    if (queue == nullptr || used == nullptr || all == nullptr || remaining == nullptr || info == nullptr)
        return;
    SoundGroup* group = info->group.Get();
    if (group == nullptr) return;

    // The queue may still hold indices when the retry loop asks for a refill. With used [2], queue
    // [0, 1] and all [0, 1, 2, 3], used becomes [2, 0, 1] and then [2, 0, 1, 3].
    for (const int index : *queue) {
        if (!Contains(*used, index)) used->push_back(index);
    }
    if (used->size() < all->size()) {
        for (const int index : *all) {
            if (!Contains(*used, index)) used->push_back(index);
        }
    }
    // Indices of voice records removed at run time would otherwise come back.
    const int count = static_cast<int>(info->voices.size());
    std::erase_if(*used, [count](int index) { return index < 0 || index >= count; });
    queue->clear();

    // Order 0 shuffles by swapping each place with a random one from itself to the end. Other
    // orders keep the sequence in which the voices were used, so an ordered group repeats its
    // round.
    if (group->variationOrder == 0) {
        const bool noRepeat = group->UsesNoRepeatRule() && !used->empty();
        // Must be read before the shuffle: UpdateChoiceState appends each played index, so after a
        // finished round the last entry is the voice heard most recently.
        const int last = noRepeat ? used->back() : -1;
        const int n = static_cast<int>(used->size());
        for (int i = 0; i < n; ++i) {
            std::swap((*used)[static_cast<std::size_t>(i)],
                      (*used)[static_cast<std::size_t>(eng::Random::Range(i, n))]);
        }
        // If the shuffle put the last voice first, it would be heard twice in a row, so it moves
        // further back. With last 2, [2, 0, 1] loses its front and becomes [0, 1], then the 2 goes
        // in at position 1, giving [0, 2, 1].
        if (noRepeat && used->front() == last) {
            used->erase(used->begin());
            const int at = eng::Random::Range(1, static_cast<int>(used->size()));
            if (at > static_cast<int>(used->size())) {
                throw eng::ArgumentOutOfRangeError(
                    "Insert position " + eng::FormatInt(at) + " is past the end of " +
                    eng::FormatInt(static_cast<int>(used->size())) + " entries.");
            }
            used->insert(used->begin() + at, last);
        }
    }
    queue->insert(queue->end(), used->begin(), used->end());
    remaining->insert(remaining->end(), used->begin(), used->end());
    used->clear();
    // For a chain, a refill marks the end of one pass through the voices, which counts as one
    // finished loop.
    if (group->variationMode == 1) group->SetChainLoopsDone(group->ChainLoopsDone() + 1);
}

// Moves the group on to its next voice after a play, or after a voice skipped for its clip or its
// chance. PlaySoundCore does not call it during the warm-up.
void SoundDirector::UpdateChoiceState(std::string_view groupName, GroupInfo& info, bool namedVoice,
                                      std::optional<int> chosenPosition) {
    SoundDirector* director = InstanceNoLog().Get();
    SoundGroup* group = info.group.Get();
    if (director == nullptr || group == nullptr) return;
    // A chain with a single voice never draws from the queue, so no refill would count its loops;
    // each play is counted as one here.
    if (group->variationMode == 1 && info.voices.size() == 1) {
        group->SetChainLoopsDone(group->ChainLoopsDone() + 1);
        return;
    }
    if (!namedVoice && chosenPosition.has_value()) {
        std::vector<int>* queue = director->_randomQueues.Find(groupName);
        std::vector<int>* used = director->_usedIndices.Find(groupName);
        if (queue != nullptr && used != nullptr && !queue->empty()) {
            // Takes the index that PlaySoundCore only read, and refills as soon as the queue runs
            // empty, because the next play refuses a group whose queue has no front.
            const int index = queue->front();
            queue->erase(queue->begin());
            used->push_back(index);
            if (queue->empty()) {
                if (ShouldLogGroup(*group)) SoundLog(text::kLogQueueRefilled, group->GroupName());
                RefillGroupQueue(groupName);
            }
        }
    }
    // Requested again on every play that gets here, with the group's own waiting time; only
    // ordered groups have a sequence worth starting over.
    if (group->variationOrder == 1 && group->resetAfterInactivity) {
        StartInactivityTimer(groupName, group->inactivitySeconds);
    }
}

}  // namespace audio
