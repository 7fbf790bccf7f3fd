/*
 * Keeps a record of each accepted tween and moves none of them on its own. Records are only
 * appended and stay after they end, so the whole sequence can be inspected. A record is live while
 * neither cancelled nor completed, and the driving calls go through the settings lookup, which
 * yields nothing for an ended tween. Ease, delay and time scale are stored but not applied here.
 */
#include "engine/services/tween/RecordingTweenService.h"

#include <utility>

namespace eng {

// Refused timing leaves no record and uses up no id.
int RecordingTweenService::Start(TweenDesc desc) {
    if (!CheckTiming(desc.seconds, desc.delay)) return kNoTween;
    Record record;
    record.id = _nextId++;
    record.desc = std::move(desc);
    _records.push_back(std::move(record));
    return _records.back().id;
}

RecordingTweenService::Record* RecordingTweenService::FindMutable(int id) {
    for (Record& record : _records) {
        if (record.id == id) return &record;
    }
    return nullptr;
}

const RecordingTweenService::Record* RecordingTweenService::Find(int id) const {
    return const_cast<RecordingTweenService*>(this)->FindMutable(id);
}

TweenDesc* RecordingTweenService::Settings(int id) {
    Record* record = FindMutable(id);
    return record != nullptr && !record->cancelled && !record->completed ? &record->desc : nullptr;
}

// Cancelling a completed tween adds to the id list but leaves its record as completed.
void RecordingTweenService::Cancel(int id) {
    _cancelledIds.push_back(id);
    if (Record* record = FindMutable(id); record != nullptr && !record->completed) record->cancelled = true;
}

// Unlike cancelling by id, this adds nothing to the list of cancelled ids.
void RecordingTweenService::Cancel(const Object& target) {
    for (Record& record : _records) {
        if (!record.completed && record.desc.target.id() == target.GetInstanceID()) record.cancelled = true;
    }
}

void RecordingTweenService::CancelAll() {
    for (Record& record : _records) {
        if (!record.completed) record.cancelled = true;
    }
}

bool RecordingTweenService::IsTweening(int id) const {
    const Record* record = Find(id);
    return record != nullptr && !record->cancelled && !record->completed;
}

int RecordingTweenService::count() const {
    int live = 0;
    for (const Record& record : _records) live += !record.cancelled && !record.completed ? 1 : 0;
    return live;
}

void RecordingTweenService::Tick(double, double) { ++_ticks; }

void RecordingTweenService::Advance(int id, float eased) {
    // Copies: a callback that starts tweens may move the records.
    if (TweenDesc* desc = Settings(id); desc != nullptr && desc->step) {
        const auto step = desc->step;
        step(eased, false);
    }
}

void RecordingTweenService::Complete(int id) {
    TweenDesc* desc = Settings(id);
    if (desc == nullptr) return;
    // Copies: a callback that starts tweens may move the records.
    const auto step = desc->step;
    if (step) step(1.0f, true);
    // Looked up again because the final step may have moved the records or cancelled this tween,
    // in which case no completion runs.
    if (Record* record = FindMutable(id); record != nullptr && !record->cancelled) {
        // Set before the callback, so inside it the tween already counts as ended.
        record->completed = true;
        const auto onComplete = record->desc.onComplete;
        if (onComplete) onComplete();
    }
}

}  // namespace eng
