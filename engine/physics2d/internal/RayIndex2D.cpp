#include "engine/physics2d/internal/RayIndex2D.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "engine/physics2d/internal/PieceGeometry2D.h"
#include "engine/physics2d/internal/Proxy2D.h"

namespace eng::detail {
namespace {

b2Vec2 ToB2(const Vector2& v) { return {v.x, v.y}; }
Vector2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }
bool Finite(const Vector2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

// The walk of Closest over the static grid and the tree of moving colliders. Each collider is judged once
// per cast, on the first of its fixtures the walk reaches: not a candidate, containing the origin, or open
// to the ray. Colliders that contain the origin are always reached, since their boxes hold the start of
// the segment.
struct RayIndex2D::ClosestWalk {
    enum State : std::uint8_t { Skip = 1, Inside = 2, Open = 3 };

    const Query2D& q;
    b2Vec2 origin;
    std::uint64_t stamp;
    ColliderProxy2D* inside = nullptr;  // the oldest candidate containing the origin
    ColliderProxy2D* best = nullptr;
    int bestPiece = 0;
    float bestFraction = 2.0f;
    b2Vec2 bestPoint{0.0f, 0.0f};
    b2Vec2 bestNormal{0.0f, 0.0f};

    State Judge(ColliderProxy2D& p, const b2AABB& box) const {
        if (!Candidate(p, q)) return Skip;
        // As the separate point query would: a fixture box near the origin, then the exact test.
        if (p.fixtures.size() == 1) {
            if (origin.x < box.lowerBound.x - kTouch2D || origin.x > box.upperBound.x + kTouch2D ||
                origin.y < box.lowerBound.y - kTouch2D || origin.y > box.upperBound.y + kTouch2D)
                return Open;
        }
        return PiecesContain(p.pieces, p.xf(), origin) ? Inside : Open;
    }

    // box: the fixture's box with a margin (the moving colliders' tree's fat box, or the grid's ray box).
    float Visit(ColliderProxy2D& p, b2Fixture* fixture, int piece, const b2AABB& box,
                const b2RayCastInput& input) {
        if (p.rayStamp != stamp) {
            p.rayStamp = stamp;
            p.rayState = Judge(p, box);
        }
        if (p.rayState == Skip) return -1.0f;
        if (p.rayState == Inside) {
            if (q.startIn && (inside == nullptr || p.id < inside->id)) inside = &p;
            return -1.0f;
        }
        // A start-inside hit wins over any ray hit; only older colliders containing the origin matter now.
        if (inside != nullptr) return -1.0f;
        b2RayCastOutput output;
        if (!fixture->RayCast(&output, input, 0)) return -1.0f;
        const float fraction = output.fraction;
        // Ties: the oldest collider, then its first piece.
        if (fraction < bestFraction ||
            (fraction == bestFraction && (p.id < best->id || (&p == best && piece < bestPiece)))) {
            bestFraction = fraction;
            best = &p;
            bestPiece = piece;
            bestPoint = (1.0f - fraction) * input.p1 + fraction * input.p2;
            bestNormal = output.normal;
        }
        // Never 0, which would end the tree's walk before older colliders holding the origin are seen.
        return std::max(fraction, std::numeric_limits<float>::denorm_min());
    }

    // Clip of the segment for the next walk.
    float clip() const {
        return best == nullptr ? 1.0f : std::max(bestFraction, std::numeric_limits<float>::denorm_min());
    }

    // The moving colliders' tree being walked.
    b2DynamicTree* tree = nullptr;
    float RayCastCallback(const b2RayCastInput& input, int32 treeProxy) {
        auto* p = static_cast<ColliderProxy2D*>(tree->GetUserData(treeProxy));
        for (std::size_t k = 0; k < p->homeIds.size() && k < p->fixtures.size(); ++k) {
            if (p->homeIds[k] == treeProxy)
                return Visit(*p, p->fixtures[k], static_cast<int>(k), tree->GetFatAABB(treeProxy), input);
        }
        return -1.0f;
    }
};

RayIndex2D::RayIndex2D() {
    _grid.SetRenumber([](ColliderProxy2D& proxy, int index, int id) {
        proxy.homeIds[static_cast<std::size_t>(index)] = id;
    });
}

void RayIndex2D::CountMover(int layer, int delta) {
    int& count = _moverLayerCount[layer & 31];
    count += delta;
    if (count > 0) {
        _moverLayers |= 1u << (layer & 31);
    } else {
        _moverLayers &= ~(1u << (layer & 31));
    }
}

RayIndex2D::MoverTree& RayIndex2D::Movers(int layer) {
    std::unique_ptr<MoverTree>& movers = _movers[static_cast<std::size_t>(layer & 31)];
    if (movers == nullptr) movers = std::make_unique<MoverTree>();
    return *movers;
}

bool RayIndex2D::MoverTree::MayMeet(const b2AABB& segment) const {
    // The walk reaches a collider only through its own box meeting the segment's: with none met it
    // finds nothing, so a few boxes are tested here first.
    if (ids.size() > kFew) return true;
    for (const int id : ids) {
        if (b2TestOverlap(tree.GetFatAABB(id), segment)) return true;
    }
    return false;
}

void RayIndex2D::UpdateStaleMovers() {
    for (ColliderProxy2D* proxy : _staleMovers) {
        proxy->moverStale = false;
        // A collider between two shapes keeps its old boxes until the new shape is placed.
        if (proxy->home != ColliderProxy2D::Home::Mover || proxy->host == nullptr ||
            proxy->homeIds.size() != proxy->fixtures.size())
            continue;
        b2DynamicTree& tree = Movers(proxy->homeLayer).tree;
        const b2Transform xf = proxy->host->GetTransform();
        for (std::size_t k = 0; k < proxy->fixtures.size(); ++k) {
            b2AABB box;
            proxy->fixtures[k]->GetShape()->ComputeAABB(&box, xf, 0);
            tree.MoveProxy(proxy->homeIds[k], box, b2Vec2_zero);
        }
    }
    _staleMovers.clear();
}

void RayIndex2D::RemoveMover(ColliderProxy2D& proxy) {
    MoverTree& movers = Movers(proxy.homeLayer);
    for (const int id : proxy.homeIds) {
        movers.tree.DestroyProxy(id);
        std::erase(movers.ids, id);
    }
    CountMover(proxy.homeLayer, -1);
    if (proxy.moverStale) {
        proxy.moverStale = false;
        std::erase(_staleMovers, &proxy);
    }
}

void RayIndex2D::Unplace(ColliderProxy2D& proxy) {
    if (proxy.home == ColliderProxy2D::Home::Static) {
        for (const int id : proxy.homeIds) _grid.Remove(id);
    } else if (proxy.home == ColliderProxy2D::Home::Mover) {
        RemoveMover(proxy);
    }
    proxy.home = ColliderProxy2D::Home::None;
    proxy.homeIds.clear();
}

void RayIndex2D::Detach(ColliderProxy2D& proxy) {
    if (proxy.home != ColliderProxy2D::Home::Static) return;
    for (const int id : proxy.homeIds) _grid.Detach(id);
}

void RayIndex2D::FileFixtures(ColliderProxy2D& proxy, bool fresh) {
    const bool isStatic = proxy.home == ColliderProxy2D::Home::Static;
    const b2Transform xf = proxy.host->GetTransform();
    for (std::size_t k = 0; k < proxy.fixtures.size(); ++k) {
        b2Fixture* fixture = proxy.fixtures[k];
        b2AABB box;
        fixture->GetShape()->ComputeAABB(&box, xf, 0);
        int& id = proxy.homeIds[k];
        if (isStatic) {
            id = fresh ? _grid.Add(fixture, &proxy, static_cast<int>(k), box, proxy.layer)
                       : _grid.Update(id, fixture, box, proxy.layer);
        } else {
            MoverTree& movers = Movers(proxy.homeLayer);
            id = movers.tree.CreateProxy(box, &proxy);
            movers.ids.push_back(id);
        }
    }
}

void RayIndex2D::Place(ColliderProxy2D& proxy) {
    using Home = ColliderProxy2D::Home;
    if (proxy.fixtures.empty()) {
        Unplace(proxy);
        return;
    }
    const Home home = proxy.body == nullptr || proxy.body->rb->bodyType() == RigidbodyType2D::Static
                          ? Home::Static
                          : Home::Mover;
    // A moving collider that changed layers moves to that layer's tree.
    if (proxy.home != home || proxy.homeIds.size() != proxy.fixtures.size() ||
        (home == Home::Mover && proxy.homeLayer != proxy.layer))
        Unplace(proxy);
    const bool fresh = proxy.home == Home::None;
    if (fresh) proxy.homeIds.resize(proxy.fixtures.size());
    proxy.home = home;
    if (home == Home::Mover) {
        if (fresh) {
            proxy.homeLayer = proxy.layer;
            CountMover(proxy.homeLayer, 1);
        } else {
            // Moving colliders move often and are looked up rarely: their tree catches up before a ray
            // walks it.
            if (!proxy.moverStale) {
                proxy.moverStale = true;
                _staleMovers.push_back(&proxy);
            }
            return;
        }
    }
    FileFixtures(proxy, fresh);
}

void RayIndex2D::Closest(const Vector2& origin, const Vector2& dir, float requested, float length,
                         const Query2D& q, const RaycastRow2D::Gathered* row, RaycastHit2D& hit) {
    const b2Vec2 o = ToB2(origin);
    ClosestWalk walk{q, o, ++_rayStamp};
    b2RayCastInput input;
    input.p1 = o;
    input.p2 = o + length * ToB2(dir);
    input.maxFraction = 1.0f;
    auto visit = [&walk](const StaticGrid2D::Item& item, const b2RayCastInput& in) {
        return walk.Visit(*item.proxy, item.fixture, item.index, item.rayBox, in);
    };
    if (row != nullptr && InRegion(*row, input.p1, input.p2)) {
        _grid.RayCastGathered(_rowItems, input.p1, input.p2, static_cast<std::uint32_t>(q.mask), visit);
    } else {
        _grid.RayCast(input.p1, input.p2, 1.0f, static_cast<std::uint32_t>(q.mask), visit);
    }
    // Moving colliders only on the layers that pass the mask.
    std::uint32_t layers = static_cast<std::uint32_t>(q.mask) & _moverLayers;
    if (layers != 0) UpdateStaleMovers();
    for (; layers != 0; layers &= layers - 1) {
        MoverTree& movers = *_movers[static_cast<std::size_t>(std::countr_zero(layers))];
        input.maxFraction = walk.clip();
        const b2Vec2 t = input.p1 + input.maxFraction * (input.p2 - input.p1);
        b2AABB segment;
        segment.lowerBound = b2Min(input.p1, t);
        segment.upperBound = b2Max(input.p1, t);
        if (!movers.MayMeet(segment)) continue;
        walk.tree = &movers.tree;
        movers.tree.RayCast(&walk, input);
    }

    // Every field written once.
    if (walk.inside != nullptr) {
        hit.collider = Ref<Collider2D>(walk.inside->collider);
        hit.point = origin;
        hit.centroid = origin;
        hit.normal = Vector2(-dir.x, -dir.y);
        hit.distance = 0.0f;
        hit.fraction = 0.0f;
        return;
    }
    if (walk.best == nullptr) {
        hit = RaycastHit2D{};
        return;
    }
    hit.collider = Ref<Collider2D>(walk.best->collider);
    hit.point = FromB2(walk.bestPoint);
    hit.centroid = hit.point;
    hit.normal = FromB2(walk.bestNormal);
    hit.distance = walk.bestFraction * length;
    hit.fraction = std::isinf(requested) ? 0.0f : hit.distance / requested;
}

void RayIndex2D::BeginRow(const Vector2& from, const Vector2& to, const Vector2& direction, float distance,
                          int mask, RaycastRow2D::Gathered& out) {
    out.valid = false;
    // Numbered across worlds, so a row begun under another engine never passes for this world's.
    static std::uint64_t rows = 0;
    out.row = _rowNumber = ++rows;
    _rowItems.clear();
    out.direction = direction;
    out.distance = distance;
    out.unit = direction.normalized();
    // What a single ray would compute for every ray of the row, done once.
    out.prepared = Finite(direction) && std::isfinite(distance) && distance >= 1e-6f &&
                   (out.unit.x != 0.0f || out.unit.y != 0.0f);
    if (!Finite(from) || !Finite(to) || !Finite(direction) || !std::isfinite(distance)) return;
    const Vector2 reach = out.unit * std::max(distance, 0.0f);
    const Vector2 points[4] = {from, to, from + reach, to + reach};
    Vector2 lo = points[0];
    Vector2 hi = points[0];
    for (const Vector2& p : points) {
        lo = Vector2(std::min(lo.x, p.x), std::min(lo.y, p.y));
        hi = Vector2(std::max(hi.x, p.x), std::max(hi.y, p.y));
    }
    // A little room, so the rays' own rounding keeps them inside.
    const float room = 1e-4f * (1.0f + std::max(hi.x - lo.x, hi.y - lo.y));
    b2AABB box;
    box.lowerBound.Set(lo.x - room, lo.y - room);
    box.upperBound.Set(hi.x + room, hi.y + room);
    if (!_grid.Gather(box, static_cast<std::uint32_t>(mask), _rowItems)) return;
    out.minX = box.lowerBound.x;
    out.minY = box.lowerBound.y;
    out.maxX = box.upperBound.x;
    out.maxY = box.upperBound.y;
    out.version = _grid.version();
    out.mask = mask;
    out.valid = true;
}

const RaycastRow2D::Gathered* RayIndex2D::UsableRow(const RaycastRow2D::Gathered* row, int mask) const {
    const bool usable = row != nullptr && row->valid && row->row == _rowNumber &&
                        row->version == _grid.version() && (mask & ~row->mask) == 0;
    return usable ? row : nullptr;
}

}  // namespace eng::detail
