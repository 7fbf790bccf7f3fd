#pragma once

// The solver-facing side of 2D physics; only the physics2d sources include it.
#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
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
#include "engine/physics2d/internal/StaticGrid2D.h"

namespace eng {
class Collider2D;
class Engine;
class GameObject;
class MonoBehaviour;
class Rigidbody2D;
class Transform;
}  // namespace eng

namespace eng::detail {

class World2D;

// One convex piece, circle or segment in its body's frame.
struct Piece2D {
    enum class Kind { Circle, Polygon, Edge };
    Kind kind = Kind::Polygon;
    b2Vec2 v[8];
    int count = 0;
    float radius = 0.0f;
};

struct BodyProxy2D {
    Rigidbody2D* rb = nullptr;
    b2Body* body = nullptr;
    std::uint64_t seenChange = 0;
    bool massDirty = true;
    bool hasMove = false;
    b2Vec2 moveTarget{0.0f, 0.0f};
    bool hasRotate = false;
    float rotateTarget = 0.0f;  // radians
    b2Vec2 savedVelocity{0.0f, 0.0f};
    float savedAngular = 0.0f;
    World2D* world = nullptr;
    bool queued = false;  // on the world's list of bodies to sync
    // The rotation last synced and its angle, so an unrotated move skips the Euler conversion.
    std::uint32_t syncedRotation[4] = {};
    float syncedAngle = 0.0f;
    bool hasSyncedAngle = false;

    bool nonStatic() const;
    void ApplySettings();
    void ApplyMass();
};

struct ColliderProxy2D {
    Collider2D* collider = nullptr;
    World2D* world = nullptr;
    int id = 0;
    BodyProxy2D* body = nullptr;
    b2Body* host = nullptr;  // the body the fixtures live on
    std::vector<b2Fixture*> fixtures;
    std::vector<Piece2D> pieces;
    std::uint64_t seenChange = ~std::uint64_t{0};
    bool shapeDirty = true;
    bool warned = false;
    int layer = 0;
    std::uint32_t stamp = 0;
    int hitIndex = -1;
    Vector3 scale = Vector3::one();
    bool queued = false;  // on the world's list of colliders to sync
    // What the closest-ray walk learnt of this collider in the cast numbered rayStamp.
    std::uint64_t rayStamp = 0;
    std::uint8_t rayState = 0;
    // Where the closest-ray walk finds the fixtures: the static grid (no body or a static one) or the
    // tree of moving colliders; one id per fixture.
    enum class Home : std::uint8_t { None, Static, Mover };
    Home home = Home::None;
    std::vector<int> homeIds;
    int homeLayer = 0;        // the layer the mover counts are kept under
    bool moverStale = false;  // moved since its boxes in the movers' tree were last set

    bool trigger() const;
    bool eligible() const;
    bool nonStatic() const { return body != nullptr && body->nonStatic(); }
    b2Transform xf() const;
};

struct Settings2D {
    b2Vec2 gravity{0.0f, -9.81f};
    bool startInColliders = true;
    bool hitTriggers = true;
    std::uint32_t ignore[32] = {};
    int version = 0;
};
Settings2D& Settings();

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
    void Sync();
    void Step(float dt);
    /// A transform changed (pose, parent or layer): its colliders and bodies, and those below it, sync next.
    void OnTransformChanged(Transform& transform);
    /// The collider's shape or transform changed: it syncs before the next query or step.
    void QueueCollider(ColliderProxy2D& proxy);
    /// Exits (collision, then trigger) for every pair of these colliders, delivered now.
    void ExitPairsOf(const std::vector<ColliderProxy2D*>& proxies);
    /// The body's type changed: its colliders move between the static and the moving ray index.
    void OnBodyTypeChanged(BodyProxy2D& body);
    /// Delivers one message to `self`'s receivers (collision may be null for trigger kinds).
    void Inject(Message kind, Collider2D& self, const Ref<Collider2D>& other, const Collision2D* collision);

    // Queries.
    struct Query {
        int mask = -1;
        bool hitTriggers = true;
        bool startIn = true;
        std::span<const Ref<Collider2D>> ignore;
    };
    Query MakeQuery(int mask, const QueryFilter2D& filter) const;
    /// all=false: at most one hit (the closest). Hits sorted nearest first, ties by creation order.
    void Ray(const Vector2& origin, const Vector2& direction, float distance, const Query& q, bool all,
             std::vector<RaycastHit2D>& out);
    /// The closest hit (or the miss record), the same as Ray with all=false, without allocating: the
    /// start-inside test rides on the cast's own walk of the broad phase.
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
    /// Cast of a convex shape (world vertices at the origin, radius for circles).
    void Cast(const b2Vec2* verts, int count, float radius, const Vector2& origin, const Vector2& direction,
              float distance, const Query& q, bool all, std::vector<RaycastHit2D>& out);
    /// Colliders touching the convex shape, in creation order (only the first when !all).
    void Overlap(const b2Vec2* verts, int count, float radius, const Query& q, bool all,
                 std::vector<Ref<Collider2D>>& out);
    bool PieceTouches(const ColliderProxy2D& proxy, const b2Vec2* verts, int count, float radius) const;
    Bounds BoundsOf(const ColliderProxy2D& proxy) const;

private:
    friend struct BodyProxy2D;
    struct Pair {
        ColliderProxy2D* a = nullptr;
        ColliderProxy2D* b = nullptr;
        Ref<Collider2D> ra;
        Ref<Collider2D> rb;
        std::uint32_t seen = 0;
        bool fresh = true;
        std::vector<ContactPoint2D> points;  // normals from a to b
        b2Vec2 velocityA{0.0f, 0.0f};
        b2Vec2 velocityB{0.0f, 0.0f};
    };
    struct Event {
        Ref<Collider2D> a;
        Ref<Collider2D> b;
        std::uint64_t key = 0;
        Message kind = Message::OnTriggerEnter2D;
        bool collision = false;
        std::vector<ContactPoint2D> points;
        b2Vec2 velocityA{0.0f, 0.0f};
        b2Vec2 velocityB{0.0f, 0.0f};
    };

    // Colliders and bodies by the transform they sit on; the transform carries its entry's number, so a
    // change finds them at once.
    struct Watched {
        Transform* transform = nullptr;  // null: a free entry
        std::vector<BodyProxy2D*> bodies;
        std::vector<ColliderProxy2D*> colliders;
    };
    struct ClosestRayWalk;

    void SyncPending();
    void VisitChanged(Transform& transform);
    /// The entry of this transform, or null when nothing of this world sits on it.
    Watched* WatchedAt(const Transform& transform);
    Watched& Watch(Transform& transform);
    /// Frees the entry once nothing sits on it any more.
    void Unwatch(Watched& watched);
    void QueueBody(BodyProxy2D& proxy);
    void SyncBody(BodyProxy2D& proxy);
    void SyncCollider(ColliderProxy2D& proxy, bool refilter);
    /// The segment length of a ray (an infinite one is clipped to the world); false when nothing can be hit.
    bool RayLength(const b2Vec2& origin, float requested, float& length);
    /// The row when its gathered colliders still hold and cover the mask, else null.
    const RaycastRow2D::Gathered* UsableRow(const RaycastRow2D::Gathered* row, int mask) const;
    /// The closest hit along the normalised direction `dir`, `length` long (after the input checks), through
    /// the colliders of `row` (a usable one) where the ray stays in its region.
    void ClosestAlong(const Vector2& origin, const Vector2& dir, float requested, float length,
                      const Query& q, const RaycastRow2D::Gathered* row, RaycastHit2D& hit);
    void AddCollider(Collider2D& collider);
    void RemoveCollider(Collider2D& collider);
    void AddBody(Rigidbody2D& rb);
    void RemoveBody(Rigidbody2D& rb);
    BodyProxy2D* FindBody(Collider2D& collider) const;
    void Rebuild(ColliderProxy2D& proxy, bool force);
    /// keepHome: a new shape follows at once, so the ray index keeps the collider's slots for it.
    void DestroyFixtures(ColliderProxy2D& proxy, bool keepHome = false);
    /// Colliders at or below `root` whose nearest body changed move to it (`removed` is going away).
    void ReassignBodies(Transform& root, const BodyProxy2D* removed);
    /// Puts the collider's fixtures, at their current pose, into the ray index.
    void Place(ColliderProxy2D& proxy);
    void Unplace(ColliderProxy2D& proxy);
    /// Brings the movers' tree up to the moved colliders' poses.
    void UpdateStaleMovers();
    void CountMover(int layer, int delta);
    void CollectContacts(std::vector<Event>& events);
    void CollectTriggers(std::vector<Event>& events);
    void ConsiderTrigger(ColliderProxy2D* p, ColliderProxy2D* q);
    void DeliverAll(std::vector<Event>& events);
    void Deliver(const Event& event);
    void DeliverSide(Collider2D& self, Collider2D& other, const Event& event, bool sideA,
                     const Collision2D* given = nullptr);
    bool Candidate(ColliderProxy2D& proxy, const Query& q) const;
    bool ContainsPoint(const ColliderProxy2D& proxy, const b2Vec2& point) const;
    bool PairOverlaps(const ColliderProxy2D& a, const ColliderProxy2D& b) const;
    bool WorldExtent(b2AABB& out);
    void RemovePairsOf(ColliderProxy2D* proxy, std::vector<Event>& exits);

    Engine& _engine;
    std::unique_ptr<b2World> _world;
    b2Body* _ground = nullptr;
    std::vector<std::unique_ptr<ColliderProxy2D>> _colliders;
    std::vector<std::unique_ptr<BodyProxy2D>> _bodies;
    std::unordered_map<std::uint64_t, Pair> _contacts;
    std::unordered_map<std::uint64_t, Pair> _triggers;
    std::vector<Event> _events;
    std::vector<ColliderProxy2D*> _scratchProxies;
    std::vector<ColliderProxy2D*> _triggerSources;
    std::deque<std::vector<Ref<MonoBehaviour>>> _receiverPool;  // stable on growth
    int _deliverDepth = 0;
    std::vector<ColliderProxy2D*> _moverSources;
    std::uint32_t _stamp = 0;
    std::uint32_t _step = 0;
    int _settingsVersion = -1;
    bool _structureDirty = true;
    bool _extentDirty = true;
    bool _hasExtent = false;
    b2AABB _extent{};
    bool _syncing = false;
    // Set until the first sync, which walks everything once.
    bool _fullSync = true;
    std::vector<Watched> _watched;  // entry n - 1 for slot number n
    std::vector<std::uint32_t> _freeWatched;
    std::vector<BodyProxy2D*> _dirtyBodies;
    std::vector<ColliderProxy2D*> _dirtyColliders;
    std::uint64_t _rayStamp = 0;
    // The closest-ray index: static colliders in a grid, moving ones in a tree of their own, and how
    // many moving colliders each layer has (a mask none of them is on skips the tree).
    StaticGrid2D _staticGrid;
    b2DynamicTree _moverTree;
    int _moverLayerCount[32] = {};
    std::uint32_t _moverLayers = 0;
    std::vector<ColliderProxy2D*> _staleMovers;
    // Scratch of Rebuild, so rebuilding a box allocates nothing once warm.
    LocalShape2D _shapeScratch;
    std::vector<Vector2> _outlineScratch;
    std::vector<std::vector<Vector2>> _convexScratch;
    std::vector<Piece2D> _piecesScratch;
    std::vector<RaycastHit2D> _rayScratch;
    // The static colliders gathered for the latest row of rays, and its number.
    std::vector<int> _rowItems;
    std::uint64_t _rowNumber = 0;
};

/// The current engine's world, or null when physics is not installed on it.
World2D* CurrentWorld2D();
World2D* WorldOf(const Engine& engine);

}  // namespace eng::detail
