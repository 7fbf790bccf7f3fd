/*
 * Finds a shortest route over a scanned grid with A*. BuildMoves turns the walkable bytes into one
 * bitmask of allowed steps per node, and Run expands nodes from a 4-ary heap, reading those masks
 * instead of testing neighbours. Bit i of a mask, kSteps[i] and entry i of stepCost and stepOffset
 * in Run describe the same step, so their order must change together.
 */
#include "engine/services/pathfinding/internal/GridSearch.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace eng::detail {

namespace {

constexpr float kSqrt2 = 1.41421356f;

// The nearest node index on one axis of `count` nodes (a tie goes to the lower index).
int NearestIndex(float offset, float nodeSize, int count) {
    const double t = static_cast<double>(offset) / nodeSize + (count - 1) * 0.5;
    // With 4 nodes of size 1 the centres lie at -1.5, -0.5, 0.5 and 1.5. Offset 0 gives t = 1.5
    // and ceil(1.0) = 1, the lower of the two tied nodes; offset 9 gives 10, clamped to 3.
    const double index = std::ceil(t - 0.5);
    return static_cast<int>(std::clamp(index, 0.0, static_cast<double>(count - 1)));
}

}  // namespace

bool ScannedGraph::Contains(float px, float py) const {
    if (!HasNodes()) return false;
    // The area reaches half a node past the outer centres, edges included: 4 nodes of size 1 cover
    // -2 to 2 around the centre.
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
    // Still -1 when no node is walkable, which Find turns into a failed path.
    return best;
}

namespace {

// The eight steps, lower y first, then lower x; diagonal steps name the two orthogonal ones they pass.
struct Step {
    int dx, dy;
};
constexpr Step kSteps[8] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};

// Non-negative floats sort the same as their bit patterns (1.0f is 0x3F800000, 2.0f is
// 0x40000000), so keys can be compared as integers. A negative cost would break that order.
std::uint32_t Bits(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace

void ScannedGraph::BuildMoves() {
    const int w = graph.width;
    const int d = graph.depth;
    moves.assign(walkable.size(), 0);
    auto open = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < d && walkable[static_cast<std::size_t>(y) * w + x] != 0;
    };
    for (int y = 0; y < d; ++y) {
        for (int x = 0; x < w; ++x) {
            if (!open(x, y)) continue;
            std::uint8_t mask = 0;
            for (int i = 0; i < 8; ++i) {
                const Step s = kSteps[i];
                if (!open(x + s.dx, y + s.dy)) continue;
                // A diagonal must not cut a blocked corner: going from (1, 1) to (2, 2) needs both
                // (2, 1) and (1, 2) open.
                if (s.dx != 0 && s.dy != 0 && (!open(x + s.dx, y) || !open(x, y + s.dy))) continue;
                mask = static_cast<std::uint8_t>(mask | (1u << i));
            }
            // In an open grid of at least 2 × 2, corner (0, 0) gets bits 4, 6 and 7, which is 208.
            // Steps off the grid are never set, so Run needs no bounds test.
            moves[static_cast<std::size_t>(y) * w + x] = mask;
        }
    }
}

GridSearch::Key GridSearch::MakeKey(float f, float h, std::uint32_t order) {
    // Orders by f, then h, then opening order: among equal totals the node estimated nearer the
    // goal comes first, and the unique order settles full ties. The low 32 bits also lead back to
    // the node.
    return (Key{Bits(f)} << 64) | (Key{Bits(h)} << 32) | order;
}

// The heap is 4-ary: half the depth of a binary one, the smallest of four children found without
// branches. Each entry's place is kept by its opening order, so a cheaper route to an open node moves
// its entry up instead of adding another.
void GridSearch::Place(std::size_t i, Key key) {
    // Entry and place are written together, because Lower finds an open node's entry through
    // _place.
    _open[i] = key;
    _place[static_cast<std::uint32_t>(key)] = static_cast<std::uint32_t>(i);
}

void GridSearch::SiftUp(std::size_t i, Key key) {
    while (i > 0) {
        // The children of i are 4i + 1 to 4i + 4, so entries 5 to 8 share parent 1.
        const std::size_t parent = (i - 1) / 4;
        if (_open[parent] <= key) break;
        Place(i, _open[parent]);
        i = parent;
    }
    Place(i, key);
}

void GridSearch::Push(Key key) {
    _open.push_back(key);
    SiftUp(_open.size() - 1, key);
}

// The new key must not be larger than the old one, as the entry only moves up, and the node must
// still be open: after Pop its place is stale.
void GridSearch::Lower(std::uint32_t order, Key key) { SiftUp(_place[order], key); }

GridSearch::Key GridSearch::Pop() {
    // The heap must not be empty here; Run tests that before each call.
    Key* heap = _open.data();
    const Key top = heap[0];
    const Key last = _open.back();
    const std::size_t count = _open.size() - 1;
    _open.pop_back();
    if (count == 0) return top;
    // Down to a leaf along the smallest children without comparing against `last`, then back up to
    // where `last` belongs.
    std::size_t i = 0;
    while (true) {
        const std::size_t first = 4 * i + 1;
        if (first >= count) break;
        std::size_t best = first;
        if (first + 3 < count) {
            const std::size_t a = first + static_cast<std::size_t>(heap[first + 1] < heap[first]);
            const std::size_t b = first + 2 + static_cast<std::size_t>(heap[first + 3] < heap[first + 2]);
            best = heap[b] < heap[a] ? b : a;
        } else {
            for (std::size_t c = first + 1; c < count; ++c) {
                if (heap[c] < heap[best]) best = c;
            }
        }
        Place(i, heap[best]);
        i = best;
    }
    SiftUp(i, last);
    return top;
}

// The route includes both ends, so start equal to goal gives a single node. When the goal cannot
// be reached, out stays empty.
bool GridSearch::Run(const ScannedGraph& nodes, int start, int goal, std::vector<int>& out) {
    out.clear();
    const int w = nodes.graph.width;
    const std::size_t count = nodes.walkable.size();
    if (_nodes.size() < count) _nodes.resize(count);
    if (_byOrder.size() < count) _byOrder.resize(count);
    if (_place.size() < count) _place.resize(count);
    // A node is opened at most once per run, so room for count entries means the heap does not
    // reallocate during the search.
    if (_open.capacity() < count) _open.reserve(count);
    _open.clear();
    if (++_visit == 0) {  // the stamps wrapped: forget every old one
        for (Node& n : _nodes) n.visit = 0;
        _visit = 1;
    }
    const float straight = nodes.graph.nodeSize;
    const float diagonal = nodes.graph.nodeSize * kSqrt2;
    const float stepCost[8] = {diagonal, straight, diagonal, straight,
                               straight, diagonal, straight, diagonal};
    const int stepOffset[8] = {-w - 1, -w, -w + 1, -1, 1, w - 1, w, w + 1};
    const int gx = goal % w;
    const int gy = goal / w;
    auto heuristic = [&](int x, int y) {
        const int dx = std::abs(x - gx);
        const int dy = std::abs(y - gy);
        const int lo = std::min(dx, dy);
        const int hi = std::max(dx, dy);
        // The length of the best route on an empty grid: dx = 5, dy = 2 costs 3 straight and 2
        // diagonal steps. Obstacles can only lengthen it, so, rounding aside, the goal's first pop
        // gives a shortest route.
        return straight * static_cast<float>(hi - lo) + diagonal * static_cast<float>(lo);
    };
    const std::uint8_t* moves = nodes.moves.data();
    std::uint32_t opened = 0;
    auto open = [&](int node, float g, int parent, float h) {
        _nodes[static_cast<std::size_t>(node)] = Node{g, parent, opened, _visit, false};
        _byOrder[opened] = node;
        Push(MakeKey(g + h, h, opened));
        ++opened;
    };
    open(start, 0.0f, -1, heuristic(start % w, start / w));
    while (!_open.empty()) {
        const int current = _byOrder[static_cast<std::uint32_t>(Pop())];
        Node& here = _nodes[static_cast<std::size_t>(current)];
        here.closed = true;
        if (current == goal) {
            // Parents lead from the goal back to the start, whose parent is -1, hence the
            // reversal.
            for (int n = goal; n != -1; n = _nodes[static_cast<std::size_t>(n)].parent) out.push_back(n);
            std::reverse(out.begin(), out.end());
            return true;
        }
        const float cg = here.g;
        const int cx = current % w;
        const int cy = current / w;
        // Clearing the lowest set bit visits each allowed step once: 208 yields i = 4, 6, then 7.
        for (unsigned mask = moves[current]; mask != 0; mask &= mask - 1) {
            const int i = std::countr_zero(mask);
            const int next = current + stepOffset[i];
            const float g = cg + stepCost[i];
            Node& n = _nodes[static_cast<std::size_t>(next)];
            if (n.visit != _visit) {
                open(next, g, current, heuristic(cx + kSteps[i].dx, cy + kSteps[i].dy));
            } else if (!n.closed && g < n.g) {
                // The node's h and order stay the same while g drops, so its new key is not
                // larger, as Lower requires.
                n.g = g;
                n.parent = current;
                const float h = heuristic(cx + kSteps[i].dx, cy + kSteps[i].dy);
                Lower(n.order, MakeKey(g + h, h, n.order));
            }
        }
    }
    // The heap ran dry: each node reachable from the start was expanded without meeting the goal.
    return false;
}

}  // namespace eng::detail
