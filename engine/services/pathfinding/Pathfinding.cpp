/*
 * Queues the seekers' path requests and delivers them in a later frame. Request keeps the points
 * and callback on the seeker and queues only a reference with a serial; Deliver compares that
 * serial with the seeker's current one to tell a live request from a replaced or cancelled one.
 * The queue and the serial counter are static state shared by all seekers.
 */
#include "engine/services/pathfinding/Pathfinding.h"

#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"
#include "engine/services/pathfinding/Pathfinder.h"
#include "engine/services/pathfinding/Seeker.h"

namespace eng {

namespace {

struct Queued {
    Ref<Seeker> seeker;
    std::uint64_t serial = 0;
    int frame = 0;
};

struct Requests {
    std::vector<Queued> queue;
    std::uint64_t lastSerial = 0;
};

Requests& Pending() {
    static StaticState<Requests> state;
    return *state;
}

}  // namespace

void Seeker::Request(const Vector3& start, const Vector3& end, Callback callback, DelegateGuard guard) {
    _start = start;
    _end = end;
    _callback = std::move(callback);
    _guard = guard;
    // Incrementing first makes serials start at 1, since 0 means nothing is pending.
    _serial = ++Pending().lastSerial;
    Pathfinding::Enqueue(RefTo(*this), _serial);
}

void Pathfinding::Enqueue(const Ref<Seeker>& seeker, std::uint64_t serial) {
    const Engine* engine = Engine::currentOrNull();
    Pending().queue.push_back(Queued{seeker, serial, engine != nullptr ? engine->frameCount() : 0});
}

Pathfinding::Pathfinding(Engine& engine) {
    engine.AddSystem(
        Phase::Routines, "pathfinding", [this, &engine] { Deliver(engine.frameCount()); },
        Engine::SystemOrder::Before);
}

void Pathfinding::Deliver(int frame) {
    std::vector<Queued>& queue = Pending().queue;
    // Requests of earlier frames only; the queue is in request order, so they are its head.
    std::size_t due = 0;
    while (due < queue.size() && queue[due].frame < frame) ++due;
    if (due == 0) return;
    // Due requests leave the queue before any callback runs: a callback may call StartPath, which
    // appends to the queue and could reallocate it. Such a request waits for a later frame.
    _batch.clear();
    for (std::size_t i = 0; i < due; ++i)
        _batch.push_back(Request{queue[i].seeker, queue[i].serial, queue[i].frame});
    queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(due));
    for (const Request& request : _batch) {
        Seeker* seeker = request.seeker.Get();
        if (seeker == nullptr || seeker->_serial != request.serial) continue;  // gone, replaced or cancelled
        // Cleared before the callback, so IsDone is true inside it and a request made there is not
        // wiped afterwards.
        seeker->_serial = 0;
        Seeker::Callback callback = std::move(seeker->_callback);
        seeker->_callback = nullptr;
        if (seeker->IsPendingDestroy() || seeker->gameObject()->IsPendingDestroy() ||
            !seeker->gameObject()->activeInHierarchy()) {
            continue;
        }
        std::shared_ptr<const Path> path = Pathfinder::Search(seeker->_start, seeker->_end);
        if (!callback || !seeker->_guard.IsAlive()) continue;
        try {
            callback(std::move(path));
        } catch (const ScriptError& error) {
            // A ScriptError from one callback is logged and the rest of the batch still runs.
            Debug::LogException(error, seeker);
        }
    }
}

}  // namespace eng
