#pragma once

// The solver-facing side of 2D physics; only the physics2d sources include it.
#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/EngineObserver.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeInfo.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector2.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Collision2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/QueryFilter2D.h"
#include "engine/physics2d/RaycastHit2D.h"
#include "engine/physics2d/internal/ContactTracker2D.h"
#include "engine/physics2d/internal/PieceBuilder2D.h"
#include "engine/physics2d/internal/PieceGeometry2D.h"
#include "engine/physics2d/internal/Proxy2D.h"
#include "engine/physics2d/internal/Query2D.h"
#include "engine/physics2d/internal/RayIndex2D.h"
#include "engine/physics2d/internal/Settings2D.h"
#include "engine/physics2d/internal/TransformWatch2D.h"

namespace eng {
class Engine;
class Rigidbody2D;
class Transform;
}  // namespace eng

namespace eng::detail {

/// One engine's 2D physics: the solver world, a proxy per enabled collider and body, and what keeps them
/// in step with the engine's objects. Changes are queued as they happen (a moved transform, a new shape,
/// a layer) and pushed at the next sync, which every query and step starts with. The parts live in files
/// of their own: World2D.cpp (colliders and bodies joining and leaving, the step), World2DSync.cpp
/// (syncing and fixtures), World2DQueries.cpp (queries); contacts and triggers in ContactTracker2D, the
/// closest-ray index in RayIndex2D, shape pieces from PieceBuilder2D.
class World2D final : public EngineObserver, public b2ContactFilter {
public:
    explicit World2D(Engine& engine);
    ~World2D() override;

    Engine& engine() { return _engine; }
    b2World& solver() { return *_world; }

    // EngineObserver.
    void OnComponentEnabled(Component& component) override;
    void OnComponentDisabled(Component& component) override;
    void OnParentChanged(Transform& transform) override;
    void OnObjectDestroying(Object& object) override;
    // b2ContactFilter.
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;

    /// Pushes what changed since the last sync (moved transforms, shapes, layers) to the solver; a still
    /// world costs nothing.
    void Sync() {
        if (_syncing) return;
        if (!_fullSync && !_structureDirty && _settingsVersion == _settings.version && _dirtyBodies.empty() &&
            _dirtyColliders.empty()) {
            return;  // nothing to push: a query on a still world costs no walk
        }
        SyncPending();
    }
    /// Sync, the solver's step, bodies' poses back to their transforms, then contact and trigger messages.
    void Step(float dt);
    /// A transform changed (pose, parent or layer): its colliders and bodies, and those below it, sync next.
    void OnTransformChanged(Transform& transform);
    /// The collider's shape or transform changed: it syncs before the next query or step.
    void QueueCollider(ColliderProxy2D& proxy);
    /// Exits (collision, then trigger) for every pair of these colliders, delivered now.
    void ExitPairsOf(std::span<ColliderProxy2D* const> proxies) { _contacts.ExitPairsOf(proxies); }
    /// The body's type changed: its colliders move between the static and the moving ray index.
    void OnBodyTypeChanged(BodyProxy2D& body);
    /// Delivers one message to `self`'s receivers (collision may be null for trigger kinds).
    void Inject(Message kind, Collider2D& self, const Ref<Collider2D>& other, const Collision2D* collision) {
        _contacts.Inject(kind, self, other, collision);
    }

    // Queries (World2DQueries.cpp). Bad input logs one warning and reports a miss or nothing.
    using Query = Query2D;
    Query MakeQuery(int mask, const QueryFilter2D& filter) const;
    /// all=false: at most one hit (the closest). Hits sorted nearest first, ties by creation order.
    void Ray(const Vector2& origin, const Vector2& direction, float distance, const Query& q, bool all,
             std::vector<RaycastHit2D>& out);
    /// The closest hit (or the miss record), the same as Ray with all=false, without allocating: the
    /// start-inside test rides on the cast's own walk of the ray index.
    /// `row`: static colliders gathered for a row of rays, used when still valid and covering this ray.
    RaycastHit2D RayClosest(const Vector2& origin, const Vector2& direction, float distance, const Query& q,
                            const RaycastRow2D::Gathered* row = nullptr);
    /// Rays of a prepared row (`row.prepared`) along its own direction and distance, from each origin into
    /// the hit at the same index (spans of one size).
    void RowRays(const RaycastRow2D::Gathered& row, std::span<const Vector2> origins, int mask,
                 std::span<RaycastHit2D> hits);
    /// Gathers the static colliders rays from the segment from..to along `direction`, at most `distance`
    /// long, can reach (after pushing pending changes).
    void GatherRow(const Vector2& from, const Vector2& to, const Vector2& direction, float distance, int mask,
                   RaycastRow2D::Gathered& out);
    /// Cast of a convex shape (world vertices at the origin, 1 to kMaxPieceVertices2D of them; radius for
    /// circles).
    void Cast(const b2Vec2* verts, int count, float radius, const Vector2& origin, const Vector2& direction,
              float distance, const Query& q, bool all, std::vector<RaycastHit2D>& out);
    /// Colliders touching the convex shape (as for Cast), in creation order (only the first when !all).
    void Overlap(const b2Vec2* verts, int count, float radius, const Query& q, bool all,
                 std::vector<Ref<Collider2D>>& out);
    /// Whether the collider touches the point (one vertex) or convex shape; false for a bad shape.
    bool PieceTouches(const ColliderProxy2D& proxy, const b2Vec2* verts, int count, float radius) const;
    Bounds BoundsOf(const ColliderProxy2D& proxy) const;

private:
    // World2D.cpp: joining and leaving.
    void AddCollider(Collider2D& collider);
    void RemoveCollider(Collider2D& collider);
    void AddBody(Rigidbody2D& rb);
    void RemoveBody(Rigidbody2D& rb);
    BodyProxy2D* FindBody(Collider2D& collider) const;
    /// Colliders at or below `root` whose nearest body changed move to it (`removed` is going away).
    void ReassignBodies(Transform& root, const BodyProxy2D* removed);
    /// Bodies moved by MovePosition / MoveRotation get the velocity that takes them there in one step.
    void BeginMoves(float dt);
    /// Ends those moves, and writes the solver's poses back to the transforms of simulated bodies.
    void WriteBackPoses();

    // World2DSync.cpp: syncing.
    void SyncPending();
    void SyncEverything(bool settingsChanged);
    void SyncQueued();
    void VisitChanged(Transform& transform);
    void QueueBody(BodyProxy2D& proxy);
    void SyncBody(BodyProxy2D& proxy);
    void SyncCollider(ColliderProxy2D& proxy, bool refilter);
    /// The collider's pieces from its current shape and pose, and new fixtures when they changed.
    void Rebuild(ColliderProxy2D& proxy, bool force);
    /// The collider's outline in `host`'s frame, into the shape scratch.
    const LocalShape2D& ShapeInFrame(ColliderProxy2D& proxy, const b2Body& host);
    void CreateFixtures(ColliderProxy2D& proxy, b2Body& host);
    /// keepHome: a new shape follows at once, so the ray index keeps the collider's slots for it.
    void DestroyFixtures(ColliderProxy2D& proxy, bool keepHome = false);

    // World2DQueries.cpp.
    /// Box query of the solver's tree: candidates' proxies in creation order, into the scratch list.
    const std::vector<ColliderProxy2D*>& CollidersIn(const b2AABB& box);
    /// Ray: the colliders of `around` containing the origin, as distance-0 hits unless !q.startIn; marks
    /// them with `inside`. True when that answers the query (a hit and !all).
    bool StartInsideHits(const std::vector<ColliderProxy2D*>& around, const Vector2& origin,
                         const Vector2& dir, const Query& q, bool all, std::uint32_t inside,
                         std::vector<RaycastHit2D>& out);
    /// Ray: the hits along the segment through the solver's tree (the closest only when !all), skipping
    /// colliders marked `inside`; `stamp` is the query's own mark.
    void SegmentHits(const b2Vec2& p1, const b2Vec2& p2, float length, const Query& q, bool all,
                     std::uint32_t stamp, std::uint32_t inside, std::vector<RaycastHit2D>& out);
    /// Cast: the distance-0 hit of a collider the shape overlaps at the start.
    RaycastHit2D CastStartHit(const ColliderProxy2D& proxy, const Vector2& origin, const Vector2& dir) const;
    /// Cast: the first contact with one of the collider's pieces on the way, or false.
    bool CastSweepHit(const ColliderProxy2D& proxy, const Piece2D& shape, const b2Vec2& translation,
                      Sweep2D& best) const;
    /// The segment length of a ray (an infinite one is clipped to the world); false when nothing can be hit.
    bool RayLength(const b2Vec2& origin, float requested, float& length);
    bool WorldExtent(b2AABB& out);

    Engine& _engine;
    Settings2D& _settings;  // Settings(), read on every sync's quick test
    std::unique_ptr<b2World> _world;
    b2Body* _ground = nullptr;
    std::vector<std::unique_ptr<ColliderProxy2D>> _colliders;  // creation order
    std::vector<std::unique_ptr<BodyProxy2D>> _bodies;
    // Proxies of colliders and bodies that left, reset and kept with their lists' storage, so a
    // component enabled again (a pooled object spawned) allocates none.
    std::vector<std::unique_ptr<ColliderProxy2D>> _spareColliders;
    std::vector<std::unique_ptr<BodyProxy2D>> _spareBodies;
    std::uint32_t _stamp = 0;  // marks of broad-phase queries, shared with the contact tracker
    ContactTracker2D _contacts{_stamp};
    RayIndex2D _rays;
    TransformWatch2D _watched;
    std::vector<ColliderProxy2D*> _scratchProxies;
    int _settingsVersion = -1;
    bool _structureDirty = true;
    bool _extentDirty = true;
    bool _hasExtent = false;
    b2AABB _extent{};
    bool _syncing = false;
    // Set until the first sync, which walks everything once.
    bool _fullSync = true;
    std::vector<BodyProxy2D*> _dirtyBodies;
    std::vector<ColliderProxy2D*> _dirtyColliders;
    // Scratch of Rebuild, so rebuilding a box allocates nothing once warm.
    LocalShape2D _shapeScratch;
    PieceBuilder2D _pieceBuilder;
    std::vector<Piece2D> _piecesScratch;
    std::vector<RaycastHit2D> _rayScratch;
};

/// The current engine's world, or null when physics is not installed on it.
World2D* CurrentWorld2D();
World2D* WorldOf(const Engine& engine);

}  // namespace eng::detail
