/*
 * Compares the cost of event delivery and state changes with the bare work beneath them: direct
 * virtual calls, a single hash look-up, a listener called by hand. Component listeners are created
 * inside an Engine, subscribed through EventManager and then reached by TriggerEvent or by
 * StateMachine::ChangeState. The benchmarks that use the engine reset the static state at both
 * ends, to keep one run's listeners apart from the next.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bench/AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/StaticState.h"
#include "foundation/EventManager.h"
#include "foundation/StateMachine.h"

namespace {

using eng::GameObject;
using eng::Ref;
using foundation::EventManager;
using foundation::IEventListener;
using foundation::StateMachine;
using foundation::SWStateChangeEvent;

struct Hit {
    int amount = 0;
    float x = 0.0f;
    float y = 0.0f;
};
struct Unheard {
    int value = 0;
};

enum class Pose : int { Idle = 0, Running = 1 };

// The running total gives each delivery an effect that the benchmarks can read back, so the calls
// cannot be dropped as dead work.
class HitCounter : public eng::MonoBehaviour, public IEventListener<Hit> {
    ENG_COMPONENT(HitCounter, eng::MonoBehaviour)
public:
    // Out of line, as a listener in another file would be.
    [[gnu::noinline]] void OnEvent(Hit record) override { total += record.amount; }
    long total = 0;
};

class PoseWatcher : public eng::MonoBehaviour, public IEventListener<SWStateChangeEvent<Pose>> {
    ENG_COMPONENT(PoseWatcher, eng::MonoBehaviour)
public:
    [[gnu::noinline]] void OnEvent(SWStateChangeEvent<Pose> record) override {
        total += static_cast<int>(record.NewState);
    }
    long total = 0;
};

constexpr int kListeners = 8;

// Creates the listeners without subscribing them. The raw pointers own nothing, so use them only
// while the engine's objects are alive.
std::vector<HitCounter*> MakeCounters(int count) {
    std::vector<HitCounter*> counters;
    for (int i = 0; i < count; ++i) {
        counters.push_back(GameObject::Create("Counter")->AddComponent<HitCounter>().Get());
    }
    return counters;
}

// Raising one record to 8 subscribed component listeners; compare with BM_Events_Direct8VirtualCalls.
void BM_Events_Raise8Components(benchmark::State& state) {
    eng::ResetStaticState();
    eng::Engine engine;
    const std::vector<HitCounter*> counters = MakeCounters(kListeners);
    for (HitCounter* counter : counters) EventManager::AddListener<Hit>(*counter);
    int amount = 0;
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) {
        // The increment happens before the mask, so the amounts run 1, 2, up to 7, then 0, and
        // start over. A changing value keeps the record from being a compile-time constant.
        EventManager::TriggerEvent(Hit{++amount & 7, 1.0f, 2.0f});
    }
    // A total for the whole run, not a rate: one stray allocation shows as 1 however many
    // iterations ran.
    state.counters["allocs"] = static_cast<double>(eng::bench::AllocationCount() - before);
    benchmark::DoNotOptimize(counters.front()->total);
    state.SetItemsProcessed(state.iterations() * kListeners);
    eng::ResetStaticState();
}
BENCHMARK(BM_Events_Raise8Components);

// The same eight objects called directly through their listener interface.
void BM_Events_Direct8VirtualCalls(benchmark::State& state) {
    eng::ResetStaticState();
    eng::Engine engine;
    const std::vector<HitCounter*> counters = MakeCounters(kListeners);
    // The range constructor converts each HitCounter pointer to its IEventListener base, so the
    // loop below calls through the interface. DoNotOptimize then hides from the compiler which
    // class is behind the pointers.
    std::vector<IEventListener<Hit>*> listeners(counters.begin(), counters.end());
    benchmark::DoNotOptimize(listeners.data());
    int amount = 0;
    for (auto _ : state) {
        const Hit record{++amount & 7, 1.0f, 2.0f};
        for (IEventListener<Hit>* listener : listeners) listener->OnEvent(record);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(counters.front()->total);
    state.SetItemsProcessed(state.iterations() * kListeners);
    eng::ResetStaticState();
}
BENCHMARK(BM_Events_Direct8VirtualCalls);

// Raising a type nobody listens to (other types have listeners); compare with BM_Events_OneHashLookup.
void BM_Events_RaiseWithoutListener(benchmark::State& state) {
    eng::ResetStaticState();
    eng::Engine engine;
    const std::vector<HitCounter*> counters = MakeCounters(1);
    // One Hit subscription keeps the manager from being empty while a different type is raised.
    EventManager::AddListener<Hit>(*counters.front());
    int value = 0;
    for (auto _ : state) EventManager::TriggerEvent(Unheard{++value});
    eng::ResetStaticState();
}
BENCHMARK(BM_Events_RaiseWithoutListener);

// One look-up by type in a hash map holding as many types as the program raises (22).
template <int N>
struct Key {};
// The comma fold inserts the keys from left to right: Key<0> with 0, up to Key<20> with 20 for the
// sequence used below.
template <int... I>
void FillKeys(std::unordered_map<std::type_index, int>& map, std::integer_sequence<int, I...>) {
    (map.emplace(typeid(Key<I>), I), ...);
}
void BM_Events_OneHashLookup(benchmark::State& state) {
    std::unordered_map<std::type_index, int> map;
    FillKeys(map, std::make_integer_sequence<int, 21>());
    map.emplace(typeid(Hit), 21);
    // Unheard is not among the 22 keys, so each find is a miss, like the raise it is compared
    // with.
    std::type_index wanted = typeid(Unheard);
    benchmark::DoNotOptimize(wanted);
    for (auto _ : state) benchmark::DoNotOptimize(map.find(wanted));
}
BENCHMARK(BM_Events_OneHashLookup);

// Subscribing 1,000 component listeners to one type, then unsubscribing them (0: in subscription
// order, 1: in reverse).
void BM_Events_Subscribe1000ThenUnsubscribe(benchmark::State& state) {
    eng::ResetStaticState();
    eng::Engine engine;
    const std::vector<HitCounter*> counters = MakeCounters(1000);
    const bool reverse = state.range(0) == 1;
    // Each iteration subscribes all 1,000 listeners and then asks for all of them to be removed,
    // so both halves count towards the time.
    for (auto _ : state) {
        for (HitCounter* counter : counters) EventManager::AddListener<Hit>(*counter);
        if (reverse) {
            for (auto it = counters.rbegin(); it != counters.rend(); ++it)
                EventManager::RemoveListener<Hit>(**it);
        } else {
            for (HitCounter* counter : counters) EventManager::RemoveListener<Hit>(*counter);
        }
    }
    // Checked after timing: a Hit registration that outlives the last removal turns the result
    // into an error instead of a time.
    if (EventManager::IsRegistered(typeid(Hit))) state.SkipWithError("listeners left behind");
    eng::ResetStaticState();
}
BENCHMARK(BM_Events_Subscribe1000ThenUnsubscribe)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A change of state with events on and one listener; compare with BM_StateMachine_DirectListenerCall.
void BM_StateMachine_ChangeState1Listener(benchmark::State& state) {
    eng::ResetStaticState();
    eng::Engine engine;
    Ref<GameObject> owner = GameObject::Create("Owner");
    Ref<PoseWatcher> watcher = owner->AddComponent<PoseWatcher>();
    EventManager::AddListener<SWStateChangeEvent<Pose>>(*watcher);
    StateMachine<Pose> machine(owner, true);
    bool running = false;
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) {
        // Flipping first makes the opening request Running and alternates from there, so no two
        // requests in a row name the same state.
        running = !running;
        machine.ChangeState(running ? Pose::Running : Pose::Idle);
    }
    state.counters["allocs"] = static_cast<double>(eng::bench::AllocationCount() - before);
    benchmark::DoNotOptimize(watcher->total);
    eng::ResetStaticState();
}
BENCHMARK(BM_StateMachine_ChangeState1Listener);

// The listener's own call with the record a change would build.
void BM_StateMachine_DirectListenerCall(benchmark::State& state) {
    eng::ResetStaticState();
    eng::Engine engine;
    Ref<GameObject> owner = GameObject::Create("Owner");
    Ref<PoseWatcher> watcher = owner->AddComponent<PoseWatcher>();
    // Reached through the handle, so the call stays virtual (DoNotOptimize on a pointer miscompiles with
    // g++).
    IEventListener<SWStateChangeEvent<Pose>>* listener = watcher.Get();
    StateMachine<Pose> machine(owner, false);
    bool running = false;
    for (auto _ : state) {
        running = !running;
        machine.ChangeState(running ? Pose::Running : Pose::Idle);
        // The record is built after the change, so it carries the new state. Events are off in
        // this machine, so the watcher is reached by this call, and the time covers a silent
        // ChangeState as well.
        listener->OnEvent(SWStateChangeEvent<Pose>(machine));
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(watcher->total);
    eng::ResetStaticState();
}
BENCHMARK(BM_StateMachine_DirectListenerCall);

}  // namespace
