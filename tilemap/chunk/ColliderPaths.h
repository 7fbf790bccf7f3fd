#pragma once

#include <vector>

#include "engine/math/Vector2.h"

namespace tilemap {

/// The outline paths of a collider build: an ordered list of polylines, each a linked list of points.
/// Every point of every path lives in one node pool, so prepending, appending, merging two paths and
/// dropping a point never move the other points, and once the pool and the list have grown nothing
/// allocates. A path is closed when its first point equals its last (the engine's approximate equality).
/// Paths are addressed by their index in the list; removing one shifts the later ones down.
class ColliderPaths {
public:
    /// A point of a path, reached from the path's first node along `next`; -1 ends either direction.
    struct Node {
        eng::Vector2 point;
        int prev = -1;
        int next = -1;
    };

    /// Empties the list and the pool, keeping their capacity.
    void Clear();
    void Reserve(int paths, int points);

    int Count() const { return static_cast<int>(_paths.size()); }
    int PointCount(int path) const { return _paths[Index(path)].count; }
    eng::Vector2 First(int path) const { return _nodes[Index(_paths[Index(path)].head)].point; }
    eng::Vector2 Last(int path) const { return _nodes[Index(_paths[Index(path)].tail)].point; }
    bool IsClosed(int path) const { return First(path) == Last(path); }

    /// A new two-point path at the end of the list.
    void Add(const eng::Vector2& start, const eng::Vector2& end);
    /// A new path at the end of the list holding the points in order (none for an empty list).
    void Add(const std::vector<eng::Vector2>& points);
    void Append(int path, const eng::Vector2& point);
    void Prepend(int path, const eng::Vector2& point);
    /// Appends the points of `from` except its first to the end of `to`, then removes `from`.
    void MergeInto(int to, int from);
    void Remove(int path);

    /// Joins the edge start -> end into the list: the search runs from the last path down, skips closed
    /// paths and stops after two joins. The edge extends a path that ends at `start` or begins at `end`;
    /// a second match may link two paths through the edge, the one with the higher index (or the current
    /// one) being merged into the other. An edge that touches no open path starts a new one.
    void JoinEdge(const eng::Vector2& start, const eng::Vector2& end);

    // Node access, for walks that drop points.
    int HeadNode(int path) const { return _paths[Index(path)].head; }
    int TailNode(int path) const { return _paths[Index(path)].tail; }
    const Node& NodeAt(int node) const { return _nodes[Index(node)]; }
    void SetPoint(int node, const eng::Vector2& point) { _nodes[Index(node)].point = point; }
    /// Unlinks the node from its path; the path's end nodes move when it was one of them.
    void RemoveNode(int path, int node);

    /// The path's points in order into `out` (cleared first).
    void CopyPoints(int path, std::vector<eng::Vector2>& out) const;
    std::vector<eng::Vector2> Points(int path) const;
    /// Every path's points, in list order.
    std::vector<std::vector<eng::Vector2>> ToVectors() const;

private:
    struct Path {
        int head = -1;
        int tail = -1;
        int count = 0;
    };

    static std::size_t Index(int i) { return static_cast<std::size_t>(i); }
    int NewNode(const eng::Vector2& point);
    void FreeNode(int node);

    std::vector<Path> _paths;
    std::vector<Node> _nodes;
    // Freed nodes, linked through `next`.
    int _free = -1;
};

}  // namespace tilemap
