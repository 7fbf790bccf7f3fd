/*
 * Keeps callbacks with the absolute frame they fall due and runs the due ones in the order added.
 * RunDue splits the list and stores the waiting part back before it calls anything, so a callback
 * may call Add without disturbing the loop.
 */
#include "engine/services/social/internal/CallbackQueue.h"

#include <algorithm>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Errors.h"

namespace eng::detail {

int CurrentFrame() {
    const Engine* engine = Engine::currentOrNull();
    return engine != nullptr ? engine->frameCount() : 0;
}

void CallbackQueue::Add(int frames, std::function<void()> callback) {
    // Added in frame 10, counts of 0 and 1 both give frame 11, so nothing falls due in the frame
    // that added it.
    _entries.push_back(Entry{CurrentFrame() + (frames < 1 ? 1 : frames), std::move(callback)});
}

void CallbackQueue::RunDue(int frame) {
    if (std::none_of(_entries.begin(), _entries.end(), [frame](const Entry& e) { return e.due <= frame; }))
        return;
    std::vector<std::function<void()>> due;
    std::vector<Entry> waiting;
    for (Entry& entry : _entries) {
        if (entry.due <= frame) {
            due.push_back(std::move(entry.callback));
        } else {
            waiting.push_back(std::move(entry));
        }
    }
    _entries = std::move(waiting);
    for (std::function<void()>& callback : due) {
        if (!callback) continue;
        try {
            callback();
        } catch (const ScriptError& error) {
            Debug::LogException(error);
        }
    }
}

}  // namespace eng::detail
