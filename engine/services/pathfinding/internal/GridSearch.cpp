#include "engine/services/pathfinding/internal/GridSearch.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng::detail {

namespace {

constexpr float kSqrt2 = 1.41421356f;

// The nearest node index on one axis of `count` nodes (a tie goes to the lower index).
int NearestIndex(float offset, float nodeSize, int count) {
    const double t = static_cast<double>(offset) / nodeSize + (count - 1) * 0.5;
    const double index = std::ceil(t - 0.5);
    return static_cast<int>(std::clamp(index, 0.0, static_cast<double>(count - 1)));
}

}  // namespace

bool ScannedGraph::Contains(float px, float py) const {
    if (!HasNodes()) return false;
    const double halfWidth = 0.5 * graph.width * static_cast<double>(graph.nodeSize);
    const double halfDepth = 0.5 * graph.depth * static_cast<double>(graph.nodeSize);
    return std::abs(static_cast<double>(px) - graph.center.x) <= halfWidth &&
           std::abs(static_cast<double>(py) - graph.center.y) <= halfDepth;
}

int ScannedGraph::NearestWalkable(float px, float py) const {
    if (!HasNodes()) return -1;
    const int w = graph.width;
    // On a regular grid the nearest centre is the nearest on each axis.
    const int x = NearestIndex(px - graph.center.x, graph.nodeSize, w);
    const int y = NearestIndex(py - graph.center.y, graph.nodeSize, graph.depth);
    if (walkable[static_cast<std::size_t>(y) * w + x] != 0) return y * w + x;
    // Otherwise every walkable node, in (y, x) order so the first of equal distances wins.
    int best = -1;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (int j = 0; j < graph.depth; ++j) {
        for (int i = 0; i < w; ++i) {
            if (walkable[static_cast<std::size_t>(j) * w + i] == 0) continue;
            const Vector2 p = graph.NodePosition(i, j);
            const double dx = static_cast<double>(p.x) - px;
            const double dy = static_cast<double>(p.y) - py;
            const double d = dx * dx + dy * dy;
            if (d < bestDistance) {
                bestDistance = d;
                best = j * w + i;
            }
        }
    }
    return best;
}

bool GridSearch::Before(int a, int b) const {
    const Node& na = _nodes[static_cast<std::size_t>(a)];
    const Node& nb = _nodes[static_cast<std::size_t>(b)];
    const float fa = na.g + na.h;
    const float fb = nb.g + nb.h;
    if (fa != fb) return fa < fb;
    if (na.h != nb.h) return na.h < nb.h;
    return na.order < nb.order;
}

void GridSearch::SiftUp(int index) {
    const int node = _heap[static_cast<std::size_t>(index)];
    while (index > 0) {
        const int parent = (index - 1) / 2;
        const int above = _heap[static_cast<std::size_t>(parent)];
        if (!Before(node, above)) break;
        _heap[static_cast<std::size_t>(index)] = above;
        _nodes[static_cast<std::size_t>(above)].heapIndex = index;
        index = parent;
    }
    _heap[static_cast<std::size_t>(index)] = node;
    _nodes[static_cast<std::size_t>(node)].heapIndex = index;
}

void GridSearch::SiftDown(int index) {
    const int count = static_cast<int>(_heap.size());
    const int node = _heap[static_cast<std::size_t>(index)];
    while (true) {
        int child = 2 * index + 1;
        if (child >= count) break;
        if (child + 1 < count &&
            Before(_heap[static_cast<std::size_t>(child + 1)], _heap[static_cast<std::size_t>(child)])) {
            ++child;
        }
        const int below = _heap[static_cast<std::size_t>(child)];
        if (!Before(below, node)) break;
        _heap[static_cast<std::size_t>(index)] = below;
        _nodes[static_cast<std::size_t>(below)].heapIndex = index;
        index = child;
    }
    _heap[static_cast<std::size_t>(index)] = node;
    _nodes[static_cast<std::size_t>(node)].heapIndex = index;
}

void GridSearch::Push(int node) {
    _heap.push_back(node);
    SiftUp(static_cast<int>(_heap.size()) - 1);
}

int GridSearch::Pop() {
    const int top = _heap.front();
    const int last = _heap.back();
    _heap.pop_back();
    if (!_heap.empty()) {
        _heap.front() = last;
        SiftDown(0);
    }
    _nodes[static_cast<std::size_t>(top)].heapIndex = -1;
    return top;
}

bool GridSearch::Run(const ScannedGraph& nodes, int start, int goal, std::vector<int>& out) {
    out.clear();
    const int w = nodes.graph.width;
    const int d = nodes.graph.depth;
    const std::size_t count = nodes.walkable.size();
    if (_nodes.size() < count) _nodes.resize(count);
    if (_heap.capacity() < count) _heap.reserve(count);
    _heap.clear();
    if (++_visit == 0) {  // the stamps wrapped: forget every old one
        for (Node& n : _nodes) n.visit = 0;
        _visit = 1;
    }
    const float straight = nodes.graph.nodeSize;
    const float diagonal = nodes.graph.nodeSize * kSqrt2;
    const int gx = goal % w;
    const int gy = goal / w;
    auto heuristic = [&](int x, int y) {
        const int dx = std::abs(x - gx);
        const int dy = std::abs(y - gy);
        const int lo = std::min(dx, dy);
        const int hi = std::max(dx, dy);
        return straight * static_cast<float>(hi - lo) + diagonal * static_cast<float>(lo);
    };
    const std::uint8_t* walkable = nodes.walkable.data();
    std::uint32_t opened = 0;
    Node& first = _nodes[static_cast<std::size_t>(start)];
    first = Node{0.0f, heuristic(start % w, start / w), -1, opened++, _visit, -1};
    Push(start);
    while (!_heap.empty()) {
        const int current = Pop();
        if (current == goal) {
            for (int n = goal; n != -1; n = _nodes[static_cast<std::size_t>(n)].parent) out.push_back(n);
            std::reverse(out.begin(), out.end());
            return true;
        }
        const int cx = current % w;
        const int cy = current / w;
        const float cg = _nodes[static_cast<std::size_t>(current)].g;
        for (int dy = -1; dy <= 1; ++dy) {
            const int ny = cy + dy;
            if (ny < 0 || ny >= d) continue;
            for (int dx = -1; dx <= 1; ++dx) {
                if (dx == 0 && dy == 0) continue;
                const int nx = cx + dx;
                if (nx < 0 || nx >= w) continue;
                const int next = ny * w + nx;
                if (walkable[next] == 0) continue;
                // No corner cutting: a diagonal step needs both orthogonal neighbours open.
                if (dx != 0 && dy != 0 && (walkable[cy * w + nx] == 0 || walkable[ny * w + cx] == 0))
                    continue;
                const float g = cg + ((dx != 0 && dy != 0) ? diagonal : straight);
                Node& n = _nodes[static_cast<std::size_t>(next)];
                if (n.visit != _visit) {
                    n = Node{g, heuristic(nx, ny), current, opened++, _visit, -1};
                    Push(next);
                } else if (n.heapIndex >= 0 && g < n.g) {
                    n.g = g;
                    n.parent = current;
                    SiftUp(n.heapIndex);
                }
            }
        }
    }
    return false;
}

}  // namespace eng::detail
