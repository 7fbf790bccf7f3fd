/*
 * Turns grid descriptions into walkability maps by probing the physics world, and answers path
 * queries on them. Find reads only _scanned, so edits to graphs or moved colliders have no effect
 * until the next Scan. Search takes the first usable pathfinder from a static list that Awake
 * fills and OnDestroy prunes; Find then picks a graph, snaps both ends to walkable nodes and has
 * GridSearch fill _route. Failures come back as a Path with an error text, not as null.
 */
#include "engine/services/pathfinding/Pathfinder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/QueryFilter2D.h"
#include "engine/services/pathfinding/internal/GridSearch.h"

namespace eng {

namespace {

// Every woken pathfinder, in the order they woke.
std::vector<Ref<Pathfinder>>& Woken() {
    static StaticState<std::vector<Ref<Pathfinder>>> woken;
    return *woken;
}

std::shared_ptr<const Path> Failure(std::string text) {
    auto path = std::make_shared<Path>();
    path->error = true;
    path->errorLog = std::move(text);
    return path;
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// Constructor and destructor are defined here because the header only forward-declares GridSearch,
// and the unique_ptr needs the full type to delete it.
Pathfinder::Pathfinder() : _search(std::make_unique<detail::GridSearch>()) {}
Pathfinder::~Pathfinder() = default;

Ref<Pathfinder> Pathfinder::active() {
    for (const Ref<Pathfinder>& candidate : Woken()) {
        const Pathfinder* p = candidate.Get();
        // A disabled entry is passed over but stays listed, so it regains its place in the order
        // once enabled again.
        if (p != nullptr && p->enabled() && p->gameObject()->activeInHierarchy()) return candidate;
    }
    return {};
}

void Pathfinder::Awake() {
    Woken().push_back(RefTo(*this));
    // With scanOnAwake off, _scanned stays empty and each search on this pathfinder fails until
    // Scan is called.
    if (scanOnAwake) Scan();
}

void Pathfinder::OnDestroy() {
    auto& woken = Woken();
    woken.erase(std::remove_if(woken.begin(), woken.end(),
                               [this](const Ref<Pathfinder>& p) { return p.Get() == this || p == nullptr; }),
                woken.end());
}

void Pathfinder::Scan() {
    _scanned.resize(graphs.size());
    QueryFilter2D filter;
    filter.hitTriggers = false;
    for (std::size_t i = 0; i < graphs.size(); ++i) {
        const GridGraph& graph = graphs[i];
        detail::ScannedGraph& scanned = _scanned[i];
        scanned.graph = graph;
        // Widened before multiplying: 65536 × 65536 does not fit a 32-bit int and could slip past
        // the node limit.
        const long long nodes = static_cast<long long>(graph.width) * graph.depth;
        const char* fault = nullptr;
        if (graph.width < 1 || graph.depth < 1) {
            fault = "its width and depth must be at least 1";
        } else if (nodes > GridGraph::kMaxNodes) {
            fault = "it has more than 1048576 nodes";
        } else if (!std::isfinite(graph.nodeSize) || !(graph.nodeSize > 0.0f)) {
            fault = "its node size must be finite and positive";
        }
        if (fault != nullptr) {
            // Drops what an earlier valid scan left, so NodeCount reports 0.
            scanned.walkable.clear();
            scanned.moves.clear();
            Debug::LogError(Format("Pathfinder '{0}': graph {1} stays empty: {2}", gameObject()->name(),
                                   static_cast<int>(i), fault),
                            this);
            continue;
        }
        scanned.walkable.resize(static_cast<std::size_t>(nodes));
        // The diameter is in nodes, not world units: nodeSize 0.5 with diameter 2 probes a box 1
        // unit wide, reaching into the neighbouring cells.
        const Vector2 box(graph.nodeSize * graph.diameter, graph.nodeSize * graph.diameter);
        std::uint8_t* out = scanned.walkable.data();
        // With x innermost, the running pointer fills index y · width + x, the layout that
        // IsWalkable and the search read.
        for (int y = 0; y < graph.depth; ++y) {
            for (int x = 0; x < graph.width; ++x) {
                const bool blocked = Physics2D::OverlapBox(graph.NodePosition(x, y), box, 0.0f,
                                                           graph.obstacleMask, filter) != nullptr;
                *out++ = blocked ? 0 : 1;
            }
        }
        scanned.BuildMoves();
    }
}

bool Pathfinder::IsWalkable(int graph, int x, int y) const {
    if (graph < 0 || graph >= static_cast<int>(_scanned.size())) return false;
    const detail::ScannedGraph& s = _scanned[static_cast<std::size_t>(graph)];
    // Both axes need their own test: x = width would otherwise index node (0, y + 1).
    if (!s.HasNodes() || x < 0 || y < 0 || x >= s.graph.width || y >= s.graph.depth) return false;
    return s.walkable[static_cast<std::size_t>(y) * s.graph.width + x] != 0;
}

int Pathfinder::NodeCount(int graph) const {
    if (graph < 0 || graph >= static_cast<int>(_scanned.size())) return 0;
    return static_cast<int>(_scanned[static_cast<std::size_t>(graph)].walkable.size());
}

std::shared_ptr<const Path> Pathfinder::Search(const Vector3& start, const Vector3& end) {
    Pathfinder* pathfinder = active().Get();
    if (pathfinder == nullptr) return Failure("no active pathfinder");
    return pathfinder->Find(start, end);
}

std::shared_ptr<const Path> Pathfinder::Find(const Vector3& start, const Vector3& end) {
    // The end is never tested against the graph's area, so a NaN there would reach the cast to int
    // in NearestIndex.
    if (!Finite(start) || !Finite(end)) return Failure("a path point is not finite");
    const auto graph = std::find_if(_scanned.begin(), _scanned.end(), [&](const detail::ScannedGraph& g) {
        return g.Contains(start.x, start.y);
    });
    if (graph == _scanned.end()) return Failure("no graph contains the start");
    const int from = graph->NearestWalkable(start.x, start.y);
    // An end outside the graph still snaps to its nearest walkable node, and the path stops there.
    const int to = graph->NearestWalkable(end.x, end.y);
    if (from < 0 || to < 0) return Failure("the graph has no walkable node");
    if (!_search->Run(*graph, from, to, _route)) return Failure("the end cannot be reached");
    auto path = std::make_shared<Path>();
    path->vectorPath.reserve(_route.size());
    const int w = graph->graph.width;
    for (const int node : _route) {
        // Unpacks y · w + x: with w = 10, node 23 is (3, 2).
        const Vector2 p = graph->graph.NodePosition(node % w, node / w);
        path->vectorPath.emplace_back(p.x, p.y, 0.0f);
    }
    return path;
}

}  // namespace eng
