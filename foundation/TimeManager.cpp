/*
 * Turns time-scale and freeze-frame records into the engine time scale. Records arrive through
 * EventManager while the component is enabled and either push onto or pop from a stack, or write
 * the engine scale directly. Update then works from the top entry each frame: it copies out the
 * settings, charges the elapsed time, pops the entry if spent, and applies the target.
 */
#include "foundation/TimeManager.h"

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "foundation/EventManager.h"

namespace foundation {

void TimeManager::Start() { TargetTimescale = NormalTimescale; }

// Everything here runs on unscaled time, because at scale 0 a scaled delta would be 0 and a freeze
// could never end.
void TimeManager::Update() {
    const float unscaledDelta = eng::Time::unscaledDeltaTime();
    if (!_timeScaleProperties.empty()) {
        _currentProperty = _timeScaleProperties.back();
        TargetTimescale = _currentProperty.TimeScale;
        TargetTimescaleLerpSpeed = _currentProperty.LerpSpeed;
        TargetTimescaleLerp = _currentProperty.Lerp;
        // With 0.02 s frames, 0.05 s goes 0.03, 0.01, -0.01, so the third Update pops the entry.
        _currentProperty.Duration -= unscaledDelta;
        // _currentProperty is a copy, so the reduced time must be stored back before the possible
        // pop.
        _timeScaleProperties.back() = _currentProperty;
        // The scale of the entry that runs out still holds this frame; the one below counts from the next.
        if (_currentProperty.Duration <= 0.0f && !_currentProperty.Infinite) Unfreeze();
    } else {
        TargetTimescale = NormalTimescale;
    }

    if (TargetTimescaleLerp) {
        // Starts from the engine's present scale, so the steps shrink: from 1 towards 0.5 at speed
        // 1, a 0.02 s frame gives 0.99.
        eng::Time::SetTimeScale(eng::Mathf::Lerp(eng::Time::timeScale(), TargetTimescale,
                                                 unscaledDelta * TargetTimescaleLerpSpeed));
    } else {
        eng::Time::SetTimeScale(TargetTimescale);
    }
    CurrentTimescale = eng::Time::timeScale();
}

void TimeManager::OnEnable() {
    EventManager::AddListener<SWTimeScaleEvent>(*this);
    EventManager::AddListener<SWFreezeFrameEvent>(*this);
}

void TimeManager::OnDisable() {
    EventManager::RemoveListener<SWTimeScaleEvent>(*this);
    EventManager::RemoveListener<SWFreezeFrameEvent>(*this);
}

void TimeManager::OnEvent(SWTimeScaleEvent record) {
    switch (record.TimeScaleMethod) {
        case TimeScaleMethods::SetNow:
            SetTimescale(record.TimeScale);
            break;
        case TimeScaleMethods::SetFor:
            SetTimescale(TimeScaleProperties{record.TimeScale, record.Duration, record.Lerp, record.LerpSpeed,
                                             record.Infinite});
            break;
        case TimeScaleMethods::Reset:
            ResetTimescale();
            break;
        case TimeScaleMethods::Unfreeze:
            Unfreeze();
            break;
    }
}

// A duration of 0 still stops time for one Update, since entries are applied before they are
// dropped.
void TimeManager::OnEvent(SWFreezeFrameEvent record) {
    SetTimescale(TimeScaleProperties{0.0f, record.FreezeDuration, false, 0.0f, false});
}

void TimeManager::SetTimescale(float newTimescale) {
    _timeScaleProperties.clear();
    eng::Time::SetTimeScale(newTimescale);
}

void TimeManager::SetTimescale(TimeScaleProperties timeScaleProperties) {
    _timeScaleProperties.push_back(timeScaleProperties);
}

void TimeManager::ResetTimescale() { eng::Time::SetTimeScale(NormalTimescale); }

void TimeManager::Unfreeze() {
    if (!_timeScaleProperties.empty()) {
        _timeScaleProperties.pop_back();
    } else {
        ResetTimescale();
    }
}

void TimeManager::SetNormalTimescale(float newNormalTimescale) { NormalTimescale = newNormalTimescale; }

void TimeManager::TestButtonToSlowDownTime() {
    EventManager::TriggerEvent(SWTimeScaleEvent(TimeScaleMethods::SetFor, 0.5f, 3.0f, true, 1.0f, false));
}

}  // namespace foundation
