/*
 * Sorts requests on a body into changes made now and changes left for later. Continuous pushes add
 * up in the pending fields, while impulses and velocity changes write the velocities at once. Pose
 * reads and writes go straight to the transform. Move requests are only stored with a flag, so a
 * later one replaces an earlier one.
 */
#include "engine/physics3d/Rigidbody.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics3d/Collider.h"

namespace eng {

Vector3 Rigidbody::position() const { return transform()->position(); }
void Rigidbody::SetPosition(const Vector3& value) { transform()->SetPosition(value); }
Quaternion Rigidbody::rotation() const { return transform()->rotation(); }
void Rigidbody::SetRotation(const Quaternion& value) { transform()->SetRotation(value); }

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (isKinematic) return;
    switch (mode) {
        case ForceMode::Force:
            pendingForce += force;
            break;
        case ForceMode::Acceleration:
            pendingAcceleration += force;
            break;
        case ForceMode::Impulse:
            if (mass > 0.0f) _velocity += force / mass;
            break;
        case ForceMode::VelocityChange:
            _velocity += force;
            break;
    }
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) {
    AddForce(transform()->rotation() * force, mode);
}

// A solid box has inertia mass / 12 times the sum of its other two squared sides: mass 12 and size
// (1, 2, 3) give (13, 10, 5).
Vector3 Rigidbody::InverseInertia() const {
    Bounds box(position(), Vector3::zero());
    bool any = false;
    for (const Ref<Collider>& c : gameObject()->GetComponentsInChildren<Collider>()) {
        if (c->attachedRigidbody().Get() != this) continue;
        // The first bounds replace the start box, which would otherwise stretch the result to the
        // body's position.
        if (!any) {
            box = c->bounds();
            any = true;
        } else {
            box.Encapsulate(c->bounds());
        }
    }
    const Vector3 s = box.size();
    const float k = mass / 12.0f;
    const Vector3 inertia(k * (s.y * s.y + s.z * s.z), k * (s.x * s.x + s.z * s.z),
                          k * (s.x * s.x + s.y * s.y));
    // A flat or missing box gives no inertia on some axis; 0 then means no turning there instead
    // of a division by zero.
    auto inv = [](float v) { return v > 1e-9f ? 1.0f / v : 0.0f; };
    return {inv(inertia.x), inv(inertia.y), inv(inertia.z)};
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& at, ForceMode mode) {
    if (isKinematic) return;
    AddForce(force, mode);
    if (freezeRotation) return;
    const Vector3 torque = Vector3::Cross(at - position(), force);
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration) {
        // Acceleration modes ignore mass, so the factor here cancels the mass inside the inertia.
        pendingTorque += mode == ForceMode::Force ? torque : torque * mass;
        return;
    }
    const Vector3 inv = InverseInertia();
    const Vector3 impulse = mode == ForceMode::Impulse ? torque : torque * mass;
    _angularVelocity += Vector3::Scale(impulse, inv);
}

void Rigidbody::MovePosition(const Vector3& value) {
    hasMovePosition = true;
    movePosition = value;
}

void Rigidbody::MoveRotation(const Quaternion& value) {
    hasMoveRotation = true;
    moveRotation = value;
}

}  // namespace eng
