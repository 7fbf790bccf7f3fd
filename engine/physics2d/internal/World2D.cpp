#include "engine/physics2d/internal/World2D.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Dispatch.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/StaticState.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics2d/internal/Decompose2D.h"

namespace eng::detail {
namespace {

StaticState<Settings2D> g_settings;
std::vector<World2D*> g_worlds;

constexpr float kTouch = 1e-5f;

Transform* TransformOf(const Component& component) {
    return static_cast<Transform*>(component.owner()->components().front());
}

b2Vec2 ToB2(const Vector2& v) { return {v.x, v.y}; }
Vector2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }

std::uint64_t PairKey(int a, int b) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
}

bool SamePieces(const std::vector<Piece2D>& a, const std::vector<Piece2D>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].kind != b[i].kind || a[i].count != b[i].count ||
            std::fabs(a[i].radius - b[i].radius) > 1e-5f)
            return false;
        for (int k = 0; k < a[i].count; ++k) {
            if (std::fabs(a[i].v[k].x - b[i].v[k].x) > 1e-5f || std::fabs(a[i].v[k].y - b[i].v[k].y) > 1e-5f)
                return false;
        }
    }
    return true;
}

void SetProxy(b2DistanceProxy& proxy, const Piece2D& piece) {
    proxy.Set(piece.v, piece.count, piece.kind == Piece2D::Kind::Circle ? piece.radius : 0.0f);
}

float PieceDistance(const Piece2D& a, const b2Transform& xa, const Piece2D& b, const b2Transform& xb,
                    b2DistanceOutput* out = nullptr) {
    b2DistanceInput input;
    SetProxy(input.proxyA, a);
    SetProxy(input.proxyB, b);
    input.transformA = xa;
    input.transformB = xb;
    input.useRadii = true;
    b2SimplexCache cache;
    cache.count = 0;
    b2DistanceOutput output;
    b2Distance(&output, &cache, &input);
    if (out != nullptr) *out = output;
    return output.distance;
}

// The point on piece a nearest to b, on a's surface (core distances, then a's radius).
b2Vec2 ContactPoint(const Piece2D& a, const b2Transform& xa, const Piece2D& b, const b2Transform& xb) {
    b2DistanceInput input;
    SetProxy(input.proxyA, a);
    SetProxy(input.proxyB, b);
    input.transformA = xa;
    input.transformB = xb;
    input.useRadii = false;
    b2SimplexCache cache;
    cache.count = 0;
    b2DistanceOutput output;
    b2Distance(&output, &cache, &input);
    const float ra = a.kind == Piece2D::Kind::Circle ? a.radius : 0.0f;
    if (ra > 0.0f && output.distance > b2_epsilon) {
        b2Vec2 n = output.pointB - output.pointA;
        n.Normalize();
        return output.pointA + ra * n;
    }
    return output.pointA;
}

class PointCollector : public b2QueryCallback {
public:
    explicit PointCollector(std::vector<ColliderProxy2D*>& out, std::uint32_t stamp)
        : _out(out), _stamp(stamp) {}
    bool ReportFixture(b2Fixture* fixture) override {
        auto* proxy = reinterpret_cast<ColliderProxy2D*>(fixture->GetUserData().pointer);
        if (proxy != nullptr && proxy->stamp != _stamp) {
            proxy->stamp = _stamp;
            _out.push_back(proxy);
        }
        return true;
    }

private:
    std::vector<ColliderProxy2D*>& _out;
    std::uint32_t _stamp;
};

bool ByCreation(const ColliderProxy2D* a, const ColliderProxy2D* b) { return a->id < b->id; }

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

namespace {

// The transform listener: every world looks for what sits on the changed transform.
void NoteTransformChanged2D(Transform& transform) {
    for (World2D* world : g_worlds) world->OnTransformChanged(transform);
}

}  // namespace

// ---- proxies ----

bool BodyProxy2D::nonStatic() const { return rb->bodyType() != RigidbodyType2D::Static && rb->simulated(); }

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
    massDirty = true;
}

void BodyProxy2D::ApplyMass() {
    massDirty = false;
    if (body->GetType() != b2_dynamicBody) return;
    b2MassData data;
    body->ResetMassData();
    body->GetMassData(&data);
    const float mass = std::max(rb->mass(), 1e-4f);
    if (data.mass > 0.0f) {
        data.I *= mass / data.mass;
    } else {
        data.center.SetZero();
        data.I = 0.0f;
    }
    data.mass = mass;
    if (rb->freezeRotation()) data.I = 0.0f;
    body->SetMassData(&data);
}

bool ColliderProxy2D::trigger() const { return collider->isTrigger(); }

bool ColliderProxy2D::eligible() const {
    if (fixtures.empty() || (body != nullptr && !body->rb->simulated())) return false;
    if (!collider->enabled()) return false;
    // A collider with a proxy is alive: the world drops the proxy before the collider goes.
    if (!collider->owner()->activeInHierarchyUnchecked()) return false;
    return body == nullptr || body->rb->simulated();
}

b2Transform ColliderProxy2D::xf() const { return host->GetTransform(); }

// ---- world ----

World2D::World2D(Engine& engine) : _engine(engine), _world(std::make_unique<b2World>(Settings().gravity)) {
    _world->SetAllowSleeping(false);
    _world->SetContactFilter(this);
    b2BodyDef def;
    _ground = _world->CreateBody(&def);
    g_worlds.push_back(this);
    Transform::SetChangeListener(&NoteTransformChanged2D);
    _staticGrid.SetRenumber([](ColliderProxy2D& proxy, int index, int id) {
        proxy.homeIds[static_cast<std::size_t>(index)] = id;
    });
}

World2D::~World2D() {
    std::erase(g_worlds, this);
    if (g_worlds.empty()) Transform::SetChangeListener(nullptr);
    // The engine's objects may be gone already: only solver state is freed here.
    _world.reset();
}

bool World2D::ShouldCollide(b2Fixture* a, b2Fixture* b) {
    if (a->IsSensor() || b->IsSensor()) return false;
    auto* pa = reinterpret_cast<ColliderProxy2D*>(a->GetUserData().pointer);
    auto* pb = reinterpret_cast<ColliderProxy2D*>(b->GetUserData().pointer);
    if (pa == nullptr || pb == nullptr) return true;
    return (Settings().ignore[pa->layer & 31] & (1u << (pb->layer & 31))) == 0;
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
        if (successor == transform) return;
        if (Watched* watched = WatchedAt(*transform)) {
            transform->SetListenerSlot(0);
            const std::uint32_t slot = static_cast<std::uint32_t>(watched - _watched.data()) + 1;
            watched->transform = successor;
            successor->SetListenerSlot(slot);
        }
    } else if (auto* collider = dynamic_cast<Collider2D*>(&object)) {
        if (collider->proxy() != nullptr) RemoveCollider(*collider);
    } else if (auto* rb = dynamic_cast<Rigidbody2D*>(&object)) {
        if (rb->proxy() != nullptr) RemoveBody(*rb);
    }
}

void World2D::AddCollider(Collider2D& collider) {
    if (collider.proxy() != nullptr) return;
    auto proxy = std::make_unique<ColliderProxy2D>();
    proxy->collider = &collider;
    proxy->world = this;
    proxy->id = collider.GetInstanceID();
    proxy->layer = collider.owner()->layer();
    proxy->body = FindBody(collider);
    collider.SetProxy(proxy.get());
    Watch(*TransformOf(collider)).colliders.push_back(proxy.get());
    QueueCollider(*proxy);  // no fixtures yet
    // Creation order keeps every scan deterministic.
    auto at = std::lower_bound(_colliders.begin(), _colliders.end(), proxy->id,
                               [](const std::unique_ptr<ColliderProxy2D>& p, int id) { return p->id < id; });
    _colliders.insert(at, std::move(proxy));
}

void World2D::RemoveCollider(Collider2D& collider) {
    ColliderProxy2D* proxy = collider.proxy();
    if (proxy == nullptr) return;
    ExitPairsOf({proxy});
    proxy = collider.proxy();
    if (proxy == nullptr) return;
    DestroyFixtures(*proxy);
    if (proxy->body != nullptr) {
        proxy->body->massDirty = true;
        QueueBody(*proxy->body);
    }
    collider.SetProxy(nullptr);
    if (proxy->queued) std::erase(_dirtyColliders, proxy);
    if (Watched* watched = WatchedAt(*TransformOf(collider))) {
        std::erase(watched->colliders, proxy);
        Unwatch(*watched);
    }
    std::erase_if(_colliders,
                  [proxy](const std::unique_ptr<ColliderProxy2D>& p) { return p.get() == proxy; });
}

void World2D::AddBody(Rigidbody2D& rb) {
    if (rb.proxy() != nullptr) return;
    auto proxy = std::make_unique<BodyProxy2D>();
    proxy->rb = &rb;
    proxy->world = this;
    Transform* t = TransformOf(rb);
    b2BodyDef def;
    def.position = ToB2(Vector2(t->position()));
    def.angle = t->eulerAngles().z * Mathf::Deg2Rad;
    def.linearVelocity = ToB2(rb._velocity);
    def.angularVelocity = rb._angularVelocity * Mathf::Deg2Rad;
    proxy->body = _world->CreateBody(&def);
    proxy->seenChange = t->changeCount();
    rb.SetProxy(proxy.get());
    proxy->ApplySettings();
    Watch(*t).bodies.push_back(proxy.get());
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
    ReassignBodies(*TransformOf(rb), proxy);
    const b2Vec2 v = proxy->body->GetLinearVelocity();
    rb._velocity = FromB2(v);
    rb._angularVelocity = proxy->body->GetAngularVelocity() * Mathf::Rad2Deg;
    _world->DestroyBody(proxy->body);
    if (proxy->queued) std::erase(_dirtyBodies, proxy);
    if (Watched* watched = WatchedAt(*TransformOf(rb))) {
        std::erase(watched->bodies, proxy);
        Unwatch(*watched);
    }
    std::erase_if(_bodies, [proxy](const std::unique_ptr<BodyProxy2D>& p) { return p.get() == proxy; });
}

void World2D::ReassignBodies(Transform& root, const BodyProxy2D* removed) {
    if (Watched* found = WatchedAt(root)) {
        for (ColliderProxy2D* c : found->colliders) {
            BodyProxy2D* body = FindBody(*c->collider);
            if (body == c->body) continue;
            DestroyFixtures(*c);
            if (c->body != nullptr && c->body != removed) {
                c->body->massDirty = true;
                QueueBody(*c->body);
            }
            c->body = body;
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

void World2D::OnBodyTypeChanged(BodyProxy2D& body) {
    for (auto& c : _colliders) {
        if (c->body == &body) QueueCollider(*c);
    }
}

void World2D::CountMover(int layer, int delta) {
    int& count = _moverLayerCount[layer & 31];
    count += delta;
    if (count > 0) {
        _moverLayers |= 1u << (layer & 31);
    } else {
        _moverLayers &= ~(1u << (layer & 31));
    }
}

void World2D::UpdateStaleMovers() {
    for (ColliderProxy2D* proxy : _staleMovers) {
        proxy->moverStale = false;
        // A collider between two shapes keeps its old boxes until the new shape is placed.
        if (proxy->home != ColliderProxy2D::Home::Mover || proxy->host == nullptr ||
            proxy->homeIds.size() != proxy->fixtures.size())
            continue;
        const b2Transform xf = proxy->host->GetTransform();
        for (std::size_t k = 0; k < proxy->fixtures.size(); ++k) {
            b2AABB box;
            proxy->fixtures[k]->GetShape()->ComputeAABB(&box, xf, 0);
            _moverTree.MoveProxy(proxy->homeIds[k], box, b2Vec2_zero);
        }
    }
    _staleMovers.clear();
}

void World2D::Unplace(ColliderProxy2D& proxy) {
    if (proxy.home == ColliderProxy2D::Home::Static) {
        for (const int id : proxy.homeIds) _staticGrid.Remove(id);
    } else if (proxy.home == ColliderProxy2D::Home::Mover) {
        for (const int id : proxy.homeIds) _moverTree.DestroyProxy(id);
        CountMover(proxy.homeLayer, -1);
        if (proxy.moverStale) {
            proxy.moverStale = false;
            std::erase(_staleMovers, &proxy);
        }
    }
    proxy.home = ColliderProxy2D::Home::None;
    proxy.homeIds.clear();
}

void World2D::Place(ColliderProxy2D& proxy) {
    using Home = ColliderProxy2D::Home;
    if (proxy.fixtures.empty()) {
        Unplace(proxy);
        return;
    }
    const Home home = proxy.body == nullptr || proxy.body->rb->bodyType() == RigidbodyType2D::Static
                          ? Home::Static
                          : Home::Mover;
    if (proxy.home != home || proxy.homeIds.size() != proxy.fixtures.size()) Unplace(proxy);
    const bool fresh = proxy.home == Home::None;
    if (fresh) proxy.homeIds.resize(proxy.fixtures.size());
    proxy.home = home;
    if (home == Home::Mover && !fresh) {
        // Moving colliders move often and are looked up rarely: their tree catches up before a ray
        // walks it.
        if (!proxy.moverStale) {
            proxy.moverStale = true;
            _staleMovers.push_back(&proxy);
        }
    } else {
        const b2Transform xf = proxy.host->GetTransform();
        for (std::size_t k = 0; k < proxy.fixtures.size(); ++k) {
            b2Fixture* fixture = proxy.fixtures[k];
            b2AABB box;
            fixture->GetShape()->ComputeAABB(&box, xf, 0);
            int& id = proxy.homeIds[k];
            if (home == Home::Static) {
                id = fresh ? _staticGrid.Add(fixture, &proxy, static_cast<int>(k), box, proxy.layer)
                           : _staticGrid.Update(id, fixture, box, proxy.layer);
            } else {
                id = _moverTree.CreateProxy(box, &proxy);
            }
        }
    }
    if (home != Home::Mover) return;
    if (fresh) {
        proxy.homeLayer = proxy.layer;
        CountMover(proxy.homeLayer, 1);
    } else if (proxy.homeLayer != proxy.layer) {
        CountMover(proxy.homeLayer, -1);
        proxy.homeLayer = proxy.layer;
        CountMover(proxy.homeLayer, 1);
    }
}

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

void World2D::DestroyFixtures(ColliderProxy2D& proxy, bool keepHome) {
    _extentDirty = true;
    if (!keepHome) {
        Unplace(proxy);
    } else if (proxy.home == ColliderProxy2D::Home::Static) {
        for (const int id : proxy.homeIds) _staticGrid.Detach(id);
    }
    for (b2Fixture* fixture : proxy.fixtures) proxy.host->DestroyFixture(fixture);
    proxy.fixtures.clear();
    proxy.pieces.clear();
    proxy.host = nullptr;
}

void World2D::Rebuild(ColliderProxy2D& proxy, bool force) {
    Collider2D& collider = *proxy.collider;
    Transform* t = TransformOf(collider);
    b2Body* host = proxy.body != nullptr ? proxy.body->body : _ground;
    const b2Transform frame = host->GetTransform();
    collider.FillLocalShape(_shapeScratch);
    const LocalShape2D& shape = _shapeScratch;
    const Vector3 scale = t->lossyScale();
    proxy.scale = scale;
    const bool warn = proxy.shapeDirty || force;

    auto toBody = [&](const Vector2& local) {
        const Vector3 w = t->TransformPoint(Vector3(local.x, local.y, 0.0f));
        return b2MulT(frame, b2Vec2(w.x, w.y));
    };
    std::vector<Piece2D>& pieces = _piecesScratch;
    pieces.clear();
    const char* problem = nullptr;
    switch (shape.kind) {
        case LocalShape2D::Kind::None:
            break;
        case LocalShape2D::Kind::Circle: {
            const float r = shape.radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
            const b2Vec2 c = toBody(shape.center);
            if (!std::isfinite(r) || !std::isfinite(c.x) || !std::isfinite(c.y)) {
                problem = "has a non-finite size or position";
            } else if (r <= 0.0f) {
                problem = "has radius 0";
            } else {
                Piece2D piece;
                piece.kind = Piece2D::Kind::Circle;
                piece.v[0] = c;
                piece.count = 1;
                piece.radius = r;
                pieces.push_back(piece);
            }
            break;
        }
        case LocalShape2D::Kind::Box:
        case LocalShape2D::Kind::Polygon: {
            for (const std::vector<Vector2>& path : shape.paths) {
                std::vector<Vector2>& outline = _outlineScratch;
                outline.clear();
                for (const Vector2& p : path) outline.push_back(FromB2(toBody(p)));
                bool ok = false;
                if (shape.kind == LocalShape2D::Kind::Box) {
                    ok = CleanConvexPiece(outline);
                    if (ok) {
                        Piece2D piece;
                        piece.count = static_cast<int>(outline.size());
                        for (int k = 0; k < piece.count; ++k)
                            piece.v[k] = ToB2(outline[static_cast<std::size_t>(k)]);
                        pieces.push_back(piece);
                    }
                    if (!ok) problem = "has size 0 or a non-finite size";
                    continue;
                }
                std::vector<std::vector<Vector2>>& convex = _convexScratch;
                ok = DecomposePolygon(outline, convex);
                if (!ok) {
                    problem = "has an outline with fewer than 3 usable points, non-finite points or no area";
                    continue;
                }
                for (const std::vector<Vector2>& c : convex) {
                    Piece2D piece;
                    piece.count = static_cast<int>(c.size());
                    for (int k = 0; k < piece.count; ++k) piece.v[k] = ToB2(c[static_cast<std::size_t>(k)]);
                    pieces.push_back(piece);
                }
            }
            break;
        }
        case LocalShape2D::Kind::Edge: {
            if (shape.paths.empty()) break;
            const std::vector<Vector2>& line = shape.paths.front();
            for (std::size_t i = 0; i + 1 < line.size(); ++i) {
                const b2Vec2 a = toBody(line[i]);
                const b2Vec2 b = toBody(line[i + 1]);
                if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) ||
                    !std::isfinite(b.y)) {
                    problem = "has non-finite points";
                    continue;
                }
                if (b2Distance(a, b) < kWeldDistance2D) continue;
                Piece2D piece;
                piece.kind = Piece2D::Kind::Edge;
                piece.v[0] = a;
                piece.v[1] = b;
                piece.count = 2;
                pieces.push_back(piece);
            }
            if (pieces.empty() && problem == nullptr) problem = "has no segment of usable length";
            break;
        }
    }
    if (problem != nullptr && pieces.empty()) pieces.clear();
    if (problem != nullptr && warn && !proxy.warned) {
        proxy.warned = true;
        Debug::LogWarning(
            std::string("2D collider '") + collider.name() + "' " + problem + "; it has no shape",
            collider.GetInstanceID());
    }
    if (problem == nullptr) proxy.warned = false;
    proxy.shapeDirty = false;
    if (!force && proxy.host == host && SamePieces(pieces, proxy.pieces)) return;

    DestroyFixtures(proxy, true);
    proxy.host = host;
    proxy.pieces.swap(pieces);  // the old pieces' storage becomes the next rebuild's scratch
    b2FixtureDef def;
    def.density = 1.0f;
    def.friction = 0.4f;
    def.isSensor = collider.isTrigger();
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&proxy);
    for (const Piece2D& piece : proxy.pieces) {
        b2CircleShape circle;
        b2PolygonShape polygon;
        b2EdgeShape edge;
        if (piece.kind == Piece2D::Kind::Circle) {
            circle.m_p = piece.v[0];
            circle.m_radius = piece.radius;
            def.shape = &circle;
        } else if (piece.kind == Piece2D::Kind::Edge) {
            edge.SetTwoSided(piece.v[0], piece.v[1]);
            def.shape = &edge;
        } else {
            polygon.Set(piece.v, piece.count);
            def.shape = &polygon;
        }
        proxy.fixtures.push_back(host->CreateFixture(&def));
    }
    if (proxy.body != nullptr) proxy.body->massDirty = true;
    Place(proxy);
}

void World2D::OnTransformChanged(Transform& transform) {
    if (_watched.size() != _freeWatched.size()) VisitChanged(transform);
}

void World2D::VisitChanged(Transform& transform) {
    // A pose change moves everything below it too.
    if (const Watched* found = WatchedAt(transform)) {
        for (BodyProxy2D* body : found->bodies) QueueBody(*body);
        for (ColliderProxy2D* collider : found->colliders) QueueCollider(*collider);
    }
    for (Transform* child : transform.children()) VisitChanged(*child);
}

World2D::Watched* World2D::WatchedAt(const Transform& transform) {
    // Another world's number, or one left by a world that is gone, names a different transform here.
    const std::uint32_t slot = transform.listenerSlot();
    if (slot == 0 || slot > _watched.size()) return nullptr;
    Watched& watched = _watched[slot - 1];
    return watched.transform == &transform ? &watched : nullptr;
}

World2D::Watched& World2D::Watch(Transform& transform) {
    if (Watched* found = WatchedAt(transform)) return *found;
    std::uint32_t slot = 0;
    if (!_freeWatched.empty()) {
        slot = _freeWatched.back();
        _freeWatched.pop_back();
    } else {
        _watched.emplace_back();
        slot = static_cast<std::uint32_t>(_watched.size());
    }
    Watched& watched = _watched[slot - 1];
    watched.transform = &transform;
    transform.SetListenerSlot(slot);
    return watched;
}

void World2D::Unwatch(Watched& watched) {
    if (!watched.bodies.empty() || !watched.colliders.empty()) return;
    const auto slot = static_cast<std::uint32_t>(&watched - _watched.data()) + 1;
    // The transform may be on its way out, but its memory lives until every observer has heard.
    watched.transform->SetListenerSlot(0);
    watched.transform = nullptr;
    _freeWatched.push_back(slot);
}

void World2D::QueueBody(BodyProxy2D& proxy) {
    if (proxy.queued) return;
    proxy.queued = true;
    _dirtyBodies.push_back(&proxy);
}

void World2D::QueueCollider(ColliderProxy2D& proxy) {
    if (proxy.queued) return;
    proxy.queued = true;
    _dirtyColliders.push_back(&proxy);
}

void World2D::SyncBody(BodyProxy2D& b) {
    Transform* t = TransformOf(*b.rb);
    const std::uint64_t change = t->changeCount();
    if (change == b.seenChange) return;
    b.seenChange = change;
    const Quaternion rotation = t->rotation();
    const std::uint32_t bits[4] = {
        std::bit_cast<std::uint32_t>(rotation.x), std::bit_cast<std::uint32_t>(rotation.y),
        std::bit_cast<std::uint32_t>(rotation.z), std::bit_cast<std::uint32_t>(rotation.w)};
    if (!b.hasSyncedAngle || !std::equal(bits, bits + 4, b.syncedRotation)) {
        std::copy(bits, bits + 4, b.syncedRotation);
        b.syncedAngle = rotation.eulerAngles().z * Mathf::Deg2Rad;
        b.hasSyncedAngle = true;
    }
    b.body->SetTransform(ToB2(Vector2(t->position())), b.syncedAngle);
    _extentDirty = true;
    b.body->SetAwake(true);
}

void World2D::SyncCollider(ColliderProxy2D& c, bool refilter) {
    Collider2D& collider = *c.collider;
    Transform* t = TransformOf(collider);
    const std::uint64_t change = t->changeCount();
    bool moved = change != c.seenChange || c.shapeDirty || c.host == nullptr;
    if (moved && change != c.seenChange && !c.shapeDirty && c.host != nullptr && c.body != nullptr &&
        c.body->rb->owner() == collider.owner() && c.host == c.body->body) {
        // On its body's own object: a pose change moves the body, not the shape; only scale matters.
        if (t->lossyScale() == c.scale) {
            c.seenChange = change;
            moved = false;
        }
    }
    if (moved) {
        const bool force = c.host == nullptr && !c.warned;
        c.seenChange = change;
        Rebuild(c, force);
    }
    // Layers matter to contacts and triggers only (queries read them fresh).
    const int layer = collider.owner()->layer();
    if (layer != c.layer || refilter) {
        c.layer = layer;
        for (b2Fixture* f : c.fixtures) f->Refilter();
    }
}

void World2D::Sync() {
    if (_syncing) return;
    if (!_fullSync && !_structureDirty && _settingsVersion == Settings().version && _dirtyBodies.empty() &&
        _dirtyColliders.empty()) {
        return;  // nothing to push: a query on a still world costs no walk
    }
    SyncPending();
}

// Out of line, so the queries that call Sync keep only its quick test.
[[gnu::noinline]] void World2D::SyncPending() {
    Settings2D& settings = Settings();
    const bool settingsChanged = _settingsVersion != settings.version;
    _syncing = true;
    if (settingsChanged) _world->SetGravity(settings.gravity);
    _settingsVersion = settings.version;
    const bool full = _fullSync || _structureDirty || settingsChanged;
    if (_structureDirty) {
        _structureDirty = false;
        for (auto& c : _colliders) {
            BodyProxy2D* body = FindBody(*c->collider);
            if (body != c->body) {
                DestroyFixtures(*c);
                if (c->body != nullptr) c->body->massDirty = true;
                c->body = body;
                c->seenChange = ~std::uint64_t{0};
            }
        }
    }
    if (full) {
        for (auto& b : _bodies) SyncBody(*b);
        for (auto& c : _colliders) SyncCollider(*c, settingsChanged);
        for (auto& b : _bodies) {
            if (b->massDirty) b->ApplyMass();
        }
        for (auto& c : _colliders) Place(*c);
    } else {
        // Only what a transform change, a shape change or a removal put on the lists. Bodies first:
        // colliders are placed relative to them.
        for (std::size_t i = 0; i < _dirtyBodies.size(); ++i) SyncBody(*_dirtyBodies[i]);
        for (std::size_t i = 0; i < _dirtyColliders.size(); ++i) SyncCollider(*_dirtyColliders[i], false);
        for (BodyProxy2D* b : _dirtyBodies) {
            if (b->massDirty) b->ApplyMass();
        }
        for (ColliderProxy2D* c : _dirtyColliders) {
            if (c->body != nullptr && c->body->massDirty) c->body->ApplyMass();
        }
        // Poses and layers into the ray index (a moved body carries its colliders, which are listed too).
        for (ColliderProxy2D* c : _dirtyColliders) Place(*c);
    }
    for (BodyProxy2D* b : _dirtyBodies) b->queued = false;
    for (ColliderProxy2D* c : _dirtyColliders) c->queued = false;
    _dirtyBodies.clear();
    _dirtyColliders.clear();
    _fullSync = false;
    _syncing = false;
}

// ---- step ----

void World2D::Step(float dt) {
    Sync();
    if (dt <= 0.0f) return;
    for (auto& b : _bodies) {
        if (b->hasMove) {
            b->savedVelocity = b->body->GetLinearVelocity();
            b->body->SetLinearVelocity((1.0f / dt) * (b->moveTarget - b->body->GetPosition()));
        }
        if (b->hasRotate) {
            b->savedAngular = b->body->GetAngularVelocity();
            b->body->SetAngularVelocity((b->rotateTarget - b->body->GetAngle()) / dt);
        }
    }
    _world->Step(dt, 8, 3);
    _extentDirty = true;
    for (auto& b : _bodies) {
        if (b->hasMove || b->hasRotate) {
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
        if (position.x != p.x || position.y != p.y) t->SetPosition(Vector3(p.x, p.y, position.z));
        const float degrees = b->body->GetAngle() * Mathf::Rad2Deg;
        Vector3 euler = t->eulerAngles();
        if (std::fabs(Mathf::DeltaAngle(euler.z, degrees)) > 1e-4f) {
            euler.z = degrees;
            t->SetEulerAngles(euler);
        }
        b->seenChange = t->changeCount();
    }
    ++_step;
    _events.clear();
    CollectContacts(_events);
    CollectTriggers(_events);
    DeliverAll(_events);
}

void World2D::CollectContacts(std::vector<Event>& events) {
    const std::size_t first = events.size();
    for (b2Contact* contact = _world->GetContactList(); contact != nullptr; contact = contact->GetNext()) {
        if (!contact->IsTouching() || !contact->IsEnabled()) continue;
        auto* pa = reinterpret_cast<ColliderProxy2D*>(contact->GetFixtureA()->GetUserData().pointer);
        auto* pb = reinterpret_cast<ColliderProxy2D*>(contact->GetFixtureB()->GetUserData().pointer);
        if (pa == nullptr || pb == nullptr || pa == pb) continue;
        const bool flip = pb->id < pa->id;
        if (flip) std::swap(pa, pb);
        Pair& pair = _contacts[PairKey(pa->id, pb->id)];
        if (pair.a == nullptr) {
            pair.a = pa;
            pair.b = pb;
            pair.ra = Ref<Collider2D>(pa->collider);
            pair.rb = Ref<Collider2D>(pb->collider);
            pair.fresh = true;
        }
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
    for (auto it = _contacts.begin(); it != _contacts.end();) {
        Pair& pair = it->second;
        Event event;
        event.a = pair.ra;
        event.b = pair.rb;
        event.key = it->first;
        event.collision = true;
        if (pair.seen != _step) {
            event.kind = Message::OnCollisionExit2D;
            events.push_back(std::move(event));
            it = _contacts.erase(it);
            continue;
        }
        event.kind = pair.fresh ? Message::OnCollisionEnter2D : Message::OnCollisionStay2D;
        event.points = pair.points;
        event.velocityA = pair.velocityA;
        event.velocityB = pair.velocityB;
        pair.fresh = false;
        events.push_back(std::move(event));
        ++it;
    }
    std::sort(events.begin() + static_cast<std::ptrdiff_t>(first), events.end(),
              [](const Event& x, const Event& y) { return x.key < y.key; });
}

bool World2D::PairOverlaps(const ColliderProxy2D& a, const ColliderProxy2D& b) const {
    const b2Transform xa = a.xf();
    const b2Transform xb = b.xf();
    for (const Piece2D& pa : a.pieces) {
        for (const Piece2D& pb : b.pieces) {
            if (PieceDistance(pa, xa, pb, xb) <= kTouch) return true;
        }
    }
    return false;
}

void World2D::ConsiderTrigger(ColliderProxy2D* p, ColliderProxy2D* q) {
    if (p == q || !q->eligible()) return;
    const bool pt = p->trigger();
    const bool qt = q->trigger();
    if (!pt && !qt) return;
    if (!p->nonStatic() && !q->nonStatic()) return;
    if ((Settings().ignore[p->layer & 31] & (1u << (q->layer & 31))) != 0) return;
    // Trigger side first; two triggers: the older first.
    ColliderProxy2D* a = p;
    ColliderProxy2D* b = q;
    if (!pt || (qt && q->id < p->id)) std::swap(a, b);
    const std::uint64_t key = PairKey(a->id, b->id);
    auto found = _triggers.find(key);
    if (found != _triggers.end() && found->second.seen == _step) return;
    if (!PairOverlaps(*a, *b)) return;
    if (found == _triggers.end()) {
        Pair pair;
        pair.a = a;
        pair.b = b;
        pair.ra = Ref<Collider2D>(a->collider);
        pair.rb = Ref<Collider2D>(b->collider);
        found = _triggers.emplace(key, std::move(pair)).first;
    }
    found->second.seen = _step;
}

void World2D::CollectTriggers(std::vector<Event>& events) {
    // Each pair needs a trigger and a non-static collider: query from whichever set is smaller.
    _triggerSources.clear();
    _moverSources.clear();
    for (auto& c : _colliders) {
        if (c->fixtures.empty()) continue;
        const bool isTrigger = c->trigger();
        const bool isMover = c->nonStatic();
        if ((!isTrigger && !isMover) || !c->eligible()) continue;
        if (isTrigger) _triggerSources.push_back(c.get());
        if (isMover) _moverSources.push_back(c.get());
    }
    const std::vector<ColliderProxy2D*>& sources =
        _moverSources.size() < _triggerSources.size() ? _moverSources : _triggerSources;
    for (ColliderProxy2D* p : sources) {
        b2AABB box;
        box.lowerBound.Set(b2_maxFloat, b2_maxFloat);
        box.upperBound.Set(-b2_maxFloat, -b2_maxFloat);
        for (b2Fixture* f : p->fixtures) box.Combine(f->GetAABB(0));
        _scratchProxies.clear();
        PointCollector collector(_scratchProxies, ++_stamp);
        _world->QueryAABB(&collector, box);
        for (ColliderProxy2D* q : _scratchProxies) ConsiderTrigger(p, q);
    }
    const std::size_t first = events.size();
    for (auto it = _triggers.begin(); it != _triggers.end();) {
        Pair& pair = it->second;
        Event event;
        event.a = pair.ra;
        event.b = pair.rb;
        event.key = it->first;
        if (pair.seen != _step) {
            event.kind = Message::OnTriggerExit2D;
            events.push_back(std::move(event));
            it = _triggers.erase(it);
            continue;
        }
        event.kind = pair.fresh ? Message::OnTriggerEnter2D : Message::OnTriggerStay2D;
        pair.fresh = false;
        events.push_back(std::move(event));
        ++it;
    }
    std::sort(events.begin() + static_cast<std::ptrdiff_t>(first), events.end(),
              [](const Event& x, const Event& y) { return x.key < y.key; });
}

void World2D::DeliverAll(std::vector<Event>& source) {
    // A snapshot: callbacks may step nothing, but they may disable, destroy or add colliders.
    std::vector<Event> events;
    events.swap(source);
    auto rank = [](Message kind) {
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
    };
    for (const bool collisions : {true, false}) {
        for (int r = 0; r < 3; ++r) {
            for (const Event& event : events) {
                if (event.collision != collisions || rank(event.kind) != r) continue;
                if (r > 0) {
                    // Skip pairs ended meanwhile (their exit went out synchronously).
                    const auto& map = collisions ? _contacts : _triggers;
                    if (map.find(event.key) == map.end()) continue;
                }
                Deliver(event);
            }
        }
    }
    events.clear();
    if (source.empty()) source.swap(events);
}

void World2D::Deliver(const Event& event) {
    Collider2D* a = event.a.Get();
    Collider2D* b = event.b.Get();
    if (a == nullptr && b == nullptr) return;
    // A destroyed side still names itself to the other side through a dead handle.
    if (a != nullptr) DeliverSide(*a, b != nullptr ? *b : *a, event, true);
    const bool exit = event.kind == Message::OnTriggerExit2D || event.kind == Message::OnCollisionExit2D;
    if (!exit) {
        // The first side's callbacks may have ended the pair (its exit went out already).
        const auto& map = event.collision ? _contacts : _triggers;
        if (map.find(event.key) == map.end()) return;
    }
    b = event.b.Get();
    if (b != nullptr) DeliverSide(*b, a != nullptr && event.a.Get() != nullptr ? *a : *b, event, false);
}

void World2D::Inject(Message kind, Collider2D& self, const Ref<Collider2D>& other,
                     const Collision2D* collision) {
    Event event;
    event.kind = kind;
    event.collision = collision != nullptr;
    event.a = RefTo(self);
    event.b = other;
    Collider2D* o = other.Get();
    DeliverSide(self, o != nullptr ? *o : self, event, true, collision);
}

void World2D::DeliverSide(Collider2D& self, Collider2D& other, const Event& event, bool sideA,
                          const Collision2D* given) {
    const Ref<Collider2D> otherRef = sideA ? event.b : event.a;
    GameObject* objects[2] = {self.owner(), nullptr};
    ColliderProxy2D* proxy = self.proxy();
    Ref<Rigidbody2D> body = proxy != nullptr
                                ? Ref<Rigidbody2D>(proxy->body != nullptr ? proxy->body->rb : nullptr)
                                : self.attachedRigidbody();
    if (Rigidbody2D* rb = body.Get(); rb != nullptr && rb->owner() != self.owner()) objects[1] = rb->owner();
    // Callbacks may nest deliveries (synchronous exits): one receiver list per depth, reused.
    if (_receiverPool.size() <= static_cast<std::size_t>(_deliverDepth)) _receiverPool.emplace_back();
    std::vector<Ref<MonoBehaviour>>& receivers = _receiverPool[static_cast<std::size_t>(_deliverDepth)];
    receivers.clear();
    for (GameObject* object : objects) {
        if (object == nullptr || !object->activeInHierarchy() || object->IsPendingDestroy()) continue;
        for (Component* component : object->components()) {
            if (!component->GetType().Overrides(event.kind) || component->IsPendingDestroy()) continue;
            receivers.emplace_back(static_cast<MonoBehaviour*>(component));
        }
    }
    if (receivers.empty()) return;
    Collision2D collision;
    if (given != nullptr) {
        collision = *given;
    } else if (event.collision) {
        collision.collider = otherRef;
        collision.otherCollider = RefTo(self);
        if (&other != &self) {
            ColliderProxy2D* otherProxy = other.proxy();
            collision.rigidbody =
                otherProxy != nullptr
                    ? Ref<Rigidbody2D>(otherProxy->body != nullptr ? otherProxy->body->rb : nullptr)
                    : other.attachedRigidbody();
        }
        collision.otherRigidbody = body;
        const b2Vec2 mine = sideA ? event.velocityA : event.velocityB;
        const b2Vec2 theirs = sideA ? event.velocityB : event.velocityA;
        collision.relativeVelocity = FromB2(mine - theirs);
        for (ContactPoint2D point : event.points) {
            if (sideA) point.normal = Vector2(-point.normal.x, -point.normal.y);
            collision.contacts.push_back(point);
        }
    }
    ++_deliverDepth;
    struct DepthGuard {
        int& depth;
        ~DepthGuard() { --depth; }
    } guard{_deliverDepth};
    for (std::size_t i = 0; i < receivers.size(); ++i) {
        MonoBehaviour* receiver = receivers[i].Get();
        if (receiver == nullptr || receiver->IsPendingDestroy() || !receiver->owner()->activeInHierarchy())
            continue;
        GuardedCall(*receiver, [&] {
            switch (event.kind) {
                case Message::OnTriggerEnter2D:
                    receiver->OnTriggerEnter2D(otherRef);
                    break;
                case Message::OnTriggerStay2D:
                    receiver->OnTriggerStay2D(otherRef);
                    break;
                case Message::OnTriggerExit2D:
                    receiver->OnTriggerExit2D(otherRef);
                    break;
                case Message::OnCollisionEnter2D:
                    receiver->OnCollisionEnter2D(collision);
                    break;
                case Message::OnCollisionStay2D:
                    receiver->OnCollisionStay2D(collision);
                    break;
                case Message::OnCollisionExit2D:
                    receiver->OnCollisionExit2D(collision);
                    break;
                default:
                    break;
            }
        });
    }
}

void World2D::RemovePairsOf(ColliderProxy2D* proxy, std::vector<Event>& exits) {
    for (const bool collisions : {true, false}) {
        auto& map = collisions ? _contacts : _triggers;
        for (auto it = map.begin(); it != map.end();) {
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
            it = map.erase(it);
        }
    }
}

void World2D::ExitPairsOf(const std::vector<ColliderProxy2D*>& proxies) {
    std::vector<Event> exits;
    for (ColliderProxy2D* proxy : proxies) RemovePairsOf(proxy, exits);
    if (exits.empty()) return;
    std::stable_sort(exits.begin(), exits.end(), [](const Event& x, const Event& y) {
        if (x.collision != y.collision) return x.collision;
        return x.key < y.key;
    });
    for (const Event& event : exits) Deliver(event);
}

// ---- queries ----

World2D::Query World2D::MakeQuery(int mask, const QueryFilter2D& filter) const {
    Query q;
    q.mask = mask;
    q.hitTriggers = filter.hitTriggers.value_or(Settings().hitTriggers);
    q.startIn = filter.startInColliders.value_or(Settings().startInColliders);
    q.ignore = filter.ignore;
    return q;
}

bool World2D::Candidate(ColliderProxy2D& proxy, const Query& q) const {
    // The layer first: most colliders a ray passes are on other layers. The proxy's copy is current: every
    // layer change marks the transform, which puts the collider on the list this query synced.
    if ((static_cast<std::uint32_t>(q.mask) & (1u << (proxy.layer & 31))) == 0) return false;
    if (!q.hitTriggers && proxy.trigger()) return false;
    if (!proxy.eligible()) return false;
    for (const Ref<Collider2D>& ignored : q.ignore) {
        if (ignored.id() == proxy.id) return false;
    }
    return true;
}

bool World2D::ContainsPoint(const ColliderProxy2D& proxy, const b2Vec2& point) const {
    const b2Vec2 local = b2MulT(proxy.xf(), point);
    for (const Piece2D& piece : proxy.pieces) {
        if (piece.kind == Piece2D::Kind::Edge) continue;
        if (piece.kind == Piece2D::Kind::Circle) {
            if (b2DistanceSquared(local, piece.v[0]) <= piece.radius * piece.radius + kTouch) return true;
            continue;
        }
        bool inside = true;
        for (int i = 0; i < piece.count && inside; ++i) {
            const b2Vec2 a = piece.v[i];
            const b2Vec2 b = piece.v[(i + 1) % piece.count];
            const b2Vec2 edge = b - a;
            const float length = edge.Length();
            if (b2Cross(edge, local - a) < -kTouch * length) inside = false;
        }
        if (inside) return true;
    }
    return false;
}

bool World2D::PieceTouches(const ColliderProxy2D& proxy, const b2Vec2* verts, int count, float radius) const {
    Piece2D query;
    query.kind = count == 1 ? Piece2D::Kind::Circle : Piece2D::Kind::Polygon;
    query.count = count;
    query.radius = radius;
    for (int i = 0; i < count; ++i) query.v[i] = verts[i];
    const b2Transform xf = proxy.xf();
    b2Transform identity;
    identity.SetIdentity();
    for (const Piece2D& piece : proxy.pieces) {
        if (PieceDistance(piece, xf, query, identity) <= kTouch) return true;
    }
    return false;
}

Bounds World2D::BoundsOf(const ColliderProxy2D& proxy) const {
    if (proxy.pieces.empty()) {
        return Bounds(TransformOf(*proxy.collider)->position(), Vector3::zero());
    }
    const b2Transform xf = proxy.xf();
    b2Vec2 lo(b2_maxFloat, b2_maxFloat);
    b2Vec2 hi(-b2_maxFloat, -b2_maxFloat);
    for (const Piece2D& piece : proxy.pieces) {
        const float r = piece.kind == Piece2D::Kind::Circle ? piece.radius : 0.0f;
        for (int i = 0; i < piece.count; ++i) {
            const b2Vec2 p = b2Mul(xf, piece.v[i]);
            lo = b2Min(lo, p - b2Vec2(r, r));
            hi = b2Max(hi, p + b2Vec2(r, r));
        }
    }
    const float z = TransformOf(*proxy.collider)->position().z;
    Bounds bounds;
    bounds.SetMinMax(Vector3(lo.x, lo.y, z), Vector3(hi.x, hi.y, z));
    return bounds;
}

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

namespace {

bool Finite(const Vector2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Whether the segment lies in the row's region.
bool InRegion(const RaycastRow2D::Gathered& row, const b2Vec2& p1, const b2Vec2& p2) {
    auto in = [&row](const b2Vec2& p) {
        return (p.x >= row.minX) & (p.x <= row.maxX) & (p.y >= row.minY) & (p.y <= row.maxY);
    };
    return in(p1) && in(p2);
}

bool CheckInputs(const Vector2& origin, const Vector2& direction, float distance) {
    if (Finite(origin) && Finite(direction) && !std::isnan(distance) && distance != -Mathf::Infinity)
        return true;
    Debug::LogWarning("2D physics query with a non-finite origin, direction or distance: reported as a miss");
    return false;
}

void SortHits(std::vector<RaycastHit2D>& hits) {
    std::sort(hits.begin(), hits.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.collider.id() < b.collider.id();
    });
}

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

bool World2D::RayLength(const b2Vec2& o, float requested, float& length) {
    length = requested;
    if (!std::isinf(requested)) return true;
    b2AABB extent;
    if (!WorldExtent(extent)) return false;
    const b2Vec2 corners[4] = {extent.lowerBound,
                               extent.upperBound,
                               {extent.lowerBound.x, extent.upperBound.y},
                               {extent.upperBound.x, extent.lowerBound.y}};
    length = 0.0f;
    for (const b2Vec2& c : corners) length = std::max(length, b2Distance(o, c));
    length += 1.0f;
    return true;
}

void World2D::Ray(const Vector2& origin, const Vector2& direction, float distance, const Query& q, bool all,
                  std::vector<RaycastHit2D>& out) {
    out.clear();
    if (!CheckInputs(origin, direction, distance)) return;
    Sync();
    const float requested = std::max(distance, 0.0f);
    const Vector2 dir = direction.normalized();
    const bool zeroDir = dir.x == 0.0f && dir.y == 0.0f;
    const b2Vec2 o = ToB2(origin);

    // Colliders containing the origin: distance-0 hits, or skipped entirely.
    _scratchProxies.clear();
    const std::uint32_t stamp = ++_stamp;
    {
        PointCollector collector(_scratchProxies, stamp);
        b2AABB box;
        box.lowerBound = o - b2Vec2(kTouch, kTouch);
        box.upperBound = o + b2Vec2(kTouch, kTouch);
        _world->QueryAABB(&collector, box);
    }
    std::sort(_scratchProxies.begin(), _scratchProxies.end(), ByCreation);
    const std::uint32_t inside = ++_stamp;
    for (ColliderProxy2D* p : _scratchProxies) {
        if (!Candidate(*p, q) || !ContainsPoint(*p, o)) continue;
        p->stamp = inside;
        if (!q.startIn) continue;
        RaycastHit2D hit;
        hit.collider = Ref<Collider2D>(p->collider);
        hit.point = origin;
        hit.centroid = origin;
        hit.normal = zeroDir ? Vector2::zero() : Vector2(-dir.x, -dir.y);
        out.push_back(hit);
        if (!all) return;
    }
    // The solver asserts on a zero-length segment: a negligible reach only sees what contains the origin.
    if (zeroDir || requested < 1e-6f) return;

    float length = 0.0f;
    if (!RayLength(o, requested, length)) return;
    const b2Vec2 end = o + length * ToB2(dir);
    float bestFraction = 2.0f;
    ColliderProxy2D* best = nullptr;
    b2Vec2 bestPoint(0.0f, 0.0f);
    b2Vec2 bestNormal(0.0f, 0.0f);
    const std::size_t firstRayHit = out.size();
    auto report = [&](b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                      float fraction) -> float {
        auto* p = reinterpret_cast<ColliderProxy2D*>(fixture->GetUserData().pointer);
        if (p == nullptr || p->stamp == inside || !Candidate(*p, q)) return -1.0f;
        if (!all) {
            if (fraction < bestFraction || (fraction == bestFraction && p->id < best->id)) {
                bestFraction = fraction;
                best = p;
                bestPoint = point;
                bestNormal = normal;
            }
            return fraction;
        }
        RaycastHit2D hit;
        hit.collider = Ref<Collider2D>(p->collider);
        hit.point = FromB2(point);
        hit.centroid = hit.point;
        hit.normal = FromB2(normal);
        hit.distance = fraction * length;
        if (p->stamp == stamp + 1000000000u) {
            RaycastHit2D& old = out[static_cast<std::size_t>(p->hitIndex)];
            if (hit.distance < old.distance) old = hit;
        } else {
            p->stamp = stamp + 1000000000u;
            p->hitIndex = static_cast<int>(out.size());
            out.push_back(hit);
        }
        return 1.0f;
    };
    RayCollector<decltype(report)> collector(report);
    _world->RayCast(&collector, o, end);
    if (!all) {
        if (best == nullptr) return;
        RaycastHit2D hit;
        hit.collider = Ref<Collider2D>(best->collider);
        hit.point = FromB2(bestPoint);
        hit.centroid = hit.point;
        hit.normal = FromB2(bestNormal);
        hit.distance = bestFraction * length;
        out.push_back(hit);
    }
    for (std::size_t i = firstRayHit; i < out.size(); ++i) {
        out[i].fraction = std::isinf(requested) ? 0.0f : out[i].distance / requested;
    }
    // Stamps of this query must not match a later one.
    for (std::size_t i = firstRayHit; i < out.size(); ++i) {
        if (Collider2D* c = out[i].collider.Get()) c->proxy()->stamp = 0;
    }
    if (all) SortHits(out);
}

// The walk of RayClosest over the static grid and the tree of moving colliders. Each collider is judged
// once per cast, on the first of its fixtures the walk reaches: not a candidate, containing the origin, or
// open to the ray. Colliders that contain the origin are always reached, since their boxes hold the start
// of the segment. The answer does not depend on the order of the walk: the oldest collider containing the
// origin, else the smallest fraction, ties to the oldest collider.
struct World2D::ClosestRayWalk {
    enum State : std::uint8_t { Skip = 1, Inside = 2, Open = 3 };

    World2D& world;
    const Query& q;
    b2Vec2 origin;
    std::uint64_t stamp;
    ColliderProxy2D* inside = nullptr;  // the oldest candidate containing the origin
    ColliderProxy2D* best = nullptr;
    int bestPiece = 0;
    float bestFraction = 2.0f;
    b2Vec2 bestPoint{0.0f, 0.0f};
    b2Vec2 bestNormal{0.0f, 0.0f};

    State Judge(ColliderProxy2D& p, const b2AABB& box) const {
        if (!world.Candidate(p, q)) return Skip;
        // As the separate point query would: a fixture box near the origin, then the exact test.
        if (p.fixtures.size() == 1) {
            if (origin.x < box.lowerBound.x - kTouch || origin.x > box.upperBound.x + kTouch ||
                origin.y < box.lowerBound.y - kTouch || origin.y > box.upperBound.y + kTouch)
                return Open;
        }
        return world.ContainsPoint(p, origin) ? Inside : Open;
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

    // The moving colliders' tree.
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

void World2D::GatherRow(const Vector2& from, const Vector2& to, const Vector2& direction, float distance,
                        int mask, RaycastRow2D::Gathered& out) {
    out.valid = false;
    // Numbered across worlds, so a row begun under another engine never passes for this world's.
    static std::uint64_t rows = 0;
    out.row = _rowNumber = ++rows;
    _rowItems.clear();
    out.direction = direction;
    out.distance = distance;
    out.unit = direction.normalized();
    // What RayClosest would compute for every ray of the row, done once.
    out.prepared = Finite(direction) && std::isfinite(distance) && distance >= 1e-6f &&
                   (out.unit.x != 0.0f || out.unit.y != 0.0f);
    if (!Finite(from) || !Finite(to) || !Finite(direction) || !std::isfinite(distance)) return;
    Sync();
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
    if (!_staticGrid.Gather(box, static_cast<std::uint32_t>(mask), _rowItems)) return;
    out.minX = box.lowerBound.x;
    out.minY = box.lowerBound.y;
    out.maxX = box.upperBound.x;
    out.maxY = box.upperBound.y;
    out.version = _staticGrid.version();
    out.mask = mask;
    out.valid = true;
}

void World2D::ClosestAlong(const Vector2& origin, const Vector2& dir, float requested, float length,
                           const Query& q, const RaycastRow2D::Gathered* row, RaycastHit2D& hit) {
    const b2Vec2 o = ToB2(origin);
    ClosestRayWalk walk{*this, q, o, ++_rayStamp};
    b2RayCastInput input;
    input.p1 = o;
    input.p2 = o + length * ToB2(dir);
    input.maxFraction = 1.0f;
    auto visit = [&walk](const StaticGrid2D::Item& item, const b2RayCastInput& in) {
        return walk.Visit(*item.proxy, item.fixture, item.index, item.rayBox, in);
    };
    if (row != nullptr && InRegion(*row, input.p1, input.p2)) {
        _staticGrid.RayCastGathered(_rowItems, input.p1, input.p2, static_cast<std::uint32_t>(q.mask), visit);
    } else {
        _staticGrid.RayCast(input.p1, input.p2, 1.0f, static_cast<std::uint32_t>(q.mask), visit);
    }
    // Moving colliders only when one of them can pass the mask.
    if ((static_cast<std::uint32_t>(q.mask) & _moverLayers) != 0) {
        UpdateStaleMovers();
        walk.tree = &_moverTree;
        input.maxFraction = walk.clip();
        _moverTree.RayCast(&walk, input);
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

RaycastHit2D World2D::RayClosest(const Vector2& origin, const Vector2& direction, float distance,
                                 const Query& q, const RaycastRow2D::Gathered* row) {
    if (!CheckInputs(origin, direction, distance)) return {};
    const float requested = std::max(distance, 0.0f);
    const Vector2 dir = direction.normalized();
    if ((dir.x == 0.0f && dir.y == 0.0f) || requested < 1e-6f) {
        // No segment to walk: only what contains the origin, through the point query.
        Ray(origin, direction, distance, q, false, _rayScratch);
        return _rayScratch.empty() ? RaycastHit2D{} : _rayScratch.front();
    }
    Sync();
    float length = 0.0f;
    if (!RayLength(ToB2(origin), requested, length)) return {};
    RaycastHit2D hit;
    ClosestAlong(origin, dir, requested, length, q, UsableRow(row, q.mask), hit);
    return hit;
}

const RaycastRow2D::Gathered* World2D::UsableRow(const RaycastRow2D::Gathered* row, int mask) const {
    const bool usable = row != nullptr && row->valid && row->row == _rowNumber &&
                        row->version == _staticGrid.version() && (mask & ~row->mask) == 0;
    return usable ? row : nullptr;
}

void World2D::RowRays(const RaycastRow2D::Gathered& row, std::span<const Vector2> origins, int mask,
                      std::span<RaycastHit2D> hits) {
    const Query q = MakeQuery(mask, {});
    // Nothing between these rays can change the world, so one push of pending changes serves them all.
    Sync();
    const RaycastRow2D::Gathered* usable = UsableRow(&row, mask);
    // Rows in the open: nothing static near (neither gathered nor outside the grid's cells) and no moving
    // collider on the mask, so a ray that stays in the region misses.
    const bool empty = usable != nullptr && _rowItems.empty() && !_staticGrid.hasLoose() &&
                       (static_cast<std::uint32_t>(mask) & _moverLayers) == 0;
    for (std::size_t i = 0; i < origins.size(); ++i) {
        if (Finite(origins[i])) {
            if (empty) {
                const b2Vec2 o = ToB2(origins[i]);
                if (InRegion(row, o, o + row.distance * ToB2(row.unit))) {
                    hits[i] = RaycastHit2D{};
                    continue;
                }
            }
            ClosestAlong(origins[i], row.unit, row.distance, row.distance, q, usable, hits[i]);
        } else {
            hits[i] = RayClosest(origins[i], row.direction, row.distance, q, &row);  // warns, as a single ray
        }
    }
}

void World2D::Cast(const b2Vec2* verts, int count, float radius, const Vector2& origin,
                   const Vector2& direction, float distance, const Query& q, bool all,
                   std::vector<RaycastHit2D>& out) {
    out.clear();
    if (!CheckInputs(origin, direction, distance)) return;
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(verts[i].x) || !std::isfinite(verts[i].y)) return;
    }
    if (!std::isfinite(radius)) return;
    Sync();
    const float requested = std::max(distance, 0.0f);
    const Vector2 dir = direction.normalized();
    const bool zeroDir = dir.x == 0.0f && dir.y == 0.0f;
    float length = zeroDir ? 0.0f : requested;
    if (std::isinf(length)) {
        b2AABB extent;
        if (!WorldExtent(extent)) return;
        length = b2Distance(extent.lowerBound, extent.upperBound) +
                 b2Distance(ToB2(origin), extent.GetCenter()) + 1.0f;
    }
    const b2Vec2 translation = length * ToB2(dir);
    b2AABB box;
    box.lowerBound.Set(b2_maxFloat, b2_maxFloat);
    box.upperBound.Set(-b2_maxFloat, -b2_maxFloat);
    for (int i = 0; i < count; ++i) {
        box.lowerBound = b2Min(box.lowerBound, b2Min(verts[i], verts[i] + translation));
        box.upperBound = b2Max(box.upperBound, b2Max(verts[i], verts[i] + translation));
    }
    box.lowerBound -= b2Vec2(radius + kTouch, radius + kTouch);
    box.upperBound += b2Vec2(radius + kTouch, radius + kTouch);
    _scratchProxies.clear();
    PointCollector collector(_scratchProxies, ++_stamp);
    _world->QueryAABB(&collector, box);
    std::sort(_scratchProxies.begin(), _scratchProxies.end(), ByCreation);

    Piece2D shape;
    shape.kind = count == 1 ? Piece2D::Kind::Circle : Piece2D::Kind::Polygon;
    shape.count = count;
    shape.radius = radius;
    for (int i = 0; i < count; ++i) shape.v[i] = verts[i];
    b2Transform identity;
    identity.SetIdentity();
    const b2Vec2 o = ToB2(origin);
    Piece2D point;
    point.kind = Piece2D::Kind::Circle;
    point.count = 1;
    point.v[0] = o;

    for (ColliderProxy2D* p : _scratchProxies) {
        if (!Candidate(*p, q)) continue;
        const b2Transform xf = p->xf();
        bool overlapping = false;
        for (const Piece2D& piece : p->pieces) {
            if (PieceDistance(piece, xf, shape, identity) <= kTouch) overlapping = true;
        }
        if (overlapping) {
            if (!q.startIn) continue;
            // The collider's point closest to the origin.
            float bestDistance = b2_maxFloat;
            b2Vec2 closest = o;
            for (const Piece2D& piece : p->pieces) {
                b2DistanceOutput output;
                const float d = PieceDistance(piece, xf, point, identity, &output);
                if (d < bestDistance) {
                    bestDistance = d;
                    closest = d <= 0.0f ? o : output.pointA;
                }
            }
            RaycastHit2D hit;
            hit.collider = Ref<Collider2D>(p->collider);
            hit.point = FromB2(closest);
            hit.normal = zeroDir ? Vector2::zero() : Vector2(-dir.x, -dir.y);
            hit.centroid = origin;
            out.push_back(hit);
            continue;
        }
        if (zeroDir || length == 0.0f) continue;
        float bestLambda = 2.0f;
        b2Vec2 bestPoint(0.0f, 0.0f);
        b2Vec2 bestNormal(0.0f, 0.0f);
        for (const Piece2D& piece : p->pieces) {
            b2ShapeCastInput input;
            SetProxy(input.proxyA, piece);
            SetProxy(input.proxyB, shape);
            input.transformA = xf;
            input.transformB = identity;
            input.translationB = translation;
            b2ShapeCastOutput output;
            if (!b2ShapeCast(&output, &input)) continue;
            // The solver stops a little short of contact: close the remaining gap along the direction.
            float lambda = output.lambda;
            b2Vec2 normal = output.normal;
            b2Vec2 contact = output.point;
            for (int iteration = 0; iteration < 8; ++iteration) {
                b2Transform moved = identity;
                moved.p = lambda * translation;
                b2DistanceOutput gap;
                const float d = PieceDistance(piece, xf, shape, moved, &gap);
                if (d <= 1e-6f) {
                    contact = ContactPoint(piece, xf, shape, moved);
                    break;
                }
                b2Vec2 towards = gap.pointA - gap.pointB;
                towards.Normalize();
                normal = -towards;
                const float closing = b2Dot(translation, towards);
                if (closing <= 1e-9f) {
                    lambda = 2.0f;
                    break;
                }
                lambda += d / closing;
            }
            if (lambda > 1.0f) continue;
            if (b2Dot(normal, translation) > 0.0f) normal = -normal;
            if (lambda < bestLambda) {
                bestLambda = lambda;
                bestPoint = contact;
                bestNormal = normal;
            }
        }
        if (bestLambda > 1.0f) continue;
        RaycastHit2D hit;
        hit.collider = Ref<Collider2D>(p->collider);
        hit.point = FromB2(bestPoint);
        b2Vec2 n = bestNormal;
        n.Normalize();
        hit.normal = FromB2(n);
        hit.distance = bestLambda * length;
        hit.centroid = origin + dir * hit.distance;
        hit.fraction = std::isinf(requested) || requested == 0.0f ? 0.0f : hit.distance / requested;
        out.push_back(hit);
    }
    SortHits(out);
    if (!all && out.size() > 1) out.resize(1);
}

void World2D::Overlap(const b2Vec2* verts, int count, float radius, const Query& q, bool all,
                      std::vector<Ref<Collider2D>>& out) {
    out.clear();
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(verts[i].x) || !std::isfinite(verts[i].y)) {
            Debug::LogWarning("2D physics overlap query with non-finite input: reported as empty");
            return;
        }
    }
    if (!std::isfinite(radius)) {
        Debug::LogWarning("2D physics overlap query with non-finite input: reported as empty");
        return;
    }
    Sync();
    b2AABB box;
    box.lowerBound.Set(b2_maxFloat, b2_maxFloat);
    box.upperBound.Set(-b2_maxFloat, -b2_maxFloat);
    for (int i = 0; i < count; ++i) {
        box.lowerBound = b2Min(box.lowerBound, verts[i]);
        box.upperBound = b2Max(box.upperBound, verts[i]);
    }
    box.lowerBound -= b2Vec2(radius + kTouch, radius + kTouch);
    box.upperBound += b2Vec2(radius + kTouch, radius + kTouch);
    _scratchProxies.clear();
    PointCollector collector(_scratchProxies, ++_stamp);
    _world->QueryAABB(&collector, box);
    std::sort(_scratchProxies.begin(), _scratchProxies.end(), ByCreation);
    for (ColliderProxy2D* p : _scratchProxies) {
        if (!Candidate(*p, q) || !PieceTouches(*p, verts, count, radius)) continue;
        out.emplace_back(p->collider);
        if (!all) return;
    }
}

}  // namespace eng::detail
