#pragma once

#include <cstdint>
#include <vector>

#include "engine/services/pathfinding/GridGraph.h"

namespace eng::detail {

/// A scanned graph: the settings it was scanned with and one walkable flag per node (index y · width +
/// x). An invalid graph has no nodes.
struct ScannedGraph {
    GridGraph graph;
    std::vector<std::uint8_t> walkable;

    bool HasNodes() const { return !walkable.empty(); }
    bool Contains(float px, float py) const;
    /// The walkable node nearest to the point (ties: lower y, then lower x), or -1 when none is.
    int NearestWalkable(float px, float py) const;
};

/// A* over one scanned graph with 8 neighbours and no corner cutting. Its buffers grow to the largest
/// graph searched and are reused, so a search allocates nothing once they have.
class GridSearch {
public:
    /// The nodes from `start` to `goal`, both included, into `out` (cleared first); false when the goal
    /// cannot be reached.
    bool Run(const ScannedGraph& nodes, int start, int goal, std::vector<int>& out);

private:
    struct Node {
        float g = 0.0f;
        float h = 0.0f;
        int parent = -1;
        std::uint32_t order = 0;  // when it was opened, for ties
        std::uint32_t visit = 0;  // the search that last touched it
        int heapIndex = -1;       // its place in the open heap, -1 once closed
    };

    bool Before(int a, int b) const;
    void SiftUp(int index);
    void SiftDown(int index);
    void Push(int node);
    int Pop();

    std::vector<Node> _nodes;
    std::vector<int> _heap;
    std::uint32_t _visit = 0;
};

}  // namespace eng::detail
