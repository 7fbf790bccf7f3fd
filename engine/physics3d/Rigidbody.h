#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace eng {

enum class ForceMode { Force = 0, Acceleration = 5, Impulse = 1, VelocityChange = 2 };

/// A simulated 3D body; the colliders on its object and below it move with it. Force and Acceleration
/// act at the next fixed step; Impulse and VelocityChange change the velocity at once. A transform
/// written since the last step is taken as the body's pose.
class Rigidbody : public Component {
    ENG_OBJECT(Rigidbody, Component)
public:
    ENG_DISALLOW_MULTIPLE
    Rigidbody() = default;

    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    bool freezeRotation = false;

    Vector3 position() const;
    /// Teleports body and transform.
    void SetPosition(const Vector3& value);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& value);
    Vector3 velocity() const { return _velocity; }
    void SetVelocity(const Vector3& value) { _velocity = value; }
    /// Radians per second.
    Vector3 angularVelocity() const { return _angularVelocity; }
    void SetAngularVelocity(const Vector3& value) { _angularVelocity = value; }

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    /// Also turns the body, with the inertia of its colliders' bounds as a solid box.
    void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
    /// Moves the body there at the next step (kinematic bodies follow exactly).
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    // Internal: the world's step.
    Vector3 pendingForce = Vector3::zero();         // × dt / mass at the step
    Vector3 pendingAcceleration = Vector3::zero();  // × dt at the step
    Vector3 pendingTorque = Vector3::zero();        // world torque, × dt / inertia at the step
    bool hasMovePosition = false, hasMoveRotation = false;
    Vector3 movePosition = Vector3::zero();
    Quaternion moveRotation = Quaternion::identity();
    bool poseWritten = false;
    Vector3 writtenPosition = Vector3::zero();
    Quaternion writtenRotation = Quaternion::identity();

private:
    Vector3 InverseInertia() const;
    Vector3 _velocity = Vector3::zero();
    Vector3 _angularVelocity = Vector3::zero();

public:
    ENG_FIELDS(mass, drag, angularDrag, useGravity, isKinematic, freezeRotation)
};

}  // namespace eng
