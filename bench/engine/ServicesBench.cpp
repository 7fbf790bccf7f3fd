// The outside services' costs, each beside its reference measured in the same run: a graph scan beside
// the same OverlapBox calls made directly, and one path search beside a breadth-first flood of the same
// graph with the same neighbour rule.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "bench/AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/QueryFilter2D.h"
#include "engine/services/pathfinding/Pathfinder.h"

namespace {

using namespace eng;

constexpr int kSide = 128;
constexpr int kLayer = 8;

// A 128 × 128 graph of node size 1 over a level of 2,000 static boxes: a wall down the middle with one
// gap near the top, the rest small boxes scattered one to a node.
struct Level {
    Level() {
        ResetStaticState();
        engine = std::make_unique<Engine>();
        engine->Install<Physics2D>();
        auto box = [](Vector2 at, Vector2 size) {
            Ref<GameObject> go = GameObject::Create("box");
            go->SetLayer(kLayer);
            go->transform()->SetPosition(Vector3(at.x, at.y, 0));
            go->AddComponent<BoxCollider2D>()->SetSize(size);
        };
        // The wall: x = 0, y from -64 to 50 and from 54 to 64.
        box({0.0f, -7.0f}, {1.0f, 114.0f});
        box({0.0f, 59.0f}, {1.0f, 10.0f});
        // Each scattered box sits inside one node, away from the wall, so the level stays open.
        std::mt19937 rng(5);
        std::uniform_int_distribution<int> cell(-62, 61);
        std::uniform_real_distribution<float> extent(0.2f, 0.5f);
        for (int placed = 0; placed < 1998;) {
            const int x = cell(rng);
            const int y = cell(rng);
            if (x >= -3 && x <= 2) continue;
            box({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}, {extent(rng), extent(rng)});
            ++placed;
        }
        Ref<GameObject> holder = GameObject::Create("A*");
        pathfinder = holder->AddComponent<Pathfinder>();
        GridGraph graph;
        graph.width = kSide;
        graph.depth = kSide;
        graph.obstacleMask = 1 << kLayer;
        pathfinder->graphs.push_back(graph);
        Physics2D::SyncTransforms();
        pathfinder->Scan();
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) walkable.push_back(pathfinder->IsWalkable(0, x, y) ? 1 : 0);
        }
    }
    ~Level() {
        engine.reset();
        ResetStaticState();
    }

    std::unique_ptr<Engine> engine;
    Ref<Pathfinder> pathfinder;
    std::vector<std::uint8_t> walkable;
    const Vector3 start{-60.5f, -60.5f, 0.0f};
    const Vector3 end{60.5f, -60.5f, 0.0f};
};

void BM_PathfinderScan(benchmark::State& state) {
    // Each benchmark builds and ends its own level: an engine kept alive past its benchmark would stay
    // current and refuse the engines of the benchmarks that follow in the same program.
    Level level;
    Pathfinder& pathfinder = *level.pathfinder.Get();
    pathfinder.Scan();
    const std::size_t before = bench::AllocationCount();
    for (auto _ : state) pathfinder.Scan();
    state.counters["allocs/scan"] = benchmark::Counter(
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PathfinderScan)->Unit(benchmark::kMillisecond);

// The reference: the scan's 16,384 queries made directly.
void BM_OverlapBoxLoop(benchmark::State& state) {
    Level level;
    const GridGraph graph = level.pathfinder->graphs[0];
    QueryFilter2D filter;
    filter.hitTriggers = false;
    for (auto _ : state) {
        int blocked = 0;
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                blocked += Physics2D::OverlapBox(graph.NodePosition(x, y), {1.0f, 1.0f}, 0.0f,
                                                 graph.obstacleMask, filter) != nullptr;
            }
        }
        benchmark::DoNotOptimize(blocked);
    }
}
BENCHMARK(BM_OverlapBoxLoop)->Unit(benchmark::kMillisecond);

void BM_PathAroundWall(benchmark::State& state) {
    Level level;
    benchmark::DoNotOptimize(Pathfinder::Search(level.start, level.end));  // the search's buffers grow
    const std::size_t before = bench::AllocationCount();
    std::size_t points = 0;
    for (auto _ : state) {
        const std::shared_ptr<const Path> path = Pathfinder::Search(level.start, level.end);
        if (path->error) state.SkipWithError("no path");
        points = path->vectorPath.size();
    }
    state.counters["points"] = static_cast<double>(points);
    // The shared path and its point list.
    state.counters["allocs/search"] = benchmark::Counter(
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PathAroundWall)->Unit(benchmark::kMicrosecond);

// The reference: a breadth-first flood of the whole graph from the start node, 8 neighbours, no corner
// cutting.
void BM_BreadthFirstFlood(benchmark::State& state) {
    Level level;
    const std::vector<std::uint8_t>& open = level.walkable;
    std::vector<int> queue(open.size());
    std::vector<std::uint32_t> seen(open.size(), 0);
    std::uint32_t visit = 0;
    const int first = 3 * kSide + 3;  // node (3, 3), nearest to the start
    for (auto _ : state) {
        ++visit;
        std::size_t head = 0;
        std::size_t tail = 0;
        queue[tail++] = first;
        seen[static_cast<std::size_t>(first)] = visit;
        while (head < tail) {
            const int current = queue[head++];
            const int cx = current % kSide;
            const int cy = current / kSide;
            for (int dy = -1; dy <= 1; ++dy) {
                const int ny = cy + dy;
                if (ny < 0 || ny >= kSide) continue;
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = cx + dx;
                    if ((dx == 0 && dy == 0) || nx < 0 || nx >= kSide) continue;
                    const int next = ny * kSide + nx;
                    if (open[static_cast<std::size_t>(next)] == 0 ||
                        seen[static_cast<std::size_t>(next)] == visit) {
                        continue;
                    }
                    if (dx != 0 && dy != 0 &&
                        (open[static_cast<std::size_t>(cy * kSide + nx)] == 0 ||
                         open[static_cast<std::size_t>(ny * kSide + cx)] == 0)) {
                        continue;
                    }
                    seen[static_cast<std::size_t>(next)] = visit;
                    queue[tail++] = next;
                }
            }
        }
        benchmark::DoNotOptimize(tail);
    }
}
BENCHMARK(BM_BreadthFirstFlood)->Unit(benchmark::kMicrosecond);

}  // namespace
