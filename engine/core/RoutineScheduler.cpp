/*
 * Runs routines and delayed method calls for their MonoBehaviour hosts. A routine occupies a
 * reusable slot in _tasks: Step runs it to its next co_yield, Park turns the yielded value into a
 * ticket in a wait list or timer heap, and a later pass collects the due tickets and steps them in
 * start order. Stopping a routine leaves its ticket where it is; the ticket carries the task's id
 * and token, and a pass drops it when they no longer match. Invokes work alike, with records, ids
 * and a heap of their own. Both are listed in a HostEntry keyed by the host's instance id, through
 * which a destroyed host loses its routines and invokes together.
 */
#include "engine/core/RoutineScheduler.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/Dispatch.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineInternals.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Time.h"

namespace eng {

namespace {

// Game code runs inside: memory of what it destroys waits for the end of the frame.
class CallScope {
public:
    explicit CallScope(Engine& engine) : _internals(detail::EngineAccess::Of(engine)) {
        // A depth and not a flag, because scopes nest: a routine stepped by a pass may start
        // another, which opens a second scope inside the first.
        ++_internals.callDepth;
    }
    ~CallScope() { --_internals.callDepth; }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

private:
    detail::EngineAccess::Internals& _internals;
};

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Process-wide, so a handle kept from an earlier engine never names a routine of this one.
std::uint64_t g_nextTaskId = 1;

std::string Describe(const MonoBehaviour& host) {
    return host.GetType().name() + " on '" + host.owner()->name() + "'";
}

}  // namespace

// Without a current engine there is no scheduler to ask, so a handle kept past the engine's life
// reads as not running.
bool Coroutine::IsRunning() const {
    Engine* engine = Engine::currentOrNull();
    return engine != nullptr && engine->routines().IsRunning(*this);
}

RoutineScheduler::RoutineScheduler(Engine& engine) : _engine(engine) { _engine.AddObserver(this); }

RoutineScheduler::~RoutineScheduler() {
    // While the engine itself goes, its observer list goes too.
    if (Engine::currentOrNull() == &_engine) _engine.RemoveObserver(this);
}

// ---- hosts ----

RoutineScheduler::HostEntry& RoutineScheduler::EntryFor(const MonoBehaviour& host) {
    const int id = host.GetInstanceID();
    // The host's first routine or invoke creates the entry and later ones share it. Tasks and
    // invoke records keep a pointer to it, so _hosts must not move its elements.
    auto [at, inserted] = _hosts.try_emplace(id);
    if (inserted) at->second.hostId = id;
    return at->second;
}

RoutineScheduler::HostEntry* RoutineScheduler::FindEntry(int hostId) {
    const auto at = _hosts.find(hostId);
    return at != _hosts.end() ? &at->second : nullptr;
}

const RoutineScheduler::HostEntry* RoutineScheduler::FindEntry(int hostId) const {
    const auto at = _hosts.find(hostId);
    return at != _hosts.end() ? &at->second : nullptr;
}

// Erases the entry once the host is dead and its last task and invoke are gone; a live host keeps
// its empty entry for reuse. The caller's pointer may dangle afterwards.
void RoutineScheduler::ReleaseEntryIfDone(HostEntry* entry) {
    if (entry->dead && entry->tasks.empty() && entry->invokes.empty()) _hosts.erase(entry->hostId);
}

// ---- routines ----

std::uint32_t RoutineScheduler::NewTask(MonoBehaviour& host, Routine routine, std::string_view name) {
    std::uint32_t slot;
    if (!_freeTasks.empty()) {
        // A freed slot is reused before the table grows, so a slot number alone does not identify
        // a routine; it has to be paired with the id.
        slot = _freeTasks.back();
        _freeTasks.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(_tasks.size());
        _tasks.emplace_back();
    }
    Task& task = _tasks[slot];
    task.id = g_nextTaskId++;
    task.routine = std::move(routine);
    task.host = Ref<MonoBehaviour>(&host);
    task.name.assign(name);
    task.wait = Wait::None;
    // The token is advanced and not reset, so it differs from the one in tickets written for the
    // slot's earlier use.
    ++task.token;
    task.running = false;
    task.stopped = false;
    HostEntry& entry = EntryFor(host);
    task.hostEntry = &entry;
    // Remembering its position in the host's list lets FinishTask remove the task without a
    // search.
    task.indexInHost = static_cast<std::uint32_t>(entry.tasks.size());
    entry.tasks.push_back(slot);
    ++_liveTasks;
    return slot;
}

bool RoutineScheduler::CanStart(const MonoBehaviour& host) const {
    // A host pending destruction gets no more steps, and the refusal is no error.
    if (host.IsPendingDestroy()) return false;
    const GameObject& object = *host.owner();
    if (!object.activeInHierarchy() || object.isAsset()) {
        Debug::LogError("StartCoroutine: the routine cannot start because the game object '" + object.name() +
                            "' is inactive",
                        &host);
        return false;
    }
    return true;
}

Coroutine RoutineScheduler::Start(MonoBehaviour& host, Routine routine, std::string_view name) {
    if (!CanStart(host)) return {};
    if (!routine) {
        Debug::LogError("StartCoroutine: the routine is empty", &host);
        return {};
    }
    const CallScope scope(_engine);
    const std::uint32_t slot = NewTask(host, std::move(routine), name);
    // The handle is made before the first step, since that step may finish the task and clear its
    // id. The caller then gets a handle that reads as not running.
    const Coroutine handle(_tasks[slot].id, slot);
    // The body runs up to its first co_yield here, before Start returns, and not in the next frame
    // pass.
    Step(slot);
    return handle;
}

Coroutine RoutineScheduler::StartByName(MonoBehaviour& host, std::string_view name,
                                        const MessageArg* argument) {
    if (!CanStart(host)) return {};
    const MessageHandler* handler = host.GetType().FindMessage(name);
    if (handler == nullptr || !handler->returnsRoutine) {
        Debug::LogError("StartCoroutine: " + Describe(host) + " has no routine named '" + std::string(name) +
                            "' in its message table",
                        &host);
        return {};
    }
    Routine routine;
    // Stays false both when the handler refuses the argument and when it throws a script error;
    // the error text tells the two apart below.
    bool suited = false;
    std::string error;
    {
        const CallScope scope(_engine);
        // This only makes the routine. The body is suspended at its start until Start steps it.
        detail::GuardedCall(host, [&] { suited = handler->invoke(host, argument, &routine, &error); });
    }
    if (!suited) {
        // A ScriptError while making it was logged already.
        if (!error.empty()) {
            Debug::LogError(
                "StartCoroutine: " + handler->name + " of " + Describe(host) + " cannot take " + error,
                &host);
        }
        return {};
    }
    // Start repeats the CanStart test, which matters here because the handler has just run game
    // code that may have deactivated or destroyed the host.
    return Start(host, std::move(routine), handler->name);
}

// Runs game code inside a task's frame with the frame marked busy, so a stop during it waits for it to
// return. Returns false when a script error ended it (logged with the host); anything else is a bug and
// leaves the frame after the task is finished.
template <class F>
bool RoutineScheduler::RunInFrame(std::uint32_t slot, MonoBehaviour& host, F&& fn) {
    Task& task = _tasks[slot];
    task.running = true;
    bool completed = false;
    try {
        detail::GuardedCall(host, [&] {
            fn();
            // Reached only when fn returned normally, so a script error caught by GuardedCall
            // leaves completed false.
            completed = true;
        });
    } catch (...) {
        task.running = false;
        // Passing ended as false queues the waiters for a later frame pass, so no other routine is
        // stepped while this exception is on its way out.
        FinishTask(slot, /*ended=*/false);
        throw;
    }
    // A stop requested during fn has only set task.stopped. The caller must check that flag and
    // finish the task itself.
    task.running = false;
    return completed;
}

void RoutineScheduler::Step(std::uint32_t slot) {
    Task& task = _tasks[slot];  // a deque: stays in place while the step starts other routines
    MonoBehaviour* host = task.host.Get();
    // A host pending destruction gets no more steps.
    if (host == nullptr || host->IsPendingDestroy()) {
        StopTask(slot);
        return;
    }
    task.wait = Wait::None;
    // Outdates the ticket that led here, so a second copy of it cannot step the routine again.
    ++task.token;
    bool more = false;
    const bool threw = !RunInFrame(slot, *host, [&] { more = task.routine.MoveNext(); });
    // Tested first, so a routine that stops itself and then returns or throws counts as stopped:
    // its waiters are queued, where those of an ended routine are stepped at once.
    if (task.stopped) {
        FinishTask(slot, /*ended=*/false);
    } else if (threw || !more) {
        FinishTask(slot, /*ended=*/true);
    } else {
        Park(slot);
    }
}

// Marks the task as waiting and returns the matching ticket. The new token outdates earlier
// tickets, so the caller must store the returned one in the list that belongs to this wait, or no
// pass will find the task.
RoutineScheduler::Parked RoutineScheduler::ParkAs(Task& task, std::uint32_t slot, Wait wait) {
    task.wait = wait;
    ++task.token;
    task.frame = Time::frameCount();
    return Parked{task.id, slot, task.token};
}

bool RoutineScheduler::IsParked(const Parked& parked, Wait wait) const {
    const Task& task = _tasks[parked.slot];
    // The id catches a reused slot and the token a routine that has moved on. If task 7 ends and
    // task 9 takes its slot, a ticket for 7 fails on the id; if 7 was merely stepped and parked
    // again, it fails on the token.
    return task.id == parked.id && task.token == parked.token && task.wait == wait;
}

void RoutineScheduler::Park(std::uint32_t slot) {
    Task& task = _tasks[slot];
    Yield& yielded = task.routine.Current();
    const auto parkOnTimer = [&](float seconds, double now, std::vector<Timer>& heap, Wait wait) {
        // NaN is sorted out before the comparison below, which it would fail, and kept from the
        // heap, where it would break the ordering.
        if (std::isnan(seconds) || seconds == std::numeric_limits<float>::infinity()) {
            // No ticket is stored, so no pass resumes the routine; it stays alive until it is
            // stopped.
            ParkAs(task, slot, Wait::Never);
        } else if (seconds <= 0.0f) {
            _nextFrame.push_back(ParkAs(task, slot, Wait::NextFrame));
        } else {
            // Yielding 0.5 seconds at time 10.0 files a due time of 10.5, and the first frame pass
            // whose clock reads 10.5 or more takes it.
            PushTimer(heap, now + static_cast<double>(seconds), ParkAs(task, slot, wait));
        }
    };
    if (const auto* wait = std::get_if<WaitForSeconds>(&yielded)) {
        parkOnTimer(wait->seconds, Time::timeAsDouble(), _seconds, Wait::Seconds);
    } else if (const auto* real = std::get_if<WaitForSecondsRealtime>(&yielded)) {
        parkOnTimer(real->seconds, Time::realtimeSinceStartupAsDouble(), _realtime, Wait::Realtime);
    } else if (std::holds_alternative<WaitForFixedUpdate>(yielded)) {
        _fixedUpdate.push_back(ParkAs(task, slot, Wait::FixedUpdate));
    } else if (std::holds_alternative<WaitForEndOfFrame>(yielded)) {
        _endOfFrame.push_back(ParkAs(task, slot, Wait::EndOfFrame));
    } else if (const auto* until = std::get_if<WaitUntil>(&yielded)) {
        // Calling an empty std::function would throw, so a wait without a predicate becomes a
        // plain one-frame wait.
        const bool empty = !until->predicate;
        (empty ? _nextFrame : _predicates)
            .push_back(ParkAs(task, slot, empty ? Wait::NextFrame : Wait::Predicate));
    } else if (const auto* whilst = std::get_if<WaitWhile>(&yielded)) {
        const bool empty = !whilst->predicate;
        (empty ? _nextFrame : _predicates)
            .push_back(ParkAs(task, slot, empty ? Wait::NextFrame : Wait::Predicate));
    } else if (std::holds_alternative<Routine>(yielded)) {
        ParkOnNested(slot);
    } else if (const auto* handle = std::get_if<Coroutine>(&yielded)) {
        // A handle whose routine has ended or been stopped has nobody left to wake this one, so it
        // waits one frame instead.
        if (IsRunning(*handle)) {
            const Parked parked = ParkAs(task, slot, Wait::Routine);
            task.target = handle->_id;
            // The ticket goes to the awaited task and not to a list polled by the passes;
            // FinishTask of that task wakes this one.
            _tasks[handle->_slot].waiters.push_back({parked.id, parked.slot, parked.token});
        } else {
            _nextFrame.push_back(ParkAs(task, slot, Wait::NextFrame));
        }
    } else if (const auto* operation = std::get_if<std::shared_ptr<AsyncOperationBase>>(&yielded)) {
        // A null operation is turned away here, which lets TestWait dereference the pointer
        // without a check.
        if (*operation != nullptr && !(*operation)->isDone()) {
            _operations.push_back(ParkAs(task, slot, Wait::Operation));
        } else {
            _nextFrame.push_back(ParkAs(task, slot, Wait::NextFrame));
        }
    } else {
        _nextFrame.push_back(ParkAs(task, slot, Wait::NextFrame));  // nullptr or any other value
    }
}

void RoutineScheduler::ParkOnNested(std::uint32_t slot) {
    Task& outer = _tasks[slot];
    // Kept because the inner's first step may finish the outer and let another routine take its
    // slot.
    const std::uint64_t outerId = outer.id;
    // Moves the nested routine out of the outer's yielded value, so from here on the new task owns
    // its frame.
    Routine inner = std::move(std::get<Routine>(outer.routine.Current()));
    MonoBehaviour* host = outer.host.Get();
    if (!inner || host == nullptr) {
        _nextFrame.push_back(ParkAs(outer, slot, Wait::NextFrame));
        return;
    }
    // The inner is a task of its own under the same host: stopping the host stops both, while
    // stopping just the outer leaves the inner running.
    const std::uint32_t innerSlot = NewTask(*host, std::move(inner), {});
    const std::uint64_t innerId = _tasks[innerSlot].id;
    Step(innerSlot);
    // The inner's first step may have stopped the outer.
    if (_tasks[slot].id != outerId) return;
    Task& inner_ = _tasks[innerSlot];
    // If the inner is already over after its first step, nobody would wake a waiter, so the outer
    // waits one frame instead. The id test also covers a slot that has since been given to another
    // routine.
    if (inner_.id == innerId && !inner_.stopped) {
        const Parked parked = ParkAs(outer, slot, Wait::Routine);
        outer.target = innerId;
        inner_.waiters.push_back({parked.id, parked.slot, parked.token});
    } else {
        _nextFrame.push_back(ParkAs(outer, slot, Wait::NextFrame));
    }
}

void RoutineScheduler::StopTask(std::uint32_t slot) {
    Task& task = _tasks[slot];
    // An id of 0 marks a free slot. A second stop while the first is still pending does nothing.
    if (task.id == 0 || task.stopped) return;
    // Set before the frame is disposed of, so IsRunning answers false at once even when a running
    // step delays the rest.
    task.stopped = true;
    // A running step finishes first; Step then disposes of the frame.
    if (!task.running) FinishTask(slot, /*ended=*/false);
}

// Frees the slot, disposes of the frame and then wakes the waiters, in that order. Whatever is
// needed later is moved into locals first, because the frame's destructors and the waiters may
// start routines that reuse this slot.
void RoutineScheduler::FinishTask(std::uint32_t slot, bool ended) {
    Task& task = _tasks[slot];
    // A task stopped during a timed wait leaves its ticket in the heap; it is counted so that
    // pruning knows when to start. Step clears the wait first, so a routine that ends by running
    // is not counted.
    if (task.wait == Wait::Seconds || task.wait == Wait::Realtime) ++_staleTimers;
    std::vector<Task::Waiter> waiters;
    waiters.swap(task.waiters);
    Routine frame = std::move(task.routine);

    HostEntry* entry = task.hostEntry;
    // The last task takes the removed one's place. Removing slot 7 from 4, 7, 9 gives 4, 9, and
    // the index of 9 changes from 2 to 1. When the removed task is itself the last, the two writes
    // change nothing.
    const std::uint32_t last = entry->tasks.back();
    entry->tasks[task.indexInHost] = last;
    _tasks[last].indexInHost = task.indexInHost;
    entry->tasks.pop_back();
    task.hostEntry = nullptr;
    task.id = 0;
    ++task.token;
    task.wait = Wait::None;
    task.running = false;
    task.stopped = false;
    task.host = {};
    task.name.clear();
    _freeTasks.push_back(slot);
    --_liveTasks;
    // May erase the entry, so it is not used below this point.
    ReleaseEntryIfDone(entry);
    // Pruning waits until more than 64 timers are stale and they exceed half of both heaps, which
    // spreads its cost over many stops. With 70 stale, 130 timers are pruned and 150 are not.
    if (_staleTimers > 64 && _staleTimers * 2 > static_cast<int>(_seconds.size() + _realtime.size())) {
        PruneTimers();
    }

    // The frame goes before anyone resumes; its destructors may run game code.
    frame = Routine();

    if (waiters.empty()) return;
    // Ids grow with each start, so sorting by id wakes the waiters in start order.
    std::sort(waiters.begin(), waiters.end(),
              [](const Task::Waiter& a, const Task::Waiter& b) { return a.id < b.id; });
    for (const Task::Waiter& waiter : waiters) {
        const Parked parked{waiter.id, waiter.slot, waiter.token};
        // Stepping an earlier waiter may have stopped this one.
        if (!IsParked(parked, Wait::Routine)) continue;
        if (ended) {
            // After a normal end or a script error the waiter goes on right here, within the same
            // pass as the routine it waited for.
            Step(waiter.slot);
        } else {
            // After a stop the waiter is only queued, so Stop does not run the bodies of other
            // routines in the middle of its caller. The next ResumeFrame takes it, even within the
            // same frame.
            _ready.push_back(ParkAs(_tasks[waiter.slot], waiter.slot, Wait::Ready));
        }
    }
}

void RoutineScheduler::StopHost(int hostId) {
    HostEntry* entry = FindEntry(hostId);
    if (entry == nullptr || entry->tasks.empty()) return;
    // Stopping disposes of frames, which may run game code: walk a copy.
    std::vector<std::pair<std::uint32_t, std::uint64_t>> tasks;
    tasks.reserve(entry->tasks.size());
    for (const std::uint32_t slot : entry->tasks) tasks.emplace_back(slot, _tasks[slot].id);
    const CallScope scope(_engine);
    for (const auto& [slot, id] : tasks) {
        // Disposing of an earlier frame may have finished this task and handed its slot to a new
        // one, which the id tells apart.
        if (_tasks[slot].id == id) StopTask(slot);
    }
}

void RoutineScheduler::Stop(const MonoBehaviour& host, const Coroutine& routine) {
    if (!IsRunning(routine)) return;
    // A handle to another host's routine is ignored. IsRunning has already proved that the slot is
    // in range and still belongs to the handle.
    if (_tasks[routine._slot].host.id() != host.GetInstanceID()) return;
    const CallScope scope(_engine);
    StopTask(routine._slot);
}

void RoutineScheduler::StopByName(const MonoBehaviour& host, std::string_view name) {
    HostEntry* entry = FindEntry(host.GetInstanceID());
    if (entry == nullptr) return;
    std::vector<std::pair<std::uint32_t, std::uint64_t>> tasks;
    for (const std::uint32_t slot : entry->tasks) {
        if (_tasks[slot].name == name) tasks.emplace_back(slot, _tasks[slot].id);
    }
    const CallScope scope(_engine);
    for (const auto& [slot, id] : tasks) {
        if (_tasks[slot].id == id) StopTask(slot);
    }
}

void RoutineScheduler::StopAll(const MonoBehaviour& host) { StopHost(host.GetInstanceID()); }

bool RoutineScheduler::IsRunning(const Coroutine& routine) const {
    // The id 0 has to be refused here, since it would match a free slot.
    if (routine._id == 0 || routine._slot >= _tasks.size()) return false;
    const Task& task = _tasks[routine._slot];
    return task.id == routine._id && !task.stopped;
}

// ---- resumption passes ----

bool RoutineScheduler::TestWait(std::uint32_t slot, bool& failed) {
    Task& task = _tasks[slot];
    Yield& yielded = task.routine.Current();
    if (const auto* operation = std::get_if<std::shared_ptr<AsyncOperationBase>>(&yielded)) {
        return (*operation)->isDone();
    }
    MonoBehaviour* host = task.host.Get();
    // Answering true sends the caller on to Step.
    if (host == nullptr || host->IsPendingDestroy()) return true;  // Step stops it
    bool result = false;
    // The predicate lives in the frame: a stop while it runs waits for it.
    failed = !RunInFrame(slot, *host, [&] {
        if (const auto* until = std::get_if<WaitUntil>(&yielded)) {
            result = until->predicate();
        } else {
            // WaitWhile is the one kind left: the caller passes just predicate and operation
            // waits, and Park files no other kind under those.
            result = !std::get<WaitWhile>(yielded).predicate();
        }
    });
    // Also false after a script error, so the caller must look at failed before trusting the
    // result.
    return result;
}

void RoutineScheduler::ResumeInStartOrder(std::vector<Parked>& due) {
    const auto byStart = [](const Parked& a, const Parked& b) { return a.id < b.id; };
    // The list is merged from several sources and may be out of order; testing first spares the
    // sort when it is not.
    if (!std::is_sorted(due.begin(), due.end(), byStart)) std::sort(due.begin(), due.end(), byStart);
    for (std::size_t i = 0; i < due.size(); ++i) {
        const Parked parked = due[i];
        Task& task = _tasks[parked.slot];
        // Checked just before its turn and not up front, because the routines resumed earlier in
        // this loop can stop or finish this one.
        if (task.id != parked.id || task.token != parked.token) continue;  // stopped or resumed meanwhile
        if (task.wait == Wait::Predicate || task.wait == Wait::Operation) {
            const Wait wait = task.wait;
            bool failed = false;
            const bool satisfied = TestWait(parked.slot, failed);
            if (task.id != parked.id) continue;
            // A stop during the predicate found the frame busy and only set the flag, so the frame
            // is disposed of here.
            if (task.stopped) {
                FinishTask(parked.slot, /*ended=*/false);
                continue;
            }
            // A predicate that throws ends the routine as if its body had thrown, so its waiters
            // are stepped.
            if (failed) {
                FinishTask(parked.slot, /*ended=*/true);
                continue;
            }
            // An unmet wait goes back with the same ticket. The test did not step the task, so id,
            // token and frame stamp still hold and the next pass tests it again.
            if (!satisfied) {
                (wait == Wait::Predicate ? _predicates : _operations).push_back(parked);
                continue;
            }
        }
        Step(parked.slot);
    }
}

void RoutineScheduler::ResumeFrame() {
    const CallScope scope(_engine);
    const int frame = Time::frameCount();
    std::vector<Parked>& due = _scratchFrame;
    due.clear();
    for (const Parked& parked : _ready) {
        if (IsParked(parked, Wait::Ready)) due.push_back(parked);
    }
    // Emptied before game code runs, so waiters queued during this pass are kept for the next one.
    _ready.clear();
    // Frame waits and predicates made in this frame (before this phase) count from the next one.
    const auto takeFromEarlierFrames = [&](std::vector<Parked>& list, Wait wait) {
        std::size_t kept = 0;
        for (const Parked& parked : list) {
            if (!IsParked(parked, wait)) continue;
            // A routine that yields nullptr in frame 10 is stamped 10: a pass in frame 10 keeps it
            // and the pass in frame 11 takes it.
            if (_tasks[parked.slot].frame < frame) {
                due.push_back(parked);
            } else {
                // Compacts the list in place. The write position never passes the element being
                // read, so no unread ticket is overwritten.
                list[kept++] = parked;
            }
        }
        list.resize(kept);
    };
    takeFromEarlierFrames(_nextFrame, Wait::NextFrame);
    takeFromEarlierFrames(_predicates, Wait::Predicate);
    // Operations skip the frame test, so one yielded earlier in this frame is already polled in
    // this pass.
    for (const Parked& parked : _operations) {
        if (IsParked(parked, Wait::Operation)) due.push_back(parked);
    }
    _operations.clear();
    CollectDueTimers(_seconds, Time::timeAsDouble(), due);
    CollectDueTimers(_realtime, Time::realtimeSinceStartupAsDouble(), due);
    // Everything due is gathered into one list before the first step, so start order holds across
    // the kinds of wait, and a routine that parks again during the pass is left for a later one.
    ResumeInStartOrder(due);
    due.clear();
}

// The three passes use separate scratch lists, so one pass running inside another does not clear
// the list being walked.
void RoutineScheduler::ResumeFixedUpdate() { ResumeList(_fixedUpdate, Wait::FixedUpdate, _scratchFixed); }

void RoutineScheduler::ResumeEndOfFrame() { ResumeList(_endOfFrame, Wait::EndOfFrame, _scratchEnd); }

// Resumes, in start order, the routines of one wait list that still wait there.
void RoutineScheduler::ResumeList(std::vector<Parked>& list, Wait wait, std::vector<Parked>& due) {
    const CallScope scope(_engine);
    due.clear();
    for (const Parked& parked : list) {
        if (IsParked(parked, wait)) due.push_back(parked);
    }
    // Cleared before resuming: a routine that loops on the same wait parks in the emptied list and
    // runs once per pass instead of endlessly.
    list.clear();
    ResumeInStartOrder(due);
    due.clear();
}

// ---- timers ----

namespace {
// The standard heap functions keep the greatest element in front; reversing the comparison puts
// the earliest due time there.
constexpr auto kLaterTimer = [](const auto& a, const auto& b) { return a.due > b.due; };
}  // namespace

void RoutineScheduler::PushTimer(std::vector<Timer>& heap, double due, const Parked& parked) {
    heap.push_back(Timer{due, parked});
    std::push_heap(heap.begin(), heap.end(), kLaterTimer);
}

// Takes timers from the front until one lies in the future; a timer due exactly now counts. Stale
// ones met on the way are dropped and taken off the stale count.
void RoutineScheduler::CollectDueTimers(std::vector<Timer>& heap, double now, std::vector<Parked>& out) {
    while (!heap.empty() && heap.front().due <= now) {
        std::pop_heap(heap.begin(), heap.end(), kLaterTimer);
        const Parked parked = heap.back().task;
        heap.pop_back();
        const Task& task = _tasks[parked.slot];
        if (task.id == parked.id && task.token == parked.token) {
            out.push_back(parked);
        } else if (_staleTimers > 0) {
            --_staleTimers;
        }
    }
}

void RoutineScheduler::PruneTimers() {
    for (std::vector<Timer>* heap : {&_seconds, &_realtime}) {
        std::erase_if(*heap, [&](const Timer& timer) {
            const Task& task = _tasks[timer.task.slot];
            return task.id != timer.task.id || task.token != timer.task.token;
        });
        // Erasing from the middle breaks the heap order, so the heap is rebuilt before the next
        // push or pop.
        std::make_heap(heap->begin(), heap->end(), kLaterTimer);
    }
    _staleTimers = 0;
}

// ---- invokes ----

namespace {
// Due time, then request order.
constexpr auto kLaterInvoke = [](const auto& a, const auto& b) {
    // Two invokes due at the same time fire by id, so the one requested first goes first.
    return a.due != b.due ? a.due > b.due : a.id > b.id;
};
}  // namespace

void RoutineScheduler::Invoke(MonoBehaviour& host, std::string_view name, float time, bool repeating,
                              float repeatRate) {
    const char* what = repeating ? "InvokeRepeating" : "Invoke";
    const MessageHandler* handler = host.GetType().FindMessage(name);
    if (handler == nullptr) {
        Debug::LogError(std::string(what) + ": " + Describe(host) + " has no method named '" +
                            std::string(name) + "' in its message table",
                        &host);
        return;
    }
    if (handler->arity != 0 || handler->returnsRoutine) {
        Debug::LogError(std::string(what) + ": " + handler->name + " of " + Describe(host) +
                            (handler->returnsRoutine ? " is a routine; start it with StartCoroutine"
                                                     : " takes a parameter"),
                        &host);
        return;
    }
    // Written as a negation so that a NaN rate is refused too, along with zero and negative ones.
    if (repeating && !(repeatRate > 0.0f)) {
        Debug::LogError(std::string(what) + ": the repeat rate of " + handler->name + " must be positive",
                        &host);
        return;
    }
    if (host.IsPendingDestroy()) return;
    std::uint32_t slot;
    if (!_freeInvokes.empty()) {
        slot = _freeInvokes.back();
        _freeInvokes.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(_invokes.size());
        _invokes.emplace_back();
    }
    // A negative delay becomes 0 and is due at the next unpaused pass. NaN becomes infinity: it
    // does not fire, yet counts as invoking until cancelled.
    const double delay = std::isnan(time) ? kInfinity : std::max(static_cast<double>(time), 0.0);
    InvokeRecord& record = _invokes[slot];
    record.id = _nextInvokeId++;
    record.host = Ref<MonoBehaviour>(&host);
    // Only the pointer is kept, so the host type's message table must outlive the record.
    record.handler = handler;
    record.firstDue = Time::timeAsDouble() + delay;
    record.rate = repeatRate;
    record.fired = 0;
    record.repeating = repeating;
    HostEntry& entry = EntryFor(host);
    record.hostEntry = &entry;
    record.indexInHost = static_cast<std::uint32_t>(entry.invokes.size());
    entry.invokes.push_back(slot);
    ++_liveInvokes;
    PushInvokeTimer(slot);
}

// Files the heap entry for the record's next call. With firstDue 1.0, rate 0.5 and three calls
// made, it is due at 1.0 + 3 * 0.5 = 2.5. A repeat must raise fired before coming here.
void RoutineScheduler::PushInvokeTimer(std::uint32_t slot) {
    const InvokeRecord& record = _invokes[slot];
    // Counted from the first due time, so a repeating invoke does not drift.
    const double due = record.fired == 0 ? record.firstDue
                                         : record.firstDue + static_cast<double>(record.fired) * record.rate;
    _invokeTimers.push_back(InvokeTimer{due, record.id, slot});
    std::push_heap(_invokeTimers.begin(), _invokeTimers.end(), kLaterInvoke);
}

void RoutineScheduler::RemoveInvoke(std::uint32_t slot) {
    InvokeRecord& record = _invokes[slot];
    HostEntry* entry = record.hostEntry;
    const std::uint32_t last = entry->invokes.back();
    entry->invokes[record.indexInHost] = last;
    _invokes[last].indexInHost = record.indexInHost;
    entry->invokes.pop_back();
    // Resets the id to 0, which marks the slot as free and outdates a timer still in the heap.
    record = InvokeRecord{};
    _freeInvokes.push_back(slot);
    --_liveInvokes;
    ReleaseEntryIfDone(entry);
}

void RoutineScheduler::PruneInvokeTimers() {
    std::erase_if(_invokeTimers,
                  [&](const InvokeTimer& timer) { return _invokes[timer.slot].id != timer.id; });
    std::make_heap(_invokeTimers.begin(), _invokeTimers.end(), kLaterInvoke);
    _staleInvokeTimers = 0;
}

void RoutineScheduler::RunDueInvokes() {
    // Nothing fires while the game is paused, not even invokes already due.
    if (Time::timeScale() == 0.0f) return;
    const CallScope scope(_engine);
    const double now = Time::timeAsDouble();
    std::vector<InvokeTimer>& due = _scratchInvokes;
    due.clear();
    // The due timers are collected before the first call, so an invoke with no delay requested by
    // one of the called methods waits for the next pass.
    while (!_invokeTimers.empty() && _invokeTimers.front().due <= now) {
        std::pop_heap(_invokeTimers.begin(), _invokeTimers.end(), kLaterInvoke);
        const InvokeTimer timer = _invokeTimers.back();
        _invokeTimers.pop_back();
        if (_invokes[timer.slot].id == timer.id) {
            due.push_back(timer);
        } else if (_staleInvokeTimers > 0) {
            --_staleInvokeTimers;
        }
    }
    // Each fires at most once per frame: a repeat that is due again waits for the next pass.
    for (const InvokeTimer& timer : due) {
        InvokeRecord& record = _invokes[timer.slot];
        if (record.id != timer.id) continue;  // cancelled by an earlier one
        MonoBehaviour* host = record.host.Get();
        if (host == nullptr || host->IsPendingDestroy()) {
            RemoveInvoke(timer.slot);
            continue;
        }
        // Copied out because RemoveInvoke below resets the record.
        const MessageHandler* handler = record.handler;
        if (record.repeating) {
            ++record.fired;
            // The next repeat is filed before the method runs, so a CancelInvoke from inside the
            // method finds the record and ends the series.
            PushInvokeTimer(timer.slot);
        } else {
            // Removed before the call, so the method may invoke itself again, and IsInvoking no
            // longer counts the call in progress.
            RemoveInvoke(timer.slot);
        }
        detail::GuardedCall(*host, [&] { handler->invoke(*host, nullptr, nullptr, nullptr); });
    }
    due.clear();
}

bool RoutineScheduler::IsInvoking(const MonoBehaviour& host) const {
    const HostEntry* entry = FindEntry(host.GetInstanceID());
    // A host pending destruction reports no invokes even while its records still exist.
    return entry != nullptr && !host.IsPendingDestroy() && !entry->invokes.empty();
}

bool RoutineScheduler::IsInvoking(const MonoBehaviour& host, std::string_view name) const {
    const HostEntry* entry = FindEntry(host.GetInstanceID());
    if (entry == nullptr || host.IsPendingDestroy()) return false;
    return std::any_of(entry->invokes.begin(), entry->invokes.end(),
                       [&](std::uint32_t slot) { return _invokes[slot].handler->name == name; });
}

// Cancels the host's invokes of one name, or the whole list when name is null.
void RoutineScheduler::CancelInvokes(int hostId, const std::string_view* name) {
    HostEntry* entry = FindEntry(hostId);
    if (entry == nullptr) return;
    // The slots are copied first because RemoveInvoke reorders the list being read.
    std::vector<std::uint32_t> matching;
    for (const std::uint32_t slot : entry->invokes) {
        if (name == nullptr || _invokes[slot].handler->name == *name) matching.push_back(slot);
    }
    // Their timers stay in the heap until popped or pruned.
    _staleInvokeTimers += static_cast<int>(matching.size());
    // If the host is dead and has no tasks, the last removal erases the entry, which is why it is
    // not touched afterwards.
    for (const std::uint32_t slot : matching) RemoveInvoke(slot);
    if (_staleInvokeTimers > 64 && _staleInvokeTimers * 2 > static_cast<int>(_invokeTimers.size())) {
        PruneInvokeTimers();
    }
}

void RoutineScheduler::CancelInvoke(const MonoBehaviour& host) {
    CancelInvokes(host.GetInstanceID(), nullptr);
}

void RoutineScheduler::CancelInvoke(const MonoBehaviour& host, std::string_view name) {
    CancelInvokes(host.GetInstanceID(), &name);
}

void RoutineScheduler::Shutdown() {
    const CallScope scope(_engine);
    // A disposed frame may start another routine; stop those too.
    for (int round = 0; round < 8 && _liveTasks > 0; ++round) {
        // The size is read afresh on each turn, since a disposed frame may add slots. The limit of
        // eight rounds keeps frames that go on starting routines from holding up the shutdown
        // forever.
        for (std::uint32_t slot = 0; slot < _tasks.size(); ++slot) StopTask(slot);
    }
    for (std::vector<Parked>* list :
         {&_nextFrame, &_predicates, &_operations, &_ready, &_fixedUpdate, &_endOfFrame}) {
        list->clear();
    }
    _seconds.clear();
    _realtime.clear();
    _staleTimers = 0;
    for (std::uint32_t slot = 0; slot < _invokes.size(); ++slot) {
        if (_invokes[slot].id != 0) RemoveInvoke(slot);
    }
    _invokeTimers.clear();
    _staleInvokeTimers = 0;
}

// ---- observer ----

void RoutineScheduler::OnGameObjectDeactivated(GameObject& object) {
    const ScratchLists<int>::Lease ids(detail::EngineAccess::Of(_engine).scratchIds);
    // The ids are copied before the first stop, because disposing of a frame may run game code
    // that changes the component list.
    for (const Component* component : object.components()) ids->push_back(component->GetInstanceID());
    // Just the routines are stopped; invokes of a deactivated object stay scheduled.
    for (const int id : *ids) StopHost(id);
}

void RoutineScheduler::OnObjectDestroying(Object& object) {
    const int id = object.GetInstanceID();
    HostEntry* entry = FindEntry(id);
    // Objects that have had neither a routine nor an invoke have no entry and need no work.
    if (entry == nullptr) return;
    // Set first, so that whichever removal comes last also erases the entry. If a step is still
    // running, that happens when the step returns and its task is finished.
    entry->dead = true;
    // This can already erase the entry, so the steps after it go by id and look it up again.
    CancelInvokes(id, nullptr);
    StopHost(id);
    if (HostEntry* left = FindEntry(id)) ReleaseEntryIfDone(left);
}

}  // namespace eng
