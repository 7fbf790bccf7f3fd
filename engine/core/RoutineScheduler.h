#pragma once

// The scheduler of one engine: every started routine and every pending delayed invoke.
//
// Routines. StartCoroutine runs a routine to its first yield inside the call; what it yields decides
// where it resumes:
//   nullptr, any other value     phase 6 of the next frame
//   WaitForSeconds{t}            phase 6 of the first frame with time() - start >= t, start being time()
//                                at the yield (the fixed time inside fixed steps); t <= 0: the next frame;
//                                +inf and NaN: never. Frozen at time scale 0.
//   WaitForSecondsRealtime{t}    the same on realtimeSinceStartup
//   WaitForFixedUpdate           after the physics callbacks of the next fixed step
//   WaitForEndOfFrame            start of phase 12 of this frame (the next one when yielded in phase 12)
//   WaitUntil / WaitWhile        phase 6, predicate tested from the next frame on, in start order
//   a nested Routine             started at once on the same host and run to its first yield; the outer
//                                resumes right after the inner ends, in that phase. An inner that ends in
//                                its first step resumes the outer in the next frame's phase 6.
//   a Coroutine handle           right after that routine ends, in that phase; next frame's phase 6 when
//                                it has already ended (or the handle is empty)
//   an async operation           phase 6 of the frame it is seen done; the next frame's when already done
// In phase 6 the routines due resume in start order.
//
// Stop rules: deactivating the host's object or destroying the host stops its routines (reactivation
// restarts nothing); disabling the component stops nothing; a host pending destruction gets no more
// steps. A stopped routine never resumes; its frame is destroyed once its running step (if any) returns.
// A routine waiting on a stopped routine resumes in the next phase 6; one waiting on a routine that ended
// with a ScriptError resumes as if it had ended. A ScriptError thrown by a step is logged once with the
// host as context and ends that routine only.
//
// Invokes. Invoke(name, t) fires in phase 6 of the first frame with time() - request >= t (t <= 0: the
// next phase 6, this frame's when called before it); InvokeRepeating fires at t, then every rate, at
// most once per frame each, on a schedule that does not drift. Due invokes run by due time, then
// request order; nothing fires at time scale 0. Pending invokes survive disabling and deactivation and
// fire there; destruction and pending destruction remove them.
//
// Timers live in min-heaps keyed by due time, so pending waits that are not due cost nothing per frame.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/EngineObserver.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace eng {

class Engine;
class MonoBehaviour;
struct MessageArg;
struct MessageHandler;

/// Runs the coroutines and delayed invokes of one engine.
class RoutineScheduler : public EngineObserver {
public:
    /// Registers itself as an observer of the engine (deactivation and destruction stop routines).
    explicit RoutineScheduler(Engine& engine);
    ~RoutineScheduler() override;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Engine phases.
    /// Phase 6: routines waiting on frames, time, predicates or operations, in start order.
    void ResumeFrame();
    /// Phase 6, after the routines: due invokes by due time, then request order.
    void RunDueInvokes();
    /// After each fixed step's physics callbacks.
    void ResumeFixedUpdate();
    /// At the start of phase 12.
    void ResumeEndOfFrame();

    // Routines (MonoBehaviour's StartCoroutine family forwards here).
    /// Runs the routine to its first yield on `host`. Refused with one error (empty handle, the routine
    /// never runs) when the host's object is inactive; refused silently when the host is pending
    /// destruction. `name` is what StopCoroutine(name) matches.
    Coroutine Start(MonoBehaviour& host, Routine routine, std::string_view name = {});
    /// Makes the routine through the host's message table and starts it under that name; an unknown
    /// name, a method that returns no Routine or an unsuitable argument logs an error.
    Coroutine StartByName(MonoBehaviour& host, std::string_view name, const MessageArg* argument);
    /// Stops that routine if `host` runs it (not the routine it waits on).
    void Stop(const MonoBehaviour& host, const Coroutine& routine);
    /// Stops the host's routines started by that name.
    void StopByName(const MonoBehaviour& host, std::string_view name);
    void StopAll(const MonoBehaviour& host);
    bool IsRunning(const Coroutine& routine) const;
    /// Routines started and not yet ended or stopped (nested ones included).
    int routineCount() const { return _liveTasks; }

    // Invokes.
    /// Schedules the host's parameterless message `name` after `time` scaled seconds, then every
    /// `repeatRate` seconds when repeating. An unknown name, a method that takes a parameter or returns a
    /// Routine, or a repeating rate <= 0 logs an error and schedules nothing.
    void Invoke(MonoBehaviour& host, std::string_view name, float time, bool repeating, float repeatRate);
    bool IsInvoking(const MonoBehaviour& host) const;
    bool IsInvoking(const MonoBehaviour& host, std::string_view name) const;
    void CancelInvoke(const MonoBehaviour& host);
    void CancelInvoke(const MonoBehaviour& host, std::string_view name);
    int pendingInvokeCount() const { return _liveInvokes; }

    /// Stops every routine and removes every invoke. The engine calls it before it frees its objects,
    /// so routine frames are disposed of while what their locals refer to still exists.
    void Shutdown();

    // EngineObserver.
    void OnGameObjectDeactivated(GameObject& object) override;
    void OnObjectDestroying(Object& object) override;

private:
    enum class Wait : std::uint8_t {
        None,       // running, or not started
        NextFrame,  // phase 6 of a later frame than `frame`
        Seconds,    // scaled timer heap
        Realtime,   // real timer heap
        Never,      // +inf or NaN seconds
        FixedUpdate,
        EndOfFrame,
        Predicate,  // WaitUntil / WaitWhile, from a later frame than `frame`
        Operation,  // polled in phase 6
        Routine,    // another routine's end
        Ready,      // the routine it waited on was stopped: the next phase 6
    };

    struct HostEntry;

    struct Task {
        std::uint64_t id = 0;  // 0 for a free slot; ids grow, so they also give the start order
        Routine routine;
        Ref<MonoBehaviour> host;
        HostEntry* hostEntry = nullptr;
        std::uint32_t indexInHost = 0;
        std::string name;
        Wait wait = Wait::None;
        std::uint32_t token = 0;   // changes at every park, so stale list and heap entries are skipped
        int frame = 0;             // the frame of the yield
        std::uint64_t target = 0;  // Wait::Routine: the id of the routine waited on
        bool running = false;
        bool stopped = false;
        struct Waiter {
            std::uint64_t id;
            std::uint32_t slot;
            std::uint32_t token;
        };
        std::vector<Waiter> waiters;
    };

    // A routine in a wait list: valid while the task still has that id and token.
    struct Parked {
        std::uint64_t id;
        std::uint32_t slot;
        std::uint32_t token;
    };
    struct Timer {
        double due;
        Parked task;
    };

    struct InvokeRecord {
        std::uint64_t id = 0;  // 0 for a free slot; also the request order
        Ref<MonoBehaviour> host;
        HostEntry* hostEntry = nullptr;
        std::uint32_t indexInHost = 0;
        const MessageHandler* handler = nullptr;
        double firstDue = 0.0;
        double rate = 0.0;
        std::uint64_t fired = 0;
        bool repeating = false;
    };
    struct InvokeTimer {
        double due;
        std::uint64_t id;
        std::uint32_t slot;
    };

    // The routines and invokes of one host component; kept until the host is destroyed.
    struct HostEntry {
        int hostId = 0;
        bool dead = false;
        std::vector<std::uint32_t> tasks;
        std::vector<std::uint32_t> invokes;
    };

    HostEntry& EntryFor(const MonoBehaviour& host);
    HostEntry* FindEntry(int hostId);
    const HostEntry* FindEntry(int hostId) const;
    void ReleaseEntryIfDone(HostEntry* entry);

    bool CanStart(const MonoBehaviour& host) const;
    std::uint32_t NewTask(MonoBehaviour& host, Routine routine, std::string_view name);
    bool IsParked(const Parked& parked, Wait wait) const;
    Parked ParkAs(Task& task, std::uint32_t slot, Wait wait);
    void Step(std::uint32_t slot);
    void Park(std::uint32_t slot);
    void ParkOnNested(std::uint32_t slot);
    void StopTask(std::uint32_t slot);
    void FinishTask(std::uint32_t slot, bool ended);
    void StopHost(int hostId);
    void ResumeInStartOrder(std::vector<Parked>& due);
    void ResumeList(std::vector<Parked>& list, Wait wait, std::vector<Parked>& due);
    bool TestWait(std::uint32_t slot, bool& failed);
    template <class F>
    bool RunInFrame(std::uint32_t slot, MonoBehaviour& host, F&& fn);

    void PushTimer(std::vector<Timer>& heap, double due, const Parked& parked);
    void CollectDueTimers(std::vector<Timer>& heap, double now, std::vector<Parked>& out);
    void PruneTimers();

    void RemoveInvoke(std::uint32_t slot);
    void CancelInvokes(int hostId, const std::string_view* name);
    void PushInvokeTimer(std::uint32_t slot);
    void PruneInvokeTimers();

    Engine& _engine;

    std::deque<Task> _tasks;  // stable addresses: steps start and end other routines
    std::vector<std::uint32_t> _freeTasks;
    int _liveTasks = 0;

    std::vector<Parked> _nextFrame;
    std::vector<Parked> _predicates;
    std::vector<Parked> _operations;
    std::vector<Parked> _ready;
    std::vector<Parked> _fixedUpdate;
    std::vector<Parked> _endOfFrame;
    std::vector<Timer> _seconds;   // min-heap on due
    std::vector<Timer> _realtime;  // min-heap on due
    int _staleTimers = 0;

    std::vector<InvokeRecord> _invokes;
    std::vector<std::uint32_t> _freeInvokes;
    std::vector<InvokeTimer> _invokeTimers;  // min-heap on (due, request order)
    std::uint64_t _nextInvokeId = 1;
    int _liveInvokes = 0;
    int _staleInvokeTimers = 0;

    std::unordered_map<int, HostEntry> _hosts;

    // Scratch buffers of the passes (a pass never runs inside another of the same kind).
    std::vector<Parked> _scratchFrame;
    std::vector<Parked> _scratchFixed;
    std::vector<Parked> _scratchEnd;
    std::vector<InvokeTimer> _scratchInvokes;
};

}  // namespace eng
