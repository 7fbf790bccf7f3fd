#pragma once

#include <cstddef>

#include "engine/core/Behaviour.h"
#include "engine/core/Declare.h"
#include "engine/math/Vector3.h"
#include "engine/physics3d/NavMeshPath.h"

namespace eng {

/// A navigation agent walking the registered walkable areas (NavMeshArea) in straight lines. A target on
/// any area gives a complete path [position, target]; a target off every area a partial one to the
/// nearest point of the agent's own area; an agent off every area has no path (invalid). In phase 5,
/// after Update, an enabled agent that is not stopped moves toward its next corner at `speed` on x and z
/// (y kept), stops within `stoppingDistance` of the end without overshooting it, and with
/// `updateRotation` turns toward its motion by at most `angularSpeed` degrees a second. It avoids
/// nothing.
class NavMeshAgent : public Behaviour {
    ENG_OBJECT(NavMeshAgent, Behaviour)
public:
    NavMeshAgent() = default;

    float speed = 3.5f;
    float angularSpeed = 120.0f;
    float stoppingDistance = 0.0f;
    bool updateRotation = true;
    ENG_FIELDS(speed, angularSpeed, stoppingDistance, updateRotation)

    bool isStopped() const { return _stopped; }
    void SetIsStopped(bool value) { _stopped = value; }

    /// Calculates a path to `target` and follows it; false, changing nothing, when it is invalid.
    bool SetDestination(const Vector3& target);
    /// The end of the path being followed (the position itself without one).
    Vector3 destination() const;
    bool hasPath() const { return _hasPath; }
    /// Along the path's remaining corners; 0 without a path.
    float remainingDistance() const;
    /// The path to `target` from here, without following it; false when it is invalid.
    bool CalculatePath(const Vector3& target, NavMeshPath& path) const;
    void ResetPath();

    /// One movement step of `dt` seconds (the agents' module calls it in phase 5).
    void Advance(float dt);

private:
    NavMeshPath _path;
    std::size_t _next = 0;  // the corner being walked to
    bool _hasPath = false;
    bool _stopped = false;
};

}  // namespace eng
