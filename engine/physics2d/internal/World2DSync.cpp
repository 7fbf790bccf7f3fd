// World2D: pushing queued changes of transforms, shapes, layers and settings to the solver.
#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics2d/internal/PieceGeometry2D.h"
#include "engine/physics2d/internal/World2D.h"

namespace eng::detail {
namespace {

// The cast is unchecked: it relies on the Transform being the first entry in its object's
// component list.
Transform* TransformOf(const Component& component) {
    return static_cast<Transform*>(component.owner()->components().front());
}

b2Vec2 ToB2(const Vector2& v) { return {v.x, v.y}; }

}  // namespace

// With nothing watched the whole hierarchy walk is skipped, so moving objects without 2D physics
// costs one test.
void World2D::OnTransformChanged(Transform& transform) {
    if (!_watched.empty()) VisitChanged(transform);
}

// Recurses through all descendants even where a node has no entry, since a watched object may sit
// below an unwatched one.
void World2D::VisitChanged(Transform& transform) {
    // A pose change moves everything below it too.
    if (const TransformWatch2D::Entry* found = _watched.Find(transform)) {
        for (BodyProxy2D* body : found->bodies) QueueBody(*body);
        for (ColliderProxy2D* collider : found->colliders) QueueCollider(*collider);
    }
    for (Transform* child : transform.children()) VisitChanged(*child);
}

void World2D::QueueBody(BodyProxy2D& proxy) {
    // The flag keeps a proxy on the list once however often it moves between syncs; SyncPending
    // clears it when it empties the list.
    if (proxy.queued) return;
    proxy.queued = true;
    _dirtyBodies.push_back(&proxy);
}

void World2D::QueueCollider(ColliderProxy2D& proxy) {
    if (proxy.queued) return;
    proxy.queued = true;
    _dirtyColliders.push_back(&proxy);
}

// Copies a transform's pose to its solver body. The change count makes a repeat visit cheap: a
// full sync calls this for each body, and unmoved ones return at the comparison.
void World2D::SyncBody(BodyProxy2D& b) {
    Transform* t = TransformOf(*b.rb);
    const std::uint64_t change = t->changeCount();
    if (change == b.seenChange) return;
    b.seenChange = change;
    const Quaternion rotation = t->rotation();
    const std::uint32_t bits[4] = {
        std::bit_cast<std::uint32_t>(rotation.x), std::bit_cast<std::uint32_t>(rotation.y),
        std::bit_cast<std::uint32_t>(rotation.z), std::bit_cast<std::uint32_t>(rotation.w)};
    // The angle is derived again only when the quaternion's bits differ from the last ones used. A
    // body that was merely translated keeps exactly the same angle, with no rounding drift from
    // another Euler conversion.
    if (!b.hasSyncedAngle || !std::equal(bits, bits + 4, b.syncedRotation)) {
        std::copy(bits, bits + 4, b.syncedRotation);
        b.syncedAngle = rotation.eulerAngles().z * Mathf::Deg2Rad;
        b.hasSyncedAngle = true;
    }
    b.body->SetTransform(ToB2(Vector2(t->position())), b.syncedAngle);
    _extentDirty = true;
    // SetTransform does not wake a sleeping body, so without this a moved one would stay asleep at
    // its new place.
    b.body->SetAwake(true);
}

// Rebuilds the fixtures if the pose or shape calls for it, then handles the layer. `refilter`
// renews contact filtering even when the layer is the same, as after a settings change.
void World2D::SyncCollider(ColliderProxy2D& c, bool refilter) {
    Collider2D& collider = *c.collider;
    Transform* t = TransformOf(collider);
    const std::uint64_t change = t->changeCount();
    bool moved = change != c.seenChange || c.shapeDirty || c.host == nullptr;
    // The shortcut needs the body on the very same object: a collider on a child can shift
    // relative to its body, so it goes through Rebuild. The scale compared is the one ShapeInFrame
    // stored at the last build.
    if (moved && change != c.seenChange && !c.shapeDirty && c.host != nullptr && c.body != nullptr &&
        c.body->rb->owner() == collider.owner() && c.host == c.body->body) {
        // On its body's own object: a pose change moves the body, not the shape; only scale matters.
        if (t->lossyScale() == c.scale) {
            c.seenChange = change;
            moved = false;
        }
    }
    if (moved) {
        // A null host means there are no fixtures yet, or they were destroyed. Forcing then lets
        // Rebuild report a bad shape although no shape setting changed; a plain move stays silent.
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

// Out of line, so the queries that call Sync keep only its quick test.
[[gnu::noinline]] void World2D::SyncPending() {
    // Compared before the stored version is overwritten below, because the result also decides on
    // a full sync and on refiltering.
    const bool settingsChanged = _settingsVersion != _settings.version;
    _syncing = true;
    if (settingsChanged) _world->SetGravity(_settings.gravity);
    _settingsVersion = _settings.version;
    const bool full = _fullSync || _structureDirty || settingsChanged;
    if (_structureDirty) {
        _structureDirty = false;
        // After a structural change each collider looks up its body again. Fixtures are destroyed
        // while `host` still names the old b2Body, and the body that lost them is marked for a new
        // mass.
        for (auto& c : _colliders) {
            BodyProxy2D* body = FindBody(*c->collider);
            if (body != c->body) {
                DestroyFixtures(*c);
                if (c->body != nullptr) c->body->massDirty = true;
                c->body = body;
                // The largest value stands for "never seen", so the next SyncCollider treats the
                // collider as changed.
                c->seenChange = ~std::uint64_t{0};
            }
        }
    }
    if (full) {
        SyncEverything(settingsChanged);
    } else {
        SyncQueued();
    }
    // Both paths end here: a full sync has already covered whatever was queued. The flags must be
    // reset before the lists are cleared, or those proxies could not be queued again.
    for (BodyProxy2D* b : _dirtyBodies) b->queued = false;
    for (ColliderProxy2D* c : _dirtyColliders) c->queued = false;
    _dirtyBodies.clear();
    _dirtyColliders.clear();
    _fullSync = false;
    _syncing = false;
}

// The order matters: bodies first, because shapes are expressed in their frames; then colliders,
// whose rebuilds mark masses dirty; then masses, once the fixtures are final; the ray index last.
void World2D::SyncEverything(bool settingsChanged) {
    for (auto& b : _bodies) SyncBody(*b);
    for (auto& c : _colliders) SyncCollider(*c, settingsChanged);
    for (auto& b : _bodies) {
        if (b->massDirty) b->ApplyMass();
    }
    for (auto& c : _colliders) _rays.Place(*c);
}

void World2D::SyncQueued() {
    // Only what a transform change, a shape change or a removal put on the lists. Bodies first: colliders
    // are placed relative to them.
    for (std::size_t i = 0; i < _dirtyBodies.size(); ++i) SyncBody(*_dirtyBodies[i]);
    // Indexing stays valid if the list grows during the loop, which an iterator would not.
    for (std::size_t i = 0; i < _dirtyColliders.size(); ++i) SyncCollider(*_dirtyColliders[i], false);
    for (BodyProxy2D* b : _dirtyBodies) {
        if (b->massDirty) b->ApplyMass();
    }
    // A rebuilt collider can mark a body that is not on the body list itself, so its mass is
    // applied from here.
    for (ColliderProxy2D* c : _dirtyColliders) {
        if (c->body != nullptr && c->body->massDirty) c->body->ApplyMass();
    }
    // Poses and layers into the ray index (a moved body carries its colliders, which are listed too).
    for (ColliderProxy2D* c : _dirtyColliders) _rays.Place(*c);
}

// ---- fixtures ----

const LocalShape2D& World2D::ShapeInFrame(ColliderProxy2D& proxy, const b2Body& host) {
    const Transform* t = TransformOf(*proxy.collider);
    const b2Transform frame = host.GetTransform();
    // Fills the shared scratch shape, so the returned reference holds only until the next call.
    proxy.collider->FillLocalShape(_shapeScratch);
    LocalShape2D& shape = _shapeScratch;
    const Vector3 scale = t->lossyScale();
    proxy.scale = scale;
    // Goes from local to world space, then through the inverse of the host's transform, dropping
    // z. With an unrotated host at (3, 0), world point (5, 1) becomes (2, 1).
    auto toBody = [&](const Vector2& local) {
        const Vector3 w = t->TransformPoint(Vector3(local.x, local.y, 0.0f));
        const b2Vec2 b = b2MulT(frame, b2Vec2(w.x, w.y));
        return Vector2(b.x, b.y);
    };
    switch (shape.kind) {
        case LocalShape2D::Kind::None:
            break;
        case LocalShape2D::Kind::Circle:
            shape.center = toBody(shape.center);
            // A circle cannot become an ellipse, so the larger absolute scale wins: radius 0.5
            // under scale (-2, 1) gives 1.
            shape.radius *= std::max(std::fabs(scale.x), std::fabs(scale.y));
            break;
        case LocalShape2D::Kind::Box:
        case LocalShape2D::Kind::Polygon:
        case LocalShape2D::Kind::Edge:
            for (std::vector<Vector2>& path : shape.paths) {
                for (Vector2& p : path) p = toBody(p);
            }
            break;
    }
    return shape;
}

void World2D::Rebuild(ColliderProxy2D& proxy, bool force) {
    Collider2D& collider = *proxy.collider;
    // A collider without a body is attached to the shared ground body.
    b2Body* host = proxy.body != nullptr ? proxy.body->body : _ground;
    std::vector<Piece2D>& pieces = _piecesScratch;
    const char* problem = _pieceBuilder.Build(ShapeInFrame(proxy, *host), pieces);
    const bool warn = proxy.shapeDirty || force;
    if (problem != nullptr && warn && !proxy.warned) {
        proxy.warned = true;
        Debug::LogWarning(
            std::string("2D collider '") + collider.name() + "' " + problem + "; it has no shape",
            collider.GetInstanceID());
    }
    // A good shape rearms the warning, so a collider that stays bad is reported once, not at every
    // rebuild.
    if (problem == nullptr) proxy.warned = false;
    proxy.shapeDirty = false;
    // Equal pieces on the same host keep their fixtures, and with them the solver's existing
    // contacts.
    if (!force && proxy.host == host && SamePieces(pieces, proxy.pieces)) return;

    DestroyFixtures(proxy, true);
    // Set only after DestroyFixtures, which needs the old host and leaves it null.
    proxy.host = host;
    proxy.pieces.swap(pieces);  // the old pieces' storage becomes the next rebuild's scratch
    CreateFixtures(proxy, *host);
    if (proxy.body != nullptr) proxy.body->massDirty = true;
    _rays.Place(proxy);
}

void World2D::CreateFixtures(ColliderProxy2D& proxy, b2Body& host) {
    b2FixtureDef def;
    def.density = 1.0f;
    def.friction = 0.4f;
    def.isSensor = proxy.collider->isTrigger();
    // The fixture stores the proxy's raw address, so the proxy must not move in memory while its
    // fixtures exist.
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
        // CreateFixture clones the shape, so the locals that `def.shape` points to may end with
        // this iteration.
        proxy.fixtures.push_back(host.CreateFixture(&def));
    }
}

// `keepHome` is for a rebuild, where Place follows at once: the ray index then detaches the proxy
// instead of unplacing it.
void World2D::DestroyFixtures(ColliderProxy2D& proxy, bool keepHome) {
    _extentDirty = true;
    if (keepHome) {
        _rays.Detach(proxy);
    } else {
        _rays.Unplace(proxy);
    }
    // The host is dereferenced only for existing fixtures, so a proxy with a null host and no
    // fixtures passes through.
    for (b2Fixture* fixture : proxy.fixtures) proxy.host->DestroyFixture(fixture);
    proxy.fixtures.clear();
    proxy.pieces.clear();
    proxy.host = nullptr;
}

}  // namespace eng::detail
