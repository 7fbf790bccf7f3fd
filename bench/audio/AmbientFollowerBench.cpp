/*
 * Measures what 32 ambient sounds cost per frame while each follows the point of its wall's
 * collider closest to a moving listener, and sets it against the same geometry work done by hand.
 * Both benchmarks use the same wall positions, box sizes and listener circle, so their times per
 * iteration can be compared. Each builds its scene in an engine of its own, inside a block that
 * ends before the static state is reset. The first also reports allocations per frame, counted
 * after a warm-up.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio/AmbientSound.h"
#include "audio/ClosestPointFollower.h"
#include "audio/SoundDirector.h"
#include "audio/SoundGroup.h"
#include "audio/SoundVariation.h"
#include "audio/SoundVariationUpdater.h"
#include "bench/AllocCounter.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics3d/Colliders.h"
#include "engine/physics3d/Physics.h"

namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector3;

constexpr int kFollowers = 32;
// 1/64 is a power of two, so adding it up in a double brings no rounding error.
constexpr double kFrame = 1.0 / 64.0;

// Walls stand on a circle of radius 30, 0.7 radians apart, at heights 0, 2, 4, 6 and 8 in turn.
// Wall 7, for example, is at angle 4.9 and height 2 * (7 % 5) = 4.
Vector3 WallPosition(int i) {
    const float a = static_cast<float>(i) * 0.7f;
    return {30.0f * std::cos(a), 2.0f * static_cast<float>(i % 5), 30.0f * std::sin(a)};
}

// The listener circles inside the field of walls.
Vector3 ListenerAt(double t) {
    // One radian per second on a circle of radius 10: a lap takes about 6.28 s, or 402 frames.
    // Wall centres thus stay between 20 and 40 away horizontally, and the closest point changes
    // from frame to frame.
    const float a = static_cast<float>(t);
    return {10.0f * std::cos(a), 1.0f, 10.0f * std::sin(a)};
}

struct Scene {
    Ref<GameObject> listener;
    std::vector<Ref<eng::BoxCollider>> walls;
};

// A manager with one group whose voice reaches 20, a listener, and 32 walls with a box collider and
// an ambient sound in closest-point mode each.
Scene SpawnScene() {
    Scene scene;
    scene.listener = GameObject::Create("Listener");
    scene.listener->AddComponent<eng::AudioListener>();

    const Ref<GameObject> root = GameObject::Create("SoundDirector");
    // The root stays inactive while the hierarchy is built. Group and voice are parented before
    // they get their components, so nothing below the root is enabled until the manager, its group
    // and its voice are all in place.
    root->SetActive(false);
    const Ref<GameObject> group = GameObject::Create("Hum");
    group->transform()->SetParent(root->transform());
    group->AddComponent<audio::SoundGroup>();
    const Ref<GameObject> voice = GameObject::Create("Hum_v0");
    voice->transform()->SetParent(group->transform());
    const Ref<eng::AudioSource> source = voice->AddComponent<eng::AudioSource>();
    source->SetPlayOnAwake(false);
    // 44100 samples at 44100 Hz make a clip of one second.
    source->SetClip(eng::AudioClip::Create("hum", 44100, 1, 44100));
    source->SetMaxDistance(20.0f);
    voice->AddComponent<audio::SoundVariation>();
    voice->AddComponent<audio::SoundVariationUpdater>();
    root->AddComponent<audio::SoundDirector>();
    root->SetActive(true);

    for (int i = 0; i < kFollowers; ++i) {
        const Ref<GameObject> wall = GameObject::Create("Wall" + std::to_string(i));
        // Inactive until the sound's fields are filled in, so the ambient sound is first enabled
        // with its group name and closest-point mode already set.
        wall->SetActive(false);
        wall->transform()->SetPosition(WallPosition(i));
        const Ref<eng::BoxCollider> box = wall->AddComponent<eng::BoxCollider>();
        box->SetSize({10.0f, 4.0f, 1.0f});
        scene.walls.push_back(box);
        const Ref<audio::AmbientSound> sound = wall->AddComponent<audio::AmbientSound>();
        sound->soundGroupName = "Hum";
        sound->useClosestColliderPosition = true;
        wall->SetActive(true);
    }
    return scene;
}

// Does by hand the clock step that the measured frame needs, since that frame runs the update
// phase alone and not a whole Engine::Step.
void AdvanceClocks(eng::Engine& engine) {
    eng::Clocks& c = engine.clocks();
    ++c.frameCount;
    c.unscaledDeltaTime = kFrame;
    c.unscaledTime += kFrame;
    c.deltaTime = kFrame;
    c.time += kFrame;
}

// One iteration: the listener moves and the manager's Update runs, whose follower pass moves about
// half of the follower queue to its closest point.
void BM_AmbientFollowers_Pass(benchmark::State& state) {
    eng::ResetStaticState();
    {
        eng::Engine engine;
        engine.Install<eng::Audio>();
        engine.Install<eng::Physics>();
        Scene scene = SpawnScene();
        engine.Step(kFrame);  // start-up and Start
        // Guards the result: with fewer followers the loop would time a smaller pass and still
        // report a plausible number.
        if (eng::Object::FindObjectsOfType<audio::ClosestPointFollower>().size() != kFollowers) {
            state.SkipWithError("the scene did not make 32 followers");
            return;
        }
        double t = 0.0;
        // The clock and the listener move before the update phase, so the followers see this
        // frame's listener position.
        const auto frame = [&] {
            AdvanceClocks(engine);
            t += kFrame;
            scene.listener->transform()->SetPosition(ListenerAt(t));
            engine.RunUpdatePhase();
        };
        // 256 frames are 4 s of simulated time. They let containers grow to their working size
        // before the allocation count is read.
        for (int i = 0; i < 256; ++i) frame();
        const std::size_t before = eng::bench::AllocationCount();
        std::int64_t frames = 0;
        for (auto _ : state) {
            frame();
            ++frames;
        }
        state.counters["allocs_per_frame"] =
            static_cast<double>(eng::bench::AllocationCount() - before) / static_cast<double>(frames);
    }
    eng::ResetStaticState();
}
BENCHMARK(BM_AmbientFollowers_Pass)->Unit(benchmark::kMicrosecond);

// Reference: the same work done directly, half of the walls per frame (a closest point, a position
// write and a turn towards the listener each).
void BM_AmbientFollowers_DirectReference(benchmark::State& state) {
    eng::ResetStaticState();
    {
        eng::Engine engine;
        engine.Install<eng::Physics>();
        Scene scene;
        scene.listener = GameObject::Create("Listener");
        std::vector<Ref<eng::Transform>> movers;
        for (int i = 0; i < kFollowers; ++i) {
            const Ref<GameObject> wall = GameObject::Create("Wall" + std::to_string(i));
            wall->transform()->SetPosition(WallPosition(i));
            const Ref<eng::BoxCollider> box = wall->AddComponent<eng::BoxCollider>();
            box->SetSize({10.0f, 4.0f, 1.0f});
            scene.walls.push_back(box);
            // A bare transform stands in for each follower, so the reference pays for the position
            // write and the turn but not for any sound component.
            movers.push_back(GameObject::Create("Mover")->transform());
        }
        double t = 0.0;
        std::size_t next = 0;
        for (auto _ : state) {
            t += kFrame;
            const Ref<eng::Transform> listener = scene.listener->transform();
            listener->SetPosition(ListenerAt(t));
            const Vector3 l = listener->position();
            // Handles 16 walls a frame and carries `next` over: frame one does 0 to 15, frame two
            // 16 to 31, then the index wraps to 0. Each wall is thus updated every second frame.
            for (int k = 0; k < kFollowers / 2; ++k) {
                const Vector3 p = scene.walls[next]->ClosestPoint(l);
                movers[next]->SetPosition(p);
                // The turn comes after the move, because the direction to the listener depends on
                // the new position.
                movers[next]->LookAt(listener);
                next = (next + 1) % kFollowers;
            }
            // Keeps the compiler from treating the moves as unused work.
            benchmark::DoNotOptimize(movers[0]->position());
        }
    }
    eng::ResetStaticState();
}
BENCHMARK(BM_AmbientFollowers_DirectReference)->Unit(benchmark::kMicrosecond);

}  // namespace
