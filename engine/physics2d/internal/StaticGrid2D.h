#pragma once

// The ray index of the colliders that do not move by themselves (no body or a static body); only the
// physics2d sources include it.
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace eng::detail {

struct ColliderProxy2D;

/// A uniform grid of fixture boxes, built in bulk and patched in place. The cell size follows the
/// shapes' typical size; shapes covering many cells, shapes outside the grid and shapes added since the
/// last build sit on a loose list every ray checks. Items are listed in the cells of their boxes grown by
/// `kMargin`, so small moves keep their cells; rays visit the fixtures whose boxes grown by `kRayMargin`
/// they pass through.
class StaticGrid2D {
public:
    static constexpr float kMargin = b2_aabbExtension;
    /// What rays and gathering test instead: enough for the rounding of the slab test, small enough that
    /// a row just above a floor does not gather the floor.
    static constexpr float kRayMargin = 0.01f;
    /// Segments whose box covers at most this many cells visit those cells without walking.
    static constexpr double kShortCells = 4.0;

    struct Item {
        b2Fixture* fixture = nullptr;  // null: removed, or its collider is between two shapes
        ColliderProxy2D* proxy = nullptr;
        int index = 0;                         // the fixture's place in its collider's list of item ids
        b2AABB box{};                          // grown by kMargin: the cells it is listed in
        b2AABB rayBox{};                       // grown by kRayMargin
        int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // cells covered; x1 < x0 when on the loose list
        std::uint32_t seen = 0;
        std::uint32_t layerBit = 0;  // the collider's layer, so rays skip other layers without a lookup
        bool live = false;
    };

    /// A new item for the fixture (its tight box); returns its id.
    int Add(b2Fixture* fixture, ColliderProxy2D* proxy, int index, const b2AABB& tight, int layer);
    /// The fixture, its box or its layer changed; returns the item's id, new when it had to move to other
    /// cells.
    int Update(int id, b2Fixture* fixture, const b2AABB& tight, int layer);
    /// The fixture is gone but its collider keeps the item for the shape that replaces it.
    void Detach(int id) {
        _items[static_cast<std::size_t>(id)].fixture = nullptr;
        ++_version;
    }
    void Remove(int id);
    /// The ids items have after a rebuild are written back through this (collider, index, new id).
    using Renumber = void (*)(ColliderProxy2D& proxy, int index, int id);
    void SetRenumber(Renumber renumber) { _renumber = renumber; }

    /// Visits the items on a layer of `mask` whose boxes the segment p1 + t (p2 - p1), 0 <= t <=
    /// maxFraction, passes, nearest cells first, each item once. `visit(const Item&, const b2RayCastInput&)`
    /// returns like a Box2D ray callback: below 0 ignores the item, otherwise clips the segment to that
    /// fraction.
    template <class Visit>
    void RayCast(const b2Vec2& p1, const b2Vec2& p2, float maxFraction, std::uint32_t mask, Visit&& visit);

    /// Gathers into `out` the items on a layer of `mask` whose boxes overlap `box`: every item a segment
    /// inside the box can touch, loose items aside (RayCastGathered checks those). False, with nothing
    /// gathered, when the box covers too many cells for gathering to pay.
    bool Gather(const b2AABB& box, std::uint32_t mask, std::vector<int>& out);
    /// RayCast for a segment inside a box whose items were gathered at the current version.
    template <class Visit>
    void RayCastGathered(const std::vector<int>& gathered, const b2Vec2& p1, const b2Vec2& p2,
                         std::uint32_t mask, Visit&& visit);
    /// Changes with every add, move, detach, removal and rebuild, so gathered items can be trusted.
    std::uint64_t version() const { return _version; }
    /// Items outside the cells, which every ray checks (gathering a region does not list them).
    bool hasLoose() const { return !_loose.empty(); }

    std::size_t liveCount() const { return _live; }

private:
    void Build();
    void BuildIfDue() {
        if (!_built || _looseAdded > 16 + _live / 16 || _dead > 64 + _live / 2) Build();
    }
    /// The cells a box covers, found by multiplying with the inverse and widened a little, so the range
    /// never misses a cell that dividing (as items are placed) would give; false when outside the grid.
    /// Returns the unclamped cell count in `count`.
    bool CellRange(double minX, double minY, double maxX, double maxY, int& x0, int& y0, int& x1, int& y1,
                   double& count) const;
    /// A fresh stamp for marking items seen.
    std::uint32_t NextStamp() {
        if (++_stamp == 0) {
            for (Item& item : _items) item.seen = 0;
            _stamp = 1;
        }
        return _stamp;
    }
    bool CellsOf(const b2AABB& box, int& x0, int& y0, int& x1, int& y1) const;
    int Append(const Item& item);
    // A segment p1 + t d with the inverse of d, for slab tests without division.
    struct Segment {
        b2Vec2 p1;
        b2Vec2 d;
        b2Vec2 inverse;
        static Segment Of(const b2Vec2& p1, const b2Vec2& d) {
            return {p1, d, {d.x == 0.0f ? 0.0f : 1.0f / d.x, d.y == 0.0f ? 0.0f : 1.0f / d.y}};
        }
    };
    static bool SegmentTouches(const b2AABB& box, const Segment& segment, float maxFraction);
    /// The item's box against the segment, then the visit, whose answer clips `maxFraction`.
    template <class Visit>
    static void Offer(const Item& item, const Segment& segment, b2RayCastInput& input, float& maxFraction,
                      Visit& visit) {
        if (!SegmentTouches(item.rayBox, segment, maxFraction)) return;
        input.maxFraction = maxFraction;
        const float value = visit(item, input);
        if (value >= 0.0f && value < maxFraction) maxFraction = value;
    }
    /// Calls f(id) for each item listed in cell (x, y).
    template <class F>
    void ForEachInCell(int x, int y, F&& f) const {
        const std::size_t c =
            static_cast<std::size_t>(y) * static_cast<std::size_t>(_nx) + static_cast<std::size_t>(x);
        for (int k = _cellStart[c]; k < _cellStart[c + 1]; ++k) f(_cellItems[static_cast<std::size_t>(k)]);
    }

    std::vector<Item> _items;
    std::vector<int> _cellStart;  // nx * ny + 1 offsets into _cellItems
    std::vector<int> _cellItems;
    std::vector<int> _loose;     // ids, checked by every ray
    std::vector<float> _sizes;   // scratch of Build
    std::vector<int> _cellFill;  // scratch of Build
    Renumber _renumber = nullptr;
    b2Vec2 _origin{0.0f, 0.0f};
    float _cell = 1.0f;
    double _inverseCell = 1.0;
    int _nx = 0;
    int _ny = 0;
    std::size_t _live = 0;
    std::size_t _dead = 0;        // removed items still taking a slot
    std::size_t _looseAdded = 0;  // items on the loose list only for lack of a rebuild
    bool _built = false;
    std::uint32_t _stamp = 0;
    std::uint64_t _version = 0;
};

inline bool StaticGrid2D::SegmentTouches(const b2AABB& box, const Segment& segment, float maxFraction) {
    // A filter before the exact test: multiplying by the inverse may round differently from dividing,
    // which the box's margin and the slack below absorb.
    float lo = 0.0f;
    float hi = maxFraction;
    for (int axis = 0; axis < 2; ++axis) {
        const float a = axis == 0 ? segment.p1.x : segment.p1.y;
        const float da = axis == 0 ? segment.d.x : segment.d.y;
        const float inverse = axis == 0 ? segment.inverse.x : segment.inverse.y;
        const float min = axis == 0 ? box.lowerBound.x : box.lowerBound.y;
        const float max = axis == 0 ? box.upperBound.x : box.upperBound.y;
        if (da == 0.0f) {
            if (a < min || a > max) return false;
            continue;
        }
        float t0 = (min - a) * inverse;
        float t1 = (max - a) * inverse;
        if (t0 > t1) std::swap(t0, t1);
        lo = std::max(lo, t0);
        hi = std::min(hi, t1);
        // A little slack: the box has a margin, and a near miss only costs a narrow-phase test.
        if (lo > hi + 1e-6f) return false;
    }
    return true;
}

template <class Visit>
void StaticGrid2D::RayCast(const b2Vec2& p1, const b2Vec2& p2, float maxFraction, std::uint32_t mask,
                           Visit&& visit) {
    BuildIfDue();
    if (_live == 0) return;
    const std::uint32_t stamp = NextStamp();
    const b2Vec2 d = p2 - p1;
    const Segment segment = Segment::Of(p1, d);
    b2RayCastInput input;
    input.p1 = p1;
    input.p2 = p2;
    auto offer = [&](int id) {
        Item& item = _items[static_cast<std::size_t>(id)];
        if ((item.layerBit & mask) == 0 || item.seen == stamp || item.fixture == nullptr) return;
        item.seen = stamp;
        Offer(item, segment, input, maxFraction, visit);
    };
    for (std::size_t i = 0; i < _loose.size(); ++i) offer(_loose[i]);
    if (_nx == 0) return;

    // A short segment: the few cells of its box, in any order (the visit's answer does not depend on
    // it). Cells are found as items' boxes are placed, so every item the segment touches is listed.
    {
        const double ex = static_cast<double>(p1.x) + static_cast<double>(maxFraction) * d.x;
        const double ey = static_cast<double>(p1.y) + static_cast<double>(maxFraction) * d.y;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        double count = 0.0;
        const bool inside =
            CellRange(std::min(static_cast<double>(p1.x), ex), std::min(static_cast<double>(p1.y), ey),
                      std::max(static_cast<double>(p1.x), ex), std::max(static_cast<double>(p1.y), ey), x0,
                      y0, x1, y1, count);
        if (count <= kShortCells) {
            if (!inside) return;
            for (int y = y0; y <= y1; ++y) {
                for (int x = x0; x <= x1; ++x) ForEachInCell(x, y, offer);
            }
            return;
        }
    }

    const double ox = static_cast<double>(_origin.x);
    const double oy = static_cast<double>(_origin.y);
    const double cell = static_cast<double>(_cell);
    // The cells along the segment (Amanatides-Woo, in doubles), clipped to the grid's rectangle.
    const double ax = static_cast<double>(p1.x) - ox;
    const double ay = static_cast<double>(p1.y) - oy;
    const double dx = static_cast<double>(d.x);
    const double dy = static_cast<double>(d.y);
    double t0 = 0.0;
    double t1 = 1.0;
    const double width = cell * _nx;
    const double height = cell * _ny;
    auto clip = [&](double a, double da, double extent) {
        if (da == 0.0) return a >= 0.0 && a <= extent;
        double lo = (0.0 - a) / da;
        double hi = (extent - a) / da;
        if (lo > hi) std::swap(lo, hi);
        t0 = std::max(t0, lo);
        t1 = std::min(t1, hi);
        return t0 <= t1;
    };
    if (!clip(ax, dx, width) || !clip(ay, dy, height)) return;
    const double sx = ax + t0 * dx;
    const double sy = ay + t0 * dy;
    int ix = std::clamp(static_cast<int>(std::floor(sx / cell)), 0, _nx - 1);
    int iy = std::clamp(static_cast<int>(std::floor(sy / cell)), 0, _ny - 1);
    const int stepX = dx > 0.0 ? 1 : -1;
    const int stepY = dy > 0.0 ? 1 : -1;
    const double inf = HUGE_VAL;
    double nextX = dx == 0.0 ? inf : ((ix + (dx > 0.0 ? 1 : 0)) * cell - ax) / dx;
    double nextY = dy == 0.0 ? inf : ((iy + (dy > 0.0 ? 1 : 0)) * cell - ay) / dy;
    const double deltaX = dx == 0.0 ? inf : cell / std::fabs(dx);
    const double deltaY = dy == 0.0 ? inf : cell / std::fabs(dy);
    // Slack on the clip: a hit exactly at a cell's entry must still see that cell's other fixtures.
    constexpr double kSlack = 1e-5;
    for (;;) {
        ForEachInCell(ix, iy, offer);
        const double next = std::min(nextX, nextY);
        if (next > t1 || next > static_cast<double>(maxFraction) + kSlack) break;
        if (nextX < nextY) {
            ix += stepX;
            nextX += deltaX;
            if (ix < 0 || ix >= _nx) break;
        } else {
            iy += stepY;
            nextY += deltaY;
            if (iy < 0 || iy >= _ny) break;
        }
    }
}

template <class Visit>
void StaticGrid2D::RayCastGathered(const std::vector<int>& gathered, const b2Vec2& p1, const b2Vec2& p2,
                                   std::uint32_t mask, Visit&& visit) {
    const Segment segment = Segment::Of(p1, p2 - p1);
    b2RayCastInput input;
    input.p1 = p1;
    input.p2 = p2;
    float maxFraction = 1.0f;
    // The loose items and the gathered ones are apart: an item is either on the loose list or in cells.
    auto offer = [&](int id) {
        const Item& item = _items[static_cast<std::size_t>(id)];
        if ((item.layerBit & mask) == 0 || item.fixture == nullptr) return;
        Offer(item, segment, input, maxFraction, visit);
    };
    for (std::size_t i = 0; i < _loose.size(); ++i) offer(_loose[i]);
    for (std::size_t i = 0; i < gathered.size(); ++i) offer(gathered[i]);
}

}  // namespace eng::detail
