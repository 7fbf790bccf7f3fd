/*
 * Steps the 3D world, answers ray and overlap queries, moves character controllers and delivers
 * contact messages to scripts. A step moves the bodies, resolves solid contacts, records trigger
 * overlaps, turns both pair lists into events and delivers them last, so no script runs while the
 * lists are scanned. Pairs are keyed by the two colliders' instance ids and stamped with the step
 * number, which tells an ended pair from a lasting one. Queries and controllers find the world
 * through the current engine; rays use a cache that follows transform and collider changes.
 */
#include "engine/physics3d/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Dispatch.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/StaticState.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics3d/CharacterController.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Colliders.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/physics3d/internal/World3D.h"

namespace eng {
namespace {

// Gravity is an acceleration, added in Integrate to the bodies that use it. hitTriggers decides
// for the queries that pass UseGlobal.
struct Settings3D {
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    bool hitTriggers = true;
};
StaticState<Settings3D> g_settings;

using detail::Shape3D;
using detail::World3D;

// Packs a into the high and b into the low 32 bits: (3, 7) gives 3 * 2^32 + 7. The order matters,
// so callers pass the smaller id first. The cast through uint32 keeps a negative id from spreading
// its sign over the other half.
std::uint64_t PairKey(int a, int b) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
}

bool HitsTriggers(QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::Collide ||
           (q == QueryTriggerInteraction::UseGlobal && g_settings->hitTriggers);
}

// Bit n of the mask stands for layer n: a mask of 5 admits layers 0 and 2.
bool InMask(const Collider& c, int mask) { return (mask & (1 << c.owner()->layer())) != 0; }

// Without a body, or with a kinematic one, a collider takes no push, and FindContacts gives the
// other side the whole correction.
bool Dynamic(const Rigidbody* rb) { return rb != nullptr && !rb->isKinematic; }

// By the engine's type record: cheaper than a dynamic_cast, and the same answer for its objects.
bool IsController(const Collider& c) { return c.GetType().IsSubclassOf(CharacterController::StaticType()); }

// Whether the ray (unit direction, inverse components given) meets the box lo..hi within maxDistance.
// Inline: the queries run it on every candidate.
[[gnu::always_inline]] inline bool RayMeetsBox(const Vector3& o, const Vector3& inv, const Vector3& lo,
                                               const Vector3& hi, float maxDistance) {
    // The stretch of the ray still inside all slabs tested so far. Starting at 0 drops boxes
    // behind the origin and accepts an origin inside the box.
    float tmin = 0.0f, tmax = maxDistance;
    for (int a = 0; a < 3; ++a) {
        // A zero direction component has an infinite inverse. An origin between the planes then
        // gives -inf and +inf, which limits nothing; one outside gives two infinities of the same
        // sign, which empties the interval below.
        float t1 = (lo[a] - o[a]) * inv[a];
        float t2 = (hi[a] - o[a]) * inv[a];
        // Zero times infinity is NaN, which happens when the ray runs parallel to the slab and
        // starts exactly on one of its planes. The comparisons below can't handle that, so the
        // position decides.
        if (std::isnan(t1) || std::isnan(t2)) {
            // Along the slab's plane: inside it or never.
            if (o[a] < lo[a] || o[a] > hi[a]) return false;
            continue;
        }
        if (t1 > t2) std::swap(t1, t2);
        // With the box from 2 to 4 ahead along this axis the interval becomes 2..4; a maxDistance
        // of 1 leaves tmin 2 above tmax 1, a miss.
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    return true;
}

// Calls onHit for each collider the ray meets; onHit returns the distance still worth testing.
template <class F>
void ForEachRayHit(const Vector3& origin, const Vector3& direction, float maxDistance, int mask,
                   QueryTriggerInteraction q, F&& onHit) {
    World3D* world = detail::CurrentWorld3D();
    // Infinity passes as a distance; a negative or NaN distance finds nothing.
    if (world == nullptr || maxDistance < 0.0f || std::isnan(maxDistance)) return;
    const float len = direction.magnitude();
    // Written as a negated comparison so that a NaN length is rejected along with one too short to
    // normalize.
    if (!(len > 1e-6f) || !std::isfinite(len)) return;
    const Vector3 dir = direction / len;
    const Vector3 inv(1.0f / dir.x, 1.0f / dir.y, 1.0f / dir.z);
    const bool triggers = HitsTriggers(q);
    // Shrinks as onHit returns smaller distances, so later candidates behind a known hit fail the
    // cheap box test.
    float reach = maxDistance;
    // The world lists enabled colliders on active objects only.
    const std::vector<World3D::QueryEntry>& cache = world->QueryCache();
    const std::vector<Collider*>& colliders = world->colliders();
    for (std::size_t i = 0; i < cache.size(); ++i) {
        const World3D::QueryEntry& e = cache[i];
        if ((e.trigger && !triggers) || (mask & e.layerBit) == 0) continue;
        // The box test spares most of the work of the exact shape test. It must use the current
        // reach, as the shape test does.
        if (!RayMeetsBox(origin, inv, e.lo, e.hi, reach)) continue;
        float t = 0.0f;
        Vector3 n;
        if (!detail::ShapeRay(e.shape, origin, dir, reach, t, n)) continue;
        RaycastHit hit;
        // Cache entry i describes colliders[i]; the lookup relies on both lists having the same
        // order and length.
        hit.collider = Ref<Collider>(colliders[i]);
        // Since dir has unit length, t is a distance in world units whatever the length of the
        // caller's direction.
        hit.point = origin + dir * t;
        hit.normal = n;
        hit.distance = t;
        reach = onHit(hit, reach);
    }
}

// Trigger messages use just the other collider, collision messages just the collision record.
// Kinds without a case are dropped silently.
void Send(MonoBehaviour& r, Message kind, const Ref<Collider>& other, const Collision& collision) {
    switch (kind) {
        case Message::OnTriggerEnter:
            r.OnTriggerEnter(other);
            break;
        case Message::OnTriggerStay:
            r.OnTriggerStay(other);
            break;
        case Message::OnTriggerExit:
            r.OnTriggerExit(other);
            break;
        case Message::OnCollisionEnter:
            r.OnCollisionEnter(collision);
            break;
        case Message::OnCollisionStay:
            r.OnCollisionStay(collision);
            break;
        case Message::OnCollisionExit:
            r.OnCollisionExit(collision);
            break;
        default:
            break;
    }
}

// Delivery order within a step: exits 0, enters 1, stays 2. DeliverAll loops over these values and
// Deliver treats those above 0 as needing a live pair.
int Rank(Message kind) {
    if (kind == Message::OnTriggerExit || kind == Message::OnCollisionExit) return 0;
    if (kind == Message::OnTriggerEnter || kind == Message::OnCollisionEnter) return 1;
    return 2;
}

Vector3 Axis(int i) { return i == 0 ? Vector3::right() : (i == 1 ? Vector3::up() : Vector3::forward()); }

}  // namespace

namespace detail {

// Null when there is no current engine or it has no Physics module. Queries then find nothing and
// a controller moves without obstacles.
World3D* CurrentWorld3D() {
    Engine* engine = Engine::currentOrNull();
    if (engine == nullptr) return nullptr;
    Physics* physics = engine->Find<Physics>();
    return physics != nullptr ? &physics->world() : nullptr;
}

// A character controller counts as a body even without a Rigidbody, so it can set off triggers.
// Prepare applies the same rule to its flags.
bool HasBody(const Collider& collider) {
    return IsController(collider) || collider.attachedRigidbody() != nullptr;
}

bool Eligible(const Collider& c) { return c.enabled() && c.owner()->activeInHierarchy(); }

// Builds the world capsule as a segment p0..p1 plus a radius. The radius grows with the larger
// scale across the axis, the length with the scale along it.
void FillCapsule(const Collider& collider, const Vector3& center, float radius, float height, int direction,
                 Shape3D& out) {
    const Transform& t = *collider.transform();
    const Vector3 scale = t.lossyScale();
    // An out-of-range direction is pulled to the nearest axis, so it can index the scale below: 0
    // is x, 1 is y, 2 is z.
    const int dir = std::clamp(direction, 0, 2);
    float radial = 0.0f;
    for (int i = 0; i < 3; ++i) {
        if (i != dir) radial = std::max(radial, std::fabs(scale[i]));
    }
    out.kind = Shape3D::Kind::Capsule;
    out.radius = std::fabs(radius) * radial;
    // Height includes both round ends, so the radius comes off each half. Height 2 and radius 0.5
    // at scale 1 give 1 - 0.5 = 0.5; a height below twice the radius gives 0, which makes the
    // capsule a sphere.
    const float half = std::max(0.0f, std::fabs(height * scale[dir]) * 0.5f - out.radius);
    const Vector3 c = t.TransformPoint(center);
    const Vector3 axis = t.rotation() * Axis(dir);
    out.center = c;
    out.p0 = c - axis * half;
    out.p1 = c + axis * half;
}

void World3D::OnComponentEnabled(Component& component) {
    if (auto* c = dynamic_cast<Collider*>(&component)) {
        // Keeps the list sorted by instance id. Query order, tie-breaking and the choice of side a
        // in FindTriggers depend on this order. A collider already listed is not added twice.
        auto it = std::lower_bound(_colliders.begin(), _colliders.end(), c, [](Collider* x, Collider* y) {
            return x->GetInstanceID() < y->GetInstanceID();
        });
        if (it == _colliders.end() || *it != c) _colliders.insert(it, c);
        _cacheValid = false;
    } else if (auto* rb = dynamic_cast<Rigidbody*>(&component)) {
        if (std::find(_bodies.begin(), _bodies.end(), rb) == _bodies.end()) _bodies.push_back(rb);
    }
}

void World3D::OnComponentDisabled(Component& component) {
    if (auto* c = dynamic_cast<Collider*>(&component)) {
        Remove(c);
    } else if (auto* rb = dynamic_cast<Rigidbody*>(&component)) {
        std::erase(_bodies, rb);
    }
}

// Destruction takes the same path as disabling. A component already taken off its list is ignored
// there, so passing through both is harmless.
void World3D::OnObjectDestroying(Object& object) {
    if (auto* component = dynamic_cast<Component*>(&object)) OnComponentDisabled(*component);
}

// Binary search, valid because Get inserts in key order. The pointer goes into the vector, so an
// insertion or erasure in the same list invalidates it.
World3D::Pair* World3D::Find(Pairs& pairs, std::uint64_t key) {
    const auto it = std::lower_bound(pairs.begin(), pairs.end(), key,
                                     [](const Keyed& k, std::uint64_t v) { return k.first < v; });
    return it != pairs.end() && it->first == key ? &it->second : nullptr;
}

// Returns the pair for the key, inserting a new one at its sorted place if there is none. The
// reference holds until the list next changes.
World3D::Pair& World3D::Get(Pairs& pairs, std::uint64_t key) {
    const auto it = std::lower_bound(pairs.begin(), pairs.end(), key,
                                     [](const Keyed& k, std::uint64_t v) { return k.first < v; });
    if (it != pairs.end() && it->first == key) return it->second;
    return pairs.insert(it, Keyed{key, Pair{}})->second;
}

// Ends the collider's pairs at once instead of at the next step, and sends their exit messages
// from here.
void World3D::Remove(Collider* collider) {
    const auto it = std::find(_colliders.begin(), _colliders.end(), collider);
    if (it == _colliders.end()) return;
    _colliders.erase(it);
    _cacheValid = false;
    // Exits are collected first and delivered after both lists are finished, because a script they
    // call may change the lists and invalidate the iterators.
    std::vector<Event> exits;
    for (const bool collisions : {true, false}) {
        Pairs& pairs = collisions ? _contacts : _triggers;
        for (auto p = pairs.begin(); p != pairs.end();) {
            // Compares the raw pointers kept in the pair, which still identify the collider while
            // it is being destroyed.
            if (p->second.pa != collider && p->second.pb != collider) {
                ++p;
                continue;
            }
            Event e;
            e.a = p->second.a;
            e.b = p->second.b;
            e.key = p->first;
            e.collision = collisions;
            e.kind = collisions ? Message::OnCollisionExit : Message::OnTriggerExit;
            e.points = p->second.points;
            e.velocityA = p->second.velocityA;
            e.velocityB = p->second.velocityB;
            exits.push_back(std::move(e));
            p = pairs.erase(p);
        }
    }
    for (const Event& e : exits) Deliver(e);
}

// Applies the moves and forces gathered since the last step. Velocity is updated before position,
// so the new velocity already drives this step: from rest, gravity -9.81 and dt 0.02 give a speed
// of -0.1962 and a drop of about 0.0039.
void World3D::Integrate(float dt) {
    const Vector3 g = g_settings->gravity;
    for (Rigidbody* rb : _bodies) {
        Transform& t = *rb->transform();
        // A kinematic body follows its requested pose and nothing else; its pending forces are
        // still cleared at the end.
        if (rb->isKinematic) {
            if (rb->hasMovePosition) t.SetPosition(rb->movePosition);
            if (rb->hasMoveRotation) t.SetRotation(rb->moveRotation);
        } else {
            if (rb->hasMovePosition) t.SetPosition(rb->movePosition);
            if (rb->hasMoveRotation) t.SetRotation(rb->moveRotation);
            Vector3 v = rb->velocity();
            // A mass of zero or less gives an inverse of 0: forces then have no effect, while
            // gravity and pending accelerations still do.
            const float inverseMass = rb->mass > 0.0f ? 1.0f / rb->mass : 0.0f;
            if (rb->useGravity) v += g * dt;
            v += rb->pendingForce * (dt * inverseMass) + rb->pendingAcceleration * dt;
            // Dividing by 1 + drag * dt slows the body without ever reversing it, however large
            // the drag. Drag 1 and dt 0.02 keep about 98 percent of the speed.
            if (rb->drag > 0.0f) v *= 1.0f / (1.0f + rb->drag * dt);
            rb->SetVelocity(v);
            // Freezing discards any spin the body had and ignores torque. A requested rotation
            // above is still applied.
            Vector3 w = rb->freezeRotation ? Vector3::zero() : rb->angularVelocity();
            if (!rb->freezeRotation && rb->pendingTorque.sqrMagnitude() > 0.0f) {
                // Inertia of a solid box of the body's collider bounds.
                const Vector3 s = rb->owner()->GetComponentInChildren<Collider>() != nullptr
                                      ? rb->owner()->GetComponentInChildren<Collider>()->bounds().size()
                                      : Vector3::one();
                // A solid box has inertia m / 12 * (b² + c²) about each axis. Mass 12 and size 1,
                // 1, 1 give 2 on each axis, so a torque of 4 for 0.02 s adds 0.04 radians per
                // second.
                const float k = rb->mass / 12.0f;
                const Vector3 inertia(k * (s.y * s.y + s.z * s.z), k * (s.x * s.x + s.z * s.z),
                                      k * (s.x * s.x + s.y * s.y));
                for (int i = 0; i < 3; ++i) {
                    // Skips an axis with next to no inertia, as from a zero mass, where the
                    // division would blow up.
                    if (inertia[i] > 1e-9f) w[i] += rb->pendingTorque[i] / inertia[i] * dt;
                }
            }
            if (rb->angularDrag > 0.0f) w *= 1.0f / (1.0f + rb->angularDrag * dt);
            rb->SetAngularVelocity(w);
            if (v.sqrMagnitude() > 0.0f) t.SetPosition(t.position() + v * dt);
            const float angle = w.magnitude() * dt;
            // Spin is in radians per second, its direction being the axis. Multiplying from the
            // left turns the body about a world axis; the zero check avoids asking for a rotation
            // about a zero vector.
            if (angle > 0.0f) t.SetRotation(Quaternion::AngleAxis(angle * Mathf::Rad2Deg, w) * t.rotation());
        }
        // Forces and requested moves last for one step. Left in place they would be applied again
        // in the next one.
        rb->pendingForce = rb->pendingAcceleration = rb->pendingTorque = Vector3::zero();
        rb->hasMovePosition = rb->hasMoveRotation = false;
    }
}

// Returns one entry per collider, in the order of the collider list, rebuilding them when
// something changed. The reference is to shared storage, so its contents can change at the next
// call.
const std::vector<World3D::QueryEntry>& World3D::QueryCache() {
    const std::uint64_t transforms = Transform::anyChangeCount();
    const std::uint64_t settings = Collider::settingsEpoch();
    // Needs an unchanged collider list as well as unchanged transform and settings counters. A
    // change to any transform, even one without a collider, leads to a rebuild.
    if (_cacheValid && transforms == _cacheTransforms && settings == _cacheSettings) {
        // Some colliders can't vouch for their stored shape, so theirs is read again on each call
        // even when the counters stand still.
        if (_cacheHasVolatile) {
            for (std::size_t i = 0; i < _colliders.size(); ++i) {
                if (_queryCache[i].kept) continue;
                _queryCache[i].shape = _colliders[i]->worldShape();
                _queryCache[i].lo = _colliders[i]->worldBounds().min();
                _queryCache[i].hi = _colliders[i]->worldBounds().max();
            }
        }
        return _queryCache;
    }
    _queryCache.resize(_colliders.size());
    _cacheHasVolatile = false;
    for (std::size_t i = 0; i < _colliders.size(); ++i) {
        const Collider& c = *_colliders[i];
        QueryEntry& e = _queryCache[i];
        e.shape = c.worldShape();
        e.lo = c.worldBounds().min();
        e.hi = c.worldBounds().max();
        // Stored as a bit so that the ray loop tests the mask with a single AND.
        e.layerBit = 1 << c.owner()->layer();
        e.trigger = c.isTrigger();
        e.kept = c.shapeIsKept();
        _cacheHasVolatile = _cacheHasVolatile || !e.kept;
    }
    _cacheTransforms = transforms;
    _cacheSettings = settings;
    _cacheValid = true;
    return _queryCache;
}

// Reads each collider's body and flags once per step into arrays indexed like the collider list.
// They stay right through both passes because no script runs before delivery, so the list can't
// change.
void World3D::Prepare() {
    const std::size_t n = _colliders.size();
    _bodyOf.resize(n);
    _hasBody.resize(n);
    _controller.resize(n);
    _trigger.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        Collider* c = _colliders[i];
        _bodyOf[i] = c->attachedRigidbody().Get();
        _controller[i] = IsController(*c);
        _hasBody[i] = _bodyOf[i] != nullptr || _controller[i];
        _trigger[i] = c->isTrigger();
    }
}

// Pushes dynamic bodies out of the solid colliders they touch and records the pairs. Corrections
// apply at once, so later tests in the same pass see the moved poses.
void World3D::FindContacts() {
    const std::size_t n = _colliders.size();
    for (std::size_t ci = 0; ci < n; ++ci) {
        Rigidbody* rb = _bodyOf[ci];
        Collider* c = _colliders[ci];
        // Trigger flags cannot change in this pass: it runs no callbacks.
        if (rb == nullptr || rb->isKinematic || _trigger[ci] || !_hasBody[ci] || _controller[ci]) continue;
        for (std::size_t oi = 0; oi < n; ++oi) {
            if (oi == ci || _trigger[oi]) continue;
            Collider* o = _colliders[oi];
            Rigidbody* orb = _bodyOf[oi];
            // Colliders of the same body move together and must not push each other.
            if (orb == rb) continue;
            if (!c->worldBounds().Intersects(o->worldBounds())) continue;
            // The ids are put in order so that the pair has the same key from whichever side it is
            // found.
            const int ia = std::min(c->GetInstanceID(), o->GetInstanceID());
            const int ib = std::max(c->GetInstanceID(), o->GetInstanceID());
            const std::uint64_t key = PairKey(ia, ib);
            // Two dynamic bodies meet twice in these loops, and a contact resolved from one side
            // must not be pushed again. If the first side found nothing, the other still tries
            // with its own test points.
            if (const Pair* existing = Find(_contacts, key); existing != nullptr && existing->seen == _step)
                continue;
            // The deepest of the body shape's test spheres.
            const Shape3D& mine = c->worldShape();
            const Shape3D& other = o->worldShape();
            Vector3 n3, best, at;
            float depth = 0.0f, bestDepth = 0.0f;
            // Tests one sphere against the other shape and keeps the result if it is the deepest
            // so far. Its normal points out of the other shape, towards this body.
            auto test = [&](const Vector3& p, float r) {
                if (detail::SpherePenetration(other, p, r, n3, depth) && depth > bestDepth) {
                    bestDepth = depth;
                    best = n3;
                    // The contact lies on the other surface. A sphere of radius 0.5 whose center
                    // is 0.4 above a floor has depth 0.1, so the point is 0.4 - (0.5 - 0.1) = 0,
                    // at floor level.
                    at = p - n3 * (r - depth);
                }
            };
            switch (mine.kind) {
                case Shape3D::Kind::Sphere:
                    test(mine.center, mine.radius);
                    break;
                case Shape3D::Kind::Capsule:
                    test(mine.p0, mine.radius);
                    test(mine.p1, mine.radius);
                    break;
                case Shape3D::Kind::Box:
                    // A box is tested by its center and corners as points, that is, spheres of
                    // radius 0.
                    test(mine.center, 0.0f);
                    for (int k = 0; k < 8; ++k) {
                        // The three low bits of k choose the signs: k = 5 is +x, -y, +z.
                        const Vector3 corner((k & 1) ? mine.half.x : -mine.half.x,
                                             (k & 2) ? mine.half.y : -mine.half.y,
                                             (k & 4) ? mine.half.z : -mine.half.z);
                        test(mine.center + mine.rotation * corner, 0.0f);
                    }
                    break;
                // A mesh has no test spheres of its own; it takes part as the other shape.
                case Shape3D::Kind::Mesh:
                    break;
            }
            if (bestDepth <= 0.0f) continue;
            // Velocities are read before the correction, because the event reports the speed of
            // the impact and not what is left after it.
            const Vector3 vSelf = rb->velocity();
            const Vector3 vOther = orb != nullptr ? orb->velocity() : Vector3::zero();
            const bool bothDynamic = Dynamic(orb);
            // Two dynamic bodies each move half the depth, whatever their masses. Against anything
            // else this body moves the whole way.
            const float share = bothDynamic ? 0.5f : 1.0f;
            Transform& t = *rb->transform();
            t.SetPosition(t.position() + best * (bestDepth * share));
            const float vn = Vector3::Dot(vSelf, best);
            // Removes just the part of the velocity that goes into the surface: (3, -4, 0) on a
            // floor becomes (3, 0, 0). A body already moving away is left alone.
            if (vn < 0.0f) rb->SetVelocity(vSelf - best * vn);
            if (bothDynamic) {
                Transform& ot = *orb->transform();
                ot.SetPosition(ot.position() - best * (bestDepth * share));
                // The same for the other body, whose outward direction is the opposite normal.
                const float on = Vector3::Dot(vOther, -best);
                if (on < 0.0f) orb->SetVelocity(vOther + best * on);
            }
            Pair& pair = Get(_contacts, key);
            // Side a is the collider with the smaller id, whichever one was being tested.
            // Velocities and normal are arranged to match.
            const bool cIsA = c->GetInstanceID() == ia;
            pair.pa = cIsA ? c : o;
            pair.pb = cIsA ? o : c;
            pair.a = Ref<Collider>(pair.pa);
            pair.b = Ref<Collider>(pair.pb);
            pair.seen = _step;
            pair.velocityA = cIsA ? vSelf : vOther;
            pair.velocityB = cIsA ? vOther : vSelf;
            // The stored normal points towards side a; DeliverSide turns it round for side b. The
            // separation is negative while the shapes overlap.
            pair.points.assign(1, ContactPoint{at, cIsA ? best : -best, -bestDepth});
        }
    }
}

// Records overlapping pairs in which at least one side is a trigger. Nothing is pushed apart.
void World3D::FindTriggers() {
    // Each collider's box, shape and flags read once (nothing moves during the pass), then all pairs
    // from the flat list.
    const std::size_t n = _colliders.size();
    _pairView.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Collider& c = *_colliders[i];
        PairView& v = _pairView[i];
        const Bounds& b = c.worldBounds();
        v.lo = b.min();
        v.hi = b.max();
        // Points at the shape kept inside the collider, which stays valid because the collider
        // list doesn't change during the pass.
        v.shape = &c.worldShape();
        v.trigger = _trigger[i] != 0;
        v.body = _hasBody[i] != 0;
    }
    // A pair needs a body on one side: each collider on a body against every other collider, a pair of
    // two such colliders once. Where pairs are found does not matter: they are kept by key.
    _withBody.clear();
    for (std::size_t i = 0; i < n; ++i) {
        if (_pairView[i].body) _withBody.push_back(i);
    }
    for (const std::size_t i : _withBody) {
        const PairView& va = _pairView[i];
        for (std::size_t j = 0; j < n; ++j) {
            const PairView& vb = _pairView[j];
            // With bodies on both sides the pair comes up from each of them; the one with the
            // lower index handles it. With a body on one side it comes up once.
            if (j == i || (vb.body && j < i)) continue;
            if (!va.trigger && !vb.trigger) continue;
            // As Bounds::Intersects.
            if (!(va.lo.x <= vb.hi.x && va.hi.x >= vb.lo.x && va.lo.y <= vb.hi.y && va.hi.y >= vb.lo.y &&
                  va.lo.z <= vb.hi.z && va.hi.z >= vb.lo.z))
                continue;
            // The earlier collider (the smaller creation number) is side a, as the key orders them.
            const std::size_t first = std::min(i, j), second = std::max(i, j);
            if (!ShapesOverlap(*_pairView[first].shape, *_pairView[second].shape)) continue;
            Collider* a = _colliders[first];
            Collider* b = _colliders[second];
            // The list is sorted by id, so first and second are already in the order the key
            // needs.
            Pair& pair = Get(_triggers, PairKey(a->GetInstanceID(), b->GetInstanceID()));
            pair.pa = a;
            pair.pb = b;
            pair.a = Ref<Collider>(a);
            pair.b = Ref<Collider>(b);
            pair.seen = _step;
        }
    }
}

// Turns each pair into one event by its stamp, then drops the ended pairs. It has to run after the
// pass that stamps this list, or lasting pairs would count as ended.
void World3D::Compare(Pairs& pairs, bool collisions, std::vector<Event>& events) {
    for (Keyed& keyed : pairs) {
        Pair& p = keyed.second;
        events.emplace_back();
        Event& e = events.back();
        e.a = p.a;
        e.b = p.b;
        e.key = keyed.first;
        e.collision = collisions;
        e.points.assign(p.points.begin(), p.points.end());
        e.velocityA = p.velocityA;
        e.velocityB = p.velocityB;
        if (p.seen != _step) {
            e.kind = collisions ? Message::OnCollisionExit : Message::OnTriggerExit;
        } else if (p.fresh) {
            // The mark is cleared here, so the same pair reports a stay in the next step if it is
            // found again.
            e.kind = collisions ? Message::OnCollisionEnter : Message::OnTriggerEnter;
            p.fresh = false;
        } else {
            e.kind = collisions ? Message::OnCollisionStay : Message::OnTriggerStay;
        }
    }
    // Ended pairs go after their exit events are built, since the events copy their data from the
    // pair.
    const std::uint32_t step = _step;
    std::erase_if(pairs, [step](const Keyed& k) { return k.second.seen != step; });
}

void World3D::Step(float dt) {
    // A new number makes every earlier stamp old, so a pair must be found again in this step to go
    // on.
    ++_step;
    Integrate(dt);
    // Must come after Integrate and before both passes, which index its arrays. Triggers follow
    // contacts so that they see the corrected positions.
    Prepare();
    FindContacts();
    // Events are kept between steps (their storage reused); a delivery never steps the world.
    _events.resize(0);
    Compare(_contacts, true, _events);
    FindTriggers();
    Compare(_triggers, false, _events);
    DeliverAll(_events);
}

// Whether the pair is still in its list. Remove takes pairs out in the middle of delivery, when a
// script disables or destroys a collider.
bool World3D::Current(const Event& event) const {
    const Pairs& pairs = event.collision ? _contacts : _triggers;
    const auto it = std::lower_bound(pairs.begin(), pairs.end(), event.key,
                                     [](const Keyed& k, std::uint64_t v) { return k.first < v; });
    return it != pairs.end() && it->first == event.key;
}

// Collisions come before triggers and, within each, exits before enters before stays, so scripts
// hear what ended before what began.
void World3D::DeliverAll(std::vector<Event>& events) {
    for (const bool collisions : {true, false}) {
        for (int r = 0; r < 3; ++r) {
            for (const Event& e : events) {
                if (e.collision != collisions || Rank(e.kind) != r) continue;
                // Exits skip the test because Compare has already dropped their pairs. An enter or
                // stay whose pair a script has just ended is not sent.
                if (r > 0 && !Current(e)) continue;
                Deliver(e);
            }
        }
    }
}

void World3D::Deliver(const Event& event) {
    if (Collider* a = event.a.Get()) DeliverSide(*a, event, true, nullptr);
    // Side a's scripts may have ended the pair, and Remove has then sent its exit. Without this
    // check side b would get an enter or stay after that exit.
    if (Rank(event.kind) > 0 && !Current(event)) return;
    if (Collider* b = event.b.Get()) DeliverSide(*b, event, false, nullptr);
}

// Delivers a message to self alone, with no pair needed and none recorded. A null collision makes
// it a trigger message; a given one is passed on as it is.
void World3D::Inject(Message kind, Collider& self, const Ref<Collider>& other, const Collision* collision) {
    Event e;
    e.kind = kind;
    e.collision = collision != nullptr;
    e.a = Ref<Collider>(&self);
    e.b = other;
    DeliverSide(self, e, true, collision);
}

// Sends the event to the scripts on the collider's object and, when its body sits on another
// object, to the scripts there too.
void World3D::DeliverSide(Collider& self, const Event& event, bool sideA, const Collision* given) {
    const Ref<Collider> other = sideA ? event.b : event.a;
    const Ref<Rigidbody> body = self.attachedRigidbody();
    GameObject* objects[2] = {self.owner(), nullptr};
    // The test for a different owner keeps scripts from getting the message twice when body and
    // collider share an object.
    if (Rigidbody* rb = body.Get(); rb != nullptr && rb->owner() != self.owner()) objects[1] = rb->owner();
    // The receivers are gathered as references before the first call, because a script may add,
    // remove or destroy components while the message goes round.
    std::vector<Ref<MonoBehaviour>> receivers;
    for (GameObject* object : objects) {
        if (object == nullptr || !object->activeInHierarchy() || object->IsPendingDestroy()) continue;
        for (Component* component : object->components()) {
            // The cast below is unchecked and relies on this test: only a script type may report
            // that it overrides a message.
            if (!component->GetType().Overrides(event.kind) || component->IsPendingDestroy()) continue;
            receivers.emplace_back(static_cast<MonoBehaviour*>(component));
        }
    }
    if (receivers.empty()) return;
    Collision collision;
    if (given != nullptr) {
        collision = *given;
    } else if (event.collision) {
        collision.collider = other;
        if (Collider* o = other.Get()) collision.rigidbody = o->attachedRigidbody();
        const Vector3 mine = sideA ? event.velocityA : event.velocityB;
        const Vector3 theirs = sideA ? event.velocityB : event.velocityA;
        // Seen from the receiver: if side a falls at -4 onto a resting side b, a gets +4 and b
        // gets -4 along y.
        collision.relativeVelocity = theirs - mine;
        for (ContactPoint p : event.points) {
            if (!sideA) p.normal = -p.normal;
            collision.contacts.push_back(p);
        }
    }
    for (const Ref<MonoBehaviour>& ref : receivers) {
        MonoBehaviour* r = ref.Get();
        // Checked again just before each call, since an earlier receiver may have destroyed this
        // script or deactivated its object.
        if (r == nullptr || r->IsPendingDestroy() || !r->owner()->activeInHierarchy()) continue;
        GuardedCall(*r, [&] { Send(*r, event.kind, other, collision); });
    }
}

}  // namespace detail

// ---- the module and its queries ----

Physics::Physics(Engine& engine) : _world(std::make_unique<World3D>(engine)) {
    // The observer list and the step callback hold this raw pointer while _world owns the object,
    // so the world must not be replaced while the engine can still call them.
    World3D* world = _world.get();
    engine.AddObserver(world);
    // The types named here are the two that OnComponentEnabled keeps lists for.
    engine.JoinEnabledComponents(*world, {&Rigidbody::StaticType(), &Collider::StaticType()});
    // The step length is read at each call, so a changed value counts from the next step on.
    engine.AddSystem(
        Phase::FixedSteps, "physics3d", [world] { world->Step(world->engine().clocks().fixedStepLength); },
        Engine::SystemOrder::After);
}

// Defined here because the deleter of the unique_ptr needs the complete World3D type.
Physics::~Physics() = default;

Vector3 Physics::gravity() { return g_settings->gravity; }
void Physics::SetGravity(const Vector3& value) { g_settings->gravity = value; }
bool Physics::queriesHitTriggers() { return g_settings->hitTriggers; }
void Physics::SetQueriesHitTriggers(bool value) { g_settings->hitTriggers = value; }

// Finds the nearest hit. On a miss the hit is left at its default value, not at what the caller
// passed in.
bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    hit = RaycastHit{};
    bool found = false;
    ForEachRayHit(origin, direction, maxDistance, layerMask, triggers, [&](const RaycastHit& h, float) {
        if (!found || h.distance < hit.distance) {
            hit = h;
            found = true;
        }
        return hit.distance;  // only nearer hits matter now (ties keep the older collider)
    });
    return found;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    return Raycast(ray.origin(), ray.direction(), hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    ForEachRayHit(origin, direction, maxDistance, layerMask, triggers, [&](const RaycastHit& h, float reach) {
        // Returning the reach unchanged keeps farther colliders eligible, unlike in Raycast.
        hits.push_back(h);
        return reach;
    });
    // Candidates come in creation order: a stable sort keeps it for ties.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    return RaycastAll(ray.origin(), ray.direction(), maxDistance, layerMask, triggers);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, int layerMask,
                       QueryTriggerInteraction triggers) {
    // The unnormalized difference serves as direction, its length as the limit. Equal end points
    // give a zero direction and so no hit.
    const Vector3 d = end - start;
    return Raycast(start, d, hit, d.magnitude(), layerMask, triggers);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, int layerMask,
                       QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Linecast(start, end, hit, layerMask, triggers);
}

std::vector<Ref<Collider>> Physics::OverlapSphere(const Vector3& position, float radius, int layerMask,
                                                  QueryTriggerInteraction triggers) {
    std::vector<Ref<Collider>> found;
    World3D* world = detail::CurrentWorld3D();
    // The negated comparison rejects a NaN radius too. A radius of 0 is allowed and tests a point.
    if (world == nullptr || !(radius >= 0.0f)) return found;
    Shape3D sphere;
    sphere.kind = Shape3D::Kind::Sphere;
    sphere.center = position;
    sphere.radius = radius;
    const bool hitTriggers = HitsTriggers(triggers);
    // Reads the colliders directly, without the ray cache; the result is in instance id order.
    for (Collider* c : world->colliders()) {
        if (!InMask(*c, layerMask) || (c->isTrigger() && !hitTriggers)) continue;
        if (detail::ShapesOverlap(sphere, c->worldShape())) found.emplace_back(c);
    }
    return found;
}

// Sends a trigger message to self without a real overlap. Collision kinds map to Count and are
// ignored, as are a dead collider and an absent world.
void InjectTriggerMessage3D(PhysicsMessage3D kind, Ref<Collider> self, Ref<Collider> other) {
    World3D* world = detail::CurrentWorld3D();
    Collider* c = self.Get();
    if (world == nullptr || c == nullptr) return;
    const Message m = kind == PhysicsMessage3D::TriggerEnter  ? Message::OnTriggerEnter
                      : kind == PhysicsMessage3D::TriggerStay ? Message::OnTriggerStay
                      : kind == PhysicsMessage3D::TriggerExit ? Message::OnTriggerExit
                                                              : Message::Count;
    if (m == Message::Count) return;
    world->Inject(m, *c, other, nullptr);
}

// The collision counterpart: the other collider comes from the given record, and trigger kinds are
// ignored.
void InjectCollisionMessage3D(PhysicsMessage3D kind, Ref<Collider> self, const Collision& collision) {
    World3D* world = detail::CurrentWorld3D();
    Collider* c = self.Get();
    if (world == nullptr || c == nullptr) return;
    const Message m = kind == PhysicsMessage3D::CollisionEnter  ? Message::OnCollisionEnter
                      : kind == PhysicsMessage3D::CollisionStay ? Message::OnCollisionStay
                      : kind == PhysicsMessage3D::CollisionExit ? Message::OnCollisionExit
                                                                : Message::Count;
    if (m == Message::Count) return;
    world->Inject(m, *c, collision.collider, &collision);
}

// ---- value types and colliders ----

Ref<Transform> RaycastHit::transform() const {
    // This is the collider's own transform, even when its body sits on a parent. An empty
    // reference comes back if the collider is gone.
    Collider* c = collider.Get();
    return c != nullptr ? c->transform() : Ref<Transform>();
}
Ref<Rigidbody> RaycastHit::rigidbody() const {
    Collider* c = collider.Get();
    return c != nullptr ? c->attachedRigidbody() : Ref<Rigidbody>();
}
Ref<GameObject> Collision::gameObject() const {
    // Here the body's object wins over the collider's, so parts of a compound body report the same
    // object.
    if (Rigidbody* rb = rigidbody.Get()) return rb->gameObject();
    if (Collider* c = collider.Get()) return c->gameObject();
    return {};
}
Ref<Transform> Collision::transform() const {
    if (Rigidbody* rb = rigidbody.Get()) return rb->transform();
    if (Collider* c = collider.Get()) return c->transform();
    return {};
}
Ref<GameObject> ControllerColliderHit::gameObject() const {
    Collider* c = collider.Get();
    return c != nullptr ? c->gameObject() : Ref<GameObject>();
}
Ref<Transform> ControllerColliderHit::transform() const {
    Collider* c = collider.Get();
    return c != nullptr ? c->transform() : Ref<Transform>();
}
Ref<Rigidbody> ControllerColliderHit::rigidbody() const {
    Collider* c = collider.Get();
    return c != nullptr ? c->attachedRigidbody() : Ref<Rigidbody>();
}

// Recomputes the world shape and its box only when needed. Both accessors go through here, so the
// two stay in step.
void Collider::Refresh() const {
    const std::uint64_t stamp = transform()->changeCount();
    // The stored shape holds only if the type allows keeping it, it was filled before, and neither
    // the transform's count nor the shape version has moved. A setting that affects the shape must
    // therefore raise the version.
    if (keepsShape() && _shapeKept && _shapeStamp == stamp && _seenVersion == _shapeVersion) return;
    FillWorldShape(_shape);
    _bounds = detail::ShapeBounds(_shape);
    _shapeStamp = stamp;
    _seenVersion = _shapeVersion;
    _shapeKept = true;
}
const Shape3D& Collider::worldShape() const {
    Refresh();
    return _shape;
}
const Bounds& Collider::worldBounds() const {
    Refresh();
    return _bounds;
}

Bounds Collider::bounds() const { return worldBounds(); }
// Searched anew on each call, which is why the step reads it once per collider in Prepare.
Ref<Rigidbody> Collider::attachedRigidbody() const { return GetComponentInParent<Rigidbody>(); }
Vector3 Collider::ClosestPoint(const Vector3& point) const {
    return detail::ShapeClosest(worldShape(), point);
}

void SphereCollider::FillWorldShape(Shape3D& out) const {
    const Transform& t = *transform();
    const Vector3 s = t.lossyScale();
    out.kind = Shape3D::Kind::Sphere;
    out.center = t.TransformPoint(_center);
    // A sphere can't stretch, so the largest scale counts: radius 0.5 at scale (1, 3, 2) becomes
    // 1.5. Absolute values keep a mirrored scale from giving a negative radius.
    out.radius = std::fabs(_radius) * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

void BoxCollider::FillWorldShape(Shape3D& out) const {
    const Transform& t = *transform();
    const Vector3 s = Vector3::Scale(_size, t.lossyScale());
    out.kind = Shape3D::Kind::Box;
    out.center = t.TransformPoint(_center);
    out.rotation = t.rotation();
    // Size (2, 1, 1) at scale (1, -3, 1) gives half extents (1, 1.5, 0.5). The sign is dropped
    // because a box looks the same mirrored.
    out.half = Vector3(std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)) * 0.5f;
}

void CapsuleCollider::FillWorldShape(Shape3D& out) const {
    detail::FillCapsule(*this, _center, _radius, _height, _direction, out);
}

// The 1 makes the capsule stand along the object's up axis.
void CharacterController::FillWorldShape(Shape3D& out) const {
    detail::FillCapsule(*this, center, radius, height, 1, out);
}

// ---- the character controller ----

CollisionFlags CharacterController::Move(const Vector3& motion) {
    // Probes along the motion, stops at the first blocker and slides the rest along its surface.
    // The transform itself is moved for the probes, so it holds trial positions until the final
    // SetPosition.
    Transform& t = *transform();
    const Vector3 start = t.position();
    World3D* world = detail::CurrentWorld3D();
    CollisionFlags flags = CollisionFlags::None;
    std::vector<ControllerColliderHit> hits;
    if (world == nullptr) {
        t.SetPosition(start + motion);
    } else {
        const std::vector<Collider*> candidates = world->colliders();
        Shape3D shape;
        Shape3D other;
        // The first solid collider the capsule overlaps with its transform at p, or null.
        auto blocker = [&](const Vector3& p) -> Collider* {
            t.SetPosition(p);
            FillWorldShape(shape);
            for (Collider* c : candidates) {
                if (c == this || c->isTrigger() || !detail::Eligible(*c)) continue;
                // Filled into a local shape, from the collider's present pose, leaving its stored
                // shape untouched.
                c->FillWorldShape(other);
                if (detail::ShapesOverlap(shape, other)) return c;
            }
            return nullptr;
        };
        const float cosLimit = std::cos(slopeLimit * Mathf::Deg2Rad);
        Vector3 pos = start;
        Vector3 remaining = motion;
        // Up to three passes: the move and two slides, enough for a floor and a wall in one call.
        // A motion of next to nothing runs no pass, so it also clears the flags and the grounded
        // state.
        for (int pass = 0; pass < 3 && remaining.magnitude() > 1e-6f; ++pass) {
            const float len = remaining.magnitude();
            // Samples lie at most a quarter radius apart, or 0.05 if that is more, so the capsule
            // doesn't step over thin obstacles. Radius 0.5 and a move of 1 give 1 / 0.125 = 8
            // samples.
            const int samples =
                std::max(1, static_cast<int>(std::ceil(len / std::max(0.05f, radius * 0.25f))));
            // Fractions of the remaining move. The start is taken as free without a test.
            float freeT = 0.0f, blockedT = -1.0f;
            Collider* hit = nullptr;
            for (int k = 1; k <= samples; ++k) {
                const float s = static_cast<float>(k) / static_cast<float>(samples);
                if (Collider* c = blocker(pos + remaining * s)) {
                    hit = c;
                    blockedT = s;
                    break;
                }
                freeT = s;
            }
            if (hit == nullptr) {
                pos += remaining;
                break;
            }
            // Halves the gap between the last free and first blocked fraction, keeping freeT free
            // and blockedT blocked. The blocker may change on the way if another collider turns
            // out to be nearer.
            for (int i = 0; i < 24; ++i) {
                const float mid = (freeT + blockedT) * 0.5f;
                if (Collider* c = blocker(pos + remaining * mid)) {
                    hit = c;
                    blockedT = mid;
                } else {
                    freeT = mid;
                }
            }
            // The contact: the segment point nearest the blocker, at the blocked pose.
            t.SetPosition(pos + remaining * blockedT);
            FillWorldShape(shape);
            hit->FillWorldShape(other);
            Vector3 segmentPoint = (shape.p0 + shape.p1) * 0.5f;
            // Goes back and forth between the two shapes, starting from the middle of the segment;
            // each round brings the segment point nearer to the blocker.
            for (int i = 0; i < 16; ++i)
                segmentPoint =
                    detail::ClosestOnSegment(shape.p0, shape.p1, detail::ShapeClosest(other, segmentPoint));
            // Up is the fallback if the call below writes no normal.
            Vector3 normal = Vector3::up();
            float depth = 0.0f;
            detail::SpherePenetration(other, segmentPoint, shape.radius, normal, depth);
            const Vector3 contact = detail::ShapeClosest(other, segmentPoint);
            // Stop a little short of the touch, so the capsule never ends inside.
            const float travel = std::max(0.0f, freeT * len - 0.001f);
            const Vector3 dir = remaining / len;
            // With len 1 and freeT 0.5 the capsule advances 0.499 and leaves 0.501 for the slide.
            pos += dir * travel;
            // At a slope limit of 45 degrees the cosine is about 0.707: a normal with y 0.8 counts
            // as ground, -0.8 as ceiling and 0.3 as a wall.
            if (normal.y >= cosLimit) {
                flags = flags | CollisionFlags::Below;
            } else if (normal.y <= -cosLimit) {
                flags = flags | CollisionFlags::Above;
            } else {
                flags = flags | CollisionFlags::Sides;
            }
            // A collider is reported once per move, with its first contact, even if later passes
            // touch it again.
            const bool known = std::any_of(hits.begin(), hits.end(), [&](const ControllerColliderHit& h) {
                return h.collider.Get() == hit;
            });
            if (!known) {
                ControllerColliderHit h;
                h.controller = Ref<CharacterController>(this);
                h.collider = Ref<Collider>(hit);
                h.point = contact;
                h.normal = normal;
                h.moveDirection = motion.normalized();
                h.moveLength = motion.magnitude();
                hits.push_back(h);
            }
            // Slide: what is left of the move, without its part into the surface.
            remaining = dir * (len - travel);
            // For a rest of (0.6, -0.8, 0) on a floor, into is -0.8 and (0.6, 0, 0) remains.
            // Motion already leaving the surface is kept whole.
            const float into = Vector3::Dot(remaining, normal);
            if (into < 0.0f) remaining -= normal * into;
        }
        t.SetPosition(pos);
    }
    // State is stored before the messages go out, so scripts that read it in the callback see the
    // result of this move.
    _flags = flags;
    _grounded = HasFlag(flags, CollisionFlags::Below);
    const float dt = Time::deltaTime();
    // Measured from the distance really covered, so a blocked controller reports less than was
    // asked for. A zero time step gives zero instead of a division by it.
    _velocity = dt > 0.0f ? (t.position() - start) / dt : Vector3::zero();
    GameObject* object = owner();
    for (const ControllerColliderHit& h : hits) {
        // A callback may deactivate the object; the hits not yet reported are then dropped.
        if (!object->activeInHierarchy()) break;
        // Gathered anew for each hit, because the scripts called for the previous one may have
        // changed the components.
        std::vector<Ref<MonoBehaviour>> receivers;
        for (Component* component : object->components()) {
            auto* mb = dynamic_cast<MonoBehaviour*>(component);
            if (mb != nullptr && !mb->IsPendingDestroy()) receivers.emplace_back(mb);
        }
        for (const Ref<MonoBehaviour>& ref : receivers) {
            MonoBehaviour* r = ref.Get();
            if (r == nullptr || r->IsPendingDestroy()) continue;
            detail::GuardedCall(*r, [&] { r->OnControllerColliderHit(h); });
        }
    }
    return flags;
}

}  // namespace eng
