#pragma once

#include <string>
#include <vector>

#include "audio/AudioConstants.h"
#include "audio/EventSoundAction.h"
#include "engine/core/Declare.h"

namespace audio {

/// 0 no limit, 1 by frames, 2 by unscaled seconds.
enum class RetriggerLimitMode { None = 0, FrameBased = 1, TimeBased = 2 };

/// What one kind of event does: its filters, its retrigger limit and its ordered actions.
struct EventSoundSetting {
    bool useLayerFilter = false;
    bool useTagFilter = false;
    std::vector<int> matchingLayers = {0};
    std::vector<std::string> matchingTags = {std::string(text::kDefaultTag)};
    /// Custom-event entries: answer `customEventName`.
    bool customEventActive = false;
    bool isCustomEventSetting = false;
    /// The custom event this entry answers (read by the receiver registry).
    std::string customEventName;
    /// Animator-state entries: watch `stateName`.
    bool stateWatchActive = false;
    std::string stateName;
    /// Run-time: the animator was in the state at the last check.
    bool inState = false;
    std::vector<EventSoundAction> actions;
    RetriggerLimitMode retriggerLimitMode = RetriggerLimitMode::None;
    int minFramesBetween = 0;
    float minSecondsBetween = 0.0f;
    /// Run-time: frame count and unscaled time of the last run.
    int lastFrame = -100;
    float lastTime = -100.0f;
    /// Trigger-stay events: seconds between runs, and whether each run restarts the interval.
    float stayInterval = 0.0f;
    bool restartStayTimer = true;
    /// The slider event: the slider's latest value.
    float sliderValue = 0.0f;
    // Editor-only: whether the entry is expanded, and its display volume.
    bool isExpanded = true;
    float displayVolume = 1.0f;
    ENG_RECORD_FIELDS(useLayerFilter, useTagFilter, matchingLayers, matchingTags, customEventActive,
                      isCustomEventSetting, customEventName, stateWatchActive, stateName, inState, actions,
                      retriggerLimitMode, minFramesBetween, minSecondsBetween, lastFrame, lastTime,
                      stayInterval, restartStayTimer, sliderValue, isExpanded, displayVolume)
};

}  // namespace audio
