// SoundDirector's command surface for registered and playing sound: pause, resume, fades, glides,
// mute, solo and routing of groups and buses, the same for everything at once, the master volumes and
// the group queries.
#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "audio/AudioConstants.h"
#include "audio/AudioHelpers.h"
#include "audio/PlaylistPlayer.h"
#include "audio/SoundDirector.h"
#include "audio/SoundGroup.h"
#include "audio/SoundVariation.h"
#include "audio/SoundVariationUpdater.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/core/runtime/NumberText.h"

namespace audio {

namespace {

// The manager the commands act on: none without one or while the application quits.
SoundDirector* Live() {
    // The quit tests come first, so the instance is not looked up once shutdown has begun.
    // Commands that start with this call do nothing on a null result.
    if (SoundDirector::IsQuitting() || eng::Application::isQuitting()) return nullptr;
    return SoundDirector::InstanceNoLog().Get();
}

// What LiveBus hands back. The two fields are set together, so a non-null director implies an
// index of 0 or more, and callers test the director alone.
struct BusTarget {
    SoundDirector* director = nullptr;
    int busIndex = -1;
};

// The live manager and the bus's index for a bus command; no manager when either is missing (the lookup
// logs an unknown bus).
BusTarget LiveBus(std::string_view busName) {
    SoundDirector* director = Live();
    if (director == nullptr) return {};
    const int busIndex = SoundDirector::GetBusIndex(busName, true);
    // A negative index is turned into the empty target, which spares the bus commands a second
    // check.
    if (busIndex < 0) return {};
    return {director, busIndex};
}

// Joins the three pieces into one message without separators, so quotes and spaces must be part of
// `before` and `after`. The range checks pass a formatted number as the middle piece.
std::string Enclose(std::string_view before, std::string_view name, std::string_view after) {
    std::string text(before);
    text.append(name).append(after);
    return text;
}

// Names match regardless of case, so a fade stored under "Drums" is found again by "drums".
bool SameName(std::string_view a, std::string_view b) { return eng::OrdinalIgnoreCase::Equals(a, b); }

// Every playlist player gets the command.
template <class Fn>
void ForEachPlayer(Fn fn) {
    for (const eng::Ref<PlaylistPlayer>& player : PlaylistPlayer::AllPlayers()) {
        // The list holds references that may have lost their player; those entries are skipped.
        if (PlaylistPlayer* p = player.Get()) fn(*p);
    }
}

// The registered group of that name, with the lookup's error for an unknown one.
GroupInfo* GroupOrError(SoundDirector& director, std::string_view name) {
    // FindGroup is called here for its error message, and its result serves just as the test. The
    // record then comes from FindGroupInfo, and callers still check it for null.
    if (SoundDirector::FindGroup(name) == nullptr) return nullptr;
    return director.FindGroupInfo(name);
}

// Calls fn(name, info) for every registered group routed to the bus index.
template <class Fn>
void ForEachGroupOnBus(const SoundDirector& director, int busIndex, Fn fn) {
    for (const auto& [name, info] : director.Groups()) {
        // A record whose group object is gone belongs to no bus and is passed over. The callback
        // receives the name alone, so callers that need the voices look the record up again by
        // that name.
        const SoundGroup* group = info.group.Get();
        if (group != nullptr && group->busIndex == busIndex) fn(name);
    }
}

// Both ends count as valid: 0 and 1 pass, 1.01 is logged and refused. NaN fails both comparisons
// and is refused as well. Callers drop the whole command on false.
bool VolumeInRange(float volume, std::string_view before) {
    if (volume >= 0.0f && volume <= 1.0f) return true;
    eng::Debug::LogError(Enclose(before, eng::FormatFloat(volume), text::kVolumeRangeAfter));
    return false;
}

// The limits apply to the requested change, not to the pitch that results from it. Both -3 and 3
// pass, while 3.5 is logged and refused.
bool PitchChangeInRange(float change) {
    if (change >= -3.0f && change <= 3.0f) return true;
    eng::Debug::LogError(Enclose(text::kPitchRangeBefore, eng::FormatFloat(change), text::kPitchRangeAfter));
    return false;
}

// A voice already gliding ends that glide (running its own callback) before a new one starts.
void RestartGlide(SoundVariation& voice, float change, float glideTime) {
    // The stop has to come before GlidePitch, or it would hit the new glide instead of the old
    // one. Without an updater there is nothing to stop and the new glide simply starts.
    if (voice.isPitchGliding) {
        if (SoundVariationUpdater* updater = voice.Updater().Get()) updater->StopPitchGlide();
    }
    voice.GlidePitch({}, change, glideTime);
}

// Group and bus fades: a new fade of a name ends the running ones of that name.
template <class Fade>
void EndFades(std::vector<Fade>& fades, std::string Fade::*nameOf, std::string_view name) {
    // The entries are just marked inactive and stay in the vector, and their completion callbacks
    // are not run here, unlike those of replaced glides in EndGlides. The member pointer lets one
    // template serve group and bus fades, whose name fields differ.
    for (Fade& fade : fades) {
        if (fade.active && SameName(fade.*nameOf, name)) fade.active = false;
    }
}

// A group or bus volume fade from `startVolume` starting now; the caller names what it fades.
template <class Fade>
Fade VolumeFadeFromNow(float startVolume, float targetVolume, float fadeTime, bool stopAfterFade,
                       bool restoreVolumeAfterFade, std::function<void()> onDone) {
    Fade fade;
    fade.startVolume = startVolume;
    fade.targetVolume = targetVolume;
    // Unscaled time keeps fades running at the same speed when the game's time scale changes. A
    // fade of 2 seconds begun at 10 gets the end time 12.
    fade.startTime = eng::Time::unscaledTime();
    fade.endTime = fade.startTime + fadeTime;
    fade.stopAfterFade = stopAfterFade;
    fade.restoreVolumeAfterFade = restoreVolumeAfterFade;
    fade.completionCallback = std::move(onDone);
    return fade;
}

// Group and bus glides: a replaced glide calls back at once. By index, as a callback may start another.
template <class Glide>
void EndGlides(std::vector<Glide>& glides, std::string Glide::*nameOf, std::string_view name) {
    // The size is read again on each pass because a callback may append to the vector; entries
    // added that way are visited too.
    for (std::size_t i = 0; i < glides.size(); ++i) {
        Glide& old = glides[i];
        if (!old.active || !SameName(old.*nameOf, name)) continue;
        // Cleared before the callback runs, so that a callback which starts another glide of the
        // same name does not find this one still active and end it twice.
        old.active = false;
        // Moved into a local because a callback that appends a glide can reallocate the vector and
        // leave `old` dangling. After the call below, `old` must not be touched.
        const std::function<void()> callback = std::move(old.completionCallback);
        // A moved-from std::function has an unspecified value, so it is emptied explicitly.
        old.completionCallback = nullptr;
        if (callback) callback();
    }
}

}  // namespace

// Pause and resume.

void SoundDirector::PauseGroupVoices(std::string_view groupName) {
    SoundDirector* director = Live();
    if (director == nullptr) return;
    GroupInfo* info = GroupOrError(*director, groupName);
    if (info == nullptr) return;
    for (std::size_t i = 0; i < info->voices.size(); ++i) {
        // Pausing goes through the voice, whereas ResumeGroupVoices restarts the source itself and
        // then wakes the voice's updater.
        if (SoundVariation* voice = info->voices[i].voice.Get()) voice->Pause();
    }
}

void SoundDirector::ResumeGroupVoices(std::string_view groupName) {
    SoundDirector* director = Live();
    if (director == nullptr) return;
    GroupInfo* info = GroupOrError(*director, groupName);
    if (info == nullptr) return;
    for (std::size_t i = 0; i < info->voices.size(); ++i) {
        eng::AudioSource* source = info->voices[i].source.Get();
        // Restricting this to paused sources keeps a resume from starting voices that were idle or
        // had been stopped.
        if (!AudioHelpers::IsSourcePaused(source)) continue;
        source->Play();
        SoundVariation* voice = info->voices[i].voice.Get();
        // The source is already playing again at this point. A record without a voice or an
        // updater needs no more than that.
        SoundVariationUpdater* updater = voice != nullptr ? voice->Updater().Get() : nullptr;
        if (updater == nullptr) continue;
        updater->SetEnabled(true);
        updater->Unpause();
    }
}

void SoundDirector::FadeOutAllSoundsOfTransform(eng::Ref<eng::Transform> t, float fadeTime) {
    SoundDirector* director = Live();
    if (director == nullptr || t == nullptr) return;
    for (auto& [name, info] : director->_groups) {
        // One matching voice is enough, so the fade is requested once per group and not once per
        // voice. Groups in which the transform triggered nothing are left alone.
        const bool hasVoice = std::any_of(info.voices.begin(), info.voices.end(), [&](const VoiceInfo& r) {
            const SoundVariation* voice = r.voice.Get();
            return voice != nullptr && voice->WasTriggeredBy(t);
        });
        if (hasVoice) FadeOutSoundGroupOfTransform(t, name, fadeTime);
    }
}

// Group fades and glides.

void SoundDirector::FadeGroupVolume(std::string_view groupName, float targetVolume, float fadeTime,
                                    std::function<void()> onDone, bool stopAfterFade,
                                    bool restoreVolumeAfterFade) {
    SoundDirector* director = Live();
    // The target is checked before the short-fade branch, so an out-of-range volume is refused for
    // instant changes too, and `onDone` is not called.
    if (director == nullptr || !VolumeInRange(targetVolume, text::kGroupVolumeRangeBefore)) return;
    // Fades of 0.1 seconds or less are carried out on the spot and leave no entry in the fade
    // list. The callback runs before the stop, so it still finds the voices unstopped by this
    // call.
    if (fadeTime <= 0.1f) {
        ApplyGroupVolume(groupName, targetVolume);
        if (onDone) onDone();
        if (stopAfterFade) StopSoundGroup(groupName);
        return;
    }
    const eng::Ref<SoundGroup> group = FindGroup(groupName);
    if (group == nullptr) return;
    // Ending the earlier fades first leaves one active fade per group, so two entries do not pull
    // the same volume in different directions.
    EndFades(director->_groupFades, &GroupVolumeFade::groupName, groupName);
    // The fade starts from the volume the group has now, so replacing a running fade causes no
    // jump back to an earlier start value.
    GroupVolumeFade fade = VolumeFadeFromNow<GroupVolumeFade>(
        group->volume, targetVolume, fadeTime, stopAfterFade, restoreVolumeAfterFade, std::move(onDone));
    fade.group = group;
    fade.groupName = groupName;
    director->_groupFades.push_back(std::move(fade));
}

void SoundDirector::GlideGroupPitch(std::string_view groupName, float pitchChange, float glideTime,
                                    std::function<void()> onDone) {
    SoundDirector* director = Live();
    if (director == nullptr || !PitchChangeInRange(pitchChange)) return;
    // No change means nothing to glide: the callback runs at once, before the group is looked up,
    // and glides already under way are left running.
    if (pitchChange == 0.0f) {
        if (onDone) onDone();
        return;
    }
    GroupInfo* info = GroupOrError(*director, groupName);
    if (info == nullptr) return;
    // Callbacks of replaced glides run here, before the voices receive their new glide.
    EndGlides(director->_groupPitchGlides, &GroupPitchGlide::groupName, groupName);
    if (glideTime <= 0.1f) {
        for (std::size_t i = 0; i < info->voices.size(); ++i) {
            // The instant branch reaches idle voices as well, since it does not ask whether they
            // are playing. The timed branch below takes playing voices only.
            if (SoundVariation* voice = info->voices[i].voice.Get()) voice->GlidePitch({}, pitchChange, 0.0f);
        }
        if (onDone) onDone();
        return;
    }
    GroupPitchGlide glide;
    for (std::size_t i = 0; i < info->voices.size(); ++i) {
        SoundVariation* voice = info->voices[i].voice.Get();
        if (voice == nullptr || !voice->IsPlaying()) continue;
        RestartGlide(*voice, pitchChange, glideTime);
        // The entry remembers which voices took part, so voices that start later are not counted
        // as belonging to this glide.
        glide.voices.push_back(info->voices[i].voice);
    }
    // The voices already glide on their own by now; the entry exists to deliver the callback
    // later. With no callback there is nothing to store, and with no playing voice the callback is
    // due at once.
    if (!onDone || glide.voices.empty()) {
        if (onDone) onDone();
        return;
    }
    glide.group = info->group;
    glide.groupName = groupName;
    // The end is measured on the unscaled clock: a glide of 1.5 seconds begun at 20 ends at 21.5.
    glide.endTime = eng::Time::unscaledTime() + glideTime;
    glide.completionCallback = std::move(onDone);
    director->_groupPitchGlides.push_back(std::move(glide));
}

// Mute and solo: only the sources' mute changes when a group is silenced or unsilenced.

void SoundDirector::SetGroupMuteState(SoundGroup& group, std::string_view groupName, bool muted) {
    // The flag is set before the record is looked up, so it holds even if no record is found and
    // no source can be changed.
    group.isMuted = muted;
    SoundDirector* director = InstanceNoLog().Get();
    GroupInfo* info = director != nullptr ? director->_groups.Find(groupName) : nullptr;
    if (info == nullptr) return;
    for (VoiceInfo& record : info->voices) {
        if (eng::AudioSource* source = record.source.Get()) source->SetMute(muted);
    }
}

// Brings the sources in line with the solo list. Say A is soloed, B is plain and C is muted: A and
// C are skipped and B's sources are muted. Once A is unsoloed and the list is empty, A and B are
// unmuted and C stays silent.
void SoundDirector::RefreshSoloState() {
    SoundDirector* director = InstanceNoLog().Get();
    if (director == nullptr) return;
    const bool anySoloed = !director->_soloedGroups.empty();
    for (auto& [name, info] : director->_groups) {
        const SoundGroup* group = info.group.Get();
        // Muted groups are skipped so that the end of a solo does not unmute them. Soloed groups
        // are skipped so that their own solo does not silence them.
        if (group == nullptr || group->isMuted || (anySoloed && group->isSoloed)) continue;
        for (VoiceInfo& record : info.voices) {
            if (eng::AudioSource* source = record.source.Get()) source->SetMute(anySoloed);
        }
    }
}

// Mute replaces solo: the group leaves the solo list and loses its flag before its sources are
// muted. Callers that handle several groups pass false for `refreshSolo` and refresh once at the
// end.
void SoundDirector::MuteSoundGroup(std::string_view groupName, bool refreshSolo) {
    SoundDirector* director = Live();
    if (director == nullptr) return;
    const eng::Ref<SoundGroup> group = FindGroup(groupName);
    if (group == nullptr) return;
    auto& soloed = director->_soloedGroups;
    if (const auto found = std::find(soloed.begin(), soloed.end(), group); found != soloed.end()) {
        soloed.erase(found);
    }
    group->isSoloed = false;
    SetGroupMuteState(*group, groupName, true);
    // Needed because removing the last soloed group must let the other groups be heard again.
    if (refreshSolo) RefreshSoloState();
}

void SoundDirector::UnmuteSoundGroup(std::string_view groupName, bool refreshSolo) {
    if (Live() == nullptr) return;
    const eng::Ref<SoundGroup> group = FindGroup(groupName);
    if (group == nullptr) return;
    // This opens the sources even while another group is soloed. The refresh then silences them
    // again, so a caller passing false must run RefreshSoloState itself.
    SetGroupMuteState(*group, groupName, false);
    if (refreshSolo) RefreshSoloState();
}

void SoundDirector::SoloSoundGroup(std::string_view groupName, bool refreshSolo) {
    SoundDirector* director = Live();
    if (director == nullptr) return;
    const eng::Ref<SoundGroup> group = FindGroup(groupName);
    if (group == nullptr) return;
    group->isMuted = false;
    group->isSoloed = true;
    // Once only: a second entry would keep the others silenced after one unsolo.
    auto& soloed = director->_soloedGroups;
    if (std::find(soloed.begin(), soloed.end(), group) == soloed.end()) soloed.push_back(group);
    // RefreshSoloState skips soloed groups, so the sources have to be unmuted here. Otherwise a
    // group silenced by an earlier solo of another group would stay silent.
    SetGroupMuteState(*group, groupName, false);
    if (refreshSolo) RefreshSoloState();
}

void SoundDirector::UnsoloSoundGroup(std::string_view groupName, bool refreshSolo) {
    SoundDirector* director = Live();
    if (director == nullptr) return;
    const eng::Ref<SoundGroup> group = FindGroup(groupName);
    if (group == nullptr) return;
    // The sources are not touched here. The refresh decides: they are muted if other groups are
    // still soloed, and unmuted if none is, unless the group itself is muted.
    group->isSoloed = false;
    auto& soloed = director->_soloedGroups;
    if (const auto found = std::find(soloed.begin(), soloed.end(), group); found != soloed.end()) {
        soloed.erase(found);
    }
    if (refreshSolo) RefreshSoloState();
}

// Routing.

void SoundDirector::AssignGroupToBus(std::string_view groupName, std::string_view busName) {
    SoundDirector* director = Live();
    if (director == nullptr) return;
    const eng::Ref<SoundGroup> group = FindGroup(groupName);
    GroupInfo* info = director->_groups.Find(groupName);
    // Both the group and its record are needed: the first carries the bus index, the second the
    // voices that have to move.
    if (group == nullptr || info == nullptr) {
        LogError(Enclose(text::kAssignUnknownGroupBefore, groupName, text::kAssignUnknownGroupAfter));
        return;
    }
    // An empty bus name skips the lookup and gives index 0. A name that is not found leaves the
    // routing unchanged.
    int newIndex = 0;
    if (!busName.empty()) {
        // The lookup is told not to log, because the message below names both the bus and the
        // group.
        newIndex = GetBusIndex(busName, false);
        if (newIndex < 0) {
            std::string message(text::kAssignUnknownBusBefore);
            message.append(busName)
                .append(text::kAssignUnknownBusMiddle)
                .append(groupName)
                .append(text::kQuoteEnd);
            LogError(message);
            return;
        }
    }
    // Has to be read before the index changes, as Bus() afterwards answers for the new routing.
    SoundBus* oldBus = group->Bus();
    group->busIndex = newIndex;
    SoundBus* newBus = group->Bus();

    bool refresh = false;
    // The group takes over a muted or soloed state from its new bus, with mute checked first. If
    // the bus has neither, the group keeps its own state. The refresh is held back until the
    // voices have been moved.
    if (newBus != nullptr && newBus->isMuted) {
        MuteSoundGroup(groupName, false);
        refresh = true;
    } else if (newBus != nullptr && newBus->isSoloed) {
        SoloSoundGroup(groupName, false);
        refresh = true;
    }

    bool moved = false;
    for (std::size_t i = 0; i < info->voices.size(); ++i) {
        SoundVariation* voice = info->voices[i].voice.Get();
        if (voice == nullptr) continue;
        // Mixer group and spatial blend are renewed for idle voices too, so their next start uses
        // the new routing. The active-voice lists below concern playing voices only.
        voice->ApplyMixerGroup();
        voice->ApplySpatialBlend();
        if (!voice->IsPlaying()) continue;
        if (newBus != nullptr) newBus->AddActiveVoice(voice->InstanceId());
        if (oldBus != nullptr) oldBus->RemoveActiveVoice(voice->InstanceId());
        moved = true;
    }
    if (moved) {
        if (newBus != nullptr) {
            // The bus is given the volume it already has; the call is made for the sources, which
            // now need this bus's factor.
            SetBusVolume(*newBus, newBus->volume);
        } else {
            // With no bus there is no bus volume to set, so the groups are recomputed directly.
            // The moved group then counts with a bus factor of 1.
            for (auto& [name, groupInfo] : director->_groups) RecalculateGroupVolume(groupInfo, nullptr);
        }
    }
    if (refresh && eng::Application::isPlaying()) RefreshSoloState();
}

void SoundDirector::RouteBusToMixerGroup(std::string_view busName,
                                         eng::Ref<eng::AudioMixerGroup> mixerGroup) {
    SoundDirector* director = Live();
    if (director == nullptr) return;
    const int busIndex = GetBusIndex(busName, true);
    if (busIndex < 0 || !eng::Application::isPlaying()) return;
    ForEachGroupOnBus(*director, busIndex, [&](const std::string& name) {
        // The name comes from the same registry, so at() finds it. The sources are rerouted
        // whether or not they are playing.
        for (VoiceInfo& record : director->_groups.at(name).voices) {
            if (eng::AudioSource* source = record.source.Get()) source->SetOutputAudioMixerGroup(mixerGroup);
        }
    });
}

// Per bus.

void SoundDirector::PauseBusGroups(std::string_view busName) {
    const auto [director, busIndex] = LiveBus(busName);
    if (director == nullptr) return;
    ForEachGroupOnBus(*director, busIndex, [](const std::string& name) { PauseGroupVoices(name); });
}

void SoundDirector::ResumeBusGroups(std::string_view busName) {
    const auto [director, busIndex] = LiveBus(busName);
    if (director == nullptr) return;
    ForEachGroupOnBus(*director, busIndex, [](const std::string& name) { ResumeGroupVoices(name); });
}

void SoundDirector::BulkStop(int busIndex) {
    // Emptied first so that the list holds nothing from an earlier stop. The flag set next is up
    // just while the loop below runs.
    _voicesStartedDuringStop.clear();
    _isBulkStopping = true;
    for (auto& [name, info] : _groups) {
        const SoundGroup* group = info.group.Get();
        // Index 0 stands for every group and even includes records whose group object is gone.
        // With another index those records are skipped, since their bus cannot be known.
        if (busIndex != 0 && (group == nullptr || group->busIndex != busIndex)) continue;
        StopGroupVoices(info);
    }
    _isBulkStopping = false;
}

void SoundDirector::StopBusGroups(std::string_view busName) {
    SoundDirector* director = Live();
    if (director == nullptr) return;
    const int busIndex = GetBusIndex(busName, true);
    // Index 0 must not get through, because BulkStop would take it as a request to stop every
    // group. Index 1 is turned away as well.
    if (busIndex >= 2) director->BulkStop(busIndex);
}

void SoundDirector::ChangeBusPitch(std::string_view busName, float pitch) {
    const auto [director, busIndex] = LiveBus(busName);
    if (director == nullptr) return;
    ForEachGroupOnBus(*director, busIndex,
                      [&](const std::string& name) { ChangeVariationPitch(name, true, {}, pitch); });
}

void SoundDirector::FadeBusVolume(std::string_view busName, float targetVolume, float fadeTime,
                                  std::function<void()> onDone, bool stopAfterFade,
                                  bool restoreVolumeAfterFade) {
    SoundDirector* director = Live();
    if (director == nullptr || !VolumeInRange(targetVolume, text::kBusVolumeRangeBefore)) return;
    // Same threshold and order as in FadeGroupVolume: set the volume, run the callback, then stop.
    if (fadeTime <= 0.1f) {
        ApplyBusVolume(busName, targetVolume);
        if (onDone) onDone();
        if (stopAfterFade) StopBusGroups(busName);
        return;
    }
    const SoundBus* bus = FindBus(busName);
    if (bus == nullptr) {
        eng::Debug::Log(Enclose(text::kFadeUnknownBusBefore, busName, text::kFadeUnknownBusAfter));
        return;
    }
    EndFades(director->_busFades, &BusVolumeFade::busName, busName);
    BusVolumeFade fade = VolumeFadeFromNow<BusVolumeFade>(bus->volume, targetVolume, fadeTime, stopAfterFade,
                                                          restoreVolumeAfterFade, std::move(onDone));
    // Stores the bus's own spelling, not the caller's. EndFades ignores case, so a later fade
    // requested with different capitals still replaces this one.
    fade.busName = bus->name;
    director->_busFades.push_back(std::move(fade));
}

void SoundDirector::GlideBusPitch(std::string_view busName, float pitchChange, float glideTime,
                                  std::function<void()> onDone) {
    SoundDirector* director = Live();
    if (director == nullptr || !PitchChangeInRange(pitchChange)) return;
    if (pitchChange == 0.0f) {
        if (onDone) onDone();
        return;
    }
    const int busIndex = GetBusIndex(busName, true);
    if (busIndex < 0) return;
    EndGlides(director->_busPitchGlides, &BusPitchGlide::busName, busName);
    // Short glides are folded to exactly 0, which makes the equality test further down reliable:
    // 0.05 becomes 0, while 0.5 stays 0.5.
    const float time = glideTime <= 0.1f ? 0.0f : glideTime;
    BusPitchGlide glide;
    ForEachGroupOnBus(*director, busIndex, [&](const std::string& name) {
        for (VoiceInfo& record : director->_groups.at(name).voices) {
            SoundVariation* voice = record.voice.Get();
            if (voice == nullptr || !voice->IsPlaying()) continue;
            RestartGlide(*voice, pitchChange, time);
            // Voices are collected across the groups on the bus, so one entry and one callback
            // cover the whole bus.
            glide.voices.push_back(record.voice);
        }
    });
    // An instant glide is finished already, and without voices there is nothing to wait for, so
    // the callback runs now. An entry is stored only for a timed glide with a callback and at
    // least one playing voice.
    if (time == 0.0f || !onDone || glide.voices.empty()) {
        if (onDone) onDone();
        return;
    }
    glide.busName = busName;
    glide.endTime = eng::Time::unscaledTime() + glideTime;
    glide.completionCallback = std::move(onDone);
    director->_busPitchGlides.push_back(std::move(glide));
}

void SoundDirector::MuteBus(std::string_view busName) {
    const auto [director, busIndex] = LiveBus(busName);
    if (director == nullptr) return;
    director->GetBusByIndex(busIndex)->isMuted = true;
    // The solo is lifted before the groups are muted, so the bus does not end up both soloed and
    // muted. UnsoloBus leaves the mute flag alone, so the two do not call each other in circles.
    if (director->GetBusByIndex(busIndex)->isSoloed) UnsoloBus(busName, true);
    ForEachGroupOnBus(*director, busIndex, [](const std::string& name) { MuteSoundGroup(name, false); });
    if (eng::Application::isPlaying()) RefreshSoloState();
}

void SoundDirector::UnmuteBus(std::string_view busName, bool refreshSolo) {
    const auto [director, busIndex] = LiveBus(busName);
    if (director == nullptr) return;
    director->GetBusByIndex(busIndex)->isMuted = false;
    // Groups on this bus that were muted on their own are unmuted too, because no record is kept
    // of who muted them.
    ForEachGroupOnBus(*director, busIndex, [](const std::string& name) { UnmuteSoundGroup(name, false); });
    if (refreshSolo) RefreshSoloState();
}

void SoundDirector::ToggleBusMute(std::string_view busName) {
    const auto [director, busIndex] = LiveBus(busName);
    if (director == nullptr) return;
    // The bus's own flag decides, not the state of its groups, which may have been changed one by
    // one.
    if (director->GetBusByIndex(busIndex)->isMuted) {
        UnmuteBus(busName, true);
    } else {
        MuteBus(busName);
    }
}

void SoundDirector::SoloBus(std::string_view busName) {
    const auto [director, busIndex] = LiveBus(busName);
    if (director == nullptr) return;
    director->GetBusByIndex(busIndex)->isSoloed = true;
    // Mirror of MuteBus: the mute is lifted first, then the groups are soloed. The solo list holds
    // groups, so soloing a bus enters each of its groups there.
    if (director->GetBusByIndex(busIndex)->isMuted) UnmuteBus(busName, true);
    ForEachGroupOnBus(*director, busIndex, [](const std::string& name) { SoloSoundGroup(name, false); });
    if (eng::Application::isPlaying()) RefreshSoloState();
}

void SoundDirector::UnsoloBus(std::string_view busName, bool refreshSolo) {
    const auto [director, busIndex] = LiveBus(busName);
    if (director == nullptr) return;
    director->GetBusByIndex(busIndex)->isSoloed = false;
    // Groups soloed individually on this bus lose their solo as well. Solos on other buses remain
    // and keep the groups here silent after the refresh.
    ForEachGroupOnBus(*director, busIndex, [](const std::string& name) { UnsoloSoundGroup(name, false); });
    if (refreshSolo) RefreshSoloState();
}

// Everything at once.

void SoundDirector::PauseAllGroups() {
    SoundDirector* director = Live();
    if (director == nullptr) return;
    for (const std::string& name : director->_groups.Keys()) PauseGroupVoices(name);
}

void SoundDirector::ResumeAllGroups() {
    SoundDirector* director = Live();
    if (director == nullptr) return;
    for (const std::string& name : director->_groups.Keys()) ResumeGroupVoices(name);
}

void SoundDirector::StopAllGroups() {
    // Passes 0, which BulkStop reads as every group.
    if (SoundDirector* director = Live()) director->BulkStop(0);
}

void SoundDirector::MuteEverything() {
    // Tested here as well as in SetGroupsMuted, because the playlist players are reached without
    // the director and would otherwise be commanded during shutdown.
    if (Live() == nullptr) return;
    SetGroupsMuted(true);
    ForEachPlayer([](PlaylistPlayer& p) { p.Mute(); });
}

void SoundDirector::UnmuteEverything() {
    if (Live() == nullptr) return;
    SetGroupsMuted(false);
    ForEachPlayer([](PlaylistPlayer& p) { p.Unmute(); });
}

void SoundDirector::PauseEverything() {
    if (Live() == nullptr) return;
    PauseAllGroups();
    ForEachPlayer([](PlaylistPlayer& p) { p.Pause(); });
}

void SoundDirector::ResumeEverything() {
    if (Live() == nullptr) return;
    ResumeAllGroups();
    ForEachPlayer([](PlaylistPlayer& p) { p.Unpause(); });
}

void SoundDirector::StopEverything() {
    if (Live() == nullptr) return;
    // Groups and playlists are stopped separately, as BulkStop covers registered groups only.
    StopAllGroups();
    ForEachPlayer([](PlaylistPlayer& p) { p.Stop(false); });
}

// Master volumes and flags.

float SoundDirector::MasterVolume() {
    // Reads the instance without the quit test, so the value can still be asked for during
    // shutdown. Without a director the answer is 0, not full volume.
    const SoundDirector* director = InstanceNoLog().Get();
    return director != nullptr ? director->masterVolume : 0.0f;
}

void SoundDirector::SetMasterVolume(float volume) {
    SoundDirector* director = Live();
    if (director == nullptr) return;
    director->masterVolume = volume;
    // Outside play the new value is just stored; there are no playing voices to adjust.
    if (!eng::Application::isPlaying()) return;
    for (const std::string& name : director->_groups.Keys()) {
        const GroupInfo* info = director->_groups.Find(name);
        // Each group is given its own volume again. The group setting stays the same, but its
        // sources take up the new master factor.
        if (info != nullptr && info->group != nullptr) ApplyGroupVolume(name, info->group->volume);
    }
}

float SoundDirector::MusicMasterVolume() {
    const SoundDirector* director = InstanceNoLog().Get();
    return director != nullptr ? director->musicMasterVolume : 0.0f;
}

void SoundDirector::SetMusicMasterVolume(float volume) {
    SoundDirector* director = Live();
    if (director == nullptr) return;
    director->musicMasterVolume = volume;
    // The players read the new master when they reapply their volume, so it must be stored before
    // this call.
    ForEachPlayer([](PlaylistPlayer& p) { p.ReapplyVolume(); });
}

bool SoundDirector::GroupsMuted() {
    const SoundDirector* director = InstanceNoLog().Get();
    return director != nullptr && director->groupsMuted;
}

void SoundDirector::SetGroupsMuted(bool muted) {
    SoundDirector* director = Live();
    if (director == nullptr) return;
    director->groupsMuted = muted;
    // Also groups muted on their own are unmuted by the global switch.
    for (const std::string& name : director->_groups.Keys()) {
        if (muted) {
            // Muting also removes each group from the solo list, so a later global unmute does not
            // bring earlier solos back.
            MuteSoundGroup(name, false);
        } else {
            UnmuteSoundGroup(name, false);
        }
    }
    // The per-group calls above pass false, so the solo state is worked out once here and not once
    // per group.
    if (eng::Application::isPlaying()) RefreshSoloState();
}

bool SoundDirector::MusicMuted() {
    const SoundDirector* director = InstanceNoLog().Get();
    return director != nullptr && director->musicMuted;
}

// Queries.

bool SoundDirector::IsGroupSounding(std::string_view groupName) {
    SoundDirector* director = Live();
    if (director == nullptr) return false;
    const GroupInfo* info = director->_groups.Find(groupName);
    // An unknown name or a lost group counts as silent, so callers need not check that the group
    // exists first.
    return info != nullptr && info->group != nullptr && info->group->ActiveVoiceCount() > 0;
}

std::vector<std::string> SoundDirector::GroupNames() {
    const SoundDirector* director = InstanceNoLog().Get();
    // Outside play the answer is an empty list, even if a director exists.
    if (director == nullptr || !eng::Application::isPlaying()) return {};
    return director->_groups.Keys();
}

std::vector<std::string> SoundDirector::BusNames() {
    std::vector<std::string> names;
    const SoundDirector* director = InstanceNoLog().Get();
    if (director == nullptr || !eng::Application::isPlaying()) return names;
    names.reserve(director->buses.size());
    for (const SoundBus& bus : director->buses) names.push_back(bus.name);
    return names;
}

// The pointer leads to the director's own record, not a copy, so changes made through it take
// effect there. It is null without a director or for an unknown name.
GroupInfo* SoundDirector::GetGroupInfo(std::string_view groupName) {
    SoundDirector* director = InstanceNoLog().Get();
    return director != nullptr ? director->_groups.Find(groupName) : nullptr;
}

void SoundDirector::RecalculateGroupVolume(GroupInfo& info, SoundBus* changingBus) {
    const SoundDirector* director = InstanceNoLog().Get();
    const SoundGroup* group = info.group.Get();
    if (director == nullptr || group == nullptr) return;
    const SoundBus* bus = group->Bus();
    float busVolume = 1.0f;
    if (bus != nullptr) {
        // While a bus is being changed, the volume comes from the object passed in, provided it
        // has the same name as the group's bus. Groups on other buses, and calls with null, use
        // their own bus's volume.
        busVolume = changingBus != nullptr && SameName(changingBus->name, bus->name) ? changingBus->volume
                                                                                     : bus->volume;
    }
    // The one volume rule of every recomputation; the effective base keeps a voice's random volume.
    const float factor = busVolume * group->volume * director->masterVolume;
    for (VoiceInfo& record : info.voices) {
        const SoundVariation* voice = record.voice.Get();
        eng::AudioSource* source = record.source.Get();
        // Idle voices are left as they are; the loop adjusts only those playing now.
        if (voice == nullptr || source == nullptr || !voice->IsPlaying()) continue;
        // With bus 0.5, group 0.8 and master 1 the factor is 0.4; an effective base of 0.5 and a
        // percentage of 0.5 then give a source volume of 0.1. Computing from the stored base, not
        // from the source's current volume, keeps repeated calls from compounding.
        source->SetVolume(factor * record.effectiveBase * record.volumePercentage);
    }
}

}  // namespace audio
