/*
 * Keeps the custom-event runs in a list in which PlaceCustomRun replaces a run of the same name,
 * and sets _customRuns to the list's size after each change. The rest serves the spawner around
 * its runs: it finds the button and slider on the object and drops their listeners again, hands
 * pool and parent notices to the listener when there is one, and logs active conditions that name
 * no usable world variable. CacheControls must come before any listening, since removal goes
 * through the cached controls.
 */
#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/runtime/Format.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/WorldVariableTracker.h"
#include "waves/spawners/TriggeredSpawnerBase.h"

namespace waves {

// The run records, controls and notices both generations share, apart from the run engine's file:
// nothing here runs in a wave's start or step.

void TriggeredSpawnerBase::LogActiveConditionErrors() {
    // The ranges are checked in the two range modes alone, so in another mode a bad variable name
    // goes unreported.
    if (activeMode != SpawnerActiveMode::WhileAllInRange &&
        activeMode != SpawnerActiveMode::WhileAllOutsideRange)
        return;
    for (const WorldVariableRange& range : activeConditions.ranges) {
        if (WorldVariableTracker::IsIgnoredVariableName(range.variableName)) {
            LevelSettings::LogThrottled(
                eng::Format("{0}: an active condition names no world variable.", SpawnerLabel()));
        } else if (!WorldVariableTracker::HasWorldVariable(range.variableName)) {
            LevelSettings::LogThrottled(
                eng::Format("{0}: an active condition names world variable '{1}', which does not exist.",
                            SpawnerLabel(), range.variableName));
        }
    }
}

// ---- Run records ----

void TriggeredSpawnerBase::PlaceCustomRun(RunPtr run) {
    const std::string& name = run->settings->customEventName;
    // Matches by name alone, whether or not the old run still listens; FindCustomRun and
    // EndCustomRun also ask for listenToCustomEvent.
    const auto same = std::find_if(_customEventProgress.begin(), _customEventProgress.end(),
                                   [&](const RunPtr& r) { return r->settings->customEventName == name; });
    if (same != _customEventProgress.end()) _customEventProgress.erase(same);
    // A replaced run moves to the end: with runs A and B, placing A again leaves B, A and a count
    // of 2.
    _customEventProgress.push_back(std::move(run));
    _customRuns = static_cast<int>(_customEventProgress.size());
}

const TriggeredSpawnerBase::RunPtr* TriggeredSpawnerBase::FindCustomRun(
    std::string_view customEventName) const {
    for (const RunPtr& run : _customEventProgress) {
        if (run->settings->listenToCustomEvent && run->settings->customEventName == customEventName)
            return &run;
    }
    // A pointer returned above points into the list itself, so placing or ending a custom run can
    // leave it dangling.
    return nullptr;
}

void TriggeredSpawnerBase::EndCustomRun(std::string_view customEventName) {
    const auto first =
        std::find_if(_customEventProgress.begin(), _customEventProgress.end(), [&](const RunPtr& r) {
            return r->settings->listenToCustomEvent && r->settings->customEventName == customEventName;
        });
    // With no match the list stays as it is, and the count below comes out unchanged.
    if (first != _customEventProgress.end()) _customEventProgress.erase(first);
    _customRuns = static_cast<int>(_customEventProgress.size());
}

// ---- Life-cycle pieces ----

void TriggeredSpawnerBase::CacheControls() {
    _cachedButton = gameObject()->GetComponent<eng::Button>();
    _cachedSlider = gameObject()->GetComponent<eng::Slider>();
}

void TriggeredSpawnerBase::StopListeningToControls() {
    // The control may have been destroyed before the spawner, so both the token and the control
    // are tested. The tokens are cleared either way, which makes a second call do nothing.
    if (_sliderToken.IsValid() && _cachedSlider) _cachedSlider->onValueChanged.RemoveListener(_sliderToken);
    if (_buttonToken.IsValid() && _cachedButton) _cachedButton->onClick.RemoveListener(_buttonToken);
    _sliderToken = {};
    _buttonToken = {};
}

void TriggeredSpawnerBase::HearSpawned() {
    if (TriggeredSpawnerListener* heard = Listener())
        heard->SpawnerSpawned(eng::Ref<TriggeredSpawnerBase>(this));
}

void TriggeredSpawnerBase::HearDespawned() {
    if (TriggeredSpawnerListener* heard = Listener())
        heard->SpawnerDespawned(eng::Ref<TriggeredSpawnerBase>(this));
}

void TriggeredSpawnerBase::HearPropagatedEvent(TriggeredEventType kind,
                                               const eng::Ref<eng::Transform>& origin, bool quiet) {
    if (quiet) return;
    if (TriggeredSpawnerListener* heard = Listener()) heard->PropagatedEventReceived(kind, origin);
}

}  // namespace waves
