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
    /// Per node, one bit per step the search may take from it (GridSearch's step order): onto a walkable
    /// neighbour, and diagonally only when both orthogonal neighbours are walkable too.
    std::vector<std::uint8_t> moves;

    bool HasNodes() const { return !walkable.empty(); }
    /// Fills `moves` from `walkable`.
    void BuildMoves();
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
        int parent = -1;
        std::uint32_t order = 0;  // when it was opened, for ties
        std::uint32_t visit = 0;  // the search that last touched it
        bool closed = false;
    };
    // An open-list entry, compared as one number: f's bits, h's bits (both non-negative, so they order
    // as integers), then the node's opening order, which names the node.
    __extension__ typedef unsigned __int128 Key;
    static Key MakeKey(float f, float h, std::uint32_t order);
    void Place(std::size_t index, Key key);
    void SiftUp(std::size_t index, Key key);
    void Push(Key key);
    /// Gives the open entry of that order the smaller key.
    void Lower(std::uint32_t order, Key key);
    Key Pop();

    std::vector<Node> _nodes;
    std::vector<Key> _open;             // a min-heap
    std::vector<int> _byOrder;          // the node opened n-th
    std::vector<std::uint32_t> _place;  // by opening order: the entry's index in the heap
    std::uint32_t _visit = 0;
};

}  // namespace eng::detail
