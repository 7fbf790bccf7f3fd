// Custom events: firing to registered receivers against doing the receivers' work directly.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "audio/CustomEventReceiver.h"
#include "audio/SoundDirector.h"
#include "bench/AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"
#include "engine/core/Transform.h"

namespace {

using eng::GameObject;
using eng::Ref;

constexpr std::string_view kAlways = "Always";
constexpr std::string_view kClosest = "Closest";

// A receiver that answers as the event-sound receivers do: it looks the event up among its own
// entries and acts on the one found (here: sums the origins).
class BenchReceiver : public eng::MonoBehaviour, public audio::ICustomEventReceiver {
    ENG_COMPONENT(BenchReceiver, eng::MonoBehaviour)
public:
    // The two fired names come last, so a look-up has to pass entries that do not match: two for
    // "Always", three for "Closest".
    std::vector<std::string> entries{"Landed", "Jumped", std::string(kAlways), std::string(kClosest)};
    float sum = 0.0f;
    int count = 0;

    void CheckForIllegalCustomEvents() override {}
    // Not inlined into the direct calls either: both sides pay the call.
    [[gnu::noinline]] void ReceiveEvent(std::string_view eventName, const eng::Vector3& origin) override {
        for (const std::string& entry : entries) {
            if (entry != eventName) continue;
            // The sum and the count are the receiver's visible work. The count is also what Fire
            // uses to check how many deliveries took place.
            sum += origin.x;
            ++count;
            return;
        }
    }
    bool SubscribesToEvent(std::string_view eventName) override {
        return std::find(entries.begin(), entries.end(), eventName) != entries.end();
    }
    void RegisterReceiver() override { audio::SoundDirector::RegisterEventReceiver(*this, transform()); }
    void UnregisterReceiver() override { audio::SoundDirector::UnregisterEventReceiver(*this); }
    // Builds one setting per entry with only the event name filled in; the other fields keep their
    // defaults.
    std::vector<audio::EventSoundSetting> GetAllEvents() override {
        std::vector<audio::EventSoundSetting> events(entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i) events[i].customEventName = entries[i];
        return events;
    }

protected:
    // Registration hangs on being enabled, so the manager must exist before a receiver is added.
    // SpawnScene creates them in that order.
    void OnEnable() override { RegisterReceiver(); }
};

// A manager defining "Always" (every receiver) and "Closest" (the nearest one), an origin and
// `count` receivers at distinct distances from it.
struct Scene {
    Ref<GameObject> origin;
    std::vector<Ref<BenchReceiver>> receivers;
};

// The manager is set up while inactive and gets both event definitions before it is enabled.
// `count` must not be a multiple of 7, or receivers would share positions. With 8, the x positions
// come out as 1, 8, 7, 6, 5, 4, 3, 2; with 32 they are a permutation of 1 to 32.
Scene SpawnScene(int count) {
    const Ref<GameObject> root = GameObject::Create("SoundDirector");
    root->SetActive(false);
    const Ref<audio::SoundDirector> director = root->AddComponent<audio::SoundDirector>();
    director->customEvents.emplace_back(std::string(kAlways));
    // The reference is taken from the last insertion, since a further emplace_back could move the
    // definitions and leave it dangling.
    audio::CustomEventDefinition& closest = director->customEvents.emplace_back(std::string(kClosest));
    closest.receiverFilter = audio::CustomEventReceiverFilter::Closest;
    closest.filterCount = 1;
    root->SetActive(true);

    Scene scene;
    scene.origin = GameObject::Create("Origin");
    for (int i = 0; i < count; ++i) {
        const Ref<GameObject> go = GameObject::Create("Receiver" + std::to_string(i));
        // Distances out of order, so the sort has work to do.
        go->transform()->SetPosition({static_cast<float>((i * 7) % count) + 1.0f, 0.5f, 0.0f});
        scene.receivers.push_back(go->AddComponent<BenchReceiver>());
    }
    return scene;
}

// Times one firing of `eventName` in a scene of the given size, and reports the allocations and
// deliveries per call next to the time. The scene lives in an inner block so that it and the
// engine are gone before the final reset.
void Fire(benchmark::State& state, std::string_view eventName, int receivers) {
    eng::ResetStaticState();
    {
        eng::Engine engine;
        const Scene scene = SpawnScene(receivers);
        // Looked up once, outside the loop, so the search for the definition is not added to the
        // timed part by the benchmark itself. The pointer stays good because no event is added
        // afterwards.
        audio::CustomEventDefinition* definition = audio::SoundDirector::FindCustomEvent(eventName);
        const Ref<eng::Transform> origin = scene.origin->transform();
        // Warm: the candidate list takes its size.
        audio::SoundDirector::FireCustomEvent(eventName, origin, false);
        const std::size_t before = eng::bench::AllocationCount();
        std::int64_t calls = 0;
        for (auto _ : state) {
            // The engine is not stepped here, so all iterations fall in the same frame. Clearing
            // the mark makes each firing look like the first of its frame.
            definition->lastFiredFrame = -1;
            audio::SoundDirector::FireCustomEvent(eventName, origin, false);
            ++calls;
        }
        state.counters["allocs_per_call"] =
            static_cast<double>(eng::bench::AllocationCount() - before) / static_cast<double>(calls);
        // The receivers also counted the warm-up firing, hence calls + 1 below. With 1000
        // iterations and 8 receivers that all answer, 8 * 1001 / 1001 gives 8; for "Closest" the
        // figure to expect is 1.
        int delivered = 0;
        for (const Ref<BenchReceiver>& r : scene.receivers) delivered += r->count;
        state.counters["delivered_per_call"] =
            static_cast<double>(delivered) / static_cast<double>(calls + 1);
    }
    eng::ResetStaticState();
}

void BM_CustomEvent_FireAlways8(benchmark::State& state) { Fire(state, kAlways, 8); }
BENCHMARK(BM_CustomEvent_FireAlways8);

// The eight receivers' ReceiveEvent called directly through the interface.
void BM_CustomEvent_DirectCalls8(benchmark::State& state) {
    eng::ResetStaticState();
    {
        eng::Engine engine;
        const Scene scene = SpawnScene(8);
        // Interface pointers and the origin's position are gathered before the loop, leaving just
        // the eight virtual calls to be timed.
        std::vector<audio::ICustomEventReceiver*> receivers;
        for (const Ref<BenchReceiver>& r : scene.receivers) receivers.push_back(r.Get());
        const eng::Vector3 point = scene.origin->transform()->position();
        for (auto _ : state) {
            // Makes the compiler assume the pointer array may be read or changed elsewhere, so it
            // cannot resolve the calls ahead of time. ClobberMemory after the calls forces the
            // receivers' sums and counts to be written out.
            benchmark::DoNotOptimize(receivers.data());
            for (audio::ICustomEventReceiver* r : receivers) r->ReceiveEvent(kAlways, point);
            benchmark::ClobberMemory();
        }
    }
    eng::ResetStaticState();
}
BENCHMARK(BM_CustomEvent_DirectCalls8);

void BM_CustomEvent_FireClosest32(benchmark::State& state) { Fire(state, kClosest, 32); }
BENCHMARK(BM_CustomEvent_FireClosest32);

// The 32 receivers' squared distances from their transforms, sorted in a pre-sized vector.
void BM_CustomEvent_DirectDistanceSort32(benchmark::State& state) {
    eng::ResetStaticState();
    {
        eng::Engine engine;
        const Scene scene = SpawnScene(32);
        std::vector<Ref<eng::Transform>> transforms;
        for (const Ref<BenchReceiver>& r : scene.receivers) transforms.push_back(r->transform());
        const Ref<eng::Transform> origin = scene.origin->transform();
        // Sized once, so the loop allocates nothing. Pairs compare by distance first and by index
        // second, which gives equal distances a fixed order.
        std::vector<std::pair<float, int>> sorted(transforms.size());
        for (auto _ : state) {
            const eng::Vector3 point = origin->position();
            // The list is refilled in receiver order on each pass. Without that, every sort after
            // the first would get sorted input and look cheaper than it is.
            for (std::size_t i = 0; i < transforms.size(); ++i) {
                // Squared distances sort in the same order as true distances and save the square
                // root.
                sorted[i] = {(transforms[i]->position() - point).sqrMagnitude(), static_cast<int>(i)};
            }
            std::sort(sorted.begin(), sorted.end());
            benchmark::DoNotOptimize(sorted.data());
        }
    }
    eng::ResetStaticState();
}
BENCHMARK(BM_CustomEvent_DirectDistanceSort32);

}  // namespace
