/*
 * Builds collider outlines by chaining edges into polylines. JoinEdge takes one edge at a time and
 * extends, links or starts paths through Append, Prepend, MergeInto and Add. Paths hold node
 * indices into one shared pool, and freed nodes form a list that NewNode empties before growing
 * the pool. Indices stay valid when the pool reallocates, but path indices shift whenever a path
 * is removed.
 */
#include "tilemap/chunk/ColliderPaths.h"

namespace tilemap {

void ColliderPaths::Clear() {
    _paths.clear();
    _nodes.clear();
    // The free list must go with the pool, or NewNode would follow an index into the emptied
    // vector.
    _free = -1;
}

void ColliderPaths::Reserve(int paths, int points) {
    _paths.reserve(Index(paths));
    _nodes.reserve(Index(points));
}

int ColliderPaths::NewNode(const eng::Vector2& point) {
    if (_free >= 0) {
        const int node = _free;
        _free = _nodes[Index(node)].next;
        _nodes[Index(node)] = Node{point, -1, -1};
        return node;
    }
    _nodes.push_back(Node{point, -1, -1});
    return static_cast<int>(_nodes.size()) - 1;
}

void ColliderPaths::FreeNode(int node) {
    _nodes[Index(node)].next = _free;
    _free = node;
}

void ColliderPaths::Add(const eng::Vector2& start, const eng::Vector2& end) {
    const int a = NewNode(start);
    const int b = NewNode(end);
    _nodes[Index(a)].next = b;
    _nodes[Index(b)].prev = a;
    _paths.push_back(Path{a, b, 2});
}

void ColliderPaths::Add(const std::vector<eng::Vector2>& points) {
    if (points.empty()) return;
    const int head = NewNode(points.front());
    _paths.push_back(Path{head, head, 1});
    const int path = Count() - 1;
    for (std::size_t i = 1; i < points.size(); ++i) Append(path, points[i]);
}

void ColliderPaths::Append(int path, const eng::Vector2& point) {
    // This reference survives NewNode, which can reallocate the nodes but never the path list.
    Path& p = _paths[Index(path)];
    const int node = NewNode(point);
    _nodes[Index(node)].prev = p.tail;
    _nodes[Index(p.tail)].next = node;
    p.tail = node;
    ++p.count;
}

void ColliderPaths::Prepend(int path, const eng::Vector2& point) {
    Path& p = _paths[Index(path)];
    const int node = NewNode(point);
    _nodes[Index(node)].next = p.head;
    _nodes[Index(p.head)].prev = node;
    p.head = node;
    ++p.count;
}

// The two indices must differ, and the first point of `from` should repeat the last of `to`,
// because it is dropped: A B C and C D become A B C D. If `from` is the lower index, `to` moves
// down by one.
void ColliderPaths::MergeInto(int to, int from) {
    Path& dst = _paths[Index(to)];
    const Path src = _paths[Index(from)];
    const int rest = _nodes[Index(src.head)].next;
    if (rest >= 0) {
        _nodes[Index(dst.tail)].next = rest;
        _nodes[Index(rest)].prev = dst.tail;
        dst.tail = src.tail;
        dst.count += src.count - 1;
    }
    FreeNode(src.head);
    // The moved nodes now belong to `to`; only the list entry goes.
    _paths.erase(_paths.begin() + from);
}

void ColliderPaths::Remove(int path) {
    for (int node = _paths[Index(path)].head; node >= 0;) {
        // Read before FreeNode, which overwrites the node's next link with the free list.
        const int next = _nodes[Index(node)].next;
        FreeNode(node);
        node = next;
    }
    _paths.erase(_paths.begin() + path);
}

// Removing a path's only node leaves head and tail at -1 with the path still listed; First, Last
// and IsClosed need at least one node. A walk has to fetch the next node before calling this.
void ColliderPaths::RemoveNode(int path, int node) {
    Path& p = _paths[Index(path)];
    const Node n = _nodes[Index(node)];
    if (n.prev >= 0) {
        _nodes[Index(n.prev)].next = n.next;
    } else {
        p.head = n.next;
    }
    if (n.next >= 0) {
        _nodes[Index(n.next)].prev = n.prev;
    } else {
        p.tail = n.prev;
    }
    --p.count;
    FreeNode(node);
}

void ColliderPaths::JoinEdge(const eng::Vector2& start, const eng::Vector2& end) {
    int joined = 0;
    int first = -1;
    // Merges remove the path with the higher index or the current one, so `first` stays valid.
    for (int n = Count() - 1; n >= 0 && joined < 2; --n) {
        if (IsClosed(n)) continue;
        // Tested first, so an edge that closes a path (its last point is start, its first is end)
        // is appended once. For the edge B C with paths C D (index 0) and A B (index 1), path 1
        // becomes A B C, then path 0 matches at C and merges in, giving A B C D.
        if (Last(n) == start) {
            if (first < 0) {
                Append(n, end);
                first = n;
            } else if (start == First(first)) {
                MergeInto(n, first);
            }
            // Counts even when no merge happened: if two paths end at start, the higher one gets
            // the edge and the lower one stays as it is.
            ++joined;
        } else if (First(n) == end) {
            if (first < 0) {
                Prepend(n, start);
                first = n;
            } else if (end == Last(first)) {
                MergeInto(first, n);
            }
            ++joined;
        }
    }
    if (joined == 0) Add(start, end);
}

void ColliderPaths::CopyPoints(int path, std::vector<eng::Vector2>& out) const {
    // Clearing keeps the capacity, so a caller can reuse one buffer over many paths.
    out.clear();
    for (int node = _paths[Index(path)].head; node >= 0; node = _nodes[Index(node)].next) {
        out.push_back(_nodes[Index(node)].point);
    }
}

std::vector<eng::Vector2> ColliderPaths::Points(int path) const {
    std::vector<eng::Vector2> points;
    CopyPoints(path, points);
    return points;
}

std::vector<std::vector<eng::Vector2>> ColliderPaths::ToVectors() const {
    std::vector<std::vector<eng::Vector2>> result;
    result.reserve(_paths.size());
    for (int i = 0; i < Count(); ++i) result.push_back(Points(i));
    return result;
}

}  // namespace tilemap
