// World2D: rays, rows of rays, shape casts and overlaps.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/internal/PieceGeometry2D.h"
#include "engine/physics2d/internal/World2D.h"

namespace eng::detail {
namespace {

// Answers spatial queries against the solver's world: rays, rows of rays, shape casts and
// overlaps. A query checks its input, calls Sync so the solver matches the engine's objects,
// gathers candidates from the solver's tree or the ray index, and lets exact tests on collider
// pieces decide. Queries share the scratch proxy list and the stamp counter, whose marks sit on
// the proxies themselves, so one query must finish with both before the next begins. PieceTouches
// and BoundsOf do not sync; they read a proxy's pieces as they stand.
b2Vec2 ToB2(const Vector2& v) { return {v.x, v.y}; }
Vector2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }
bool Finite(const Vector2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// The tree reports proxies in an order of its own; sorting by id makes results independent of its
// layout.
bool ByCreation(const ColliderProxy2D* a, const ColliderProxy2D* b) { return a->id < b->id; }

// std::sort is not stable, so equal distances, such as several start hits at 0, need the id to
// come out in a repeatable order.
void SortHits(std::vector<RaycastHit2D>& hits) {
    std::sort(hits.begin(), hits.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.collider.id() < b.collider.id();
    });
}

b2Transform Identity() {
    b2Transform identity;
    identity.SetIdentity();
    return identity;
}

// The box of the shape swept by `translation`, grown by its radius and the touch distance.
b2AABB SweptBox(const Piece2D& shape, const b2Vec2& translation) {
    b2AABB box;
    // The box starts inverted, so the first vertex replaces both corners.
    box.lowerBound.Set(b2_maxFloat, b2_maxFloat);
    box.upperBound.Set(-b2_maxFloat, -b2_maxFloat);
    for (int i = 0; i < shape.count; ++i) {
        // The motion is a straight line, so a vertex's two end positions bound its whole path: x =
        // 1 moved by 3 covers 1 to 4.
        box.lowerBound = b2Min(box.lowerBound, b2Min(shape.v[i], shape.v[i] + translation));
        box.upperBound = b2Max(box.upperBound, b2Max(shape.v[i], shape.v[i] + translation));
    }
    // A circle has a single vertex, so without the radius its box would cover only the path of its
    // centre.
    const float grow = shape.radius + kTouch2D;
    box.lowerBound -= b2Vec2(grow, grow);
    box.upperBound += b2Vec2(grow, grow);
    return box;
}

// How far the shape reaches from the point.
float ReachFrom(const Piece2D& shape, const b2Vec2& point) {
    float reach = 0.0f;
    // The shape is convex, so its farthest vertex is its farthest point. A circle of radius 0.5
    // centred on the point gives 0 + 0.5.
    for (int i = 0; i < shape.count; ++i) reach = std::max(reach, b2Distance(point, shape.v[i]));
    return reach + shape.radius;
}

// Lets a local lambda serve as the solver's ray callback. Only a reference is kept, so the
// callable must outlive the collector. Its return value steers the walk: -1 ignores the fixture, a
// fraction shortens the ray to it, 1 goes on at full length.
template <class F>
class RayCollector : public b2RayCastCallback {
public:
    explicit RayCollector(F& fn) : _fn(fn) {}
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                        float fraction) override {
        return _fn(fixture, point, normal, fraction);
    }

private:
    F& _fn;
};

}  // namespace

World2D::Query World2D::MakeQuery(int mask, const QueryFilter2D& filter) const {
    Query q;
    q.mask = mask;
    // The filter wins whenever it holds a value, even false; only an unset option falls back to
    // the settings.
    q.hitTriggers = filter.hitTriggers.value_or(_settings.hitTriggers);
    q.startIn = filter.startInColliders.value_or(_settings.startInColliders);
    q.ignore = filter.ignore;
    return q;
}

// Returns the shared scratch list, which the next call clears, so callers must be done with one
// result before asking for another.
const std::vector<ColliderProxy2D*>& World2D::CollidersIn(const b2AABB& box) {
    _scratchProxies.clear();
    ProxyCollector2D collector(_scratchProxies, ++_stamp);
    _world->QueryAABB(&collector, box);
    std::sort(_scratchProxies.begin(), _scratchProxies.end(), ByCreation);
    return _scratchProxies;
}

// The extent is cached until _extentDirty is set again. An empty world is remembered too, through
// _hasExtent, so it is not walked twice. `out` means something only when the result is true.
bool World2D::WorldExtent(b2AABB& out) {
    if (!_extentDirty) {
        out = _extent;
        return _hasExtent;
    }
    _extentDirty = false;
    bool any = false;
    for (auto& c : _colliders) {
        for (b2Fixture* f : c->fixtures) {
            const b2AABB& box = f->GetAABB(0);
            if (!any) {
                out = box;
                any = true;
            } else {
                out.Combine(box);
            }
        }
    }
    _extent = out;
    _hasExtent = any;
    return any;
}

bool World2D::RayLength(const b2Vec2& origin, float requested, float& length) {
    length = requested;
    // An infinite length cannot form an end point: infinity times a zero direction component is
    // NaN. Finite lengths pass through unchanged, even beyond the world's extent.
    if (!std::isinf(requested)) return true;
    b2AABB extent;
    if (!WorldExtent(extent)) return false;
    length = ClipToExtent(extent, origin);
    return true;
}

// ---- rays ----

bool World2D::StartInsideHits(const std::vector<ColliderProxy2D*>& around, const Vector2& origin,
                              const Vector2& dir, const Query& q, bool all, std::uint32_t inside,
                              std::vector<RaycastHit2D>& out) {
    const b2Vec2 o = ToB2(origin);
    const bool zeroDir = dir.x == 0.0f && dir.y == 0.0f;
    for (ColliderProxy2D* p : around) {
        if (!Candidate(*p, q) || !PiecesContain(p->pieces, p->xf(), o)) continue;
        // Marked even when start hits are not wanted: the mark is what makes SegmentHits pass over
        // this collider.
        p->stamp = inside;
        if (!q.startIn) continue;
        RaycastHit2D hit;
        hit.collider = Ref<Collider2D>(p->collider);
        hit.point = origin;
        hit.centroid = origin;
        // There is no surface crossing to take a normal from, so it points back along the ray:
        // direction (1, 0) gives (-1, 0).
        hit.normal = zeroDir ? Vector2::zero() : Vector2(-dir.x, -dir.y);
        out.push_back(hit);
        // The list is in creation order, so the single hit is the earliest created collider around
        // the origin.
        if (!all) return true;
    }
    return false;
}

void World2D::SegmentHits(const b2Vec2& p1, const b2Vec2& p2, float length, const Query& q, bool all,
                          std::uint32_t stamp, std::uint32_t inside, std::vector<RaycastHit2D>& out) {
    // Fractions run from 0 to 1, so the first candidate beats 2 and sets `best` before the tie
    // test can read its id.
    float bestFraction = 2.0f;
    ColliderProxy2D* best = nullptr;
    b2Vec2 bestPoint(0.0f, 0.0f);
    b2Vec2 bestNormal(0.0f, 0.0f);
    // Colliders hit once already carry this mark, with their hit's index.
    const std::uint32_t listed = stamp + 1000000000u;
    auto report = [&](b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                      float fraction) -> float {
        auto* p = reinterpret_cast<ColliderProxy2D*>(fixture->GetUserData().pointer);
        // -1 leaves the ray's length alone, so a filtered collider does not hide those behind it.
        if (p == nullptr || p->stamp == inside || !Candidate(*p, q)) return -1.0f;
        if (!all) {
            if (fraction < bestFraction || (fraction == bestFraction && p->id < best->id)) {
                bestFraction = fraction;
                best = p;
                bestPoint = point;
                bestNormal = normal;
            }
            // Shortens the ray to this hit: after one at 0.25, the solver drops whatever lies
            // farther along.
            return fraction;
        }
        RaycastHit2D hit;
        hit.collider = Ref<Collider2D>(p->collider);
        hit.point = FromB2(point);
        hit.centroid = hit.point;
        hit.normal = FromB2(normal);
        hit.distance = fraction * length;
        // A collider may own several fixtures but gets one hit, its nearest. With length 10,
        // fixtures at 0.5 and 0.2 first list distance 5, then overwrite that entry with 2.
        if (p->stamp == listed) {
            RaycastHit2D& old = out[static_cast<std::size_t>(p->hitIndex)];
            if (hit.distance < old.distance) old = hit;
        } else {
            p->stamp = listed;
            p->hitIndex = static_cast<int>(out.size());
            out.push_back(hit);
        }
        return 1.0f;
    };
    RayCollector<decltype(report)> collector(report);
    _world->RayCast(&collector, p1, p2);
    // With `all`, the callback has already filled `out`; only the single best hit is still to be
    // written.
    if (all || best == nullptr) return;
    RaycastHit2D hit;
    hit.collider = Ref<Collider2D>(best->collider);
    hit.point = FromB2(bestPoint);
    hit.centroid = hit.point;
    hit.normal = FromB2(bestNormal);
    hit.distance = bestFraction * length;
    out.push_back(hit);
}

void World2D::Ray(const Vector2& origin, const Vector2& direction, float distance, const Query& q, bool all,
                  std::vector<RaycastHit2D>& out) {
    // Cleared before the input check, so bad input leaves an empty list rather than old hits.
    out.clear();
    if (!CheckRayInput(origin, direction, distance)) return;
    Sync();
    const float requested = std::max(distance, 0.0f);
    const Vector2 dir = direction.normalized();
    const b2Vec2 o = ToB2(origin);

    // Colliders containing the origin: distance-0 hits, or skipped entirely.
    b2AABB box;
    box.lowerBound = o - b2Vec2(kTouch2D, kTouch2D);
    box.upperBound = o + b2Vec2(kTouch2D, kTouch2D);
    const std::vector<ColliderProxy2D*>& around = CollidersIn(box);
    // Separate marks keep the stages apart. If the counter was 41, CollidersIn uses 42, `inside`
    // becomes 43, and SegmentHits marks its listed colliders with 1000000042.
    const std::uint32_t stamp = _stamp;
    const std::uint32_t inside = ++_stamp;
    if (StartInsideHits(around, origin, dir, q, all, inside, out)) return;
    // The solver asserts on a zero-length segment: a negligible reach only sees what contains the origin.
    if ((dir.x == 0.0f && dir.y == 0.0f) || requested < 1e-6f) return;

    float length = 0.0f;
    if (!RayLength(o, requested, length)) return;
    // Start hits come before this index and keep their own values; the loops below touch only hits
    // from the segment.
    const std::size_t firstRayHit = out.size();
    SegmentHits(o, o + length * ToB2(dir), length, q, all, stamp, inside, out);
    for (std::size_t i = firstRayHit; i < out.size(); ++i) {
        // A share of the requested distance: 2.5 out of 10 gives 0.25. An infinite request has no
        // such share and gets 0.
        out[i].fraction = std::isinf(requested) ? 0.0f : out[i].distance / requested;
    }
    // Stamps of this query must not match a later one.
    for (std::size_t i = firstRayHit; i < out.size(); ++i) {
        if (Collider2D* c = out[i].collider.Get()) c->proxy()->stamp = 0;
    }
    if (all) SortHits(out);
}

RaycastHit2D World2D::RayClosest(const Vector2& origin, const Vector2& direction, float distance,
                                 const Query& q, const RaycastRow2D::Gathered* row) {
    if (!CheckRayInput(origin, direction, distance)) return {};
    const float requested = std::max(distance, 0.0f);
    const Vector2 dir = direction.normalized();
    // Tested before Sync because Ray does its own.
    if ((dir.x == 0.0f && dir.y == 0.0f) || requested < 1e-6f) {
        // No segment to walk: only what contains the origin, through the point query.
        Ray(origin, direction, distance, q, false, _rayScratch);
        return _rayScratch.empty() ? RaycastHit2D{} : _rayScratch.front();
    }
    Sync();
    float length = 0.0f;
    if (!RayLength(ToB2(origin), requested, length)) return {};
    RaycastHit2D hit;
    // The row is judged after Sync, since pushed changes may affect whether it still holds. If
    // nothing is hit, `hit` remains the default miss record.
    _rays.Closest(origin, dir, requested, length, q, _rays.UsableRow(row, q.mask), hit);
    return hit;
}

void World2D::GatherRow(const Vector2& from, const Vector2& to, const Vector2& direction, float distance,
                        int mask, RaycastRow2D::Gathered& out) {
    // Non-finite input, an infinite distance included, skips the sync, but BeginRow still runs and
    // handles `out`.
    if (Finite(from) && Finite(to) && Finite(direction) && std::isfinite(distance)) Sync();
    _rays.BeginRow(from, to, direction, distance, mask, out);
}

void World2D::RowRays(const RaycastRow2D::Gathered& row, std::span<const Vector2> origins, int mask,
                      std::span<RaycastHit2D> hits) {
    // The empty filter means triggers and start hits follow the settings.
    const Query q = MakeQuery(mask, {});
    // Nothing between these rays can change the world, so one push of pending changes serves them all.
    Sync();
    const RaycastRow2D::Gathered* usable = _rays.UsableRow(&row, mask);
    // Rows in the open: a ray that stays in the region misses.
    const bool open = usable != nullptr && _rays.RowIsOpen(mask);
    // `hits` is indexed by origin, so it must be at least as long as `origins`.
    for (std::size_t i = 0; i < origins.size(); ++i) {
        if (Finite(origins[i])) {
            if (open) {
                const b2Vec2 o = ToB2(origins[i]);
                // Both ends of the ray must lie in the region before the index walk can be
                // skipped.
                if (RayIndex2D::InRegion(row, o, o + row.distance * ToB2(row.unit))) {
                    // Overwrites whatever the caller's slot held, so a reused array shows no
                    // earlier hit.
                    hits[i] = RaycastHit2D{};
                    continue;
                }
            }
            // Goes straight to the index without CheckRayInput, which is why the origin is tested
            // above. The row's distance serves as both requested and actual length, with no
            // clipping to the world.
            _rays.Closest(origins[i], row.unit, row.distance, row.distance, q, usable, hits[i]);
        } else {
            hits[i] = RayClosest(origins[i], row.direction, row.distance, q, &row);  // warns, as a single ray
        }
    }
}

// ---- shape casts and overlaps ----

RaycastHit2D World2D::CastStartHit(const ColliderProxy2D& proxy, const Vector2& origin,
                                   const Vector2& dir) const {
    // The collider's point closest to the origin.
    const b2Vec2 o = ToB2(origin);
    // The origin becomes a one-vertex circle piece so that PieceDistance can measure it against
    // the collider's pieces.
    Piece2D point;
    point.kind = Piece2D::Kind::Circle;
    point.count = 1;
    point.v[0] = o;
    const b2Transform xf = proxy.xf();
    float bestDistance = b2_maxFloat;
    b2Vec2 closest = o;
    for (const Piece2D& piece : proxy.pieces) {
        b2DistanceOutput output;
        const float d = PieceDistance(piece, xf, point, Identity(), &output);
        if (d < bestDistance) {
            bestDistance = d;
            // When the origin lies inside a piece there is no separated pair of closest points, so
            // the origin itself is the contact. Otherwise pointA is the one on the collider, whose
            // piece is passed first.
            closest = d <= 0.0f ? o : output.pointA;
        }
    }
    RaycastHit2D hit;
    hit.collider = Ref<Collider2D>(proxy.collider);
    hit.point = FromB2(closest);
    hit.normal = dir.x == 0.0f && dir.y == 0.0f ? Vector2::zero() : Vector2(-dir.x, -dir.y);
    hit.centroid = origin;
    return hit;
}

// Keeps the smallest lambda, the fraction of `translation` travelled at contact: pieces at 0.7 and
// 0.3 leave 0.3. The result is read from `best`, so pass a fresh Sweep2D for each collider.
bool World2D::CastSweepHit(const ColliderProxy2D& proxy, const Piece2D& shape, const b2Vec2& translation,
                           Sweep2D& best) const {
    const b2Transform xf = proxy.xf();
    for (const Piece2D& piece : proxy.pieces) {
        Sweep2D sweep;
        if (SweepPiece(piece, xf, shape, translation, sweep) && sweep.lambda < best.lambda) best = sweep;
    }
    return best.lambda <= 1.0f;
}

void World2D::Cast(const b2Vec2* verts, int count, float radius, const Vector2& origin,
                   const Vector2& direction, float distance, const Query& q, bool all,
                   std::vector<RaycastHit2D>& out) {
    out.clear();
    Piece2D shape;
    if (!CheckRayInput(origin, direction, distance) ||
        !CheckQueryShape(QueryKind2D::Cast, verts, count, radius, shape))
        return;
    Sync();
    const float requested = std::max(distance, 0.0f);
    const Vector2 dir = direction.normalized();
    const bool zeroDir = dir.x == 0.0f && dir.y == 0.0f;
    // Without a direction the cast stays in place and can only report colliders overlapped at the
    // start, even for an infinite distance.
    float length = zeroDir ? 0.0f : requested;
    if (std::isinf(length)) {
        b2AABB extent;
        if (!WorldExtent(extent)) return;
        // An infinite cast is clipped as a ray is, with the shape's reach passed along because its
        // vertices may lie away from the origin.
        length = ClipToExtent(extent, ToB2(origin), ReachFrom(shape, ToB2(origin)));
    }
    const b2Vec2 translation = length * ToB2(dir);
    const b2Transform identity = Identity();
    for (ColliderProxy2D* p : CollidersIn(SweptBox(shape, translation))) {
        if (!Candidate(*p, q)) continue;
        // A collider overlapped at the start is never swept: it gives a distance-0 hit, or nothing
        // when startIn is off.
        if (PiecesTouch(p->pieces, p->xf(), std::span<const Piece2D>(&shape, 1), identity)) {
            if (q.startIn) out.push_back(CastStartHit(*p, origin, dir));
            continue;
        }
        Sweep2D sweep;
        if (zeroDir || length == 0.0f || !CastSweepHit(*p, shape, translation, sweep)) continue;
        RaycastHit2D hit;
        hit.collider = Ref<Collider2D>(p->collider);
        hit.point = FromB2(sweep.point);
        b2Vec2 n = sweep.normal;
        n.Normalize();
        hit.normal = FromB2(n);
        // With length 10 and lambda 0.3 the distance is 3; from origin (1, 0) along (1, 0) the
        // centroid is (4, 0) and the fraction 0.3.
        hit.distance = sweep.lambda * length;
        hit.centroid = origin + dir * hit.distance;
        hit.fraction = std::isinf(requested) || requested == 0.0f ? 0.0f : hit.distance / requested;
        out.push_back(hit);
    }
    // Candidates arrive in creation order, not by distance, so the closest is known only after all
    // are tested and sorted.
    SortHits(out);
    if (!all && out.size() > 1) out.resize(1);
}

void World2D::Overlap(const b2Vec2* verts, int count, float radius, const Query& q, bool all,
                      std::vector<Ref<Collider2D>>& out) {
    out.clear();
    Piece2D shape;
    if (!CheckQueryShape(QueryKind2D::Overlap, verts, count, radius, shape)) return;
    Sync();
    const b2Transform identity = Identity();
    // Zero translation reduces the swept box to the shape's own, still grown by radius and touch
    // distance.
    for (ColliderProxy2D* p : CollidersIn(SweptBox(shape, b2Vec2_zero))) {
        if (!Candidate(*p, q) ||
            !PiecesTouch(p->pieces, p->xf(), std::span<const Piece2D>(&shape, 1), identity))
            continue;
        out.emplace_back(p->collider);
        // Stopping here is enough, as candidates come in creation order and the first match is the
        // one to report.
        if (!all) return;
    }
}

// Applies no mask, trigger or ignore filter, and pushes no pending changes; a caller that needs
// the current pose must sync first.
bool World2D::PieceTouches(const ColliderProxy2D& proxy, const b2Vec2* verts, int count, float radius) const {
    Piece2D shape;
    if (!CheckQueryShape(QueryKind2D::Overlap, verts, count, radius, shape)) return false;
    return PiecesTouch(proxy.pieces, proxy.xf(), std::span<const Piece2D>(&shape, 1), Identity());
}

Bounds World2D::BoundsOf(const ColliderProxy2D& proxy) const {
    // The cast relies on the Transform being the owner's first component.
    const Transform* t = static_cast<const Transform*>(proxy.collider->owner()->components().front());
    // A collider without pieces gets a zero-size box at its transform's position, not the inverted
    // start values below.
    if (proxy.pieces.empty()) return Bounds(t->position(), Vector3::zero());
    const b2Transform xf = proxy.xf();
    b2Vec2 lo(b2_maxFloat, b2_maxFloat);
    b2Vec2 hi(-b2_maxFloat, -b2_maxFloat);
    for (const Piece2D& piece : proxy.pieces) {
        // Only circles extend past their vertices here. Radius 0.5 around (2, 3) gives (1.5, 2.5)
        // to (2.5, 3.5).
        const float r = piece.kind == Piece2D::Kind::Circle ? piece.radius : 0.0f;
        for (int i = 0; i < piece.count; ++i) {
            const b2Vec2 p = b2Mul(xf, piece.v[i]);
            lo = b2Min(lo, p - b2Vec2(r, r));
            hi = b2Max(hi, p + b2Vec2(r, r));
        }
    }
    // The box is flat: both corners take the transform's z.
    const float z = t->position().z;
    Bounds bounds;
    bounds.SetMinMax(Vector3(lo.x, lo.y, z), Vector3(hi.x, hi.y, z));
    return bounds;
}

}  // namespace eng::detail
