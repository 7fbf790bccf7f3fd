#pragma once

#include <memory>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/core/Ref.h"
#include "engine/math/Mathf.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"

namespace eng {

class Collider;
class Engine;
class GameObject;
class Rigidbody;
class Transform;
namespace detail {
class World3D;
}

enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

/// One ray hit. A miss has no collider, zero point and normal and distance 0.
struct RaycastHit {
    Ref<Collider> collider;
    Vector3 point = Vector3::zero();
    Vector3 normal = Vector3::zero();
    float distance = 0.0f;
    Ref<Transform> transform() const;
    Ref<Rigidbody> rigidbody() const;
};

struct ContactPoint {
    Vector3 point = Vector3::zero();
    Vector3 normal = Vector3::zero();  // from the other collider toward this one
    float separation = 0.0f;
};

/// A 3D collision as one side sees it: the other side's collider, body and object.
class Collision {
public:
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;
    std::vector<ContactPoint> contacts;
    /// The other body's velocity minus this one's, before the contact was resolved.
    Vector3 relativeVelocity = Vector3::zero();
    /// The other body's object, else the other collider's.
    Ref<GameObject> gameObject() const;
    Ref<Transform> transform() const;
};

class CharacterController;
struct ControllerColliderHit {
    Ref<CharacterController> controller;
    Ref<Collider> collider;
    Vector3 point = Vector3::zero();
    Vector3 normal = Vector3::zero();
    Vector3 moveDirection = Vector3::zero();
    float moveLength = 0.0f;
    Ref<GameObject> gameObject() const;
    Ref<Transform> transform() const;
    Ref<Rigidbody> rigidbody() const;
};

/// The 3D physics world of the current engine: settings, queries and (as a module installed with
/// Engine::Install<Physics>()) the fixed step after the 2D one. Brute force over every collider.
class Physics final : public EngineModule {
public:
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int AllLayers = -1;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;

    explicit Physics(Engine& engine);
    ~Physics() override;

    static Vector3 gravity();
    static void SetGravity(const Vector3& value);
    /// Whether queries hit triggers (for UseGlobal), read at query time.
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool value);

    /// The nearest hit; a zero direction or a negative distance hits nothing, a collider the ray starts
    /// in is not reported.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Mathf::Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Every hit, nearest first (ties in creation order).
    static std::vector<RaycastHit> RaycastAll(
        const Vector3& origin, const Vector3& direction, float maxDistance = Mathf::Infinity,
        int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> RaycastAll(
        const Ray& ray, float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit,
                         int layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Linecast(const Vector3& start, const Vector3& end, int layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// The colliders overlapping the sphere, in creation order.
    static std::vector<Ref<Collider>> OverlapSphere(
        const Vector3& position, float radius, int layerMask = AllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    detail::World3D& world() { return *_world; }

private:
    std::unique_ptr<detail::World3D> _world;
};

/// Saves the global hit-triggers switch and restores it when the scope ends, however it ends.
class ScopedQuerySettings3D {
public:
    ScopedQuerySettings3D() : _hitTriggers(Physics::queriesHitTriggers()) {}
    ~ScopedQuerySettings3D() { Physics::SetQueriesHitTriggers(_hitTriggers); }
    ScopedQuerySettings3D(const ScopedQuerySettings3D&) = delete;
    ScopedQuerySettings3D& operator=(const ScopedQuerySettings3D&) = delete;

private:
    bool _hitTriggers;
};

enum class PhysicsMessage3D {
    TriggerEnter,
    TriggerStay,
    TriggerExit,
    CollisionEnter,
    CollisionStay,
    CollisionExit
};

/// Delivers one 3D message to the receivers of `self` through the step's dispatch, for tests; needs
/// Physics installed on the current engine. Trigger kinds pass `other`, collision kinds `collision`.
void InjectTriggerMessage3D(PhysicsMessage3D kind, Ref<Collider> self, Ref<Collider> other);
void InjectCollisionMessage3D(PhysicsMessage3D kind, Ref<Collider> self, const Collision& collision);

}  // namespace eng
