#pragma once

#include <memory>

#include "engine/core/LayerMask.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/services/pathfinding/Path.h"
#include "engine/services/pathfinding/Seeker.h"

namespace eng {
class Animator;
}

namespace game {

/// A physics-driven enemy that chases its target (the object tagged "Player" unless set) along paths
/// from the pathfinding service: a new path every 1 / repathRate seconds, walked point by point on
/// every physics step by pushing its body. At close range it looks for the target with a ray and stops
/// pushing while it sees it. An animator bool is true on the steps it pushes itself.
class ChasingEnemy : public eng::MonoBehaviour {
    ENG_COMPONENT(ChasingEnemy, eng::MonoBehaviour)
public:
    eng::Vector3 targetPosition = eng::Vector3::zero();
    eng::Ref<eng::Transform> target;
    /// Requests per second: 0 waits for ever after the first request, below 0 requests every frame.
    float repathRate = 1.0f;
    eng::Ref<eng::Seeker> seeker;
    eng::Ref<eng::Rigidbody2D> body;
    /// The last path that arrived without error.
    std::shared_ptr<const eng::Path> path;
    float speed = 100.0f;
    float speedFactor = 1.0f;
    eng::ForceMode2D forceMode = eng::ForceMode2D::Force;
    /// Sets the body's velocity to the push instead of adding it as a force.
    bool useVelocity = false;
    bool pathEnded = false;
    float waypointReachDistance = 3.0f;
    int waypointIndex = 0;
    float sightDistance = 2.0f;
    /// What the sight ray can hit; the enemy's own layer must stay out of it.
    eng::LayerMask sightMask;
    bool targetInSight = false;
    bool faceTarget = false;
    eng::Ref<eng::Animator> animator;
    ENG_FIELDS(targetPosition, target, repathRate, seeker, body, speed, speedFactor, forceMode, useVelocity,
               pathEnded, waypointReachDistance, waypointIndex, sightDistance, sightMask, targetInSight,
               faceTarget, animator)

    /// Keeps a path that arrived without error and restarts its walk at point 0.
    virtual void OnPathComplete(std::shared_ptr<const eng::Path> p);
    /// Requests a path to the target, waits 1 / repathRate seconds and goes again.
    virtual eng::Routine RepeatPathRequests();

protected:
    void Start() override;
    void FixedUpdate() override;
    void OnDrawGizmosSelected() override;

    /// The target from the tag when none is set; false when there is still none.
    bool FindTarget();
    /// Aims a new request at the target (which must be set); it silences a pending one.
    virtual void RequestPath();

private:
    // Without a seeker or a body the enemy never requests or pushes.
    bool _inert = false;
};

}  // namespace game
