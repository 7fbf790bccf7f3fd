/*
 * Sorts fixture boxes into a uniform grid, held as an offset array plus one flat array of ids, and
 * keeps it usable while colliders come and go. New and relocated items wait on the loose list;
 * Gather, like the ray cast, first calls BuildIfDue, which lays the grid out afresh once enough
 * loose or dead items have piled up. An id is a position in `_items`, so a build changes ids and
 * reports them through the renumber callback. A gathered list holds just until the version
 * changes.
 */
#include "engine/physics2d/internal/StaticGrid2D.h"

#include <algorithm>

namespace eng::detail {
namespace {

// Shapes covering more cells than this stay on the loose list.
constexpr int kMaxCellsPerItem = 16;

b2AABB Grown(const b2AABB& tight, float margin = StaticGrid2D::kMargin) {
    b2AABB box;
    box.lowerBound = tight.lowerBound - b2Vec2(margin, margin);
    box.upperBound = tight.upperBound + b2Vec2(margin, margin);
    return box;
}

}  // namespace

// Writes the outputs just on success. With cells of 2 from origin 0, a box from 1.9 to 4.1 covers
// cells 0 to 2. A false answer puts the item on the loose list.
bool StaticGrid2D::CellsOf(const b2AABB& box, int& x0, int& y0, int& x1, int& y1) const {
    if (_nx == 0) return false;
    const double cell = static_cast<double>(_cell);
    const double fx0 = std::floor((static_cast<double>(box.lowerBound.x) - _origin.x) / cell);
    const double fy0 = std::floor((static_cast<double>(box.lowerBound.y) - _origin.y) / cell);
    const double fx1 = std::floor((static_cast<double>(box.upperBound.x) - _origin.x) / cell);
    const double fy1 = std::floor((static_cast<double>(box.upperBound.y) - _origin.y) / cell);
    // The whole box has to lie inside, since a part beyond the grid would be listed in no cell.
    // Testing the doubles first also keeps the int casts below in range.
    if (!(fx0 >= 0.0 && fy0 >= 0.0 && fx1 < _nx && fy1 < _ny)) return false;  // NaN lands here too
    if ((fx1 - fx0 + 1.0) * (fy1 - fy0 + 1.0) > kMaxCellsPerItem) return false;
    x0 = static_cast<int>(fx0);
    y0 = static_cast<int>(fy0);
    x1 = static_cast<int>(fx1);
    y1 = static_cast<int>(fy1);
    return true;
}

// Clamps a box that hangs over the grid's edge, where CellsOf refuses it. `count` is set even when
// the answer is false, so callers can judge the size first.
bool StaticGrid2D::CellRange(double minX, double minY, double maxX, double maxY, int& x0, int& y0, int& x1,
                             int& y1, double& count) const {
    constexpr double kWiden = 1e-7;
    const double ox = static_cast<double>(_origin.x);
    const double oy = static_cast<double>(_origin.y);
    const double fx0 = std::floor((minX - ox) * _inverseCell - kWiden);
    const double fx1 = std::floor((maxX - ox) * _inverseCell + kWiden);
    const double fy0 = std::floor((minY - oy) * _inverseCell - kWiden);
    const double fy1 = std::floor((maxY - oy) * _inverseCell + kWiden);
    count = (fx1 - fx0 + 1.0) * (fy1 - fy0 + 1.0);
    if (!(fx1 >= 0.0 && fy1 >= 0.0 && fx0 < _nx && fy0 < _ny)) return false;  // NaN lands here too
    x0 = static_cast<int>(std::max(fx0, 0.0));
    x1 = static_cast<int>(std::min(fx1, static_cast<double>(_nx - 1)));
    y0 = static_cast<int>(std::max(fy0, 0.0));
    y1 = static_cast<int>(std::min(fy1, static_cast<double>(_ny - 1)));
    return true;
}

bool StaticGrid2D::Gather(const b2AABB& box, std::uint32_t mask, std::vector<int>& out) {
    constexpr double kMaxGatherCells = 64.0;
    out.clear();
    // May renumber items and raise the version, so the version to compare the gathered ids with
    // has to be read after this call.
    BuildIfDue();
    if (_nx == 0) return true;  // everything is loose
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    double count = 0.0;
    const bool inside = CellRange(box.lowerBound.x, box.lowerBound.y, box.upperBound.x, box.upperBound.y, x0,
                                  y0, x1, y1, count);
    // The count is taken before clamping, so a box of 9 by 8 cells is refused even on a smaller
    // grid.
    if (!(count <= kMaxGatherCells)) return false;
    if (!inside) return true;
    // An item spanning several cells turns up in each of them; the stamp lets it into `out` once.
    const std::uint32_t stamp = NextStamp();
    auto gather = [&](int id) {
        Item& item = _items[static_cast<std::size_t>(id)];
        if ((item.layerBit & mask) == 0 || item.seen == stamp || item.fixture == nullptr) return;
        item.seen = stamp;
        // A segment inside the box touches only items whose boxes overlap it.
        if (b2TestOverlap(item.rayBox, box)) out.push_back(id);
    };
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) ForEachInCell(x, y, gather);
    }
    return true;
}

int StaticGrid2D::Append(const Item& item) {
    ++_version;
    const int id = static_cast<int>(_items.size());
    _items.push_back(item);
    _loose.push_back(id);
    ++_looseAdded;
    return id;
}

// `index` is handed to the renumber callback with each new id. `_live` grows here and not in
// Append, which Update also uses for an item already counted.
int StaticGrid2D::Add(b2Fixture* fixture, ColliderProxy2D* proxy, int index, const b2AABB& tight, int layer) {
    Item item;
    item.layerBit = 1u << (layer & 31);
    item.fixture = fixture;
    item.proxy = proxy;
    item.index = index;
    item.box = Grown(tight);
    item.rayBox = Grown(tight, kRayMargin);
    item.live = true;
    ++_live;
    return Append(item);
}

int StaticGrid2D::Update(int id, b2Fixture* fixture, const b2AABB& tight, int layer) {
    ++_version;
    Item& item = _items[static_cast<std::size_t>(id)];
    const b2AABB box = Grown(tight);
    item.fixture = fixture;
    item.layerBit = 1u << (layer & 31);
    item.rayBox = Grown(tight, kRayMargin);
    if (item.x1 < item.x0) {  // loose: checked by its box alone
        item.box = box;
        return id;
    }
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (CellsOf(box, x0, y0, x1, y1) && x0 == item.x0 && y0 == item.y0 && x1 == item.x1 && y1 == item.y1) {
        item.box = box;
        return id;
    }
    // Other cells: a new loose item until the next build; the old slot stays listed in its cells.
    Item moved = item;
    // x1 below x0 marks the copy as loose, and 0 is a stamp NextStamp does not hand out. The old
    // slot is retired before Append, whose push_back can leave `item` dangling.
    moved.box = box;
    moved.x0 = 0;
    moved.x1 = -1;
    moved.seen = 0;
    item.fixture = nullptr;
    item.live = false;
    ++_dead;
    return Append(moved);
}

void StaticGrid2D::Remove(int id) {
    Item& item = _items[static_cast<std::size_t>(id)];
    if (!item.live) return;
    ++_version;
    item.live = false;
    item.fixture = nullptr;
    --_live;
    ++_dead;
    if (item.x1 < item.x0) {
        // Gridded items stay listed in their cells, where the null fixture gets them skipped. The
        // guard below keeps the unsigned counter from wrapping: after a build it is 0 while large
        // items are still loose.
        std::erase(_loose, id);
        if (_looseAdded > 0) --_looseAdded;
    }
}

void StaticGrid2D::Build() {
    _built = true;
    ++_version;
    // Keep the live items, renumbered; their colliders learn the new ids.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < _items.size(); ++i) {
        if (!_items[i].live) continue;
        if (kept != i) _items[kept] = _items[i];
        Item& item = _items[kept];
        item.seen = 0;
        if (_renumber != nullptr) _renumber(*item.proxy, item.index, static_cast<int>(kept));
        ++kept;
    }
    _items.resize(kept);
    _live = kept;
    _dead = 0;
    _looseAdded = 0;
    _loose.clear();
    // Zero cells means no grid: CellsOf then refuses boxes and rays stop after the loose list. The
    // early returns below rely on it.
    _nx = _ny = 0;
    _cellStart.clear();
    _cellItems.clear();
    if (kept == 0) return;

    // The cell size: the median of the shapes' larger sides, widened when the grid would be too big.
    _sizes.clear();
    b2AABB all = _items.front().box;
    for (const Item& item : _items) {
        const b2Vec2 extent = item.box.upperBound - item.box.lowerBound;
        _sizes.push_back(std::max(extent.x, extent.y) - 2.0f * kMargin);
        all.Combine(item.box);
    }
    // The median keeps one long floor from inflating the cells: sizes 1, 1, 1 and 50 give 1.
    const auto middle = _sizes.begin() + static_cast<std::ptrdiff_t>(_sizes.size() / 2);
    std::nth_element(_sizes.begin(), middle, _sizes.end());
    double cell = std::max(static_cast<double>(*middle), 0.01);
    const double width = static_cast<double>(all.upperBound.x) - all.lowerBound.x;
    const double height = static_cast<double>(all.upperBound.y) - all.lowerBound.y;
    if (!std::isfinite(width) || !std::isfinite(height)) {
        for (std::size_t i = 0; i < _items.size(); ++i) _loose.push_back(static_cast<int>(i));
        return;
    }
    const double maxCells = 4.0 * static_cast<double>(kept) + 1024.0;
    for (;;) {
        const double nx = std::floor(width / cell) + 2.0;
        const double ny = std::floor(height / cell) + 2.0;
        if (nx * ny <= maxCells) break;
        // The cell count falls with the square of the cell size, hence the root; the factor 1.1
        // guarantees progress. For 100 items spread over 1000 by 1000 the cap is 1424 cells, and a
        // cell of 1 grows to about 26.6 (39 by 39), then 29.2 (36 by 36).
        cell *= std::max(1.1, std::sqrt(nx * ny / maxCells));
    }
    _cell = static_cast<float>(cell);
    // Reading the rounded float back makes the counts below agree with CellsOf, which works from
    // `_cell`.
    cell = static_cast<double>(_cell);
    _inverseCell = 1.0 / cell;
    // Aligned to multiples of the cell size, so shapes laid on that grid cover as few cells as possible.
    _origin.Set(static_cast<float>(std::floor(all.lowerBound.x / cell) * cell),
                static_cast<float>(std::floor(all.lowerBound.y / cell) * cell));
    // The same formula as in CellsOf, so an item at the far edge gets index _nx - 1 and still
    // fits.
    _nx = static_cast<int>(std::floor((static_cast<double>(all.upperBound.x) - _origin.x) / cell)) + 1;
    _ny = static_cast<int>(std::floor((static_cast<double>(all.upperBound.y) - _origin.y) / cell)) + 1;

    const std::size_t cells = static_cast<std::size_t>(_nx) * static_cast<std::size_t>(_ny);
    _cellFill.assign(cells + 1, 0);
    for (std::size_t i = 0; i < _items.size(); ++i) {
        Item& item = _items[i];
        if (!CellsOf(item.box, item.x0, item.y0, item.x1, item.y1)) {
            item.x0 = 0;
            item.x1 = -1;
            _loose.push_back(static_cast<int>(i));
            continue;
        }
        for (int y = item.y0; y <= item.y1; ++y) {
            for (int x = item.x0; x <= item.x1; ++x)
                ++_cellFill[static_cast<std::size_t>(y) * static_cast<std::size_t>(_nx) +
                            static_cast<std::size_t>(x) + 1];
        }
    }
    // Counts were stored one place up, so summing gives the starts: cells with 2, 0 and 3 items
    // make 0, 2, 0, 3 and then 0, 2, 2, 5.
    for (std::size_t c = 0; c < cells; ++c) _cellFill[c + 1] += _cellFill[c];
    // The starts are saved before the fill loop advances `_cellFill` as each cell's write cursor.
    _cellStart = _cellFill;
    _cellItems.assign(static_cast<std::size_t>(_cellStart.back()), 0);
    // Items in id order within each cell.
    for (std::size_t i = 0; i < _items.size(); ++i) {
        const Item& item = _items[i];
        for (int y = item.y0; y <= item.y1; ++y) {
            for (int x = item.x0; x <= item.x1; ++x) {
                const std::size_t c =
                    static_cast<std::size_t>(y) * static_cast<std::size_t>(_nx) + static_cast<std::size_t>(x);
                _cellItems[static_cast<std::size_t>(_cellFill[c]++)] = static_cast<int>(i);
            }
        }
    }
}

}  // namespace eng::detail
