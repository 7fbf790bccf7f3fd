// SoundDirector's per-frame passes: cutoff glides, bus and group fades and glides, inactivity timers,
// queued custom events and followers, all on the unscaled clock so they run while the game is paused;
// and music ducking when a voice starts.
#include <algorithm>
#include <string>

#include "audio/AmbientFollowerHelper.h"
#include "audio/AudioConstants.h"
#include "audio/ClosestPointFollower.h"
#include "audio/PlaylistPlayer.h"
#include "audio/SoundDirector.h"
#include "audio/SoundGroup.h"
#include "audio/SoundVariation.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioLowPassFilter.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"

namespace audio {

namespace {

// The shared fade rule: progress from the times, clamped to 0..1, never past the target.
float Interpolate(float start, float target, float startTime, float endTime, float now) {
    const float t = std::clamp(1.0f - (endTime - now) / (endTime - startTime), 0.0f, 1.0f);
    const float value = start + t * (target - start);
    return target >= start ? std::min(value, target) : std::max(value, target);
}

template <class Record>
void RemoveInactive(std::vector<Record>& records) {
    std::erase_if(records, [](const Record& r) { return !r.active; });
}

}  // namespace

void SoundDirector::Update() {
    ++_frameCounter;
    RunCutoffGlides();
    RunBusFades();
    RunBusPitchGlides();
    RunGroupFades();
    RunGroupPitchGlides();
    RunInactivityTimers();
    RunQueuedCustomEvents();
    RunFollowers();
}

// Cutoff glides.

void SoundDirector::GlideVariationCutoff(eng::Ref<SoundVariation> voice, float seconds, float targetCutoff) {
    SoundDirector* director = InstanceNoLog().Get();
    const SoundVariation* v = voice.Get();
    if (director == nullptr || v == nullptr) return;
    if (HasCutoffGlide(*v)) {
        std::string message(text::kCutoffGlideRunningBefore);
        message.append(v->name()).append(text::kCutoffGlideRunningAfter);
        LogWarning(message);
        return;
    }
    const eng::AudioLowPassFilter* filter = v->LowPassFilter().Get();
    LowpassFadeInfo glide;
    glide.voice = voice;
    glide.startCutoff = filter != nullptr ? filter->cutoffFrequency() : eng::AudioLowPassFilter::kClearCutoff;
    glide.targetCutoff = targetCutoff;
    glide.startTime = eng::Time::realtimeSinceStartup();
    glide.endTime = glide.startTime + seconds;
    director->_cutoffGlides.push_back(glide);
}

bool SoundDirector::HasCutoffGlide(const SoundVariation& voice) {
    const SoundDirector* director = InstanceNoLog().Get();
    if (director == nullptr) return false;
    return std::any_of(director->_cutoffGlides.begin(), director->_cutoffGlides.end(),
                       [&](const LowpassFadeInfo& g) { return g.voice.Get() == &voice; });
}

void SoundDirector::StopCutoffGlide(const SoundVariation& voice) {
    SoundDirector* director = InstanceNoLog().Get();
    if (director == nullptr) return;
    auto& glides = director->_cutoffGlides;
    const auto found = std::find_if(glides.begin(), glides.end(),
                                    [&](const LowpassFadeInfo& g) { return g.voice.Get() == &voice; });
    if (found != glides.end()) glides.erase(found);
}

void SoundDirector::RunCutoffGlides() {
    if (!AmbientFollowerHelper::ListenerFollowerExists()) AmbientFollowerHelper::InitListenerFollower();
    const float now = eng::Time::unscaledTime();
    // By index: nothing here adds glides, but a removed voice must not leave a dangling iterator.
    for (std::size_t i = 0; i < _cutoffGlides.size(); ++i) {
        LowpassFadeInfo& glide = _cutoffGlides[i];
        if (!glide.active) continue;
        const SoundVariation* voice = glide.voice.Get();
        eng::AudioLowPassFilter* filter = voice != nullptr ? voice->LowPassFilter().Get() : nullptr;
        if (filter != nullptr) {
            filter->SetCutoffFrequency(
                Interpolate(glide.startCutoff, glide.targetCutoff, glide.startTime, glide.endTime, now));
        }
        if (voice == nullptr || now >= glide.endTime) glide.active = false;
    }
    RemoveInactive(_cutoffGlides);
}

// Bus fades and glides. Callbacks may append records: walk by index, re-reading the list.

void SoundDirector::RunBusFades() {
    const float now = eng::Time::unscaledTime();
    for (std::size_t i = 0; i < _busFades.size(); ++i) {
        if (!_busFades[i].active) continue;
        if (FindBus(_busFades[i].busName) == nullptr) {
            _busFades[i].active = false;
            continue;
        }
        {
            const BusVolumeFade& fade = _busFades[i];
            ApplyBusVolume(fade.busName, Interpolate(fade.startVolume, fade.targetVolume, fade.startTime,
                                                     fade.endTime, now));
        }
        if (now < _busFades[i].endTime) continue;
        _busFades[i].active = false;
        // Copies: the stop and the callback may start new fades, which moves the list.
        const BusVolumeFade done = _busFades[i];
        if ((stopBusAtZeroFade && done.targetVolume == 0.0f) || done.stopAfterFade)
            StopBusGroups(done.busName);
        if (done.restoreVolumeAfterFade) ApplyBusVolume(done.busName, done.startVolume);
        if (done.completionCallback) done.completionCallback();
    }
    RemoveInactive(_busFades);
}

void SoundDirector::RunBusPitchGlides() {
    const float now = eng::Time::unscaledTime();
    for (std::size_t i = 0; i < _busPitchGlides.size(); ++i) {
        if (!_busPitchGlides[i].active) continue;
        if (GetBusIndex(_busPitchGlides[i].busName, true) < 0) {
            _busPitchGlides[i].active = false;
            continue;
        }
        if (now < _busPitchGlides[i].endTime) continue;
        _busPitchGlides[i].active = false;
        const std::function<void()> callback = std::move(_busPitchGlides[i].completionCallback);
        _busPitchGlides[i].completionCallback = nullptr;
        if (callback) callback();
    }
    RemoveInactive(_busPitchGlides);
}

// Group fades and glides.

void SoundDirector::RunGroupFades() {
    const float now = eng::Time::unscaledTime();
    for (std::size_t i = 0; i < _groupFades.size(); ++i) {
        if (!_groupFades[i].active) continue;
        if (_groupFades[i].group == nullptr) {
            _groupFades[i].active = false;
            continue;
        }
        {
            const GroupVolumeFade& fade = _groupFades[i];
            ApplyGroupVolume(fade.groupName, Interpolate(fade.startVolume, fade.targetVolume, fade.startTime,
                                                         fade.endTime, now));
        }
        if (now < _groupFades[i].endTime) continue;
        _groupFades[i].active = false;
        const GroupVolumeFade done = _groupFades[i];
        if (done.completionCallback) done.completionCallback();
        if ((stopGroupAtZeroFade && done.targetVolume == 0.0f) || done.stopAfterFade) {
            StopSoundGroup(done.groupName);
        }
        if (done.restoreVolumeAfterFade) ApplyGroupVolume(done.groupName, done.startVolume);
    }
    RemoveInactive(_groupFades);
}

void SoundDirector::RunGroupPitchGlides() {
    const float now = eng::Time::unscaledTime();
    for (std::size_t i = 0; i < _groupPitchGlides.size(); ++i) {
        if (!_groupPitchGlides[i].active) continue;
        if (_groupPitchGlides[i].group == nullptr) {
            _groupPitchGlides[i].active = false;
            continue;
        }
        if (now < _groupPitchGlides[i].endTime) continue;
        _groupPitchGlides[i].active = false;
        const std::function<void()> callback = std::move(_groupPitchGlides[i].completionCallback);
        _groupPitchGlides[i].completionCallback = nullptr;
        if (callback) callback();
    }
    RemoveInactive(_groupPitchGlides);
}

// Inactivity timers.

void SoundDirector::StartInactivityTimer(std::string_view groupName, float seconds) {
    SoundDirector* director = InstanceNoLog().Get();
    if (director == nullptr) return;
    if (InactivityTimer* timer = director->_inactivityTimers.Find(groupName)) {
        timer->startTime = eng::Time::unscaledTime();
        return;
    }
    director->_inactivityTimers.Add(std::string(groupName),
                                    InactivityTimer{eng::Time::realtimeSinceStartup(), seconds});
}

void SoundDirector::RunInactivityTimers() {
    _timerScratch.clear();
    if (_inactivityTimers.Count() == 0) return;
    const float now = eng::Time::unscaledTime();
    for (const auto& [name, timer] : _inactivityTimers) {
        if (timer.startTime + timer.seconds >= now) continue;
        RefillGroupQueue(name);
        _timerScratch.push_back(name);
    }
    for (const std::string& name : _timerScratch) _inactivityTimers.Remove(name);
}

// Custom events and followers.

void SoundDirector::QueueCustomEvent(std::string_view eventName, eng::Ref<eng::Transform> origin) {
    if (IsQuitting() || eng::Application::isQuitting()) return;
    if (eventName.empty() || eventName == text::kNoSelectionName) return;
    SoundDirector* director = InstanceNoLog().Get();
    if (director == nullptr) return;
    if (FindCustomEvent(eventName) == nullptr && !director->_isWarming) {
        std::string message(text::kUnknownCustomEventBefore);
        message.append(eventName).append(text::kUnknownCustomEventAfter);
        eng::Debug::LogError(message);
        return;
    }
    director->_queuedCustomEvents.push(QueuedCustomEvent{std::string(eventName), origin});
}

void SoundDirector::RunQueuedCustomEvents() {
    while (!_queuedCustomEvents.empty()) {
        const QueuedCustomEvent next = _queuedCustomEvents.pop();
        FireCustomEvent(next.eventName, next.origin, true);
    }
}

void SoundDirector::RegisterFollower(eng::Ref<ClosestPointFollower> follower) {
    SoundDirector* director = InstanceNoLog().Get();
    if (director == nullptr || follower == nullptr) return;
    if (director->_followerQueue.any(
            [&](const eng::Ref<ClosestPointFollower>& f) { return f == follower; })) {
        return;
    }
    director->_followerQueue.push(follower);
}

void SoundDirector::RunFollowers() {
    if (!AmbientFollowerHelper::ListenerFollowerExists()) AmbientFollowerHelper::InitListenerFollower();
    _followerScratch.clear();
    // The queue shrinks while the work done grows: about half of a busy queue is served per frame.
    std::size_t done = 0;
    while (done < _followerQueue.size()) {
        const eng::Ref<ClosestPointFollower> follower = _followerQueue.pop();
        ClosestPointFollower* f = follower.Get();
        if (f == nullptr || !f->enabled()) continue;
        done += static_cast<std::size_t>(std::max(0, f->UpdatePosition()));
        _followerScratch.push_back(follower);
    }
    for (const eng::Ref<ClosestPointFollower>& follower : _followerScratch) _followerQueue.push(follower);
    _followerScratch.clear();
}

// Ducking.

void SoundDirector::DuckMusicForGroup(std::string_view groupName, eng::Ref<eng::AudioSource> source) {
    const SoundDirector* director = InstanceNoLog().Get();
    if (director == nullptr || !director->duckingOn) return;
    const GroupDuckSetting* duck = director->_duckByGroup.Find(groupName);
    const eng::AudioSource* s = source.Get();
    if (duck == nullptr || s == nullptr || s->clip() == nullptr) return;
    const float length = s->clip()->length();
    for (const eng::Ref<PlaylistPlayer>& player : PlaylistPlayer::AllPlayers()) {
        if (PlaylistPlayer* p = player.Get()) {
            p->DuckForTime(length, duck->unduckSeconds, s->pitch(), duck->riseStartFraction,
                           duck->duckCutDecibels);
        }
    }
}

}  // namespace audio
