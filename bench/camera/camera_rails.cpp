// Costs of the rails, each against a reference run side by side in the same program:
// - KdTree::FindNearest over 1,000 random points against a brute-force scan of the same array for the
//   same queries (target: at most one fifth, and no allocation);
// - Rails::PreMove with four targets on a 1,000-node rail against four FindNearest calls and their two
//   segment projections done directly (target: at most 1.5×, and no allocation).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstddef>
#include <memory>
#include <random>
#include <vector>

#include "bench/AllocCounter.h"
#include "bench/camera/CameraBench.h"
#include "camera/CameraTarget.h"
#include "camera/Lensrig2D.h"
#include "camera/extensions/KdTree.h"
#include "camera/extensions/Rails.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"
#include "engine/core/Transform.h"

namespace {

using camera::KdTree;
using eng::Vector3;

constexpr float kStep = 1.0f / 64.0f;
constexpr int kPoints = 1000;
constexpr int kQueries = 256;
constexpr int kTargets = 4;

std::vector<Vector3> RandomPoints(std::mt19937& random, int count, float half) {
    std::uniform_real_distribution<float> coordinate(-half, half);
    std::vector<Vector3> points(static_cast<std::size_t>(count));
    for (Vector3& p : points) p = {coordinate(random), coordinate(random), coordinate(random)};
    return points;
}

int BruteForceNearest(const std::vector<Vector3>& points, const Vector3& query) {
    float best = KdTree::kSearchLimit;
    int index = -1;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const float squared = (points[i] - query).sqrMagnitude();
        if (squared < best) {
            best = squared;
            index = static_cast<int>(i);
        }
    }
    return index;
}

// Both searches over the same queries, timed in alternating batches so the machine's load falls on
// both alike: the reported time is one batch of tree searches and `ratio` its cost over the scans.
void BM_KdTreeFindNearestOverBruteForce(benchmark::State& state) {
    std::mt19937 random(7);
    const std::vector<Vector3> points = RandomPoints(random, kPoints, 100.0f);
    const std::vector<Vector3> queries = RandomPoints(random, kQueries, 100.0f);
    const KdTree tree = KdTree::MakeFromPoints(points);
    double treeSeconds = 0.0;
    double scanSeconds = 0.0;
    int mismatches = 0;
    const std::size_t before = eng::bench::AllocationCount();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        int treeSum = 0;
        for (const Vector3& query : queries) treeSum += tree.FindNearest(query);
        benchmark::DoNotOptimize(treeSum);
        const auto middle = std::chrono::steady_clock::now();
        int scanSum = 0;
        for (const Vector3& query : queries) scanSum += BruteForceNearest(points, query);
        benchmark::DoNotOptimize(scanSum);
        const auto end = std::chrono::steady_clock::now();
        if (treeSum != scanSum) ++mismatches;
        const double treeBatch = std::chrono::duration<double>(middle - start).count();
        treeSeconds += treeBatch;
        scanSeconds += std::chrono::duration<double>(end - middle).count();
        state.SetIterationTime(treeBatch);
    }
    state.counters["allocs"] = static_cast<double>(eng::bench::AllocationCount() - before);
    state.counters["ratio"] = scanSeconds > 0.0 ? treeSeconds / scanSeconds : 0.0;
    state.counters["mismatches"] = mismatches;
    state.counters["queries"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kQueries, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_KdTreeFindNearestOverBruteForce)->UseManualTime()->MinTime(0.02)->Unit(benchmark::kMicrosecond);

// A winding rail of 1,000 nodes, one unit apart along x.
std::vector<Vector3> RailNodes() {
    std::vector<Vector3> nodes(static_cast<std::size_t>(kPoints));
    for (int i = 0; i < kPoints; ++i) {
        const float x = static_cast<float>(i);
        nodes[static_cast<std::size_t>(i)] = {x, 10.0f * std::sin(x * 0.05f), 0.0f};
    }
    return nodes;
}

Vector3 Project(const Vector3& p, const Vector3& s, const Vector3& e) {
    const Vector3 along = e - s;
    const Vector3 d = along.normalized();
    const float t = Vector3::Dot(d, p - s);
    if (t < 0.0f) return s;
    if (t * t > along.sqrMagnitude()) return e;
    return s + d * t;
}

// The reference: the nearest node and the projections on the two segments around it.
Vector3 RailPointDirectly(const KdTree& tree, const std::vector<Vector3>& nodes, const Vector3& p) {
    const int i = tree.FindNearest(p);
    const int last = static_cast<int>(nodes.size()) - 1;
    const auto node = [&](int at) -> const Vector3& { return nodes[static_cast<std::size_t>(at)]; };
    if (i <= 0) return Project(p, node(0), node(1));
    if (i == last) return Project(p, node(last), node(last - 1));
    const Vector3 a = Project(p, node(i - 1), node(i));
    const Vector3 b = Project(p, node(i + 1), node(i));
    return (p - a).sqrMagnitude() <= (p - b).sqrMagnitude() ? a : b;
}

void BM_RailsPreMoveOverDirectSearches(benchmark::State& state) {
    eng::ResetStaticState();
    {
        eng::Engine engine;
        // Moved by nobody: the benchmark calls the step itself.
        const eng::Ref<camera::Lensrig2D> rig = camera::bench::InactiveRig(5.0f);
        const eng::Ref<eng::GameObject> object(rig->gameObject());
        const eng::Ref<camera::Rails> rails = object->AddComponent<camera::Rails>();
        rails->railNodes = RailNodes();
        std::vector<Vector3> points;
        for (int i = 0; i < kTargets; ++i) {
            const Vector3 at{100.0f + 230.0f * static_cast<float>(i), 4.0f - 3.0f * static_cast<float>(i),
                             0.0f};
            const eng::Ref<eng::GameObject> target = eng::GameObject::Create("Target");
            target->transform()->SetPosition(at);
            auto railTarget = std::make_shared<camera::CameraTarget>();
            railTarget->FollowedTransform = target->transform();
            rails->cameraTargets.push_back(railTarget);
            points.push_back(at);
        }
        object->SetActive(true);
        engine.Step(kStep);
        rails->PreMove(kStep);
        const KdTree& tree = rails->Tree();
        const std::vector<Vector3>& nodes = rails->railNodes;
        // The reported time is a whole batch of 64 PreMoves.
        camera::bench::SideBySide<64, camera::bench::Reported::PerBatch>(
            state, [&] { rails->PreMove(kStep); },
            [&] {
                for (const Vector3& p : points) benchmark::DoNotOptimize(RailPointDirectly(tree, nodes, p));
            });
        const Vector3 placed = rails->ProxyOf(rails->cameraTargets[0])->position();
        const Vector3 direct = RailPointDirectly(tree, nodes, points[0]);
        state.counters["placedAsDirect"] = (placed - direct).sqrMagnitude() < 1e-10f;
    }
    eng::ResetStaticState();
}
BENCHMARK(BM_RailsPreMoveOverDirectSearches)->UseManualTime()->MinTime(0.02)->Unit(benchmark::kMicrosecond);

}  // namespace
