/*
 * Turns touching contacts and trigger overlaps into enter, stay and exit messages. AfterStep
 * advances a step number, marks each pair found touching with it, compares the marks to choose the
 * message, and then delivers. Contacts come from the solver's own list, trigger pairs from box
 * queries followed by an exact piece test; each kind has its own map, keyed by the two collider
 * ids. ExitPairsOf ends pairs outside that cycle and sends their exits at once. Since callbacks
 * can do this in the middle of a delivery, enters and stays are sent only while their pair is
 * still in its map.
 */
#include "engine/physics2d/internal/ContactTracker2D.h"

#include <algorithm>
#include <iterator>

#include "engine/core/Dispatch.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics2d/internal/PieceGeometry2D.h"
#include "engine/physics2d/internal/Proxy2D.h"
#include "engine/physics2d/internal/Query2D.h"
#include "engine/physics2d/internal/Settings2D.h"

namespace eng::detail {
namespace {

std::uint64_t PairKey(int a, int b) {
    // The first id fills the high half, so (2, 5) and (5, 2) are different keys, and sorting by
    // key sorts by first id, then second. The casts to 32 bits keep a negative second id from
    // spreading its sign over the first.
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
}

Vector2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }

bool IsExit(Message kind) { return kind == Message::OnTriggerExit2D || kind == Message::OnCollisionExit2D; }

// Exits first, then enters, then stays.
int Rank(Message kind) {
    switch (kind) {
        case Message::OnCollisionExit2D:
        case Message::OnTriggerExit2D:
            return 0;
        case Message::OnCollisionEnter2D:
        case Message::OnTriggerEnter2D:
            return 1;
        default:
            return 2;
    }
}

// The body the collider is attached to, as the world last synced it (or found now, without a proxy).
Ref<Rigidbody2D> BodyOf(const Collider2D& collider) {
    const ColliderProxy2D* proxy = collider.proxy();
    if (proxy == nullptr) return collider.attachedRigidbody();
    return Ref<Rigidbody2D>(proxy->body != nullptr ? proxy->body->rb : nullptr);
}

void Send(MonoBehaviour& receiver, Message kind, const Ref<Collider2D>& other, const Collision2D& collision) {
    // Trigger kinds read only `other` and collision kinds only `collision`, so the unused argument
    // may be empty.
    switch (kind) {
        case Message::OnTriggerEnter2D:
            receiver.OnTriggerEnter2D(other);
            break;
        case Message::OnTriggerStay2D:
            receiver.OnTriggerStay2D(other);
            break;
        case Message::OnTriggerExit2D:
            receiver.OnTriggerExit2D(other);
            break;
        case Message::OnCollisionEnter2D:
            receiver.OnCollisionEnter2D(collision);
            break;
        case Message::OnCollisionStay2D:
            receiver.OnCollisionStay2D(collision);
            break;
        case Message::OnCollisionExit2D:
            receiver.OnCollisionExit2D(collision);
            break;
        default:
            break;
    }
}

}  // namespace

void ContactTracker2D::AfterStep(b2World& solver,
                                 std::span<const std::unique_ptr<ColliderProxy2D>> colliders) {
    // Must come before collecting: a pair counts as touching only if its mark equals this number,
    // so without the change separated pairs would still look current.
    ++_step;
    _events.clear();
    CollectContacts(solver, _events);
    CollectTriggers(solver, colliders, _events);
    // Receivers run only after both maps are settled, so their changes cannot disturb the walk
    // over the solver's contact list.
    DeliverAll(_events);
}

bool ContactTracker2D::Tracks(const ColliderProxy2D& a, const ColliderProxy2D& b, bool collision) const {
    const Pairs& pairs = collision ? _contacts : _triggers;
    // Both orders are tried because trigger pairs are keyed with the trigger side first, which
    // need not be the lower id.
    return pairs.contains(PairKey(a.id, b.id)) || pairs.contains(PairKey(b.id, a.id));
}

void ContactTracker2D::CollectContacts(b2World& solver, std::vector<Event>& events) {
    for (b2Contact* contact = solver.GetContactList(); contact != nullptr; contact = contact->GetNext()) {
        // The solver lists a contact as soon as the two fixtures' enlarged boxes overlap, so being
        // in the list does not mean touching.
        if (!contact->IsTouching() || !contact->IsEnabled()) continue;
        auto* pa = reinterpret_cast<ColliderProxy2D*>(contact->GetFixtureA()->GetUserData().pointer);
        auto* pb = reinterpret_cast<ColliderProxy2D*>(contact->GetFixtureB()->GetUserData().pointer);
        if (pa == nullptr || pb == nullptr || pa == pb) continue;
        // The lower id goes first, whichever fixture the solver calls A, so a pair keeps one key.
        // Box2D's normal points from A to B and is negated below to match: ids 7 and 3 become (3,
        // 7), and a normal of (0, 1) becomes (0, -1).
        const bool flip = pb->id < pa->id;
        if (flip) std::swap(pa, pb);
        Pair& pair = PairFor(_contacts, PairKey(pa->id, pb->id));
        if (pair.a == nullptr) {
            pair.a = pa;
            pair.b = pb;
            pair.ra = Ref<Collider2D>(pa->collider);
            pair.rb = Ref<Collider2D>(pb->collider);
            pair.fresh = true;
        }
        // Two colliders can share several contacts, one for each pair of fixtures. The first one
        // in a step drops the previous step's points and the rest append to the same list.
        if (pair.seen != _step) {
            pair.seen = _step;
            pair.points.clear();
        }
        b2WorldManifold manifold;
        contact->GetWorldManifold(&manifold);
        const int count = contact->GetManifold()->pointCount;
        const b2Vec2 normal = flip ? -manifold.normal : manifold.normal;
        for (int i = 0; i < count; ++i) {
            pair.points.push_back({FromB2(manifold.points[i]), FromB2(normal), manifold.separations[i]});
        }
        pair.velocityA = pa->host->GetLinearVelocity();
        pair.velocityB = pb->host->GetLinearVelocity();
    }
    Compare(_contacts, true, events);
}

void ContactTracker2D::ConsiderTrigger(ColliderProxy2D* p, ColliderProxy2D* q) {
    // Only q is checked for eligibility, as CollectTriggers has already checked p. The cheap tests
    // come first and the geometry last.
    if (p == q || !q->eligible()) return;
    const bool pt = p->trigger();
    const bool qt = q->trigger();
    if (!pt && !qt) return;
    if (!p->nonStatic() && !q->nonStatic()) return;
    if (Settings().Ignores(p->layer, q->layer)) return;
    // Trigger side first; two triggers: the older first.
    ColliderProxy2D* a = p;
    ColliderProxy2D* b = q;
    // Both colliders may query and find each other, so the order must not depend on which one is
    // p. With p as trigger 9, a plain q with id 4 gives (9, 4), while a trigger q with id 4 gives
    // (4, 9).
    if (!pt || (qt && q->id < p->id)) std::swap(a, b);
    const std::uint64_t key = PairKey(a->id, b->id);
    auto found = _triggers.find(key);
    // Already confirmed this step from the other collider's query, so the exact test is not
    // repeated.
    if (found != _triggers.end() && found->second.seen == _step) return;
    // The query compares boxes only. Returning here leaves a known pair's mark old, which makes
    // Compare send its exit.
    if (!PiecesTouch(a->pieces, a->xf(), b->pieces, b->xf())) return;
    if (found != _triggers.end()) {
        found->second.seen = _step;
        return;
    }
    Pair& pair = PairFor(_triggers, key);
    pair.a = a;
    pair.b = b;
    pair.ra = Ref<Collider2D>(a->collider);
    pair.rb = Ref<Collider2D>(b->collider);
    pair.seen = _step;
}

// Finds the pair or adds one in its default state, which CollectContacts recognises by the null
// `a`. Nodes of ended pairs are reused first, saving an allocation for the node and for its
// points.
ContactTracker2D::Pair& ContactTracker2D::PairFor(Pairs& pairs, std::uint64_t key) {
    const auto found = pairs.find(key);
    if (found != pairs.end()) return found->second;
    if (_spareNodes.empty()) return pairs[key];
    Pairs::node_type node = std::move(_spareNodes.back());
    _spareNodes.pop_back();
    // A key can be changed only while its node is outside the map.
    node.key() = key;
    // As a new pair, with the points' storage kept.
    std::vector<ContactPoint2D> points = std::move(node.mapped().points);
    points.clear();
    node.mapped() = Pair{};
    node.mapped().points = std::move(points);
    // The lookup above found no such key, so the insert succeeds and the position is that of the
    // new node.
    return pairs.insert(std::move(node)).position->second;
}

ContactTracker2D::Pairs::iterator ContactTracker2D::EndPair(Pairs& pairs, Pairs::iterator it) {
    // Taken before the extraction, which invalidates `it` for walking the map.
    const auto next = std::next(it);
    _spareNodes.push_back(pairs.extract(it));
    return next;
}

void ContactTracker2D::CollectTriggers(b2World& solver,
                                       std::span<const std::unique_ptr<ColliderProxy2D>> colliders,
                                       std::vector<Event>& events) {
    // Each pair needs a trigger and a non-static collider: query from whichever set is smaller.
    _triggerSources.clear();
    _moverSources.clear();
    for (const std::unique_ptr<ColliderProxy2D>& c : colliders) {
        // Without fixtures the box below would stay inverted.
        if (c->fixtures.empty()) continue;
        const bool isTrigger = c->trigger();
        const bool isMover = c->nonStatic();
        if ((!isTrigger && !isMover) || !c->eligible()) continue;
        if (isTrigger) _triggerSources.push_back(c.get());
        if (isMover) _moverSources.push_back(c.get());
    }
    // Either set reaches every valid pair, since each pair has a member in both. With 200 triggers
    // and 3 movers, 3 queries do the work of 200.
    const std::vector<ColliderProxy2D*>& sources =
        _moverSources.size() < _triggerSources.size() ? _moverSources : _triggerSources;
    for (ColliderProxy2D* p : sources) {
        b2AABB box;
        // Starts inverted, so the first Combine yields exactly the first fixture's box.
        box.lowerBound.Set(b2_maxFloat, b2_maxFloat);
        box.upperBound.Set(-b2_maxFloat, -b2_maxFloat);
        for (b2Fixture* f : p->fixtures) box.Combine(f->GetAABB(0));
        _found.clear();
        ProxyCollector2D collector(_found, ++_stamps);
        solver.QueryAABB(&collector, box);
        for (ColliderProxy2D* q : _found) ConsiderTrigger(p, q);
    }
    Compare(_triggers, false, events);
}

// Chooses one event for each pair. A collision pair added in step 10, seen again in 11 and missed
// in 12 gives enter, stay and exit. Ended pairs leave the map here, before their exit is
// delivered.
void ContactTracker2D::Compare(Pairs& pairs, bool collisions, std::vector<Event>& events) {
    const std::size_t first = events.size();
    for (auto it = pairs.begin(); it != pairs.end();) {
        Pair& pair = it->second;
        Event event;
        event.a = pair.ra;
        event.b = pair.rb;
        event.key = it->first;
        event.collision = collisions;
        if (pair.seen != _step) {
            event.kind = collisions ? Message::OnCollisionExit2D : Message::OnTriggerExit2D;
            events.push_back(std::move(event));
            it = EndPair(pairs, it);
            continue;
        }
        if (collisions) {
            event.kind = pair.fresh ? Message::OnCollisionEnter2D : Message::OnCollisionStay2D;
            // Copied, because the pair may be ended and its points' storage recycled while
            // receivers are still running.
            event.points = pair.points;
            event.velocityA = pair.velocityA;
            event.velocityB = pair.velocityB;
        } else {
            event.kind = pair.fresh ? Message::OnTriggerEnter2D : Message::OnTriggerStay2D;
        }
        pair.fresh = false;
        events.push_back(std::move(event));
        ++it;
    }
    // Sorts only what this call appended. Keys are unique within one map, so the delivery order
    // does not depend on how the map iterates.
    std::sort(events.begin() + static_cast<std::ptrdiff_t>(first), events.end(),
              [](const Event& x, const Event& y) { return x.key < y.key; });
}

bool ContactTracker2D::Current(const Event& event) const {
    const Pairs& pairs = event.collision ? _contacts : _triggers;
    // Ended pairs are removed at once, so being in the map means the pair has not ended since it
    // was last collected.
    return pairs.find(event.key) != pairs.end();
}

void ContactTracker2D::DeliverAll(std::vector<Event>& source) {
    // A snapshot: callbacks may step nothing, but they may disable, destroy or add colliders.
    std::vector<Event> events;
    events.swap(source);
    // All collision messages go out before the trigger messages. Within each kind there is one
    // pass per rank, and each pass keeps the key order.
    for (const bool collisions : {true, false}) {
        for (int r = 0; r < 3; ++r) {
            for (const Event& event : events) {
                if (event.collision != collisions || Rank(event.kind) != r) continue;
                // Skip pairs ended meanwhile (their exit went out synchronously).
                if (r > 0 && !Current(event)) continue;
                Deliver(event);
            }
        }
    }
    events.clear();
    // Gives the storage back for the next step, unless new events were put in the source
    // meanwhile.
    if (source.empty()) source.swap(events);
}

void ContactTracker2D::Deliver(const Event& event) {
    Collider2D* a = event.a.Get();
    Collider2D* b = event.b.Get();
    if (a == nullptr && b == nullptr) return;
    // A destroyed side still names itself to the other side through a dead handle.
    if (a != nullptr) DeliverSide(*a, b != nullptr ? *b : *a, event, true);
    // The first side's callbacks may have ended the pair (its exit went out already).
    if (!IsExit(event.kind) && !Current(event)) return;
    // Both handles are read again, because the first side's receivers may have destroyed either
    // collider and the earlier pointers would then dangle.
    b = event.b.Get();
    if (b != nullptr) DeliverSide(*b, a != nullptr && event.a.Get() != nullptr ? *a : *b, event, false);
}

// Sends to `self` only and records no pair, so no stay or exit follows from it. `self` takes side
// A, which makes event.b the other collider, and a given collision is passed on unchanged.
void ContactTracker2D::Inject(Message kind, Collider2D& self, const Ref<Collider2D>& other,
                              const Collision2D* collision) {
    Event event;
    event.kind = kind;
    event.collision = collision != nullptr;
    event.a = RefTo(self);
    event.b = other;
    Collider2D* o = other.Get();
    DeliverSide(self, o != nullptr ? *o : self, event, true, collision);
}

std::vector<Ref<MonoBehaviour>>& ContactTracker2D::Receivers(Collider2D& self, const Ref<Rigidbody2D>& body,
                                                             Message kind) {
    GameObject* objects[2] = {self.owner(), nullptr};
    // A collider on a child object also reports to its body's object; when the two are the same
    // object, it is listed once.
    if (Rigidbody2D* rb = body.Get(); rb != nullptr && rb->owner() != self.owner()) objects[1] = rb->owner();
    // One list per nesting depth, so a delivery started by a receiver does not overwrite the list
    // being walked. The outer delivery holds a reference to its list, so the pool must not move
    // its elements when it grows.
    if (_receiverPool.size() <= static_cast<std::size_t>(_deliverDepth)) _receiverPool.emplace_back();
    std::vector<Ref<MonoBehaviour>>& receivers = _receiverPool[static_cast<std::size_t>(_deliverDepth)];
    receivers.clear();
    for (GameObject* object : objects) {
        if (object == nullptr || !object->activeInHierarchy() || object->IsPendingDestroy()) continue;
        for (Component* component : object->components()) {
            if (!component->GetType().Overrides(kind) || component->IsPendingDestroy()) continue;
            // The cast relies on only MonoBehaviour types overriding these messages, which the
            // check above has established for this kind.
            receivers.emplace_back(static_cast<MonoBehaviour*>(component));
        }
    }
    return receivers;
}

// Describes the contact as `self` sees it: `collider` is the partner and `otherCollider` is self.
// With self moving at (3, 0) and the partner at (1, 0), the relative velocity is (2, 0).
Collision2D ContactTracker2D::CollisionFor(Collider2D& self, Collider2D& other, const Ref<Rigidbody2D>& body,
                                           const Event& event, bool sideA) const {
    Collision2D collision;
    collision.collider = sideA ? event.b : event.a;
    collision.otherCollider = RefTo(self);
    if (&other != &self) collision.rigidbody = BodyOf(other);
    collision.otherRigidbody = body;
    const b2Vec2 mine = sideA ? event.velocityA : event.velocityB;
    const b2Vec2 theirs = sideA ? event.velocityB : event.velocityA;
    collision.relativeVelocity = FromB2(mine - theirs);
    for (ContactPoint2D point : event.points) {
        // Stored normals run from a to b. They are turned for side A, so each side receives
        // normals pointing towards itself; `point` is a copy, so the event stays intact for side
        // B.
        if (sideA) point.normal = Vector2(-point.normal.x, -point.normal.y);
        collision.contacts.push_back(point);
    }
    return collision;
}

void ContactTracker2D::DeliverSide(Collider2D& self, Collider2D& other, const Event& event, bool sideA,
                                   const Collision2D* given) {
    const Ref<Collider2D> otherRef = sideA ? event.b : event.a;
    const Ref<Rigidbody2D> body = BodyOf(self);
    std::vector<Ref<MonoBehaviour>>& receivers = Receivers(self, body, event.kind);
    // Leaves before building the collision, whose contact list would be copied for nobody.
    if (receivers.empty()) return;
    Collision2D collision;
    if (given != nullptr) {
        collision = *given;
    } else if (event.collision) {
        collision = CollisionFor(self, other, body, event, sideA);
    }
    // Raised only after this level's list is chosen, so nested deliveries take the next one. The
    // guard lowers it again however the loop ends.
    ++_deliverDepth;
    struct DepthGuard {
        int& depth;
        ~DepthGuard() { --depth; }
    } guard{_deliverDepth};
    for (std::size_t i = 0; i < receivers.size(); ++i) {
        MonoBehaviour* receiver = receivers[i].Get();
        // Checked again for each receiver, since an earlier one may have destroyed or deactivated
        // it after the list was made.
        if (receiver == nullptr || receiver->IsPendingDestroy() || !receiver->owner()->activeInHierarchy())
            continue;
        GuardedCall(*receiver, [&] { Send(*receiver, event.kind, otherRef, collision); });
    }
}

// Only gathers the exits; the caller sends them. Proxies are compared by address, so this must run
// before a proxy is freed. A pair whose two sides are both being removed gives one exit, as it is
// gone by the second search.
void ContactTracker2D::RemovePairsOf(const ColliderProxy2D* proxy, std::vector<Event>& exits) {
    for (const bool collisions : {true, false}) {
        Pairs& pairs = collisions ? _contacts : _triggers;
        for (auto it = pairs.begin(); it != pairs.end();) {
            if (it->second.a != proxy && it->second.b != proxy) {
                ++it;
                continue;
            }
            Event event;
            event.a = it->second.ra;
            event.b = it->second.rb;
            event.key = it->first;
            event.collision = collisions;
            event.kind = collisions ? Message::OnCollisionExit2D : Message::OnTriggerExit2D;
            exits.push_back(std::move(event));
            it = EndPair(pairs, it);
        }
    }
}

void ContactTracker2D::ExitPairsOf(std::span<ColliderProxy2D* const> proxies) {
    // A list per nesting depth (an exit's receiver may disable another collider), kept between calls.
    if (_exitDepth == _exitLists.size()) _exitLists.push_back(std::make_unique<std::vector<Event>>());
    std::vector<Event>& exits = *_exitLists[_exitDepth];
    exits.clear();
    for (const ColliderProxy2D* proxy : proxies) RemovePairsOf(proxy, exits);
    if (exits.empty()) return;
    // Keys are unique within each kind, so the order is total and an unstable sort (no buffer) gives it.
    std::sort(exits.begin(), exits.end(), [](const Event& x, const Event& y) {
        // Collision exits come before trigger exits, as in a step.
        if (x.collision != y.collision) return x.collision;
        return x.key < y.key;
    });
    // The depth is raised only around delivery, since gathering runs no receivers. A nested call
    // then uses its own list, and this one's reference holds because the lists are allocated
    // separately.
    struct Depth {
        std::size_t& depth;
        explicit Depth(std::size_t& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } depth(_exitDepth);
    // These pairs have already left their maps; Deliver lets exits through without looking them
    // up.
    for (const Event& event : exits) Deliver(event);
    exits.clear();
}

}  // namespace eng::detail
