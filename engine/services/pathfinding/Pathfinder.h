#pragma once

#include <memory>
#include <vector>

#include "engine/core/Declare.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/services/pathfinding/GridGraph.h"
#include "engine/services/pathfinding/Path.h"

namespace eng {

namespace detail {
struct ScannedGraph;
class GridSearch;
}  // namespace detail

/// The scene's pathfinder: its grid graphs, scanned against the 2D physics world, and the searches the
/// seekers' requests run.
class Pathfinder : public MonoBehaviour {
    ENG_COMPONENT(Pathfinder, MonoBehaviour)
public:
    Pathfinder();
    ~Pathfinder() override;

    std::vector<GridGraph> graphs;
    bool scanOnAwake = true;
    ENG_FIELDS(graphs, scanOnAwake)

    /// The first enabled pathfinder on an active object, in the order they woke; none without one.
    static Ref<Pathfinder> active();

    /// Rebuilds every graph now from the physics world as it is (queries push moved transforms first);
    /// the next search sees the result. A graph with width or depth below 1, more than
    /// GridGraph::kMaxNodes nodes or a node size that is not finite and positive stays empty and logs one
    /// error naming it. Triggers never block a node.
    void Scan();
    /// Whether graph `graph`'s node (x, y) was walkable at the last scan (false outside it).
    bool IsWalkable(int graph, int x, int y) const;
    /// The number of nodes graph `graph` has since the last scan (0 for an empty one).
    int NodeCount(int graph) const;

    /// The search a seeker's request runs, now, on the active pathfinder: a path from the nearest
    /// walkable node to `start` to the nearest walkable node to `end` of the first graph whose area
    /// contains `start`. Without an active pathfinder, a graph containing the start or a walkable node,
    /// with an unreachable end or a point that is not finite, the path has `error` set and no points.
    static std::shared_ptr<const Path> Search(const Vector3& start, const Vector3& end);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::shared_ptr<const Path> Find(const Vector3& start, const Vector3& end);

    std::vector<detail::ScannedGraph> _scanned;
    std::unique_ptr<detail::GridSearch> _search;
    std::vector<int> _route;  // the last search's nodes, reused
};

}  // namespace eng
