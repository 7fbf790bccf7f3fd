/*
 * Mirrors the engine's 2D colliders and rigidbodies into a Box2D world and carries the result of
 * each step back to their transforms. Component notifications create or retire a proxy, link
 * colliders to the nearest rigidbody above them and queue what has changed. Step calls Sync before
 * solving, turns requested moves into velocities, runs the solver, writes the poses back and then
 * lets the contacts follow. The worlds share one settings object and one list, which the single
 * transform listener walks to tell them of a change.
 */
#include "engine/physics2d/internal/World2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Rigidbody2D.h"

namespace eng::detail {
namespace {

StaticState<Settings2D> g_settings;
// Not owned: a world enters itself in its constructor and leaves in its destructor.
std::vector<World2D*> g_worlds;

// Relies on the transform being the first component of its object; the cast is unchecked.
Transform* TransformOf(const Component& component) {
    return static_cast<Transform*>(component.owner()->components().front());
}

b2Vec2 ToB2(const Vector2& v) { return {v.x, v.y}; }
Vector2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }

// The transform listener: every world looks for what sits on the changed transform.
void NoteTransformChanged2D(Transform& transform) {
    for (World2D* world : g_worlds) world->OnTransformChanged(transform);
}

}  // namespace

Settings2D& Settings() { return *g_settings; }

World2D* WorldOf(const Engine& engine) {
    for (World2D* world : g_worlds) {
        if (&world->engine() == &engine) return world;
    }
    return nullptr;
}

World2D* CurrentWorld2D() {
    Engine* engine = Engine::currentOrNull();
    return engine != nullptr ? WorldOf(*engine) : nullptr;
}

// ---- body proxies ----

void BodyProxy2D::ApplySettings() {
    const RigidbodyType2D type = rb->bodyType();
    body->SetType(type == RigidbodyType2D::Dynamic     ? b2_dynamicBody
                  : type == RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                       : b2_staticBody);
    body->SetGravityScale(rb->gravityScale());
    body->SetLinearDamping(rb->drag());
    body->SetAngularDamping(rb->angularDrag());
    body->SetFixedRotation(rb->freezeRotation());
    body->SetEnabled(rb->simulated());
    // Changing the type or the fixed rotation makes Box2D recompute the mass from the fixtures,
    // which drops what ApplyMass had set.
    massDirty = true;
}

// Takes the centre and inertia from the fixtures and scales them to the rigidbody's mass: fixtures
// of mass 4 and inertia 2 under a mass of 10 give inertia 5. Box2D reads and writes inertia about
// the body's origin, so plain scaling holds.
void BodyProxy2D::ApplyMass() {
    massDirty = false;
    if (body->GetType() != b2_dynamicBody) return;
    b2MassData data;
    body->ResetMassData();
    body->GetMassData(&data);
    // The floor matters because Box2D replaces a mass of zero or less with 1.
    const float mass = std::max(rb->mass(), 1e-4f);
    if (data.mass > 0.0f) {
        data.I *= mass / data.mass;
    } else {
        // Without mass from the fixtures there is no shape to derive a centre or inertia from;
        // with zero inertia, torques do not turn the body.
        data.center.SetZero();
        data.I = 0.0f;
    }
    data.mass = mass;
    if (rb->freezeRotation()) data.I = 0.0f;
    body->SetMassData(&data);
}

// ---- world ----

World2D::World2D(Engine& engine)
    : _engine(engine), _settings(Settings()), _world(std::make_unique<b2World>(Settings().gravity)) {
    _world->SetAllowSleeping(false);
    _world->SetContactFilter(this);
    b2BodyDef def;
    // A default definition makes a static body at the origin, which serves colliders that have no
    // rigidbody.
    _ground = _world->CreateBody(&def);
    g_worlds.push_back(this);
    Transform::SetChangeListener(&NoteTransformChanged2D);
}

World2D::~World2D() {
    std::erase(g_worlds, this);
    // The listener is shared by the worlds, so it is cleared with the last one.
    if (g_worlds.empty()) Transform::SetChangeListener(nullptr);
    // The engine's objects may be gone already: only solver state is freed here.
    _world.reset();
}

// Refusing sensors means Box2D creates no contacts for them, so triggers cannot be read from its
// contact list. A fixture without a proxy collides with any other non-sensor.
bool World2D::ShouldCollide(b2Fixture* a, b2Fixture* b) {
    if (a->IsSensor() || b->IsSensor()) return false;
    auto* pa = reinterpret_cast<ColliderProxy2D*>(a->GetUserData().pointer);
    auto* pb = reinterpret_cast<ColliderProxy2D*>(b->GetUserData().pointer);
    if (pa == nullptr || pb == nullptr) return true;
    // Reads just the first collider's row, so the answer is independent of fixture order as long
    // as the matrix is kept symmetric.
    return !_settings.Ignores(pa->layer, pb->layer);
}

void World2D::OnComponentEnabled(Component& component) {
    if (auto* collider = dynamic_cast<Collider2D*>(&component)) {
        AddCollider(*collider);
    } else if (auto* rb = dynamic_cast<Rigidbody2D*>(&component)) {
        AddBody(*rb);
    }
}

void World2D::OnComponentDisabled(Component& component) {
    if (auto* collider = dynamic_cast<Collider2D*>(&component)) {
        RemoveCollider(*collider);
    } else if (auto* rb = dynamic_cast<Rigidbody2D*>(&component)) {
        RemoveBody(*rb);
    }
}

void World2D::OnParentChanged(Transform& /*transform*/) { _structureDirty = true; }

void World2D::OnObjectDestroying(Object& object) {
    if (auto* transform = dynamic_cast<Transform*>(&object)) {
        // A replaced transform hands what sits on it to its successor.
        Transform* successor = TransformOf(*transform);
        // TransformOf returns whatever stands first now, so a different transform there means this
        // one has been replaced.
        if (successor != transform) _watched.HandOver(*transform, *successor);
    } else if (auto* collider = dynamic_cast<Collider2D*>(&object)) {
        if (collider->proxy() != nullptr) RemoveCollider(*collider);
    } else if (auto* rb = dynamic_cast<Rigidbody2D*>(&object)) {
        if (rb->proxy() != nullptr) RemoveBody(*rb);
    }
}

// ---- colliders and bodies joining and leaving ----

namespace {

// A proxy as a new one is, with the storage of its lists kept.
void Reset(ColliderProxy2D& proxy) {
    std::vector<b2Fixture*> fixtures = std::move(proxy.fixtures);
    std::vector<Piece2D> pieces = std::move(proxy.pieces);
    std::vector<int> homeIds = std::move(proxy.homeIds);
    fixtures.clear();
    pieces.clear();
    homeIds.clear();
    // Returns the other fields to their defaults, so a reused proxy carries over no body, layer or
    // queued flag.
    proxy = ColliderProxy2D{};
    proxy.fixtures = std::move(fixtures);
    proxy.pieces = std::move(pieces);
    proxy.homeIds = std::move(homeIds);
}

void Reset(BodyProxy2D& proxy) { proxy = BodyProxy2D{}; }

template <class P>
std::unique_ptr<P> TakeSpare(std::vector<std::unique_ptr<P>>& spares) {
    if (spares.empty()) return std::make_unique<P>();
    std::unique_ptr<P> proxy = std::move(spares.back());
    spares.pop_back();
    return proxy;
}

// Moves the proxy out of the live list onto the spares, reset.
template <class P>
void KeepSpare(std::vector<std::unique_ptr<P>>& live, const P* proxy,
               std::vector<std::unique_ptr<P>>& spares) {
    const auto at = std::find_if(live.begin(), live.end(),
                                 [proxy](const std::unique_ptr<P>& p) { return p.get() == proxy; });
    if (at == live.end()) return;
    std::unique_ptr<P> kept = std::move(*at);
    // Erasing in place keeps the order, which the binary search in AddCollider needs. The proxy's
    // memory lives on as a spare, so pointers to it must be dropped before this call.
    live.erase(at);
    Reset(*kept);
    spares.push_back(std::move(kept));
}

}  // namespace

void World2D::AddCollider(Collider2D& collider) {
    if (collider.proxy() != nullptr) return;
    std::unique_ptr<ColliderProxy2D> proxy = TakeSpare(_spareColliders);
    proxy->collider = &collider;
    proxy->world = this;
    proxy->id = collider.GetInstanceID();
    proxy->layer = collider.owner()->layer();
    proxy->body = FindBody(collider);
    // The raw pointers handed out here stay valid when the owning pointer moves into `_colliders`
    // below.
    collider.SetProxy(proxy.get());
    _watched.Watch(*TransformOf(collider)).colliders.push_back(proxy.get());
    QueueCollider(*proxy);  // no fixtures yet
    // Creation order keeps every scan deterministic.
    auto at = std::lower_bound(_colliders.begin(), _colliders.end(), proxy->id,
                               [](const std::unique_ptr<ColliderProxy2D>& p, int id) { return p->id < id; });
    _colliders.insert(at, std::move(proxy));
}

void World2D::RemoveCollider(Collider2D& collider) {
    ColliderProxy2D* proxy = collider.proxy();
    if (proxy == nullptr) return;
    ExitPairsOf(std::span<ColliderProxy2D* const>(&proxy, 1));
    // Read again in case the collider lost its proxy during ExitPairsOf; the old pointer could by
    // then name a spare.
    proxy = collider.proxy();
    if (proxy == nullptr) return;
    DestroyFixtures(*proxy);
    if (proxy->body != nullptr) {
        proxy->body->massDirty = true;
        QueueBody(*proxy->body);
    }
    collider.SetProxy(nullptr);
    // The dirty list holds raw pointers, so the proxy has to leave it before being recycled.
    if (proxy->queued) std::erase(_dirtyColliders, proxy);
    if (TransformWatch2D::Entry* watched = _watched.Find(*TransformOf(collider))) {
        std::erase(watched->colliders, proxy);
        _watched.Unwatch(*watched);
    }
    KeepSpare(_colliders, proxy, _spareColliders);
}

// Starts the solver body from the transform's pose and the velocity kept on the component,
// converting degrees to radians. The proxy is set before ReassignBodies runs, because FindBody
// passes over rigidbodies without one.
void World2D::AddBody(Rigidbody2D& rb) {
    if (rb.proxy() != nullptr) return;
    std::unique_ptr<BodyProxy2D> proxy = TakeSpare(_spareBodies);
    proxy->rb = &rb;
    proxy->world = this;
    Transform* t = TransformOf(rb);
    b2BodyDef def;
    def.position = ToB2(Vector2(t->position()));
    def.angle = t->eulerAngles().z * Mathf::Deg2Rad;
    def.linearVelocity = ToB2(rb._velocity);
    def.angularVelocity = rb._angularVelocity * Mathf::Deg2Rad;
    proxy->body = _world->CreateBody(&def);
    // The pose was just read, so it should not count as a later change of the transform.
    proxy->seenChange = t->changeCount();
    rb.SetProxy(proxy.get());
    proxy->ApplySettings();
    _watched.Watch(*t).bodies.push_back(proxy.get());
    BodyProxy2D& added = *proxy;
    _bodies.push_back(std::move(proxy));
    // Only the colliders below the new body can join it.
    QueueBody(added);
    ReassignBodies(*t, nullptr);
}

void World2D::RemoveBody(Rigidbody2D& rb) {
    BodyProxy2D* proxy = rb.proxy();
    if (proxy == nullptr) return;
    // Its colliders, all at or below it, join the next body up or the ground.
    rb.SetProxy(nullptr);
    // Has to come before DestroyBody, while the fixtures still have a body to be removed from.
    ReassignBodies(*TransformOf(rb), proxy);
    const b2Vec2 v = proxy->body->GetLinearVelocity();
    // Kept on the component, so AddBody can resume with the same motion when the rigidbody is
    // enabled again.
    rb._velocity = FromB2(v);
    rb._angularVelocity = proxy->body->GetAngularVelocity() * Mathf::Rad2Deg;
    _world->DestroyBody(proxy->body);
    if (proxy->queued) std::erase(_dirtyBodies, proxy);
    if (TransformWatch2D::Entry* watched = _watched.Find(*TransformOf(rb))) {
        std::erase(watched->bodies, proxy);
        _watched.Unwatch(*watched);
    }
    KeepSpare(_bodies, proxy, _spareBodies);
}

// Walks the whole subtree but touches just the colliders whose nearest body differs. If a parent
// and its child both have a rigidbody, removing the parent's leaves the child's colliders alone.
void World2D::ReassignBodies(Transform& root, const BodyProxy2D* removed) {
    if (TransformWatch2D::Entry* found = _watched.Find(root)) {
        for (ColliderProxy2D* c : found->colliders) {
            BodyProxy2D* body = FindBody(*c->collider);
            if (body == c->body) continue;
            // A Box2D fixture cannot move to another body, so the old ones go and the collider is
            // queued for new ones.
            DestroyFixtures(*c);
            // The removed body is about to be destroyed, so its mass needs no update.
            if (c->body != nullptr && c->body != removed) {
                c->body->massDirty = true;
                QueueBody(*c->body);
            }
            c->body = body;
            // The largest 64-bit value does not match a real change count, so the transform's pose
            // reads as not yet seen.
            c->seenChange = ~std::uint64_t{0};
            QueueCollider(*c);
            if (body != nullptr) {
                body->massDirty = true;
                QueueBody(*body);
            }
        }
    }
    for (Transform* child : root.children()) ReassignBodies(*child, removed);
}

// Colliders on static bodies belong in the static ray index and others do not, so a type change
// can move them between the two.
void World2D::OnBodyTypeChanged(BodyProxy2D& body) {
    for (auto& c : _colliders) {
        if (c->body == &body) QueueCollider(*c);
    }
}

// Climbs from the collider's own object, and the nearest rigidbody with a proxy wins; disabled
// ones are passed over. Null means the ground.
BodyProxy2D* World2D::FindBody(Collider2D& collider) const {
    for (Transform* t = TransformOf(collider); t != nullptr; t = t->parentUnchecked()) {
        for (Component* component : t->owner()->components()) {
            if (auto* rb = dynamic_cast<Rigidbody2D*>(component)) {
                if (rb->proxy() != nullptr) return rb->proxy();
            }
        }
    }
    return nullptr;
}

// ---- step ----

void World2D::Step(float dt) {
    // Runs even when `dt` is zero, so pending changes still reach the solver; the early return
    // also protects the divisions by `dt` in BeginMoves.
    Sync();
    if (dt <= 0.0f) return;
    BeginMoves(dt);
    _world->Step(dt, 8, 3);
    _extentDirty = true;
    WriteBackPoses();
    // The transforms already hold the new poses when the contacts are handled.
    _contacts.AfterStep(*_world, _colliders);
}

// Requested moves become the velocity that covers the distance in one step: from x = 1 to 2 in
// 0.02 seconds is 50 units per second. The body's own velocity is saved for WriteBackPoses to
// restore.
void World2D::BeginMoves(float dt) {
    for (auto& b : _bodies) {
        if (b->hasMove) {
            b->savedVelocity = b->body->GetLinearVelocity();
            b->body->SetLinearVelocity((1.0f / dt) * (b->moveTarget - b->body->GetPosition()));
        }
        if (b->hasRotate) {
            b->savedAngular = b->body->GetAngularVelocity();
            // The difference is not wrapped, so a target a full turn away makes the body spin that
            // turn.
            b->body->SetAngularVelocity((b->rotateTarget - b->body->GetAngle()) / dt);
        }
    }
}

void World2D::WriteBackPoses() {
    for (auto& b : _bodies) {
        if (b->hasMove || b->hasRotate) {
            // Contacts or damping can leave the body short of its target, so it is placed there
            // exactly. If just one of position and angle was requested, the other comes from the
            // solver.
            const b2Vec2 p = b->hasMove ? b->moveTarget : b->body->GetPosition();
            const float a = b->hasRotate ? b->rotateTarget : b->body->GetAngle();
            b->body->SetTransform(p, a);
            if (b->hasMove) b->body->SetLinearVelocity(b->savedVelocity);
            if (b->hasRotate) b->body->SetAngularVelocity(b->savedAngular);
            b->hasMove = false;
            b->hasRotate = false;
        }
        if (b->body->GetType() == b2_staticBody || !b->body->IsEnabled()) continue;
        Transform* t = TransformOf(*b->rb);
        const b2Vec2 p = b->body->GetPosition();
        const Vector3 position = t->position();
        // Writing just on a difference spares resting bodies a change notification; z is kept, as
        // the solver has none.
        if (position.x != p.x || position.y != p.y) t->SetPosition(Vector3(p.x, p.y, position.z));
        const float degrees = b->body->GetAngle() * Mathf::Rad2Deg;
        Vector3 euler = t->eulerAngles();
        // The solver's angle can run past a full turn, so angles are compared modulo 360: 370 and
        // 10 count as equal.
        if (std::fabs(Mathf::DeltaAngle(euler.z, degrees)) > 1e-4f) {
            euler.z = degrees;
            t->SetEulerAngles(euler);
        }
        // Taken after the writes above, so the step's own changes are not mistaken for a move from
        // outside.
        b->seenChange = t->changeCount();
    }
}

}  // namespace eng::detail
