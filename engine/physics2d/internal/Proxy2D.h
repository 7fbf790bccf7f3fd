#pragma once

// What a 2D world keeps for each collider and body; only the physics2d sources include it.
#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Vector3.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics2d/internal/Piece2D.h"

namespace eng::detail {

class World2D;

/// A Rigidbody2D's solver body and what the world has pushed to it. Owned by the world, which drops it
/// before the body's component goes.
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

    bool nonStatic() const { return rb->bodyType() != RigidbodyType2D::Static && rb->simulated(); }
    /// Pushes the component's type, damping, gravity scale and switches to the solver body.
    void ApplySettings();
    /// The component's mass, spread as the solver spreads its own, or none for a fixed rotation.
    void ApplyMass();
};

/// A Collider2D's pieces, their fixtures on its host body (its own body's, or the world's ground) and
/// where the ray index files them. Owned by the world, which drops it before the collider goes.
struct ColliderProxy2D {
    Collider2D* collider = nullptr;
    World2D* world = nullptr;
    int id = 0;  // the collider's instance id: creation order
    BodyProxy2D* body = nullptr;
    b2Body* host = nullptr;  // the body the fixtures live on
    std::vector<b2Fixture*> fixtures;
    std::vector<Piece2D> pieces;
    std::uint64_t seenChange = ~std::uint64_t{0};
    bool shapeDirty = true;
    bool warned = false;
    int layer = 0;
    std::uint32_t stamp = 0;  // marks of the broad-phase queries (the world's counter)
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

    bool trigger() const { return collider->isTrigger(); }
    /// Seen by queries, contacts and triggers: it has a shape, is enabled on an active object and its
    /// body (if any) is simulated.
    bool eligible() const {
        if (fixtures.empty() || (body != nullptr && !body->rb->simulated())) return false;
        if (!collider->enabled()) return false;
        // A collider with a proxy is alive: the world drops the proxy before the collider goes.
        return collider->owner()->activeInHierarchyUnchecked();
    }
    bool nonStatic() const { return body != nullptr && body->nonStatic(); }
    b2Transform xf() const { return host->GetTransform(); }
};

}  // namespace eng::detail
