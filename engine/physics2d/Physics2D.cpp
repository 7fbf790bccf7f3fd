/*
 * Turns the public 2D physics calls into work for the current World2D. Each cast or overlap
 * reduces its shape to vertices plus a radius, builds a query from the layer mask and filter, and
 * lets the world fill a list of results. Single-hit and NonAlloc forms mostly go through shared
 * scratch lists and copy out what they need, while the All forms fill a list of their own.
 * Gravity, query flags and ignored layer pairs live in the shared Settings(), not in the Physics2D
 * object. With no current world, queries return empty results.
 */
#include "engine/physics2d/Physics2D.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Collision2D.h"
#include "engine/physics2d/PhysicsMessages2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics2d/ScopedQuerySettings2D.h"
#include "engine/physics2d/internal/World2D.h"

namespace eng {
namespace {

using detail::CurrentWorld2D;
using detail::Settings;
using detail::World2D;

// Scratch lists reused by the single-hit and NonAlloc forms, so those allocate nothing once warm.
std::vector<RaycastHit2D>& HitScratch() {
    // One list serves all callers, so its contents hold just until the next query that uses it;
    // results must be copied out before then.
    static std::vector<RaycastHit2D> hits;
    return hits;
}
std::vector<Ref<Collider2D>>& ColliderScratch() {
    static std::vector<Ref<Collider2D>> colliders;
    return colliders;
}

RaycastHit2D First(const std::vector<RaycastHit2D>& hits) {
    // A default-constructed hit stands for a miss.
    return hits.empty() ? RaycastHit2D{} : hits.front();
}

int CopyOut(const std::vector<RaycastHit2D>& hits, std::span<RaycastHit2D> results) {
    // Hits beyond the caller's span are dropped, and the return value is the number written, not
    // the number found: 5 hits into a span of 3 give 3.
    const std::size_t n = std::min(hits.size(), results.size());
    std::copy_n(hits.begin(), n, results.begin());
    return static_cast<int>(n);
}

int CopyOut(const std::vector<Ref<Collider2D>>& found, std::span<Ref<Collider2D>> results) {
    const std::size_t n = std::min(found.size(), results.size());
    std::copy_n(found.begin(), n, results.begin());
    return static_cast<int>(n);
}

// Layers index the bits of a 32-bit mask, and shifting by a negative amount or by 32 or more is
// undefined in C++.
bool ValidLayer(int layer) { return layer >= 0 && layer < 32; }

bool SameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }
bool SameBits(const Vector2& a, const Vector2& b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y); }

// A box as 4 world vertices.
void BoxVertices(const Vector2& center, const Vector2& size, float angle, b2Vec2 (&out)[4]) {
    // The angle arrives in degrees and b2Rot takes radians.
    const b2Rot rot(angle * Mathf::Deg2Rad);
    // Taking absolute values keeps the corners counter-clockwise when one size is negative. Size
    // (2, -1) gives hx = 1 and hy = 0.5, the same as (2, 1).
    const float hx = std::fabs(size.x) * 0.5f;
    const float hy = std::fabs(size.y) * 0.5f;
    const b2Vec2 local[4] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
    // Each corner is rotated about the box's own centre and then moved; the reverse order would
    // swing the box around the world origin.
    for (int i = 0; i < 4; ++i) out[i] = b2Vec2(center.x, center.y) + b2Mul(rot, local[i]);
}

void RayQuery(const Vector2& origin, const Vector2& direction, float distance, int mask,
              const QueryFilter2D& filter, bool all, std::vector<RaycastHit2D>& out) {
    // Cleared before the world check, so a call without a world leaves an empty list and not the
    // hits of an earlier query in the scratch list.
    out.clear();
    if (World2D* world = CurrentWorld2D())
        world->Ray(origin, direction, distance, world->MakeQuery(mask, filter), all, out);
}

void BoxCastQuery(const Vector2& origin, const Vector2& size, float angle, const Vector2& direction,
                  float distance, int mask, const QueryFilter2D& filter, bool all,
                  std::vector<RaycastHit2D>& out) {
    out.clear();
    World2D* world = CurrentWorld2D();
    if (world == nullptr) return;
    // Checked before the corners are computed, since one NaN or infinity here would spread into
    // the vertices. The caller gets an empty list and a warning.
    if (!std::isfinite(size.x) || !std::isfinite(size.y) || !std::isfinite(angle)) {
        detail::WarnRefusedQuery(detail::QueryKind2D::Cast, "a non-finite size or angle");
        return;
    }
    // One zero side is enough to take this path, so a 2 by 0 box is cast as a ray from `origin`,
    // and its angle plays no part.
    if (size.x == 0.0f || size.y == 0.0f) {
        // A flat box is a ray along its centre line.
        world->Ray(origin, direction, distance, world->MakeQuery(mask, filter), all, out);
        return;
    }
    b2Vec2 verts[4];
    BoxVertices(origin, size, angle, verts);
    // The corners are already in world space and rotated, so the cast needs no angle; the radius
    // of 0 adds no rounding.
    world->Cast(verts, 4, 0.0f, origin, direction, distance, world->MakeQuery(mask, filter), all, out);
}

void CircleCastQuery(const Vector2& origin, float radius, const Vector2& direction, float distance, int mask,
                     const QueryFilter2D& filter, bool all, std::vector<RaycastHit2D>& out) {
    out.clear();
    World2D* world = CurrentWorld2D();
    if (world == nullptr) return;
    // The clamp below would not stop a NaN, because std::max(NaN, 0.0f) returns its first
    // argument.
    if (!std::isfinite(radius)) {
        detail::WarnRefusedQuery(detail::QueryKind2D::Cast, "a non-finite radius");
        return;
    }
    const b2Vec2 center(origin.x, origin.y);
    // A circle is a single vertex with a radius. A negative radius becomes 0, which makes it a
    // cast of a point.
    world->Cast(&center, 1, std::max(radius, 0.0f), origin, direction, distance,
                world->MakeQuery(mask, filter), all, out);
}

// One entry serves all overlap shapes: a point is 1 vertex with radius 0, a circle 1 vertex with
// its radius, and a box or area 4 vertices with radius 0.
void OverlapQuery(const b2Vec2* verts, int count, float radius, int mask, const QueryFilter2D& filter,
                  bool all, std::vector<Ref<Collider2D>>& out) {
    out.clear();
    if (World2D* world = CurrentWorld2D())
        world->Overlap(verts, count, radius, world->MakeQuery(mask, filter), all, out);
}

void AreaVertices(const Vector2& a, const Vector2& b, b2Vec2 (&out)[4]) {
    // Any two opposite corners will do, in either order. For a = (3, 0) and b = (1, 2) the
    // vertices are (1, 0), (3, 0), (3, 2), (1, 2), again counter-clockwise.
    const float x0 = std::min(a.x, b.x);
    const float x1 = std::max(a.x, b.x);
    const float y0 = std::min(a.y, b.y);
    const float y1 = std::max(a.y, b.y);
    out[0] = {x0, y0};
    out[1] = {x1, y0};
    out[2] = {x1, y1};
    out[3] = {x0, y1};
}

}  // namespace

Physics2D::Physics2D(Engine& engine) : _world(std::make_unique<World2D>(engine)) {
    World2D* world = _world.get();
    // The engine and the step lambda below both hold this raw pointer, so the world must stay
    // alive for as long as either can be called.
    engine.AddObserver(world);
    // Bodies join first, so each collider attaches to its body as it joins.
    engine.JoinEnabledComponents(*world, {&Rigidbody2D::StaticType()});
    engine.JoinEnabledComponents(*world, {&Collider2D::StaticType()});
    // The step length is read from the clock on each run, not captured once, so a changed fixed
    // step takes effect on the next run.
    engine.AddSystem(
        Phase::FixedSteps, "physics2d", [world] { world->Step(world->engine().clocks().fixedStepLength); },
        Engine::SystemOrder::After);
}

// Defined here because unique_ptr needs the complete World2D type to delete it.
Physics2D::~Physics2D() = default;

Vector2 Physics2D::gravity() { return {Settings().gravity.x, Settings().gravity.y}; }
void Physics2D::SetGravity(const Vector2& value) {
    Settings().gravity = {value.x, value.y};
    // The version goes up with each write to gravity or the ignore table, so code that compares
    // versions can notice it. The two query flags below leave it alone.
    ++Settings().version;
}
bool Physics2D::queriesStartInColliders() { return Settings().startInColliders; }
void Physics2D::SetQueriesStartInColliders(bool value) { Settings().startInColliders = value; }
bool Physics2D::queriesHitTriggers() { return Settings().hitTriggers; }
void Physics2D::SetQueriesHitTriggers(bool value) { Settings().hitTriggers = value; }

void Physics2D::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) {
        Debug::LogError("Physics2D.IgnoreLayerCollision: layers must be 0-31");
        return;
    }
    // Each row is one layer's mask of ignored layers. The change is made in both rows to keep the
    // table symmetric: ignoring 3 and 5 sets bit 5 in row 3 and bit 3 in row 5. The unsigned 1u
    // keeps the shift to bit 31 well defined.
    auto set = [ignore](std::uint32_t& row, int bit) {
        if (ignore) {
            row |= 1u << bit;
        } else {
            row &= ~(1u << bit);
        }
    };
    set(Settings().ignore[layerA], layerB);
    set(Settings().ignore[layerB], layerA);
    // Raised even if the pair already had this state.
    ++Settings().version;
}

bool Physics2D::GetIgnoreLayerCollision(int layerA, int layerB) {
    // An invalid layer counts as not ignored and, unlike in the setter, logs nothing.
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) return false;
    // Reading one row is enough because the setter writes both.
    return (Settings().ignore[layerA] & (1u << layerB)) != 0;
}

RaycastHit2D Physics2D::Raycast(const Vector2& origin, const Vector2& direction, float distance,
                                int layerMask, const QueryFilter2D& filter) {
    World2D* world = CurrentWorld2D();
    if (world == nullptr) return {};
    // Asks for the closest hit directly, so this form uses no result list.
    return world->RayClosest(origin, direction, distance, world->MakeQuery(layerMask, filter));
}

void RaycastRow2D::Begin(const Vector2& from, const Vector2& to, const Vector2& direction, float distance,
                         int layerMask) {
    // The world is remembered along with the data gathered from it, so that later rays can tell
    // whether that data belongs to the current world.
    _world = CurrentWorld2D();
    // Reset first, so an earlier gather does not stay marked valid when there is no world to
    // gather from.
    _gathered.valid = false;
    if (_world != nullptr) _world->GatherRow(from, to, direction, distance, layerMask, _gathered);
}

// Picks one of three routes. If the current world is not the one seen by Begin, the gathered data
// is ignored and a plain closest-hit ray runs. If the data is prepared and direction and distance
// match it bit for bit, the ray runs as a row of one. Otherwise a closest-hit ray runs with the
// gathered data passed along.
RaycastHit2D RaycastRow2D::Raycast(const Vector2& origin, const Vector2& direction, float distance,
                                   int layerMask) {
    World2D* world = CurrentWorld2D();
    if (world == nullptr) return {};
    if (world != _world)
        return world->RayClosest(origin, direction, distance, world->MakeQuery(layerMask, {}));
    if (_gathered.prepared && SameBits(direction, _gathered.direction) &&
        SameBits(distance, _gathered.distance)) {
        RaycastHit2D hit;
        world->RowRays(_gathered, std::span<const Vector2>(&origin, 1), layerMask,
                       std::span<RaycastHit2D>(&hit, 1));
        return hit;
    }
    return world->RayClosest(origin, direction, distance, world->MakeQuery(layerMask, {}), &_gathered);
}

void RaycastRow2D::RaycastEach(std::span<const Vector2> origins, int layerMask,
                               std::span<RaycastHit2D> hits) {
    // The shorter span sets the number of rays: 10 origins with room for 8 hits cast 8, and any
    // spare entries in `hits` stay untouched.
    const std::size_t count = std::min(origins.size(), hits.size());
    World2D* world = CurrentWorld2D();
    // The whole row goes to the world in one call, with no direction check, since the rays take
    // the direction and distance given to Begin.
    if (world != nullptr && world == _world && _gathered.prepared) {
        world->RowRays(_gathered, origins.first(count), layerMask, hits.first(count));
        return;
    }
    // Falls back to one ray per origin; Raycast then chooses the route, and yields empty hits when
    // there is no world.
    for (std::size_t i = 0; i < count; ++i)
        hits[i] = Raycast(origins[i], _gathered.direction, _gathered.distance, layerMask);
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(const Vector2& origin, const Vector2& direction,
                                                float distance, int layerMask, const QueryFilter2D& filter) {
    std::vector<RaycastHit2D> hits;
    RayQuery(origin, direction, distance, layerMask, filter, true, hits);
    return hits;
}

int Physics2D::RaycastNonAlloc(const Vector2& origin, const Vector2& direction,
                               std::span<RaycastHit2D> results, float distance, int layerMask,
                               const QueryFilter2D& filter) {
    // With no room for results the query is skipped altogether.
    if (results.empty()) return 0;
    RayQuery(origin, direction, distance, layerMask, filter, true, HitScratch());
    return CopyOut(HitScratch(), results);
}

RaycastHit2D Physics2D::Linecast(const Vector2& start, const Vector2& end, int layerMask,
                                 const QueryFilter2D& filter) {
    // The segment becomes a direction and a length. From (1, 1) to (4, 5) the delta is (3, 4) and
    // the distance 5; the direction is passed on without being normalised.
    const Vector2 delta(end.x - start.x, end.y - start.y);
    return Raycast(start, delta, delta.magnitude(), layerMask, filter);
}

std::vector<RaycastHit2D> Physics2D::LinecastAll(const Vector2& start, const Vector2& end, int layerMask,
                                                 const QueryFilter2D& filter) {
    const Vector2 delta(end.x - start.x, end.y - start.y);
    return RaycastAll(start, delta, delta.magnitude(), layerMask, filter);
}

RaycastHit2D Physics2D::BoxCast(const Vector2& origin, const Vector2& size, float angle,
                                const Vector2& direction, float distance, int layerMask,
                                const QueryFilter2D& filter) {
    // Passing false for `all` asks for a single result, and First copies it out before the scratch
    // list is used again.
    BoxCastQuery(origin, size, angle, direction, distance, layerMask, filter, false, HitScratch());
    return First(HitScratch());
}

std::vector<RaycastHit2D> Physics2D::BoxCastAll(const Vector2& origin, const Vector2& size, float angle,
                                                const Vector2& direction, float distance, int layerMask,
                                                const QueryFilter2D& filter) {
    std::vector<RaycastHit2D> hits;
    BoxCastQuery(origin, size, angle, direction, distance, layerMask, filter, true, hits);
    return hits;
}

int Physics2D::BoxCastNonAlloc(const Vector2& origin, const Vector2& size, float angle,
                               const Vector2& direction, std::span<RaycastHit2D> results, float distance,
                               int layerMask, const QueryFilter2D& filter) {
    if (results.empty()) return 0;
    // Collects all hits before the copy, so the span's size limits what is returned, not what is
    // searched.
    BoxCastQuery(origin, size, angle, direction, distance, layerMask, filter, true, HitScratch());
    return CopyOut(HitScratch(), results);
}

RaycastHit2D Physics2D::CircleCast(const Vector2& origin, float radius, const Vector2& direction,
                                   float distance, int layerMask, const QueryFilter2D& filter) {
    // Takes the same scratch route as BoxCast; a non-finite radius ends as a default hit after the
    // warning.
    CircleCastQuery(origin, radius, direction, distance, layerMask, filter, false, HitScratch());
    return First(HitScratch());
}

std::vector<RaycastHit2D> Physics2D::CircleCastAll(const Vector2& origin, float radius,
                                                   const Vector2& direction, float distance, int layerMask,
                                                   const QueryFilter2D& filter) {
    std::vector<RaycastHit2D> hits;
    CircleCastQuery(origin, radius, direction, distance, layerMask, filter, true, hits);
    return hits;
}

int Physics2D::CircleCastNonAlloc(const Vector2& origin, float radius, const Vector2& direction,
                                  std::span<RaycastHit2D> results, float distance, int layerMask,
                                  const QueryFilter2D& filter) {
    if (results.empty()) return 0;
    CircleCastQuery(origin, radius, direction, distance, layerMask, filter, true, HitScratch());
    return CopyOut(HitScratch(), results);
}

Ref<Collider2D> Physics2D::OverlapPoint(const Vector2& point, int layerMask, const QueryFilter2D& filter) {
    const b2Vec2 p(point.x, point.y);
    OverlapQuery(&p, 1, 0.0f, layerMask, filter, false, ColliderScratch());
    // An empty ref means that nothing was found.
    return ColliderScratch().empty() ? Ref<Collider2D>() : ColliderScratch().front();
}

std::vector<Ref<Collider2D>> Physics2D::OverlapPointAll(const Vector2& point, int layerMask,
                                                        const QueryFilter2D& filter) {
    const b2Vec2 p(point.x, point.y);
    std::vector<Ref<Collider2D>> found;
    OverlapQuery(&p, 1, 0.0f, layerMask, filter, true, found);
    return found;
}

int Physics2D::OverlapPointNonAlloc(const Vector2& point, std::span<Ref<Collider2D>> results, int layerMask,
                                    const QueryFilter2D& filter) {
    if (results.empty()) return 0;
    const b2Vec2 p(point.x, point.y);
    OverlapQuery(&p, 1, 0.0f, layerMask, filter, true, ColliderScratch());
    return CopyOut(ColliderScratch(), results);
}

Ref<Collider2D> Physics2D::OverlapCircle(const Vector2& point, float radius, int layerMask,
                                         const QueryFilter2D& filter) {
    const b2Vec2 p(point.x, point.y);
    // A negative radius is clamped to 0, so the call acts like OverlapPoint.
    OverlapQuery(&p, 1, std::max(radius, 0.0f), layerMask, filter, false, ColliderScratch());
    return ColliderScratch().empty() ? Ref<Collider2D>() : ColliderScratch().front();
}

std::vector<Ref<Collider2D>> Physics2D::OverlapCircleAll(const Vector2& point, float radius, int layerMask,
                                                         const QueryFilter2D& filter) {
    const b2Vec2 p(point.x, point.y);
    std::vector<Ref<Collider2D>> found;
    OverlapQuery(&p, 1, std::max(radius, 0.0f), layerMask, filter, true, found);
    return found;
}

int Physics2D::OverlapCircleNonAlloc(const Vector2& point, float radius, std::span<Ref<Collider2D>> results,
                                     int layerMask, const QueryFilter2D& filter) {
    if (results.empty()) return 0;
    const b2Vec2 p(point.x, point.y);
    OverlapQuery(&p, 1, std::max(radius, 0.0f), layerMask, filter, true, ColliderScratch());
    return CopyOut(ColliderScratch(), results);
}

Ref<Collider2D> Physics2D::OverlapBox(const Vector2& point, const Vector2& size, float angle, int layerMask,
                                      const QueryFilter2D& filter) {
    b2Vec2 verts[4];
    // `point` is the centre of the box and the angle is in degrees, as in BoxCast.
    BoxVertices(point, size, angle, verts);
    OverlapQuery(verts, 4, 0.0f, layerMask, filter, false, ColliderScratch());
    return ColliderScratch().empty() ? Ref<Collider2D>() : ColliderScratch().front();
}

std::vector<Ref<Collider2D>> Physics2D::OverlapBoxAll(const Vector2& point, const Vector2& size, float angle,
                                                      int layerMask, const QueryFilter2D& filter) {
    b2Vec2 verts[4];
    BoxVertices(point, size, angle, verts);
    std::vector<Ref<Collider2D>> found;
    OverlapQuery(verts, 4, 0.0f, layerMask, filter, true, found);
    return found;
}

int Physics2D::OverlapBoxNonAlloc(const Vector2& point, const Vector2& size, float angle,
                                  std::span<Ref<Collider2D>> results, int layerMask,
                                  const QueryFilter2D& filter) {
    if (results.empty()) return 0;
    b2Vec2 verts[4];
    BoxVertices(point, size, angle, verts);
    OverlapQuery(verts, 4, 0.0f, layerMask, filter, true, ColliderScratch());
    return CopyOut(ColliderScratch(), results);
}

Ref<Collider2D> Physics2D::OverlapArea(const Vector2& a, const Vector2& b, int layerMask,
                                       const QueryFilter2D& filter) {
    b2Vec2 verts[4];
    // Sorts the two corners, so callers need not pass the lower left one first.
    AreaVertices(a, b, verts);
    OverlapQuery(verts, 4, 0.0f, layerMask, filter, false, ColliderScratch());
    return ColliderScratch().empty() ? Ref<Collider2D>() : ColliderScratch().front();
}

std::vector<Ref<Collider2D>> Physics2D::OverlapAreaAll(const Vector2& a, const Vector2& b, int layerMask,
                                                       const QueryFilter2D& filter) {
    b2Vec2 verts[4];
    AreaVertices(a, b, verts);
    std::vector<Ref<Collider2D>> found;
    OverlapQuery(verts, 4, 0.0f, layerMask, filter, true, found);
    return found;
}

int Physics2D::OverlapAreaNonAlloc(const Vector2& a, const Vector2& b, std::span<Ref<Collider2D>> results,
                                   int layerMask, const QueryFilter2D& filter) {
    if (results.empty()) return 0;
    b2Vec2 verts[4];
    AreaVertices(a, b, verts);
    OverlapQuery(verts, 4, 0.0f, layerMask, filter, true, ColliderScratch());
    return CopyOut(ColliderScratch(), results);
}

namespace {

Message ToMessage(PhysicsMessage2D kind) {
    switch (kind) {
        case PhysicsMessage2D::TriggerEnter:
            return Message::OnTriggerEnter2D;
        case PhysicsMessage2D::TriggerStay:
            return Message::OnTriggerStay2D;
        case PhysicsMessage2D::TriggerExit:
            return Message::OnTriggerExit2D;
        case PhysicsMessage2D::CollisionEnter:
            return Message::OnCollisionEnter2D;
        case PhysicsMessage2D::CollisionStay:
            return Message::OnCollisionStay2D;
        case PhysicsMessage2D::CollisionExit:
            return Message::OnCollisionExit2D;
    }
    // Reached just for a value outside the cases above; it gives every path a return value.
    return Message::OnTriggerEnter2D;
}

bool IsCollision(PhysicsMessage2D kind) {
    return kind == PhysicsMessage2D::CollisionEnter || kind == PhysicsMessage2D::CollisionStay ||
           kind == PhysicsMessage2D::CollisionExit;
}

}  // namespace

void InjectTriggerMessage2D(PhysicsMessage2D kind, Ref<Collider2D> self, Ref<Collider2D> other) {
    World2D* world = CurrentWorld2D();
    Collider2D* collider = self.Get();
    // Collision kinds are dropped without a word here, because this route has no Collision2D to
    // deliver. `other` is not checked and is passed on as given.
    if (world == nullptr || collider == nullptr || IsCollision(kind)) return;
    world->Inject(ToMessage(kind), *collider, other, nullptr);
}

void InjectCollisionMessage2D(PhysicsMessage2D kind, Ref<Collider2D> self, const Collision2D& collision) {
    World2D* world = CurrentWorld2D();
    Collider2D* collider = self.Get();
    // The mirror of the trigger version: trigger kinds are dropped. The other side is taken from
    // `collision.collider`, so the caller must fill the collision in as `self` sees it.
    if (world == nullptr || collider == nullptr || !IsCollision(kind)) return;
    world->Inject(ToMessage(kind), *collider, collision.collider, &collision);
}

void Physics2D::SyncTransforms() {
    if (World2D* world = CurrentWorld2D()) world->Sync();
}

// ---- small value types ----

Ref<Rigidbody2D> RaycastHit2D::rigidbody() const {
    // The body is looked up at the time of this call and not stored with the hit, so a collider
    // attached to another body since then reports the new one.
    Collider2D* c = collider.Get();
    return c != nullptr ? c->attachedRigidbody() : Ref<Rigidbody2D>();
}

Ref<Transform> RaycastHit2D::transform() const {
    Collider2D* c = collider.Get();
    return c != nullptr ? c->transform() : Ref<Transform>();
}

Ref<GameObject> Collision2D::gameObject() const {
    // The body comes first, so a hit on a child collider of a compound body names the object that
    // carries the body. transform() below keeps the same order, so both point at the same object.
    if (Rigidbody2D* rb = rigidbody.Get()) return rb->gameObject();
    if (Collider2D* c = collider.Get()) return c->gameObject();
    return {};
}

Ref<Transform> Collision2D::transform() const {
    if (Rigidbody2D* rb = rigidbody.Get()) return rb->transform();
    if (Collider2D* c = collider.Get()) return c->transform();
    return {};
}

ScopedQuerySettings2D::ScopedQuerySettings2D()
    : _startInColliders(Settings().startInColliders), _hitTriggers(Settings().hitTriggers) {}

// Puts back both query flags as they were at construction, whatever was set in between. Nested
// scopes unwind in reverse order, so each restores the values its outer scope had in force.
// Gravity and ignored layers are not covered.
ScopedQuerySettings2D::~ScopedQuerySettings2D() {
    Settings().startInColliders = _startInColliders;
    Settings().hitTriggers = _hitTriggers;
}

}  // namespace eng
