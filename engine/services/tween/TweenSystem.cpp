/*
 * Runs tweens from start to completion. Each tick walks the entries, passes over those finished or
 * not yet due, and advances the others through their step and completion callbacks. Ending a tween
 * only sets its done flag; the entry leaves when the tick settles, so references into the main
 * array survive the callbacks. Tweens started during a tick wait in a second array until then.
 */
#include "engine/services/tween/TweenSystem.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/Dispatch.h"
#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/services/tween/Ease.h"

namespace eng {

namespace {

int CurrentFrame() {
    const Engine* engine = Engine::currentOrNull();
    return engine != nullptr ? engine->frameCount() : 0;
}

// A binary search, so the entries must be in ascending id order.
template <class E>
E* FindIn(std::vector<E>& entries, int id) {
    const auto it = std::lower_bound(entries.begin(), entries.end(), id,
                                     [](const E& entry, int key) { return entry.id < key; });
    return it != entries.end() && it->id == id ? &*it : nullptr;
}

}  // namespace

int TweenSystem::Start(TweenDesc desc) {
    if (!CheckTiming(desc.seconds, desc.delay)) return kNoTween;
    Entry entry;
    entry.id = _nextId++;
    // A tween created in frame 10 first advances in frame 11, even if the tick of frame 10 is
    // still to come.
    entry.startFrame = CurrentFrame() + 1;
    entry.desc = std::move(desc);
    (_ticking ? _incoming : _entries).push_back(std::move(entry));
    return _nextId - 1;
}

TweenSystem::Entry* TweenSystem::Find(int id) {
    Entry* entry = FindIn(_entries, id);
    if (entry == nullptr) entry = FindIn(_incoming, id);
    return entry != nullptr && !entry->done ? entry : nullptr;
}

const TweenSystem::Entry* TweenSystem::Find(int id) const { return const_cast<TweenSystem*>(this)->Find(id); }

TweenDesc* TweenSystem::Settings(int id) {
    Entry* entry = Find(id);
    return entry != nullptr ? &entry->desc : nullptr;
}

// The entry is only flagged because the call may come from its own callback, whose function object
// must outlive the call.
void TweenSystem::Cancel(int id) {
    if (Entry* entry = Find(id)) entry->done = true;
}

void TweenSystem::Cancel(const Object& target) {
    const int targetId = target.GetInstanceID();
    for (auto* list : {&_entries, &_incoming}) {
        for (Entry& entry : *list) {
            if (entry.desc.target.id() == targetId) entry.done = true;
        }
    }
}

void TweenSystem::CancelAll() {
    for (auto* list : {&_entries, &_incoming}) {
        for (Entry& entry : *list) entry.done = true;
    }
}

bool TweenSystem::IsTweening(int id) const { return Find(id) != nullptr; }

int TweenSystem::count() const {
    int live = 0;
    for (const auto* list : {&_entries, &_incoming}) {
        for (const Entry& entry : *list) live += entry.done ? 0 : 1;
    }
    return live;
}

template <class F>
void TweenSystem::Guarded(Entry& entry, F&& fn) {
    try {
        std::forward<F>(fn)();
    } catch (const ScriptError& error) {
        Debug::LogException(error, entry.desc.target.id());
        entry.done = true;
    } catch (const std::exception& error) {
        detail::LogFatal(&error, entry.desc.target.id());
        throw;
    } catch (...) {
        detail::LogFatal(nullptr, entry.desc.target.id());
        throw;
    }
}

void TweenSystem::Advance(Entry& entry, double deltaTime, double unscaledDeltaTime) {
    TweenDesc& desc = entry.desc;
    // Testing that a target was set keeps tweens that belong to no object running.
    if (desc.target.IsSet() && !desc.target.IsAlive()) {
        entry.done = true;
        return;
    }
    const double step = desc.ignoreTimeScale ? unscaledDeltaTime : deltaTime;
    // A frozen clock (time scale 0 for scaled tweens) holds the tween without calling it.
    if (!(step > 0.0)) return;
    entry.elapsed += step;
    // With delay 1, duration 2 and elapsed 2, run is 1 and the raw progress 0.5; from elapsed 3
    // on, the call is the last.
    const double run = entry.elapsed - static_cast<double>(desc.delay);
    if (run < 0.0) return;
    const bool last = run >= static_cast<double>(desc.seconds);
    if (desc.step) {
        // A zero duration is already last when run reaches 0, so the division never sees it.
        const float eased = last ? 1.0f : Ease::Evaluate(desc.ease, static_cast<float>(run / desc.seconds));
        Guarded(entry, [&] { desc.step(eased, last); });
    }
    // The step may have cancelled the tween or failed with a script error; both set done, and no
    // completion follows.
    if (!last || entry.done) return;
    entry.done = true;
    if (desc.onComplete) Guarded(entry, [&] { desc.onComplete(); });
}

void TweenSystem::Settle() {
    _ticking = false;
    // Waiting entries have higher ids than those already here, so appending them after the erase
    // keeps the array sorted.
    std::erase_if(_entries, [](const Entry& entry) { return entry.done; });
    for (Entry& entry : _incoming) {
        if (!entry.done) _entries.push_back(std::move(entry));
    }
    _incoming.clear();
}

void TweenSystem::Tick(double deltaTime, double unscaledDeltaTime) {
    const int frame = CurrentFrame();
    _ticking = true;
    // Indexing by position stays valid: nothing joins or leaves _entries until the tick ends.
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        Entry& entry = _entries[i];
        if (entry.done || entry.startFrame > frame) continue;
        try {
            Advance(entry, deltaTime, unscaledDeltaTime);
        } catch (...) {
            // Without this, the ticking flag would stay set and new tweens would keep going to the
            // waiting array until another tick settled.
            Settle();
            throw;
        }
    }
    Settle();
}

}  // namespace eng
