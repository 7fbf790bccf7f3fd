/*
 * Runs the game one frame at a time: Step advances the clocks, then goes through the phases in a
 * fixed order, weaving registered systems around the engine's own work. Script messages go out
 * through Dispatch, which walks a snapshot of a sorted DispatchList, so callbacks may create or
 * destroy objects during the walk. Starts come before updates because Dispatch skips unstarted
 * behaviours, and queued destruction waits for the end of the frame. Pause, focus and quit
 * requests are likewise held until the frame reaches their place.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/DebugDraw.h"
#include "engine/core/Dispatch.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineInternals.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"

namespace eng {

// The frame loop: the phases in order, the modules' systems, the fixed steps, starts, message dispatch
// over the dispatch lists, pause and focus reports, and the quit sequence.

void DispatchList::Insert(Component* component, int order, int id) {
    // Finds the first entry with a greater key and inserts before it. With (0, 5) and (10, 2)
    // listed, (0, 8) goes between them. Cleared entries keep their order and id, so the search
    // still works across them.
    const auto at =
        std::upper_bound(entries.begin(), entries.end(), std::pair{order, id},
                         [](const std::pair<int, int>& key, const Entry& e) {
                             return key.first < e.order || (key.first == e.order && key.second < e.id);
                         });
    entries.insert(at, Entry{order, id, component});
}

void DispatchList::Remove(Component* component, int order, int id) {
    const auto at =
        std::lower_bound(entries.begin(), entries.end(), std::pair{order, id},
                         [](const Entry& e, const std::pair<int, int>& key) {
                             return e.order < key.first || (e.order == key.first && e.id < key.second);
                         });
    // The pointer test makes removing a component that is not listed do nothing.
    if (at != entries.end() && at->component == component) {
        at->component = nullptr;
        // Compacts once more than 32 entries are dead and they outnumber the live ones. With 60
        // entries the 33rd removal triggers it; with 100 entries it takes the 51st.
        if (++dead > 32 && dead * 2 > static_cast<int>(entries.size())) Compact();
    }
}

void DispatchList::Compact() {
    std::erase_if(entries, [](const Entry& e) { return e.component == nullptr; });
    dead = 0;
}

void Engine::AddSystem(Phase phase, std::string name, std::function<void()> fn, SystemOrder order) {
    const int index = static_cast<int>(phase);
    if (index < 0 || index > static_cast<int>(Phase::EndOfFrame))
        throw ArgumentError("AddSystem: no such phase");
    _internals->systems[static_cast<std::size_t>(index)][order == SystemOrder::Before ? 0 : 1].push_back(
        {std::move(name), std::move(fn)});
}

void Engine::RunSystems(Phase phase, SystemOrder order) {
    auto& systems =
        _internals->systems[static_cast<std::size_t>(phase)][order == SystemOrder::Before ? 0 : 1];
    // By index: a system may add another, which then runs from the next frame.
    const std::size_t count = systems.size();
    for (std::size_t i = 0; i < count; ++i) systems[i].fn();
}

// Lists names phase by phase, the Before systems ahead of the After ones, each list in the order
// of the AddSystem calls.
std::vector<std::string> Engine::systemNames() const {
    std::vector<std::string> names;
    for (const auto& phase : _internals->systems) {
        for (const auto& list : phase) {
            for (const Internals::System& system : list) names.push_back(system.name);
        }
    }
    return names;
}

void Engine::RestartLevelClock() { _clocks.levelLoadTime = _clocks.time; }

// Reports are queued, not merged: pause followed by resume before the next frame delivers both, in
// that order, in the Input phase.
void Engine::ReportPause(bool paused) { _internals->pendingPause.push_back(paused); }

void Engine::ReportFocus(bool focused) { _internals->pendingFocus.push_back(focused); }

// Stays true when focus was lost and regained before delivery: reports of false then true still
// contain a loss. DeliverPauseAndFocus empties the list and so ends it.
bool Engine::focusLossPending() const {
    const std::vector<bool>& focus = _internals->pendingFocus;
    return std::find(focus.begin(), focus.end(), false) != focus.end();
}

// 1/64 is exact in binary, so adding it up step after step brings in no error from the step
// itself.
void Engine::Step() { Step(1.0 / 64.0); }

void Engine::Step(double dt) {
    if (_hasQuit) return;
    // A destructor does the reset so that it also happens when an exception leaves a phase midway.
    struct PhaseReset {
        Engine& engine;
        ~PhaseReset() {
            engine._phase = Phase::None;
            engine._clocks.inFixedStep = false;
        }
    } reset{*this};
    Clocks& c = _clocks;

    _phase = Phase::Clocks;
    ++_frameCount;
    c.frameCount = _frameCount;
    if (!(dt >= 0.0)) dt = 0.0;  // a negative or NaN step would run the clocks backwards
    c.unscaledDeltaTime = dt;
    c.unscaledTime += dt;
    // The cap applies before the scale, and to game time alone. With dt 1, a maximum of 0.25 and
    // scale 2, deltaTime is 0.5 while unscaledTime advances by the full 1.
    c.deltaTime = std::min(dt, static_cast<double>(c.maximumDeltaTime)) * c.timeScale;
    c.time += c.deltaTime;
    Screen::ApplyPending();  // a size set between frames is seen from now on
    RunSystems(Phase::Clocks, SystemOrder::Before);
    RunSystems(Phase::Clocks, SystemOrder::After);

    _phase = Phase::Scenes;
    RunSystems(Phase::Scenes, SystemOrder::Before);
    RunSystems(Phase::Scenes, SystemOrder::After);

    _phase = Phase::Input;
    RunSystems(Phase::Input, SystemOrder::Before);
    // Reports made by the Before systems still go out this frame; those made by the After systems
    // wait for the next.
    DeliverPauseAndFocus();
    RunSystems(Phase::Input, SystemOrder::After);

    _phase = Phase::FixedSteps;
    RunFixedSteps();

    // Needed even though the first fixed step runs starts: a frame may have no fixed step, and a
    // step may itself queue new behaviours.
    RunStartPhase();
    RunSystems(Phase::Start, SystemOrder::After);

    _phase = Phase::Update;
    RunSystems(Phase::Update, SystemOrder::Before);
    Dispatch(Message::Update, [](MonoBehaviour& b) { b.Update(); });
    RunSystems(Phase::Update, SystemOrder::After);

    _phase = Phase::Routines;
    RunSystems(Phase::Routines, SystemOrder::Before);
    _internals->routines->ResumeFrame();
    _internals->routines->RunDueInvokes();
    RunSystems(Phase::Routines, SystemOrder::After);

    for (Phase phase : {Phase::Animation}) {
        _phase = phase;
        RunSystems(phase, SystemOrder::Before);
        RunSystems(phase, SystemOrder::After);
    }

    _phase = Phase::Late;
    RunSystems(Phase::Late, SystemOrder::Before);
    Dispatch(Message::LateUpdate, [](MonoBehaviour& b) { b.LateUpdate(); });
    RunSystems(Phase::Late, SystemOrder::After);

    for (Phase phase : {Phase::Audio, Phase::Render, Phase::Gui}) {
        _phase = phase;
        RunSystems(phase, SystemOrder::Before);
        RunSystems(phase, SystemOrder::After);
    }

    _phase = Phase::EndOfFrame;
    RunSystems(Phase::EndOfFrame, SystemOrder::Before);
    _internals->routines->ResumeEndOfFrame();
    // This only queues the objects now due, so the pending destructions must follow. Objects
    // destroyed by the end-of-frame routines go in the same pass.
    RunTimedDestroys();
    RunPendingDestructions();
    // A quit requested earlier lets the frame run to this point first. The graveyard is emptied
    // afterwards, as RunPendingDestructions may still read the state of objects it has already
    // destroyed.
    if (_quitRequested && !_quitting) RunQuitSequence();
    EmptyGraveyard();
    DebugDraw::EndFrame();
    RunSystems(Phase::EndOfFrame, SystemOrder::After);
}

void Engine::RunFixedSteps() {
    Clocks& c = _clocks;
    // In this mode a frame gets one step as long as its deltaTime, or none when that is zero, and
    // the accumulator is left alone.
    if (c.lockPhysicsToFrames) {
        if (c.deltaTime > 0.0) RunFixedStep(static_cast<float>(c.deltaTime), true);
        return;
    }
    if (c.timeScale <= 0.0f) return;
    const double step = c.fixedDeltaTime;
    // Limits the catching up: a maximum of 0.25 with steps of 0.0625 allows 4. Normally, 0.03125
    // carried over plus a deltaTime of 0.125 gives two steps and carries 0.03125 again.
    const int maxSteps = static_cast<int>(std::ceil(static_cast<double>(c.maximumDeltaTime) / step));
    c.fixedAccumulator += c.deltaTime;
    int steps = 0;
    while (c.fixedAccumulator >= step && steps < maxSteps) {
        c.fixedAccumulator -= step;
        RunFixedStep(c.fixedDeltaTime, steps == 0);
        ++steps;
    }
    // What one frame cannot catch up is dropped.
    if (c.fixedAccumulator >= step) c.fixedAccumulator = std::fmod(c.fixedAccumulator, step);
}

void Engine::RunFixedStep(float length, bool first) {
    Clocks& c = _clocks;
    // Starts come before the first step, on the frame's clock.
    if (first) RunPendingStarts();
    c.fixedStepLength = length;
    // Advanced before the callbacks, so FixedUpdate sees the time at the end of its step.
    c.fixedTime += length;
    c.inFixedStep = true;
    RunSystems(Phase::FixedSteps, SystemOrder::Before);
    Dispatch(Message::FixedUpdate, [](MonoBehaviour& b) { b.FixedUpdate(); });
    RunSystems(Phase::FixedSteps, SystemOrder::After);
    _internals->routines->ResumeFixedUpdate();
    c.inFixedStep = false;
}

void Engine::DeliverPauseAndFocus() {
    Internals& in = *_internals;
    if (in.pendingPause.empty() && in.pendingFocus.empty()) return;
    std::vector<bool> pauses;
    std::vector<bool> focuses;
    // Taken out first, so a report made by a handler waits for the next frame instead of growing
    // the list being walked.
    pauses.swap(in.pendingPause);
    focuses.swap(in.pendingFocus);
    // Creation order over the components of active objects.
    std::vector<Ref<MonoBehaviour>> receivers;
    ForEachObject([&](Object& object) {
        auto* behaviour = dynamic_cast<MonoBehaviour*>(&object);
        if (behaviour == nullptr || !behaviour->_life.awoken) return;
        const std::uint64_t mask = behaviour->GetType().messages();
        if ((mask & (MessageBit(Message::OnApplicationPause) | MessageBit(Message::OnApplicationFocus))) == 0)
            return;
        receivers.emplace_back(behaviour);
    });
    auto send = [&](Message message, bool value) {
        for (const Ref<MonoBehaviour>& ref : receivers) {
            MonoBehaviour* b = ref.Get();
            // Checked again for every report, since an earlier handler may have destroyed or
            // deactivated a receiver.
            if (b == nullptr || b->IsPendingDestroy() || !b->owner()->activeInHierarchy() ||
                !b->GetType().Overrides(message)) {
                continue;
            }
            detail::GuardedCall(*b, [&] {
                if (message == Message::OnApplicationPause) {
                    b->OnApplicationPause(value);
                } else {
                    b->OnApplicationFocus(value);
                }
            });
        }
    };
    // All focus reports precede all pause reports, whatever order the two kinds arrived in.
    for (bool focused : focuses) send(Message::OnApplicationFocus, focused);
    for (bool paused : pauses) send(Message::OnApplicationPause, paused);
}

void Engine::RunQuitSequence() {
    _quitting = true;
    std::vector<Ref<MonoBehaviour>> receivers;
    ForEachObject([&](Object& object) {
        auto* behaviour = dynamic_cast<MonoBehaviour*>(&object);
        // Neither activity nor waking is tested here, so behaviours on inactive objects are told
        // of the quit too.
        if (behaviour != nullptr && behaviour->GetType().Overrides(Message::OnApplicationQuit) &&
            !behaviour->owner()->isAsset()) {
            receivers.emplace_back(behaviour);
        }
    });
    for (const Ref<MonoBehaviour>& ref : receivers) {
        if (MonoBehaviour* b = ref.Get()) detail::GuardedCall(*b, [&] { b->OnApplicationQuit(); });
    }
    // Then everything goes: every root of every scene, and the data assets.
    std::vector<Ref<Object>> all;
    ForEachObject([&](Object& object) {
        auto* go = dynamic_cast<GameObject*>(&object);
        // Components and child objects are left out because they go with their root; other objects
        // are taken directly.
        if (go != nullptr ? go->_transform->_parent == nullptr
                          : dynamic_cast<Component*>(&object) == nullptr) {
            all.emplace_back(&object);
        }
    });
    for (const Ref<Object>& ref : all) {
        if (Object* object = ref.Get()) Destroy(*object);
    }
    RunPendingDestructions();
    _hasQuit = true;
}

void Engine::RunStartPhase() {
    _phase = Phase::Start;
    RunPendingStarts();
}

void Engine::RunPendingStarts() {
    Internals& in = *_internals;
    if (in.startQueue.empty()) return;
    // Behaviours on objects parked inactive (pooled copies) wait here for ever: a frame where none can
    // start copies nothing.
    const auto canStart = [this](const MonoBehaviour* b) {
        // A startFrame of 8 keeps a behaviour queued through frame 7, and a cleared enableNotified
        // keeps it queued until that is set.
        return !b->IsPendingDestroy() && !b->_life.started && b->_life.startFrame <= _frameCount &&
               b->_life.enableNotified;
    };
    if (std::none_of(in.startQueue.begin(), in.startQueue.end(), canStart)) return;
    // Instance ids are unique, so the order is total and an unstable sort (no buffer) gives it.
    std::vector<MonoBehaviour*>& queue = in.startOrder;
    queue.assign(in.startQueue.begin(), in.startQueue.end());
    std::sort(queue.begin(), queue.end(), [](const MonoBehaviour* a, const MonoBehaviour* b) {
        const int oa = a->GetType().execOrder();
        const int ob = b->GetType().execOrder();
        return oa != ob ? oa < ob : a->GetInstanceID() < b->GetInstanceID();
    });
    // Start may destroy behaviours or run another pass, so the sorted pointers move into a leased
    // list of Refs and the shared startOrder is free again before the first call. Behaviours
    // queued meanwhile wait for a later pass.
    const ScratchLists<Ref<Component>>::Lease refs(in.scratchComponentRefs);
    refs->assign(queue.begin(), queue.end());
    queue.clear();
    for (const Ref<Component>& ref : *refs) {
        auto* behaviour = static_cast<MonoBehaviour*>(ref.Get());
        // Tested again because an earlier Start in this pass may have destroyed, started or
        // disabled this one.
        if (behaviour == nullptr || behaviour->IsPendingDestroy() || behaviour->_life.started) continue;
        if (behaviour->_life.startFrame > _frameCount || !behaviour->_life.enableNotified) continue;
        // Marked and unqueued before the call, so a QueueStart made during Start does not queue
        // the behaviour a second time.
        behaviour->_life.started = true;
        behaviour->_life.queuedForStart = false;
        std::erase(in.startQueue, behaviour);
        CallLifecycle(*behaviour, Message::Start, &MonoBehaviour::Start);
    }
}

void Engine::Dispatch(Message message, void (*call)(MonoBehaviour&)) {
    Internals& in = *_internals;
    const DispatchList& list = in.dispatch[static_cast<int>(message)];
    std::vector<Component*>& snapshot = in.snapshot;
    // Each dispatch owns the part from base to end: with 10 entries in the outer one, a nested
    // dispatch of 5 uses 10 to 14 and cuts back to 10. Access goes by index because a nested push
    // may move the storage.
    const std::size_t base = snapshot.size();  // nested dispatches share the buffer
    for (const auto& entry : list.entries) {
        if (entry.component != nullptr) snapshot.push_back(entry.component);
    }
    const std::size_t end = snapshot.size();
    ++in.callDepth;
    for (std::size_t i = base; i < end; ++i) {
        // The snapshot holds plain pointers, so a component destroyed during the walk must keep
        // its memory until the walk ends for this state check to work.
        auto* behaviour = static_cast<MonoBehaviour*>(snapshot[i]);
        // Skipped when by now destroyed, disabled, inactive or unstarted.
        if (behaviour->_state != Object::State::Alive || !behaviour->_life.enableNotified ||
            !behaviour->_life.started) {
            continue;
        }
        detail::GuardedCall(*behaviour, [&] { call(*behaviour); });
    }
    --in.callDepth;
    snapshot.resize(base);
}

// Sends the message without the phase's systems, and leaves _phase at Update on return.
void Engine::RunUpdatePhase() {
    _phase = Phase::Update;
    Dispatch(Message::Update, [](MonoBehaviour& b) { b.Update(); });
}

void Engine::RunLateUpdatePhase() {
    _phase = Phase::Late;
    Dispatch(Message::LateUpdate, [](MonoBehaviour& b) { b.LateUpdate(); });
}

// Does less than the end of Step: no routines, timed destroys, quit or systems. Unlike
// RunUpdatePhase and RunLateUpdatePhase it sets _phase back to None.
void Engine::RunEndOfFramePhase() {
    _phase = Phase::EndOfFrame;
    RunPendingDestructions();
    EmptyGraveyard();
    _phase = Phase::None;
}

}  // namespace eng
