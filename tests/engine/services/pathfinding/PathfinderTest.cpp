/*
 * Checks path requests on their way from a Seeker, through the grid scanned by Pathfinder, to the
 * callback. StartPath leaves the search pending; it runs in the next world.Step, which hands over
 * a Path whether the search succeeded or failed. The fixture builds a small grid with one gap past
 * a wall, and PathLog keeps what was delivered so that tests can compare points, frame and phase.
 * A test that moves or adds colliders calls Scan before it steps, because the search uses the
 * latest scan.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/services/pathfinding/Pathfinder.h"
#include "engine/services/pathfinding/Seeker.h"
#include "engine/testing/TestWorld.h"

namespace eng::test {
namespace {

constexpr int kObstacleLayer = 8;

// Records each delivered path with the frame and phase it came in.
class PathLog : public MonoBehaviour {
    ENG_COMPONENT(PathLog, MonoBehaviour)
public:
    struct Entry {
        std::shared_ptr<const Path> path;
        int frame = 0;
        Phase phase = Phase::None;
    };
    std::vector<Entry> entries;
    void OnPathComplete(std::shared_ptr<const Path> path) {
        entries.push_back({std::move(path), Engine::current().frameCount(), Engine::current().phase()});
    }
};

// Builds expected paths at z = 0. They can be written as whole numbers because a path consists of
// node centres, which lie at whole coordinates in this grid.
std::vector<Vector3> Points(std::initializer_list<std::pair<float, float>> xy) {
    std::vector<Vector3> out;
    for (const auto& [x, y] : xy) out.emplace_back(x, y, 0.0f);
    return out;
}

// A 5 × 3 graph of node size 1 at the origin, a wall on the obstacle layer at (0, -0.5) of size
// (0.5, 1.6) and a trigger on the same layer at (0, 1); a seeker with its recorder.
class GridPathWorld : public ::testing::Test {
protected:
    GridPathWorld() {
        // The boxes must exist before the Pathfinder is spawned, because it scans during its own
        // Spawn. Node rows lie at y = -1, 0 and 1. The wall spans y from -1.3 to 0.3, so it blocks
        // the middle column at -1 and 0 and leaves (0, 1) open.
        wall = Box("wall", {0.0f, -0.5f}, {0.5f, 1.6f}, false);
        Box("pickup", {0.0f, 1.0f}, {0.5f, 0.5f}, true);
        pathfinder = world
                         .Spawn("A*",
                                [](GameObject& go) {
                                    Ref<Pathfinder> p = go.AddComponent<Pathfinder>();
                                    GridGraph graph;
                                    graph.width = 5;
                                    graph.depth = 3;
                                    graph.obstacleMask = 1 << kObstacleLayer;
                                    p->graphs.push_back(graph);
                                })
                         ->GetComponent<Pathfinder>();
        enemy = world.Spawn("enemy", [](GameObject& go) {
            go.AddComponent<Seeker>();
            go.AddComponent<PathLog>();
        });
        seeker = enemy->GetComponent<Seeker>();
        log = enemy->GetComponent<PathLog>();
    }

    Ref<GameObject> Box(const char* name, Vector2 at, Vector2 size, bool trigger) {
        return world.Spawn(name, [&](GameObject& go) {
            go.SetLayer(kObstacleLayer);
            go.transform()->SetPosition(Vector3(at.x, at.y, 0.0f));
            Ref<BoxCollider2D> box = go.AddComponent<BoxCollider2D>();
            box->SetSize(size);
            box->SetIsTrigger(trigger);
        });
    }

    // Uses the StartPath form that takes the target apart from the member function, so the request
    // is tied to the life of the PathLog as well as to that of the seeker.
    void Request(Vector3 from, Vector3 to) { seeker->StartPath(from, to, log, &PathLog::OnPathComplete); }

    TestWorld world;
    Ref<GameObject> wall;
    Ref<Pathfinder> pathfinder;
    Ref<GameObject> enemy;
    Ref<Seeker> seeker;
    Ref<PathLog> log;
};

TEST_F(GridPathWorld, GoesAroundTheWallAndTheNextScanDecidesTheNextSearch) {
    Request({-2, 0, 0}, {2, 0, 0});
    EXPECT_TRUE(log->entries.empty()) << "never inside the call";
    EXPECT_FALSE(seeker->IsDone());
    const int requested = world.engine().frameCount();
    world.Step();
    ASSERT_EQ(log->entries.size(), 1u);
    EXPECT_EQ(log->entries[0].frame, requested + 1);
    EXPECT_EQ(log->entries[0].phase, Phase::Routines);
    EXPECT_TRUE(seeker->IsDone());
    const Path& over = *log->entries[0].path;
    EXPECT_FALSE(over.error) << over.errorLog;
    EXPECT_EQ(over.vectorPath, Points({{-2, 0}, {-1, 1}, {0, 1}, {1, 1}, {2, 0}}))
        << "the trigger does not block and no corner is cut";

    // The search sees the graphs as they are when it runs, not when it was requested.
    Request({-2, 0, 0}, {2, 0, 0});
    // The wall now spans y from -0.3 to 1.3, which closes (0, 0) and (0, 1) and opens (0, -1). The
    // request came before the move, yet its path runs below the wall.
    wall->transform()->SetPosition(Vector3(0.0f, 0.5f, 0.0f));
    pathfinder->Scan();
    // Three steps instead of one, so that a second delivery for the same request would show up in
    // the count.
    world.Step(3);
    ASSERT_EQ(log->entries.size(), 2u) << "one callback per request";
    EXPECT_EQ(log->entries[1].path->vectorPath, Points({{-2, 0}, {-1, -1}, {0, -1}, {1, -1}, {2, 0}}));
}

TEST_F(GridPathWorld, ANewRequestReplacesThePendingOne) {
    Request({-2, 0, 0}, {2, 0, 0});
    // The two requests end at different nodes, so the short path proves that the later one was
    // delivered.
    Request({-2, 0, 0}, {-1, 0, 0});
    world.Step(2);
    ASSERT_EQ(log->entries.size(), 1u);
    EXPECT_EQ(log->entries[0].path->vectorPath, Points({{-2, 0}, {-1, 0}}));

    Request({-2, 0, 0}, {2, 0, 0});
    seeker->CancelCurrentPathRequest();
    EXPECT_TRUE(seeker->IsDone());
    world.Step(2);
    EXPECT_EQ(log->entries.size(), 1u) << "a cancelled request never calls back";
}

TEST_F(GridPathWorld, AGoneSeekerOrTargetNeverCallsBack) {
    // Destroyed (pending until the end of the frame), deactivated, or only the callback's target gone.
    auto delivered = std::make_shared<int>(0);
    seeker->StartPath({-2, 0, 0}, {2, 0, 0}, [delivered](std::shared_ptr<const Path>) { ++*delivered; });
    Object::Destroy(enemy);
    world.Step(2);
    EXPECT_EQ(*delivered, 0);

    Ref<GameObject> other = world.Spawn("other", [](GameObject& go) { go.AddComponent<Seeker>(); });
    Ref<GameObject> listener = world.Spawn("listener", [](GameObject& go) { go.AddComponent<PathLog>(); });
    Ref<PathLog> target = listener->GetComponent<PathLog>();
    other->GetComponent<Seeker>()->StartPath({-2, 0, 0}, {2, 0, 0}, target, &PathLog::OnPathComplete);
    // Here the seeker lives on, but the object its callback belongs to is gone before the search
    // runs.
    Object::DestroyImmediate(listener);
    world.Step(2);

    other->GetComponent<Seeker>()->StartPath({-2, 0, 0}, {2, 0, 0},
                                             [delivered](std::shared_ptr<const Path>) { ++*delivered; });
    // Deactivation comes after the request, so it has to stop a search that is already pending.
    other->SetActive(false);
    world.Step(2);
    EXPECT_EQ(*delivered, 0);
}

TEST_F(GridPathWorld, RequestsOfSeveralSeekersComeInRequestOrder) {
    std::vector<int> order;
    // The seeker created later asks first: creation order would give {1, 2}, request order gives
    // {2, 1}.
    Ref<GameObject> second = world.Spawn("second", [](GameObject& go) { go.AddComponent<Seeker>(); });
    second->GetComponent<Seeker>()->StartPath({-2, 0, 0}, {2, 0, 0},
                                              [&](std::shared_ptr<const Path>) { order.push_back(2); });
    seeker->StartPath({-2, 0, 0}, {2, 0, 0}, [&](std::shared_ptr<const Path>) { order.push_back(1); });
    world.Step();
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
}

TEST_F(GridPathWorld, FailedSearchesGiveAnErrorPathInTheSameFrame) {
    // Walls around node (2, 2): the end there is boxed in.
    Box("cap", {1.0f, 1.0f}, {0.5f, 0.5f}, false);
    Box("side", {1.0f, 0.0f}, {0.5f, 0.5f}, false);
    Box("under", {2.0f, 0.0f}, {0.5f, 0.5f}, false);
    pathfinder->Scan();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* what;
        Vector3 from, to;
    } cases[] = {
        {"a start outside every graph", {10, 0, 0}, {0, 0, 0}},
        {"an end boxed in by walls", {-2, 0, 0}, {2, 1, 0}},
        {"a NaN point", {-2, 0, 0}, {nan, 0, 0}},
    };
    for (const auto& c : cases) {
        log->entries.clear();
        Request(c.from, c.to);
        world.Step();
        ASSERT_EQ(log->entries.size(), 1u) << c.what;
        EXPECT_TRUE(log->entries[0].path->error) << c.what;
        EXPECT_TRUE(log->entries[0].path->vectorPath.empty()) << c.what;
    }
    EXPECT_EQ(world.log().Count(LogType::Warning) + world.log().Count(LogType::Error), 0)
        << "game code decides what a failed path means";
}

TEST_F(GridPathWorld, WithoutAnActivePathfinderThePathFails) {
    pathfinder->SetEnabled(false);
    Request({-2, 0, 0}, {2, 0, 0});
    world.Step();
    ASSERT_EQ(log->entries.size(), 1u);
    EXPECT_TRUE(log->entries[0].path->error);
}

TEST_F(GridPathWorld, StartAndEndInOneNodeGiveOnePoint) {
    // Both points belong to the node at (-2, 0): -1.9 and -2.2 are nearest to -2, 0.2 and -0.3 to
    // 0. The path holds the node centre and not the requested points.
    Request({-1.9f, 0.2f, 0}, {-2.2f, -0.3f, 0});
    world.Step();
    ASSERT_EQ(log->entries.size(), 1u);
    EXPECT_EQ(log->entries[0].path->vectorPath, Points({{-2, 0}}));
}

TEST(Pathfinder, ABadGraphStaysEmptyWithOneError) {
    TestWorld world;
    // Registered before Spawn, because the scan that reports the error runs inside it. The number
    // is an index into graphs, so the flat graph is 1.
    world.log().Expect(LogType::Error, "graph 1");
    Ref<Pathfinder> p = world
                            .Spawn("A*",
                                   [](GameObject& go) {
                                       Ref<Pathfinder> pathfinder = go.AddComponent<Pathfinder>();
                                       GridGraph good;
                                       good.width = 2;
                                       good.depth = 2;
                                       GridGraph flat = good;
                                       flat.width = 0;
                                       pathfinder->graphs = {good, flat};
                                   })
                            ->GetComponent<Pathfinder>();
    // The good graph has 2 × 2 = 4 nodes; a bad neighbour in the list does not keep it from being
    // scanned.
    EXPECT_EQ(p->NodeCount(0), 4);
    EXPECT_EQ(p->NodeCount(1), 0);
    EXPECT_EQ(Pathfinder::active(), p);
}

}  // namespace
}  // namespace eng::test
